/*
 * Checks how a new text object enters the document from a set of pending placements and how it
 * leaves again. Prepare makes the object with one shown placement and has the pending set built
 * around it; InsertPendingInstances then brings object and placements in as one undo step, and
 * DeleteTextObject takes them out as another. The pending set outlives a delete, so the second
 * test can insert the same text again after the frames have changed.
 */
#include "actions/text_object_commands.h"

#include <gtest/gtest.h>

#include "undo_fixture.h"

namespace animotra {
namespace {

using test::UndoName;

struct TextObjectCommands : test::UndoFixture {
    CPendingTextObject pending;
    RefPtr<CFrameObject> text;

    // A new text object typed in the current frame, placed at (7, 8).
    CObjectInstance* Prepare() {
        // The fixture keeps its own reference, so the tests can still look the object up after it
        // has left the document.
        text = new CFrameObject(kObjText);
        text->SetImage(CreateSolidDIB(5, 5, RGB(0, 0, 255), 255));
        RefPtr<CObjectInstance> shown(new CObjectInstance);
        shown->SetObject(text.get());
        shown->m_nLeft = 7;
        shown->m_nTop = 8;
        shown->m_bVisible = true;
        BuildPendingInstances(*doc, pending, shown.get());
        // The local reference ends here, so the returned pointer stays valid only because the
        // pending set holds the placement.
        return shown.get();
    }
};

TEST_F(TextObjectCommands, TheObjectComesInEveryFrameAndLeavesInOneStep) {
    // Chosen before Prepare, so frame 1 is the one where the text must be visible.
    doc->m_session.currentFrame.reset(doc->GetFrame(1));
    CObjectInstance* shown = Prepare();
    pending.insertIndex = 2;
    // The last argument picks the wording of the step: false gives the text name, true the symbol
    // name. The placement returned is the very one Prepare made, not a copy.
    ASSERT_EQ(InsertPendingInstances(*doc, pending, false), shown);
    EXPECT_EQ(UndoName(*doc), "Undo Add Text");
    EXPECT_EQ(doc->m_objects.IndexOf(text.get()), 2);
    for (int f = 0; f < 3; ++f) {
        CObjectInstance* inst = doc->GetFrame(f)->m_instances.GetByObject(text.get());
        ASSERT_NE(inst, nullptr);
        // The other frames get hidden placements at the same position, since each object needs one
        // in every frame.
        EXPECT_EQ(inst->m_bVisible, f == 1);
        EXPECT_EQ(inst->m_nLeft, 7);
        // The insert index holds for the frames as well as for the object list, so both keep the
        // same stacking order.
        EXPECT_EQ(doc->GetFrame(f)->m_instances.IndexOf(inst), 2);
    }
    // Object 1 was selected at the start, so a count of one rules out the text being added beside
    // it.
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(CurrentEditInstance(*doc), shown);
    EXPECT_EQ(CheckCentralRule(*doc), "");

    // The tracker is aimed at the placement so that the delete has something to let go of.
    doc->m_session.trackerTarget.reset(shown);
    DeleteTextObject(*doc, shown);
    EXPECT_EQ(UndoName(*doc), "Undo Delete Object(s)");
    EXPECT_FALSE(doc->m_objects.Contains(text.get()));
    EXPECT_FALSE(doc->m_selectedObjects.Contains(text.get()));
    EXPECT_EQ(doc->m_session.trackerTarget.get(), nullptr);
    EXPECT_EQ(CurrentEditInstance(*doc), nullptr);
    for (CAnimFrame* f : doc->Frames()) EXPECT_EQ(f->m_instances.GetByObject(text.get()), nullptr);
    // The first undo takes back the delete and the second the insert, so the text is there in
    // between and gone at the end.
    doc->OnEditUndo();
    EXPECT_TRUE(doc->m_objects.Contains(text.get()));
    EXPECT_EQ(CheckCentralRule(*doc), "");
    doc->OnEditUndo();
    EXPECT_FALSE(doc->m_objects.Contains(text.get()));
    EXPECT_EQ(CheckCentralRule(*doc), "");
}

// Frames added or the current frame changed after the object was emptied: the kept placements
// are laid out again for the frames as they are, and an index past the list goes on top.
TEST_F(TextObjectCommands, KeptPlacementsFollowTheFramesAsTheyAreNow) {
    CObjectInstance* shown = Prepare();
    InsertPendingInstances(*doc, pending, true);
    EXPECT_EQ(UndoName(*doc), "Undo Add  Symbol");
    DeleteTextObject(*doc, shown);
    doc->AddFrame(RefPtr<CAnimFrame>(new CAnimFrame(10)).get());
    // The new frame starts empty, and the rule wants every object in it. The text is out of the
    // document at this point, so five placements are added.
    for (CFrameObject* o : doc->m_objects) {
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(o);
        doc->GetFrame(3)->m_instances.AddTail(inst.get());
    }
    // The text was typed with frame 0 current; the same shown placement must now land in frame 2.
    doc->m_session.currentFrame.reset(doc->GetFrame(2));
    pending.insertIndex = 99;
    ASSERT_EQ(InsertPendingInstances(*doc, pending, true), shown);
    EXPECT_EQ(doc->m_objects.IndexOf(text.get()), 5);  // on top of the five others
    // The loop takes in the added fourth frame, for which the pending set had no placement when it
    // was built.
    for (int f = 0; f < 4; ++f) {
        CObjectInstance* inst = doc->GetFrame(f)->m_instances.GetByObject(text.get());
        ASSERT_NE(inst, nullptr) << f;
        EXPECT_EQ(inst->m_bVisible, f == 2) << f;
    }
    EXPECT_EQ(CheckCentralRule(*doc), "");
}

}  // namespace
}  // namespace animotra
