#include "actions/frame_commands.h"

#include <gtest/gtest.h>

#include "actions/frames_list_controller.h"
#include "frame_order.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::UndoName;

// Six frames (delays 10..15) over the fixture's five objects; frame k is F[k] throughout.
struct FrameCommandTest : test::UndoFixture {
    std::vector<CAnimFrame*> F;
    void SetUp() override {
        UndoFixture::SetUp();
        for (int k = 3; k < 6; ++k) {
            RefPtr<CAnimFrame> copy(doc->GetFrame(k - 3)->Clone());
            copy->m_nDelay = uint16_t(10 + k);
            doc->AddFrame(copy.get());
        }
        F = doc->Frames();
        doc->SetModifiedFlag(false);
    }
    void Select(std::initializer_list<int> rows) {
        doc->m_session.selectedFrames.ReleaseAll();
        for (int r : rows) doc->m_session.selectedFrames.AddTail(F[size_t(r)]);
    }
    // The order as indices into F, -1 for a frame that was not there at the start.
    std::vector<int> Order() const { return test::FrameOrder(*doc, F); }
    std::vector<CAnimFrame*> Selection() const {
        return {doc->m_session.selectedFrames.begin(), doc->m_session.selectedFrames.end()};
    }
    std::pair<int, int> LastUpdate() const {
        return framesView.updates.empty() ? std::pair{0, -2} : framesView.updates.back();
    }
};

TEST_F(FrameCommandTest, AddFrameGoesAfterTheCurrentFrameWithHiddenPlacementsOfEveryObject) {
    settings.DefaultDelay = 37;
    doc->m_session.currentFrame.reset(F[1]);
    CAnimFrame* added = nullptr;
    ExpectExactCycle(*this, [&] { added = AddNewFrame(*doc); });
    ASSERT_EQ(doc->GetFrameIndex(added), 2);
    EXPECT_EQ(added->m_nDelay, 37);
    ASSERT_EQ(added->m_instances.GetCount(), 5);
    for (int k = 0; k < 5; ++k) {
        CObjectInstance* copy = added->m_instances.GetAt(k);
        EXPECT_EQ(copy->GetObject(), F[1]->m_instances.GetAt(k)->GetObject());
        EXPECT_EQ(copy->m_nLeft, F[1]->m_instances.GetAt(k)->m_nLeft);
        EXPECT_FALSE(copy->m_bVisible);
    }
    EXPECT_EQ(Selection(), std::vector<CAnimFrame*>{added});
    EXPECT_EQ(LastUpdate(), std::make_pair(HINT_FRAMES_CHANGED, 2));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(UndoName(*doc), "Undo Add Frame");
}

// Frames 5 and 2 (indices 4 and 1), selected in this order: the copies of 2 and 5 follow
// frame 5 in frame order, the selection keeps the selecting order, so the copy of 2 is current.
TEST_F(FrameCommandTest, DuplicateInsertsCopiesInFrameOrderAndSelectsInSelectingOrder) {
    Select({4, 1});
    ExpectExactCycle(*this, [&] { EXPECT_TRUE(DuplicateSelectedFrames(*doc)); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, -1, -1, 5}));
    CAnimFrame* copyOf2 = doc->GetFrame(5);
    CAnimFrame* copyOf5 = doc->GetFrame(6);
    EXPECT_EQ(copyOf2->m_nDelay, F[1]->m_nDelay);
    EXPECT_EQ(copyOf5->m_nDelay, F[4]->m_nDelay);
    EXPECT_EQ(Selection(), (std::vector<CAnimFrame*>{copyOf5, copyOf2}));
    EXPECT_EQ(LastUpdate(), std::make_pair(HINT_FRAMES_CHANGED, 5));
    EXPECT_EQ(UndoName(*doc), "Undo Duplicate Frame");
}

TEST_F(FrameCommandTest, DeleteSelectsTheFrameThatFollowedTheLastDeletedOne) {
    struct Case {
        std::vector<int> selected;
        std::vector<int> order;
        int shown;  // index into F of the frame selected afterwards
    };
    const Case cases[] = {
        {{1}, {0, 2, 3, 4, 5}, 2},
        // Two removed frames before it: the follower is frame 3, not the one now at index 2.
        {{2, 1}, {0, 3, 4, 5}, 3},
        {{1, 3}, {0, 2, 4, 5}, 4},
        {{4, 5}, {0, 1, 2, 3}, 3},
        {{0, 5}, {1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selected));
        doc->m_session.selectedFrames.ReleaseAll();
        for (int r : c.selected) doc->m_session.selectedFrames.AddTail(F[size_t(r)]);
        ExpectExactCycle(*this, [&] { DeleteSelectedFrames(*doc); });
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Selection(), std::vector<CAnimFrame*>{F[size_t(c.shown)]});
        EXPECT_EQ(LastUpdate().first, HINT_FRAMES_CHANGED);
        EXPECT_EQ(LastUpdate().second, doc->GetFrameIndex(F[size_t(c.shown)]));
        EXPECT_EQ(UndoName(*doc), "Undo Delete Frame");
        doc->OnEditUndo();
        doc->m_undoManager.Clear();
    }
}

// The animation never stays without a frame: one transparent frame of the canvas size takes
// their place, placing every object hidden; undo gives back the frames and the GIF version.
TEST_F(FrameCommandTest, DeletingEveryFrameLeavesOneBlankFrameAndUndoGivesBackTheVersion) {
    doc->m_nGifVersion = 1;
    Select({3, 0, 1, 2, 4, 5});
    ExpectExactCycle(*this, [&] { DeleteSelectedFrames(*doc); });
    ASSERT_EQ(doc->GetFrameCount(), 1);
    CAnimFrame* blank = doc->GetFrame(0);
    EXPECT_EQ(Order(), std::vector<int>{-1});
    EXPECT_EQ(doc->m_nWidth, 40);
    EXPECT_EQ(doc->m_nHeight, 30);
    EXPECT_EQ(blank->CountVisibleInstances(), 0);
    EXPECT_EQ(blank->m_instances.GetCount(), 5);
    EXPECT_EQ(doc->m_nGifVersion, 2);
    EXPECT_EQ(Selection(), std::vector<CAnimFrame*>{blank});
    EXPECT_EQ(LastUpdate(), std::make_pair(HINT_FRAMES_CHANGED, 0));
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_nGifVersion, 1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_nGifVersion, 2);
}

TEST_F(FrameCommandTest, ReverseAllOrOnlyTheSelectedFramesAmongThemselves) {
    // With one frame selected there is nothing to choose: all frames are reversed unasked.
    Select({2});
    EXPECT_FALSE(ReverseAsksWhichFrames(*doc));
    ReverseFrameOrder(*doc, false);
    EXPECT_EQ(Order(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    doc->OnEditUndo();
    doc->m_undoManager.Clear();
    // A selected frame that has left the animation is not one to choose.
    RefPtr<CAnimFrame> gone(new CAnimFrame(uint16_t(5)));
    doc->m_session.selectedFrames.AddTail(gone.get());
    EXPECT_FALSE(ReverseAsksWhichFrames(*doc));
    Select({1, 2, 4});
    EXPECT_TRUE(ReverseAsksWhichFrames(*doc));
    ExpectExactCycle(*this, [&] { ReverseFrameOrder(*doc, true); });
    EXPECT_EQ(Order(), (std::vector<int>{0, 4, 2, 3, 1, 5}));
    EXPECT_EQ(UndoName(*doc), "Undo Reverse Order");
    doc->OnEditUndo();
    doc->m_undoManager.Clear();
    ExpectExactCycle(*this, [&] { ReverseFrameOrder(*doc, false); });
    EXPECT_EQ(Order(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    // The canvas keeps its frame: it is not told, the frames list is.
    windows.log.clear();
    ReverseFrameOrder(*doc, false);
    EXPECT_FALSE(windows.Logged("canvas hint 1"));
    EXPECT_EQ(LastUpdate().first, HINT_FRAMES_CHANGED);
}

TEST_F(FrameCommandTest, MovesKeepTheGapsBetweenSelectedFrames) {
    struct Case {
        FrameMove move;
        std::vector<int> selected;
        std::vector<int> order;
        const char* name;
    };
    const Case cases[] = {
        {FrameMove::ToLast, {0, 2}, {1, 3, 4, 0, 5, 2}, "Undo Move To Last Frame"},
        {FrameMove::ToFirst, {4, 2}, {2, 0, 4, 1, 3, 5}, "Undo Move To First Frame"},
        {FrameMove::Backward, {1, 3}, {1, 0, 3, 2, 4, 5}, "Undo Move To Previous Frame"},
        {FrameMove::Forward, {1, 3}, {0, 2, 1, 4, 3, 5}, "Undo Move To Next Frame"},
        {FrameMove::Forward, {3, 4}, {0, 1, 2, 5, 3, 4}, "Undo Move To Next Frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_session.selectedFrames.ReleaseAll();
        for (int r : c.selected) doc->m_session.selectedFrames.AddTail(F[size_t(r)]);
        doc->SetModifiedFlag(false);
        const std::vector<CAnimFrame*> selection = Selection();
        ExpectExactCycle(*this, [&] { MoveSelectedFrames(*doc, c.move); });
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Selection(), selection);
        EXPECT_EQ(UndoName(*doc), c.name);
        doc->OnEditUndo();
        EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        doc->m_undoManager.Clear();
    }
}

// Five frames as the classic example: frames 0 and 2 to the end give 1, 3, 0, 4, 2.
TEST_F(FrameCommandTest, MoveToTheEndOfFiveFrames) {
    doc->RemoveFrameAt(5);
    Select({0, 2});
    MoveSelectedFrames(*doc, FrameMove::ToLast);
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 0, 4, 2}));
}

TEST_F(FrameCommandTest, EnablingRules) {
    struct Case {
        std::vector<int> selected;
        bool any, first, back, last, forward;
    };
    const Case cases[] = {
        {{}, false, false, false, false, false}, {{0}, true, false, false, true, true},
        {{5}, true, true, true, false, false},   {{2, 0}, true, false, false, true, true},
        {{1, 4}, true, true, true, true, true},  {{0, 5}, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selected));
        doc->m_session.selectedFrames.ReleaseAll();
        for (int r : c.selected) doc->m_session.selectedFrames.AddTail(F[size_t(r)]);
        EXPECT_EQ(HasSelectedFrames(*doc), c.any);
        EXPECT_EQ(CanMoveSelectedFrames(*doc, FrameMove::ToFirst), c.first);
        EXPECT_EQ(CanMoveSelectedFrames(*doc, FrameMove::Backward), c.back);
        EXPECT_EQ(CanMoveSelectedFrames(*doc, FrameMove::ToLast), c.last);
        EXPECT_EQ(CanMoveSelectedFrames(*doc, FrameMove::Forward), c.forward);
    }
    // A selected frame that has left the animation counts for nothing.
    RefPtr<CAnimFrame> gone(new CAnimFrame(uint16_t(5)));
    doc->m_session.selectedFrames.ReleaseAll();
    doc->m_session.selectedFrames.AddTail(gone.get());
    EXPECT_FALSE(HasSelectedFrames(*doc));
    EXPECT_TRUE(CanReverseFrames(*doc));
    while (doc->GetFrameCount() > 1) doc->RemoveFrameAt(1);
    EXPECT_FALSE(CanReverseFrames(*doc));
}

TEST_F(FrameCommandTest, DroppingTheSelectionMovesItBeforeTheDropRow) {
    struct Case {
        std::vector<int> selected;
        int drop;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{1}, 4, {0, 2, 3, 1, 4, 5}},
        {{3, 1}, 0, {1, 3, 0, 2, 4, 5}},
        {{0, 2}, 6, {1, 3, 4, 5, 0, 2}},
        {{2, 3}, 5, {0, 1, 4, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        doc->m_session.selectedFrames.ReleaseAll();
        for (int r : c.selected) doc->m_session.selectedFrames.AddTail(F[size_t(r)]);
        ExpectExactCycle(*this, [&] { EXPECT_TRUE(MoveSelectedFramesTo(*doc, c.drop)); });
        EXPECT_EQ(Order(), c.order);
        doc->OnEditUndo();
        doc->m_undoManager.Clear();
    }
    // Dropped where they are (before themselves or right after): no change, no action.
    Select({2, 3});
    doc->SetModifiedFlag(false);
    for (int drop : {2, 3, 4}) EXPECT_FALSE(MoveSelectedFramesTo(*doc, drop)) << drop;
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
    EXPECT_FALSE(doc->IsModified());
}

// The list's selection rules, click by click. Each step is a row (-1: below the last row) with
// its keys; the result is the selection in order and the frame the other views were last told
// to show (-1: no update since the start).
TEST_F(FrameCommandTest, ClickCtrlAndShiftRules) {
    enum Keys { Plain, Ctrl, Shift };
    struct Step {
        int row;
        Keys keys;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> selection;
        int current;
    };
    const Case cases[] = {
        {"plain click", {{3, Plain}}, {3}, 3},
        {"ctrl adds", {{1, Plain}, {4, Ctrl}}, {1, 4}, 4},
        {"ctrl removes", {{1, Plain}, {4, Ctrl}, {1, Ctrl}}, {4}, 4},
        {"ctrl removes the last added", {{1, Plain}, {4, Ctrl}, {2, Ctrl}, {2, Ctrl}}, {1, 4}, 4},
        {"ctrl on the only selected frame", {{3, Plain}, {3, Ctrl}}, {}, 3},
        {"shift without an anchor", {{3, Shift}}, {3}, 3},
        {"shift grows over selected frames",
         {{1, Plain}, {2, Ctrl}, {5, Shift}},
         {1, 2, 3, 4, 5},
         5},
        {"shift upwards", {{5, Plain}, {2, Shift}}, {2, 3, 4, 5}, 5},
        {"shift grows up and down",
         {{4, Plain}, {5, Ctrl}, {1, Ctrl}, {3, Shift}},
         {1, 2, 3, 4, 5},
         5},
        {"below the rows", {{2, Plain}, {-1, Plain}}, {2}, 2},
        {"below the rows forgets the anchor", {{2, Plain}, {-1, Plain}, {4, Shift}}, {4}, 4},
        {"plain click replaces", {{1, Plain}, {3, Shift}, {0, Plain}}, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingView list;  // the list itself: never told of its own clicks
        list.doc = doc;
        doc->AddObserver(&list);
        CFramesListController controller(&list);
        controller.SetDocument(doc);
        doc->m_session.selectedFrames.ReleaseAll();
        framesView.updates.clear();
        page.hints.clear();
        for (const Step& s : c.steps) controller.Click(s.row, s.keys == Ctrl, s.keys == Shift);
        std::vector<int> selection;
        for (CAnimFrame* f : doc->m_session.selectedFrames)
            selection.push_back(doc->GetFrameIndex(f));
        EXPECT_EQ(selection, c.selection);
        ASSERT_FALSE(framesView.updates.empty());
        EXPECT_EQ(framesView.updates.back(), std::make_pair(HINT_FRAME_OBJECTS_CHANGED, c.current));
        EXPECT_EQ(page.hints.size(), framesView.updates.size());
        EXPECT_TRUE(list.updates.empty());
        doc->RemoveObserver(&list);
    }
}

// A click that empties the selection or hits no row tells nobody; Ctrl repaints one row.
TEST_F(FrameCommandTest, ClickRepaintsAndUpdates) {
    CFramesListController controller(nullptr);
    controller.SetDocument(doc);
    auto r = controller.Click(2, false, false);
    EXPECT_EQ(r.repaint, CFramesListController::Repaint::All);
    r = controller.Click(4, true, false);
    EXPECT_EQ(r.repaint, CFramesListController::Repaint::Row);
    EXPECT_EQ(r.row, 4);
    controller.Click(4, true, false);
    framesView.updates.clear();
    controller.Click(2, true, false);  // the only selected frame leaves
    EXPECT_TRUE(doc->m_session.selectedFrames.IsEmpty());
    EXPECT_TRUE(framesView.updates.empty());
    r = controller.Click(-1, false, false);
    EXPECT_EQ(r.repaint, CFramesListController::Repaint::Nothing);
    EXPECT_EQ(controller.Anchor(), -1);
    EXPECT_TRUE(framesView.updates.empty());
}

TEST_F(FrameCommandTest, GeometryOfRowsAndDrops) {
    CFramesListController controller(nullptr);
    controller.SetDocument(doc);  // six rows, 600 pixels
    EXPECT_EQ(CFramesListController::CellLeft(200), 57);
    EXPECT_EQ(CFramesListController::CellLeft(50), 0);
    EXPECT_EQ(CFramesListController::kBoxWidth, 76);
    EXPECT_EQ(CFramesListController::kBoxHeight, 50);
    // x anywhere in the client; y with the scroll offset; nothing past the client or the rows
    EXPECT_EQ(controller.HitTest(0, 0, 0, 150, 300), 0);
    EXPECT_EQ(controller.HitTest(149, 99, 0, 150, 300), 0);
    EXPECT_EQ(controller.HitTest(10, 100, 0, 150, 300), 1);
    EXPECT_EQ(controller.HitTest(10, 50, 460, 150, 300), 5);
    EXPECT_EQ(controller.HitTest(10, 299, 400, 150, 300), -1);
    EXPECT_EQ(controller.HitTest(150, 10, 0, 150, 300), -1);
    EXPECT_EQ(controller.HitTest(10, 300, 0, 150, 300), -1);
    EXPECT_EQ(controller.DropIndexAt(49), 0);
    EXPECT_EQ(controller.DropIndexAt(50), 1);
    EXPECT_EQ(controller.DropIndexAt(260), 3);
    EXPECT_EQ(controller.DropIndexAt(5000), 6);
    EXPECT_EQ(controller.DropIndexAt(-30), 0);
}

}  // namespace
}  // namespace animotra
