/*
 * Checks the edits made from the pages for the animation and its frames: the setters return
 * whether they changed anything, and a change pushes one undo step while an unchanged value pushes
 * none. The tests compare model values, step names and the window calls logged along the way, so
 * the log is cleared first where an earlier entry could satisfy a check. Frame edits also need a
 * frame that still belongs to the document.
 */
#include "actions/page_commands.h"

#include <gtest/gtest.h>

#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::UndoName;

struct PageCommandTest : test::UndoFixture {};

// Each edit pushes one action and marks the document modified; storing the value the model
// already has pushes nothing (the checked loop radio clicked again).
TEST_F(PageCommandTest, AnimationValuesPushOneActionEachAndNothingWhenUnchanged) {
    // Loop is set by hand so that the first call stores the value already there; false further
    // down is then a real change.
    doc->m_bLoopForever = true;
    EXPECT_FALSE(SetAnimationLoop(*doc, true));
    EXPECT_FALSE(SetAnimationRepeatCount(*doc, doc->m_nRepeatCount));
    EXPECT_FALSE(SetAnimationComment(*doc, doc->m_strComment));
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
    EXPECT_FALSE(doc->IsModified());

    // The project file keeps none of these: the values themselves are compared.
    EXPECT_TRUE(SetAnimationLoop(*doc, false));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(UndoName(*doc), "Undo Modify Animation's Loop");
    EXPECT_TRUE(SetAnimationRepeatCount(*doc, 7));
    EXPECT_EQ(UndoName(*doc), "Undo Modify Animation's Repeat Times");
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 2u);
    // Without this the log could hold an entry from the setters above, and the check wouldn't
    // prove that undo refreshes the page.
    windows.log.clear();
    doc->OnEditUndo();
    EXPECT_TRUE(windows.Logged("animation page"));
    EXPECT_EQ(doc->m_nRepeatCount, 1);
    doc->OnEditUndo();
    EXPECT_TRUE(doc->m_bLoopForever);
    doc->OnEditRedo();
    doc->OnEditRedo();
    EXPECT_FALSE(doc->m_bLoopForever);
    EXPECT_EQ(doc->m_nRepeatCount, 7);
}

TEST_F(PageCommandTest, CommentTypedKeyByKeyUndoesOneKeyAtATime) {
    for (const char* text : {"a", "ab", "abc"}) SetAnimationComment(*doc, text);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 3u);
    EXPECT_EQ(UndoName(*doc), "Undo Modify Animation's Comment");
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_strComment, "ab");
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_strComment, "");
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_strComment, "a");
}

TEST_F(PageCommandTest, DelayRepaintsTheFramesRowAndUndoesExactly) {
    CAnimFrame* frame = doc->GetFrame(2);
    windows.log.clear();
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(SetFrameDelay(*doc, frame, 125)); });
    EXPECT_EQ(frame->m_nDelay, 125);
    EXPECT_EQ(UndoName(*doc), "Undo Modify Frame's Delay");
    EXPECT_TRUE(windows.Logged("row 2"));
    EXPECT_FALSE(windows.Logged("invalidate frames"));
    EXPECT_FALSE(SetFrameDelay(*doc, frame, 125));
}

TEST_F(PageCommandTest, InterlaceFlipsBitSixAndReEstimatesOnlyOnTheOptimizePage) {
    CAnimFrame* frame = doc->GetFrame(1);
    const uint8_t flags = frame->m_nIDFlags;
    windows.log.clear();
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(ToggleFrameInterlace(*doc, frame)); });
    EXPECT_EQ(frame->m_nIDFlags, flags ^ 0x40);
    EXPECT_EQ(UndoName(*doc), "Undo Modify Frame's interlacing");
    EXPECT_FALSE(windows.Logged("optimize size"));
    // Mode 2 stands for the Optimize page, where the size estimate is renewed. Toggling again
    // flips the same bit, so the flags end where they began.
    windows.mode = 2;
    ToggleFrameInterlace(*doc, frame);
    EXPECT_TRUE(windows.Logged("optimize size"));
    EXPECT_EQ(frame->m_nIDFlags, flags);
}

// A frame that has left the animation (or none) is not edited: nothing pushed, nothing changed.
TEST_F(PageCommandTest, AFrameNoLongerInTheAnimationIsNotEdited) {
    // The reference keeps the frame alive after RemoveFrameAt, so its delay can still be read. The
    // removal goes straight to the document and pushes no step, which lets the count below stay 0.
    RefPtr<CAnimFrame> gone(doc->GetFrame(0));
    doc->RemoveFrameAt(0);
    const uint16_t delay = gone->m_nDelay;
    EXPECT_FALSE(IsEditableFrame(*doc, gone.get()));
    EXPECT_FALSE(IsEditableFrame(*doc, nullptr));
    EXPECT_FALSE(SetFrameDelay(*doc, gone.get(), 99));
    EXPECT_FALSE(ToggleFrameInterlace(*doc, gone.get()));
    EXPECT_FALSE(SetFrameDelay(*doc, nullptr, 99));
    EXPECT_EQ(gone->m_nDelay, delay);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
}

}  // namespace
}  // namespace animotra
