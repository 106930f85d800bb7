/*
 * Builds the undo actions for frames, placements, canvas and animation values by hand and checks
 * what Undo and Redo do with each. An edit lambda pushes an action holding the old state and then
 * changes the document directly, so the state has to be captured before the change.
 * ExpectExactCycle runs that lambda and leaves the document edited, which is why the tests go
 * straight on to OnEditUndo. The recorders framesView.updates and windows.log are cleared just
 * before the step under test, so they hold only what that step reported.
 */
#include "actions/frame_actions.h"

#include <gtest/gtest.h>

#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::RedoName;
using test::UndoName;

// The raw pointers from Order() own nothing and are compared by identity, so an undo passes only
// if the very same frame objects come back, not equal copies.
struct FrameActionTest : test::UndoFixture {
    std::vector<CAnimFrame*> Order() const { return doc->Frames(); }
    std::vector<int> Delays() const {
        std::vector<int> d;
        for (CAnimFrame* f : doc->Frames()) d.push_back(f->m_nDelay);
        return d;
    }
    // A new frame with one hidden placement of every object, as Add Frame makes it.
    RefPtr<CAnimFrame> BlankFrame() {
        RefPtr<CAnimFrame> f(new CAnimFrame(uint16_t(50)));
        // Placements are appended in the order of m_objects, so the placement at index k shows the
        // object at index k. Tests that look placements up by object index depend on this.
        for (CFrameObject* o : doc->m_objects) {
            RefPtr<CObjectInstance> i(new CObjectInstance);
            i->SetObject(o);
            f->m_instances.AddTail(i.get());
        }
        return f;
    }
};

// The three cases share one document, each starting from the previous one's redone result: three
// frames become four, then three, then four again. Expected positions are therefore computed from
// the current state and not written as constants.
TEST_F(FrameActionTest, AddDeleteDuplicateExchangeFramesAndSelection) {
    struct Case {
        int kind;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "Add Frame"}, Case{1, "Delete Frame"}, Case{2, "Duplicate Frame"}}) {
        SCOPED_TRACE(c.text);
        std::vector<CAnimFrame*> afterOrder;
        // Must be read before the edit, which replaces the selection. In the delete case this is
        // the frame the add case inserted at index 1; it becomes frame 0 after the deletion and is
        // at index 1 again after the undo.
        CAnimFrame* selectedBefore = doc->m_session.selectedFrames.GetTail();
        ExpectExactCycle(*this, [&] {
            auto action = std::make_unique<CFrameListAction>(*doc, c.kind);
            // Has to come before the frame list or the selection is touched, because the undo
            // restores both from here.
            action->RecordFrames();
            doc->m_undoManager.PushAction(std::move(action));
            if (c.kind == 1) {
                doc->RemoveFrameAt(0);
                doc->m_session.selectedFrames.ReleaseAll();
                doc->m_session.selectedFrames.AddTail(doc->GetFrame(0));
            } else {
                RefPtr<CAnimFrame> f =
                    c.kind == 0 ? BlankFrame() : RefPtr(doc->GetFrame(0)->Clone());
                // Index 1 puts the new frame right after frame 0, so A B C becomes A N B C.
                doc->InsertFrame(1, f.get());
                doc->m_session.selectedFrames.ReleaseAll();
                doc->m_session.selectedFrames.AddTail(f.get());
            }
            afterOrder = Order();
        });
        EXPECT_EQ(Order(), afterOrder);
        EXPECT_EQ(UndoName(*doc), std::string("Undo ") + c.text);
        framesView.updates.clear();
        doc->OnEditUndo();
        EXPECT_EQ(RedoName(*doc), std::string("Redo ") + c.text);
        // The view is told to show the last selected frame after the exchange.
        ASSERT_EQ(framesView.updates.size(), 1u);
        // The index is looked up after the undo, so it is the frame's place in the restored order:
        // 0, 1 and 0 for the three cases.
        EXPECT_EQ(framesView.updates[0],
                  std::make_pair(HINT_FRAMES_CHANGED, doc->GetFrameIndex(selectedBefore)));
        EXPECT_EQ(page.hints.back(), HINT_FRAMES_CHANGED);
        ASSERT_EQ(doc->m_session.selectedFrames.GetCount(), 1);
        EXPECT_EQ(doc->m_session.selectedFrames.GetHead(), selectedBefore);
        doc->OnEditRedo();
        EXPECT_EQ(doc->m_session.selectedFrames.GetCount(), 1);
        // A deletion selects the frame that moved up to index 0; the other two kinds select the
        // inserted frame at index 1.
        EXPECT_EQ(doc->m_session.selectedFrames.GetHead(), afterOrder[c.kind == 1 ? 0 : 1]);
        EXPECT_EQ(Order(), afterOrder);
        // Drops the recorded step but not the edit, so the next case starts with an empty history
        // on the changed frames.
        doc->m_undoManager.Clear();
    }
}

// With nothing selected after an exchange the update still names a frame: the current one
// while it is in the animation, else the first.
TEST_F(FrameActionTest, AnEmptySelectionShowsTheCurrentOrTheFirstFrame) {
    auto action = std::make_unique<CFrameListAction>(*doc, 1);
    action->RecordFrames();
    doc->m_undoManager.PushAction(std::move(action));
    // The reference keeps the frame alive outside the animation, since it is made the current
    // frame further down.
    RefPtr<CAnimFrame> removed(doc->GetFrame(2));
    doc->RemoveFrameAt(2);
    // The empty selection belongs to the edited state: the undo takes it in exchange for the old
    // selection and the redo hands it back.
    doc->m_session.selectedFrames.ReleaseAll();
    doc->m_session.currentFrame.reset(doc->GetFrame(1));
    doc->OnEditUndo();  // selection comes back: frame 0
    doc->m_session.selectedFrames.ReleaseAll();
    doc->m_session.currentFrame = removed;  // the redo removes it
    framesView.updates.clear();
    doc->OnEditRedo();
    // Redo brings back the empty selection; the current frame is gone, so the first shows.
    ASSERT_EQ(framesView.updates.size(), 1u);
    EXPECT_EQ(framesView.updates[0].second, 0);
    // Frame 1 stays in the animation through both the undo and the redo, so this time the redo has
    // a current frame to name and reports 1 instead of 0.
    doc->m_session.currentFrame.reset(doc->GetFrame(1));
    doc->m_session.selectedFrames.ReleaseAll();
    framesView.updates.clear();
    doc->OnEditUndo();
    doc->m_session.selectedFrames.ReleaseAll();
    // The undo reports an update of its own; without this, updates[0] would be that one and not
    // the redo's.
    framesView.updates.clear();
    doc->OnEditRedo();
    EXPECT_EQ(framesView.updates[0].second, 1);
}

// The frames that were reversed come back even when the frames list's selection changed
// before the undo; unselected frames never move.
TEST_F(FrameActionTest, ReverseOfTheSelectedFramesUndoesWhateverIsSelectedThen) {
    // A fourth frame at index 3 that the exchange below leaves in place.
    RefPtr<CAnimFrame> extra = BlankFrame();
    doc->AddFrame(extra.get());
    const std::vector<CAnimFrame*> start = Order();
    ExpectExactCycle(*this, [&] {
        doc->m_undoManager.PushAction(std::make_unique<CReverseFramesAction>(*doc, true));
        // frames 0 and 2 were selected: they trade places, 1 and 3 stay
        RefPtr<CAnimFrame> first(doc->GetFrame(0)), third(doc->GetFrame(2));
        // Removing the higher index first keeps index 0 valid. A B C D becomes A B D, then B D;
        // inserting C at 0 and A at 2 gives C B A D.
        doc->RemoveFrameAt(2);
        doc->RemoveFrameAt(0);
        doc->InsertFrame(0, third.get());
        doc->InsertFrame(2, first.get());
    });
    doc->m_session.selectedFrames.ReleaseAll();
    doc->m_session.selectedFrames.AddTail(doc->GetFrame(3));  // a different selection now
    windows.log.clear();
    framesView.updates.clear();
    doc->OnEditUndo();
    EXPECT_EQ(Order(), start);
    EXPECT_EQ(RedoName(*doc), "Redo Reverse Order");
    EXPECT_FALSE(windows.Logged("canvas hint 1")) << "the canvas is the sender";
    ASSERT_EQ(framesView.updates.size(), 1u);
    // The update names index 0 even though frame 3 is the selected one, so this action does not
    // follow the selection as the frame list action does.
    EXPECT_EQ(framesView.updates[0], std::make_pair(HINT_FRAMES_CHANGED, 0));
}

// Frame 1 of three is moved, so first and previous both mean index 0, and last and next both mean
// index 2. The kinds then differ only in their names.
TEST_F(FrameActionTest, MoveFrameLeavesTheSelectionAndSkipsTheCanvas) {
    for (int kind = 0; kind < 4; ++kind) {
        const char* texts[] = {"Move To First Frame", "Move To Last Frame",
                               "Move To Previous Frame", "Move To Next Frame"};
        SCOPED_TRACE(texts[kind]);
        const std::vector<CAnimFrame*> start = Order();
        ExpectExactCycle(*this, [&] {
            auto action = std::make_unique<CMoveFrameAction>(*doc, kind);
            action->RecordFrames();
            doc->m_undoManager.PushAction(std::move(action));
            RefPtr<CAnimFrame> f(doc->GetFrame(1));
            doc->RemoveFrameAt(1);
            // The index counts the list after the removal: two frames are left, so 2 appends at
            // the end.
            doc->InsertFrame(kind % 2 == 0 ? 0 : 2, f.get());
        });
        // Read after the edit and compared after the undo: moving a frame restores the order only
        // and must not exchange the selection.
        CAnimFrame* selected = doc->m_session.selectedFrames.GetHead();
        windows.log.clear();
        doc->OnEditUndo();
        EXPECT_EQ(Order(), start);
        EXPECT_EQ(RedoName(*doc), std::string("Redo ") + texts[kind]);
        EXPECT_EQ(doc->m_session.selectedFrames.GetHead(), selected);
        EXPECT_FALSE(windows.Logged("canvas hint 1"));
        doc->m_undoManager.Clear();
    }
}

TEST_F(FrameActionTest, MakeSameDelayGivesEachFrameItsOwnDelayAndReloadsTheFramePage) {
    const std::vector<int> start = Delays();
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CMakeSameDelayAction>(*doc);
        // Each frame is recorded with its own old delay before the loop below overwrites it; one
        // shared value could not bring back different delays.
        for (CAnimFrame* f : doc->Frames()) action->AddItem(f, f->m_nDelay);
        doc->m_undoManager.PushAction(std::move(action));
        for (CAnimFrame* f : doc->Frames()) f->m_nDelay = 25;
    });
    EXPECT_EQ(UndoName(*doc), "&Undo Make Same Delay");
    windows.log.clear();
    framesView.updates.clear();
    doc->OnEditUndo();
    EXPECT_EQ(Delays(), start);
    EXPECT_EQ(RedoName(*doc), "&Redo Make Same Delay");
    // The order of the frames is unchanged, so the list is only repainted and the frame page
    // reloaded.
    EXPECT_TRUE(framesView.updates.empty()) << "no update hint";
    EXPECT_TRUE(windows.Logged("invalidate frames"));
    EXPECT_TRUE(windows.Logged("frame page"));
    EXPECT_FALSE(windows.Logged("invalidate canvas"));
}

// Image files added as objects: the new object leaves every frame, the selection and the
// tracker; Redo puts the same placements back with their positions and flags.
TEST_F(FrameActionTest, InsertedObjectsLeaveAndComeBackWithTheirPlacements) {
    // This reference keeps the object alive after the undo takes it out of the document, so it can
    // still be looked for there.
    RefPtr<CFrameObject> added = test::SolidObject(3, 3, RGB(1, 2, 3), "Obj - 9");
    std::vector<CObjectInstance*> placements;
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CInsertFramesAction>(*doc, 27);
        // Taken before the object is added, so that the undo can tell the new object and its
        // placements from the old ones.
        action->RecordState();
        doc->m_undoManager.PushAction(std::move(action));
        doc->AddObject(added.get(), true);
        for (CAnimFrame* f : doc->Frames()) {
            RefPtr<CObjectInstance> i(new CObjectInstance);
            i->SetObject(added.get());
            i->m_nLeft = 7;
            i->m_bVisible = f == doc->GetFrame(1);
            f->m_instances.AddTail(i.get());
            // Kept to compare by identity: the redo must bring back these same placements, with
            // the position and visibility they carry, and not build new ones.
            placements.push_back(i.get());
        }
        doc->m_selectedObjects.AddTail(added.get());
        // Aims the tracker at a placement that the undo removes, so the undo has to clear it or
        // the session would keep pointing at something outside the document.
        doc->m_session.trackerTarget.reset(placements[0]);
    });
    EXPECT_EQ(UndoName(*doc), "Undo Add image file(s)");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Add image file(s)");
    EXPECT_FALSE(doc->m_objects.Contains(added.get()));
    EXPECT_FALSE(doc->m_selectedObjects.Contains(added.get()));
    EXPECT_TRUE(doc->m_selectedObjects.Contains(Obj(1))) << "the old selection stays";
    EXPECT_EQ(doc->m_session.trackerTarget.get(), nullptr);
    EXPECT_TRUE(windows.Logged("tracker none"));
    doc->OnEditRedo();
    // The document starts with five objects, so the added one's placement is at index 5 in each
    // frame.
    for (int f = 0; f < 3; ++f) EXPECT_EQ(Inst(f, 5), placements[size_t(f)]);
    EXPECT_TRUE(doc->m_selectedObjects.Contains(added.get()));
}

TEST_F(FrameActionTest, AnInsertedEffectRestoresTheBaseFrameDelay) {
    CAnimFrame* base = doc->GetFrame(0);
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CInsertEffectFramesAction>(*doc, 4);
        action->RecordState();
        // The base frame stays in the animation and only its delay changes, so the old delay is
        // recorded separately from the list of frames.
        action->SetBaseFrame(base, base->m_nDelay);
        doc->m_undoManager.PushAction(std::move(action));
        base->m_nDelay = 3;
        for (int n = 0; n < 2; ++n) {
            RefPtr<CAnimFrame> f = BlankFrame();
            doc->InsertFrame(1, f.get());
        }
    });
    EXPECT_EQ(UndoName(*doc), "Undo Random Wipe");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Random Wipe");
    EXPECT_EQ(base->m_nDelay, 10);
    doc->OnEditRedo();
    EXPECT_EQ(base->m_nDelay, 3);
    // Three original frames plus the two inserted at index 1.
    EXPECT_EQ(doc->GetFrameCount(), 5);
}

// Kinds whose Undo and Redo texts do not pair up keep them as they are.
TEST_F(FrameActionTest, OddInsertNamesAsTheMenuShowsThem) {
    // Used without the undo manager: the name switches with each Undo and Redo call. No frame
    // changed after RecordState, so these calls have nothing to move.
    CInsertEffectFramesAction spin(*doc, 10);
    spin.RecordState();
    EXPECT_EQ(spin.GetName(), "Undo Spin3D");
    spin.Undo();
    EXPECT_EQ(spin.GetName(), "Redo Spin");
    spin.Redo();
    EXPECT_EQ(spin.GetName(), "Undo Spin3D");
    CInsertFramesAction bars(*doc, 14);
    bars.RecordState();
    bars.Undo();
    bars.Redo();
    EXPECT_EQ(bars.GetName(), "&Undo Multi-Bar-Slide");
    // A kind without a text gives an empty name. This action records no state, so it is only asked
    // for its name.
    CInsertFramesAction unknown(*doc, 31);
    EXPECT_EQ(unknown.GetName(), "");
}

TEST_F(FrameActionTest, ResizeCanvasExchangesSizeAndPositions) {
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CResizeCanvasAction>(*doc);
        // The old size goes into the action's own fields and the old position of each placement
        // into an item; all of it must be stored before the size and positions change below.
        action->width = doc->m_nWidth;
        action->height = doc->m_nHeight;
        for (CAnimFrame* f : doc->Frames())
            for (CObjectInstance* i : f->m_instances) action->AddItem(i, i->m_nLeft, i->m_nTop);
        doc->m_undoManager.PushAction(std::move(action));
        doc->m_nWidth = 60;
        doc->m_nHeight = 50;
        for (CAnimFrame* f : doc->Frames())
            for (CObjectInstance* i : f->m_instances) i->m_nLeft += 10, i->m_nTop += 10;
    });
    EXPECT_EQ(UndoName(*doc), "Undo Resize canvas");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Resize canvas");
    EXPECT_EQ(doc->m_nWidth, 40);
}

// The objects are unscaled before the canvas goes back; a plain image becomes plain again.
TEST_F(FrameActionTest, ResizeAnimationUnscalesEveryObject) {
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CResizeAnimationAction>(*doc);
        action->width = doc->m_nWidth;
        action->height = doc->m_nHeight;
        doc->m_undoManager.PushAction(std::move(action));
        // Ownership went to the undo manager with the push, so the action is fetched back to
        // receive its commands and items. The pointer is good only while the manager keeps the
        // action.
        auto* a = static_cast<CResizeAnimationAction*>(doc->m_undoManager.GetUndoAction());
        // ScaleObject changes the object at once and returns the command that reverses it, so
        // handing over its result both scales and records.
        for (CFrameObject* o : doc->m_objects) a->AddCommand(ScaleObject(o, *doc, 2, 2));
        for (CAnimFrame* f : doc->Frames())
            for (CObjectInstance* i : f->m_instances) {
                // Records the position before the two lines below double it.
                a->AddItem(i, i->m_nLeft, i->m_nTop);
                i->m_nLeft *= 2;
                i->m_nTop *= 2;
            }
        doc->m_nWidth = 80;
        doc->m_nHeight = 60;
    });
    EXPECT_EQ(UndoName(*doc), "Undo Resize animation");
    EXPECT_EQ(Obj(0)->m_nKind, kObjTransformableImage);
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Resize animation");
    EXPECT_EQ(Obj(0)->m_nKind, kObjImage);
    EXPECT_EQ(Obj(0)->m_nWidth, 8);
}

TEST_F(FrameActionTest, AnimationAndFrameValuesReloadTheirPages) {
    // These are the values the undo puts back, so they must match the document before the edit.
    // The literals rely on the loop being on and on bit 0x40 of frame 1 being clear at the start.
    int32_t loop = 1, repeat = doc->m_nRepeatCount, interlace = 0;
    std::string comment = doc->m_strComment;
    int16_t delay = int16_t(doc->GetFrame(2)->m_nDelay);
    // One row of the table: the edit, the name without its Undo or Redo prefix, the exact log an
    // undo must leave, and the value as text so that numbers and strings compare alike.
    struct Step {
        std::function<void()> edit;
        const char* text;
        std::vector<std::string> log;
        std::function<std::string()> value;
        bool inProject;  // the project file keeps no loop, repeat count or comment
    };
    // The lambdas capture by reference and run only in the loop below. The steps share one
    // document and each stays redone, which works because each changes a different value.
    const Step steps[] = {
        {[&] {
             doc->m_undoManager.PushAction(
                 std::make_unique<CModifyAnimationLoopAction>(*doc, &loop));
             doc->m_bLoopForever = false;
         },
         "Modify Animation's Loop",
         {"animation page"},
         [&] { return std::to_string(doc->m_bLoopForever); },
         false},
        {[&] {
             doc->m_undoManager.PushAction(
                 std::make_unique<CModifyAnimationRepeatAction>(*doc, &repeat));
             doc->m_nRepeatCount = 7;
         },
         "Modify Animation's Repeat Times",
         {"animation page"},
         [&] { return std::to_string(doc->m_nRepeatCount); },
         false},
        {[&] {
             doc->m_undoManager.PushAction(
                 std::make_unique<CModifyAnimationCommentAction>(*doc, &comment));
             doc->m_strComment = "made here";
         },
         "Modify Animation's Comment",
         {"animation page"},
         [&] { return doc->m_strComment; },
         false},
        {[&] {
             doc->m_undoManager.PushAction(
                 std::make_unique<CModifyFrameInterlaceAction>(*doc, doc->GetFrame(1), &interlace));
             // Sets the one bit and leaves the other flags alone, so the undo has to clear just
             // this bit to give the old number again.
             doc->GetFrame(1)->m_nIDFlags |= 0x40;
         },
         "Modify Frame's interlacing",
         {"frame page"},
         [&] { return std::to_string(doc->GetFrame(1)->m_nIDFlags); },
         true},
        {[&] {
             doc->m_undoManager.PushAction(
                 std::make_unique<CModifyFrameDelayAction>(*doc, doc->GetFrame(2), &delay));
             // The delay is also shown in the frames list, so the undo is expected to log row 2
             // besides the frame page.
             doc->GetFrame(2)->m_nDelay = 99;
         },
         "Modify Frame's Delay",
         {"frame page", "row 2"},
         [&] { return std::to_string(doc->GetFrame(2)->m_nDelay); },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        const std::string before = s.value();
        // The flag tells the cycle check whether the project file can show the change. For values
        // it does not keep, the comparisons with before and after below carry the proof.
        ExpectExactCycle(*this, s.edit, s.inProject);
        const std::string after = s.value();
        // Guards against an edit that changes nothing, which would let the undo and redo
        // comparisons pass without proving anything.
        EXPECT_NE(before, after);
        EXPECT_EQ(UndoName(*doc), std::string("Undo ") + s.text);
        windows.log.clear();
        doc->OnEditUndo();
        EXPECT_EQ(s.value(), before);
        EXPECT_EQ(RedoName(*doc), std::string("Redo ") + s.text);
        // The whole log is compared, so a page reloaded needlessly fails the test as much as one
        // left out.
        EXPECT_EQ(windows.log, s.log);
        doc->OnEditRedo();
        EXPECT_EQ(s.value(), after);
    }
}

}  // namespace
}  // namespace animotra
