/*
 * Runs the object list's commands on a small prepared document and checks what they leave in the
 * model, the selection, the undo history and the logged window calls. Obj(k) and Inst(f, k)
 * address objects and placements by their present index, so an index means something else once a
 * command has inserted, removed or moved objects; tests that need an old object afterwards fetch
 * its pointer first. Commands expected to succeed often run inside ExpectExactCycle, and the
 * checks after it read the document with the edit in force. Refusals show as a false result,
 * sometimes with a message.
 */
#include "actions/object_list_commands.h"

#include <gtest/gtest.h>

#include "base/resource_ids.h"
#include "raster/compositing.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::UndoName;

using test::Pixels;

// Frames 0..2 over objects 0..4 (0 bottom); object k is hidden in frame f when (k + f) % 4 is
// 3, so frame 0 hides object 3. Frame 0 is shown and object 1 is selected.
struct ObjectListCommandsTest : test::UndoFixture {
    // Writes the selection straight into the document, with no command and so no undo step. The
    // list keeps the order of the arguments, not the stacking order: Select({3, 0}) puts object 3
    // first.
    void Select(std::initializer_list<int> objects) {
        doc->m_selectedObjects.ReleaseAll();
        for (int k : objects) doc->m_selectedObjects.AddTail(Obj(k));
    }
    std::vector<CFrameObject*> Objects() const {
        return {doc->m_objects.begin(), doc->m_objects.end()};
    }
    // The placement the properties bar holds is still in the shown frame (or there is none).
    void ExpectBarHoldsLivePlacement() const {
        CObjectInstance* bar = doc->m_session.currentInstance.get();
        if (bar) {
            EXPECT_GE(doc->GetFrame(0)->m_instances.IndexOf(bar), 0);
        }
    }
};

TEST_F(ObjectListCommandsTest, NewObjectIsOnTopShownAndAloneSelectedInTheShownFrame) {
    doc->m_session.currentInstance.reset(Inst(0, 1));
    ExpectExactCycle(*this, [&] { ASSERT_NE(NewObject(*doc), nullptr); });
    CFrameObject* added = doc->m_objects.GetTail();
    EXPECT_EQ(doc->m_objects.GetCount(), 6);
    EXPECT_EQ(DibWidth(added->GetImage()), 40);
    EXPECT_EQ(DibHeight(added->GetImage()), 30);
    EXPECT_EQ(added->GetPixel(3, 3), 0u) << "fully transparent";
    // Each frame gets a placement at index 5, the new object's own index, because placements run
    // parallel to the object list. The object shows in frame 0 alone, so adding it leaves the look
    // of the other frames as it was.
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(Inst(f, 5)->GetObject(), added);
        EXPECT_EQ(Inst(f, 5)->m_bVisible, f == 0);
        EXPECT_EQ(Inst(f, 5)->m_nLeft, 0);
    }
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(doc->m_selectedObjects.GetHead(), added);
    EXPECT_EQ(doc->m_session.currentInstance.get(), Inst(0, 5)) << "the bar follows";
    EXPECT_EQ(UndoName(*doc), "Undo New Object");
    EXPECT_TRUE(doc->IsModified());
}

// Objects 1 and 3 of four image objects selected: the copies stand directly above object 3,
// the copy of 1 below the copy of 3, visible only in the shown frame.
TEST_F(ObjectListCommandsTest, DuplicatePutsTheCopiesAboveTheTopmostSelected) {
    Select({1, 3});
    Inst(0, 3)->m_bVisible = true;
    CFrameObject* one = Obj(1);
    CFrameObject* three = Obj(3);
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(DuplicateSelectedObjects(*doc)); });
    ASSERT_EQ(doc->m_objects.GetCount(), 7);
    // The order 0 1 2 3 4 becomes 0 1 2 3 1' 3' 4: the originals keep indices 1 and 3, the copies
    // take 4 and 5, and old object 4 moves up to 6.
    EXPECT_EQ(Obj(3), three);
    CFrameObject* copyOf1 = Obj(4);
    CFrameObject* copyOf3 = Obj(5);
    EXPECT_NE(copyOf1, one);
    EXPECT_EQ(DibWidth(copyOf1->GetImage()), DibWidth(one->GetImage()));
    EXPECT_EQ(copyOf3->m_nKind, kObjRectangle);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(Inst(f, 4)->GetObject(), copyOf1);
        EXPECT_EQ(Inst(f, 5)->GetObject(), copyOf3);
        EXPECT_EQ(Inst(f, 4)->m_bVisible, f == 0);
        // Transparency 10 comes from object 1's placement in frame 0 and goes to the visible copy
        // only; the hidden placements in frames 1 and 2 have 0. The position is taken from frame 0
        // for all three frames.
        EXPECT_EQ(Inst(f, 4)->m_nTransparency, f == 0 ? 10 : 0);
        EXPECT_EQ(Inst(f, 4)->m_nLeft, Inst(0, 1)->m_nLeft);
    }
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2);
    EXPECT_TRUE(doc->m_selectedObjects.Contains(copyOf1));
    EXPECT_TRUE(doc->m_selectedObjects.Contains(copyOf3));
    EXPECT_EQ(UndoName(*doc), "Undo Duplicate Object(s)");
    EXPECT_EQ(doc->m_session.currentInstance.get(), Inst(0, 5)) << "the bar shows the last copy";
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2) << "the old selection comes back";
    EXPECT_TRUE(doc->m_selectedObjects.Contains(one));
}

TEST_F(ObjectListCommandsTest, DeleteLeavesNeitherTheBarNorTheTrackerOnARemovedPlacement) {
    Select({1, 2});
    doc->m_session.currentInstance.reset(Inst(0, 2));
    doc->m_session.trackerTarget.reset(Inst(0, 1));
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(DeleteSelectedObjects(*doc)); });
    EXPECT_EQ(doc->m_objects.GetCount(), 3);
    EXPECT_TRUE(doc->m_selectedObjects.IsEmpty());
    EXPECT_EQ(doc->m_session.trackerTarget.get(), nullptr);
    EXPECT_TRUE(windows.Logged("tracker none"));
    ExpectBarHoldsLivePlacement();
    EXPECT_EQ(UndoName(*doc), "Undo Delete Object(s)");
}

// With only visible objects listed, a selected object hidden in the shown frame has no row, so
// it is neither duplicated nor deleted.
TEST_F(ObjectListCommandsTest, RowsAreTheListedPlacements) {
    settings.ShowAllItems = 0;
    Select({1, 3});
    // Object 3 is in the selection list but yields no row. Frame 0 lists objects 4, 2, 1, 0 from
    // the top, which makes four entries.
    EXPECT_EQ(SelectedRows(*doc, doc->GetFrame(0)), std::vector<CObjectInstance*>{Inst(0, 1)});
    EXPECT_EQ(ListedInstances(*doc, doc->GetFrame(0)).size(), 4u);
    EXPECT_EQ(ListedInstances(*doc, doc->GetFrame(0)).front(), Inst(0, 4)) << "top first";
    CFrameObject* three = Obj(3);
    ASSERT_TRUE(DeleteSelectedObjects(*doc));
    EXPECT_TRUE(doc->m_objects.Contains(three));
    EXPECT_FALSE(CanCombineObjects(*doc));
}

TEST_F(ObjectListCommandsTest, TrimCutsTheBorderAndReportsEmptyObjects) {
    // Object 0 (8 x 6) gets a transparent column on the left and a row at the bottom.
    Image* img = Obj(0)->WritableImage();
    // Byte 3 of a 32-bit pixel is its alpha. Clearing column 0 and row 5 of the 8 x 6 image leaves
    // a 7 x 5 area, which the trim must find.
    for (int y = 0; y < 6; ++y) DibPixel32(img, 0, y)[3] = 0;
    for (int x = 0; x < 8; ++x) DibPixel32(img, x, 5)[3] = 0;
    RefPtr<CFrameObject> empty = test::SolidObject(5, 5, 0, "Hollow");
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) DibPixel32(empty->WritableImage(), x, y)[3] = 0;
    // Hollow takes index 1 in the object list, so the placement at index 1 in each frame must be
    // pointed at it as well; otherwise the placements would still refer to the replaced object and
    // the two lists would no longer match.
    doc->m_objects.SetAt(1, empty.get());
    for (int f = 0; f < 3; ++f) Inst(f, 1)->SetObject(empty.get());
    Select({0, 1, 3});
    const int left = Inst(1, 0)->m_nLeft;
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(TrimSelectedObjects(*doc)); });
    EXPECT_EQ(DibWidth(Obj(0)->GetImage()), 7);
    EXPECT_EQ(DibHeight(Obj(0)->GetImage()), 5);
    EXPECT_EQ(Inst(1, 0)->m_nLeft, left + 1) << "the pixels stay where they were";
    ASSERT_EQ(windows.informations.size(), 1u);
    EXPECT_EQ(windows.informations[0], "The object \"Hollow\" can not be trimmed as it is empty!");
    EXPECT_EQ(UndoName(*doc), "Undo trim Object(s)");

    windows.informations.clear();
    Select({0});
    const size_t depth = doc->m_undoManager.UndoCount();
    EXPECT_FALSE(TrimSelectedObjects(*doc)) << "no border is left";
    EXPECT_EQ(windows.messages, std::vector<int>{IDS_NO_TRANSPARENT_BORDER});
    EXPECT_EQ(doc->m_undoManager.UndoCount(), depth);
}

TEST_F(ObjectListCommandsTest, MergingOnePlacementDropsItsTransparency) {
    Select({0});
    // A nonzero transparency would lower the alpha if the merge applied it. The checks want 255,
    // so the image of a lone object has to be taken without it.
    Inst(0, 0)->m_nTransparency = 100;
    ImagePtr merged;
    Point pos;
    ASSERT_TRUE(MergeSelectedObjects(*doc, merged, pos));
    EXPECT_EQ(pos, (Point{Inst(0, 0)->m_nLeft, Inst(0, 0)->m_nTop}));
    ASSERT_EQ(DibWidth(merged.get()), 8);
    EXPECT_EQ(DibPixel32(merged.get(), 2, 2)[3], 255);
    EXPECT_EQ(DibPixel32(merged.get(), 2, 2)[2], 255);
}

TEST_F(ObjectListCommandsTest, MergeComposesShadowsAndImagesBottomToTop) {
    Select({0, 1});  // object 1 has a shadow
    ImagePtr merged;
    Point pos;
    ASSERT_TRUE(MergeSelectedObjects(*doc, merged, pos));
    // The same pieces composed by hand.
    CObjectInstance* a = Inst(0, 0);
    CObjectInstance* b = Inst(0, 1);
    // The shadow has its own rectangle and transparency, both derived from object 1's placement.
    // It goes in before object 1's image because it lies beneath that image but above object 0.
    const Rect sr = Obj(1)->GetShadowRect({b->m_nLeft, b->m_nTop});
    ImagePtr step1, step2;
    Point p1, p2;
    ASSERT_TRUE(ComposeDIBs(Obj(0)->GetImage(), {a->m_nLeft, a->m_nTop}, 0,
                            Obj(1)->GetShadowImage(), {sr.left, sr.top},
                            Obj(1)->GetShadowTransparency(b->m_nTransparency), step1, p1));
    // The first result is passed with transparency 0, as its parts were already blended. p1 is its
    // origin, which can differ from object 0's position when the shadow reaches further left or
    // up.
    ASSERT_TRUE(ComposeDIBs(step1.get(), p1, 0, Obj(1)->GetImage(), {b->m_nLeft, b->m_nTop},
                            b->m_nTransparency, step2, p2));
    EXPECT_EQ(pos, p2);
    ASSERT_EQ(DibWidth(merged.get()), DibWidth(step2.get()));
    ASSERT_EQ(DibHeight(merged.get()), DibHeight(step2.get()));
    EXPECT_EQ(Pixels(merged.get()), Pixels(step2.get()));
}

// Objects 0 and 3 combined: frame 0 hides object 3 but shows 0, frame 2 hides neither; a
// frame where both are hidden gets a hidden merged placement.
TEST_F(ObjectListCommandsTest, CombineReplacesTheSelectionWhereItsTopmostStood) {
    // The selection lists the upper object first, while the merged object's place follows the
    // stack: removing 0 and 3 from 0 1 2 3 4 and putting the result where 3 stood gives 1 2 M 4,
    // so it has index 2.
    Select({3, 0});
    Inst(1, 0)->m_bVisible = false;
    Inst(1, 3)->m_bVisible = false;
    CFrameObject* zero = Obj(0);
    CFrameObject* three = Obj(3);
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(CombineSelectedObjects(*doc)); });
    ASSERT_EQ(doc->m_objects.GetCount(), 4);
    CFrameObject* merged = Obj(2);
    EXPECT_EQ(merged->m_nKind, kObjImage);
    EXPECT_EQ(Obj(3)->m_nKind, kObjPolygon) << "what stood above the topmost stays above";
    for (int f = 0; f < 3; ++f) EXPECT_EQ(Inst(f, 2)->GetObject(), merged);
    EXPECT_TRUE(Inst(0, 2)->m_bVisible);
    EXPECT_FALSE(Inst(1, 2)->m_bVisible);
    EXPECT_EQ(Inst(0, 2)->m_nTransparency, 0);
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 1);
    EXPECT_EQ(doc->m_selectedObjects.GetHead(), merged);
    EXPECT_EQ(UndoName(*doc), "Undo Combine as Single Object");
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 2) << "the old selection is restored";
    EXPECT_TRUE(doc->m_selectedObjects.Contains(zero));
    EXPECT_TRUE(doc->m_selectedObjects.Contains(three));
}

TEST_F(ObjectListCommandsTest, CombineWithNothingVisibleIsRefused) {
    Select({3});  // hidden in the shown frame
    EXPECT_FALSE(CombineSelectedObjects(*doc));
    EXPECT_EQ(windows.messages, std::vector<int>{IDS_MERGE_NOTHING_VISIBLE});
    EXPECT_EQ(doc->m_objects.GetCount(), 5);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), 0u);
}

TEST_F(ObjectListCommandsTest, MakeFrameSingleObjectHidesTheFramesObjects) {
    doc->m_session.currentInstance.reset(Inst(0, 1));
    // Rendered before the command runs, because afterwards the frame's own objects are hidden and
    // the picture has to come from the new object alone.
    ImagePtr expected = doc->GetFrame(0)->RenderToDib(40, 30);
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(MakeFrameSingleObject(*doc)); });
    ASSERT_EQ(doc->m_objects.GetCount(), 6);
    CFrameObject* single = doc->m_objects.GetTail();
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(Inst(0, k)->m_bVisible);
    EXPECT_TRUE(Inst(0, 5)->m_bVisible);
    EXPECT_FALSE(Inst(1, 5)->m_bVisible);
    EXPECT_TRUE(Inst(1, 0)->m_bVisible) << "other frames keep their objects";
    EXPECT_EQ(Pixels(single->GetImage()), Pixels(expected.get()));
    ASSERT_EQ(doc->m_selectedObjects.GetCount(), 1);
    ExpectBarHoldsLivePlacement();
    EXPECT_EQ(UndoName(*doc), "Undo Make Frame as Single Object");
}

TEST_F(ObjectListCommandsTest, ArrangeMovesTheSelectedObjectsAndRefusesAtTheEnds) {
    struct Case {
        bool (*command)(CAnimotraDoc&);
        std::initializer_list<int> selected;
        std::vector<int> order;  // original indices, bottom first; empty: refused
        int message;
    };
    // A refusal depends on the whole selection: {2, 4} can't move forward because 4 is at the top,
    // though 2 has room. Bringing {0, 2} to the front moves both by the same two places, until 2
    // is at the top, so 0 ends at index 2 and the gap between them stays: 1 3 0 4 2.
    const Case cases[] = {
        {BringForward, {1}, {0, 2, 1, 3, 4}, 0},
        {BringForward, {0, 1}, {2, 0, 1, 3, 4}, 0},
        {BringForward, {1, 3}, {0, 2, 1, 4, 3}, 0},
        {BringForward, {2, 4}, {}, IDS_ALREADY_IN_FRONT},
        {BringToFront, {1}, {0, 2, 3, 4, 1}, 0},
        {BringToFront, {0, 2}, {1, 3, 0, 4, 2}, 0},
        {BringToFront, {4}, {}, IDS_ALREADY_IN_FRONT},
        {SendBackward, {3}, {0, 1, 3, 2, 4}, 0},
        {SendBackward, {2, 3}, {0, 2, 3, 1, 4}, 0},
        {SendBackward, {0, 4}, {}, IDS_ALREADY_AT_BACK},
    };
    for (const Case& c : cases) {
        // Each case needs an untouched document. The first SetUp here follows the one GoogleTest
        // already ran, with no TearDown between, so SetUp must replace the state it finds.
        SetUp();
        windows.messages.clear();
        const std::vector<CFrameObject*> start = Objects();
        Select(c.selected);
        const bool done = c.command(*doc);
        EXPECT_EQ(done, !c.order.empty());
        // An empty order leaves want equal to start, so a refused command is checked for moving
        // nothing. Otherwise order {0, 2, 1, 3, 4} puts start[2] at index 1 and start[1] at index
        // 2.
        std::vector<CFrameObject*> want = start;
        for (size_t i = 0; i < c.order.size(); ++i) want[i] = start[size_t(c.order[i])];
        EXPECT_EQ(Objects(), want);
        EXPECT_EQ(CheckCentralRule(*doc), "");
        EXPECT_EQ(windows.messages, c.message ? std::vector<int>{c.message} : std::vector<int>{});
        TearDown();
    }
    // The loop ends with a TearDown, so this SetUp makes a new document for the exact cycle and
    // for GoogleTest's own TearDown.
    SetUp();
    Select({1, 3});
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(BringForward(*doc)); });
    EXPECT_EQ(UndoName(*doc), "Undo move forward");
}

// Rows dragged in the list: the selected objects keep their order and stand directly above the
// object they were dropped on (at the bottom for none).
TEST_F(ObjectListCommandsTest, DraggedObjectsStandAboveTheDropTarget) {
    struct Case {
        std::initializer_list<int> selected;
        int below;               // -1: dropped under the last row
        std::vector<int> order;  // empty: nothing changes
        const char* name;
    };
    // The expected order comes from taking the selection out and putting it back above the target:
    // dropping {1, 3} on 4 leaves 0 2 4, and 1 3 go on top of it. Dropping 1 on 0 asks for the
    // place it already has, so the call returns false. The undo name follows the direction of the
    // move.
    const Case cases[] = {
        {{0}, 3, {1, 2, 3, 0, 4}, "Undo move forward"},
        {{1, 3}, 4, {0, 2, 4, 1, 3}, "Undo move forward"},
        {{4}, -1, {4, 0, 1, 2, 3}, "Undo move backward"},
        {{2, 4}, 0, {0, 2, 4, 1, 3}, "Undo move backward"},
        {{1}, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::vector<CFrameObject*> start = Objects();
        Select(c.selected);
        EXPECT_EQ(MoveSelectedObjectsAbove(*doc, c.below < 0 ? nullptr : Obj(c.below)),
                  !c.order.empty());
        std::vector<CFrameObject*> want = start;
        for (size_t i = 0; i < c.order.size(); ++i) want[i] = start[size_t(c.order[i])];
        EXPECT_EQ(Objects(), want);
        EXPECT_EQ(CheckCentralRule(*doc), "");
        if (!c.order.empty()) {
            EXPECT_EQ(UndoName(*doc), c.name);
        }
        TearDown();
    }
    SetUp();
    Select({0, 2});
    CFrameObject* zero = Obj(0);
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(MoveSelectedObjectsAbove(*doc, Obj(4))); });
    EXPECT_FALSE(MoveSelectedObjectsAbove(*doc, zero)) << "a selected object is no target";
}

TEST_F(ObjectListCommandsTest, EyeOfAnUnselectedRowHidesOnlyThatRow) {
    Select({0, 1});
    ExpectExactCycle(*this, [&] { ToggleVisible(*doc, Inst(0, 2)); });
    EXPECT_FALSE(Inst(0, 2)->m_bVisible);
    EXPECT_TRUE(Inst(0, 0)->m_bVisible);
    EXPECT_TRUE(Inst(0, 1)->m_bVisible);
    EXPECT_EQ(UndoName(*doc), "Undo Show/Hide Object(s)");
    EXPECT_TRUE(windows.Logged("row 0"));
}

TEST_F(ObjectListCommandsTest, EyeOfASelectedRowHidesEverySelectedRow) {
    settings.ShowAllItems = 0;
    Select({0, 1});
    ExpectExactCycle(*this, [&] { ToggleVisible(*doc, Inst(0, 1)); });
    EXPECT_FALSE(Inst(0, 0)->m_bVisible);
    EXPECT_FALSE(Inst(0, 1)->m_bVisible);
    EXPECT_TRUE(Inst(0, 2)->m_bVisible);
    EXPECT_TRUE(doc->m_selectedObjects.IsEmpty()) << "hidden rows leave a visible-only list";
    // Four rows were listed, for objects 0, 1, 2 and 4; with 0 and 1 hidden, two remain.
    EXPECT_EQ(ListedInstances(*doc, doc->GetFrame(0)).size(), 2u);
}

TEST_F(ObjectListCommandsTest, LockAndTransparencyOfTheSelectedRows) {
    Select({0, 1});
    ExpectExactCycle(*this, [&] { ToggleLock(*doc, Inst(0, 0)); });
    EXPECT_TRUE(Inst(0, 0)->m_bLocked);
    EXPECT_TRUE(Inst(0, 1)->m_bLocked);
    EXPECT_EQ(UndoName(*doc), "Undo Lock/Unlock Object(s)");

    EXPECT_EQ(GetSelectionTransparency(*doc).count, 2);
    // The placements of objects 0 and 1 in frame 0 start with different values, and -1 stands for
    // no common one. After 30 is stored in both, common turns to 30.
    EXPECT_EQ(GetSelectionTransparency(*doc).common, -1) << "0 and 10 differ";
    ExpectExactCycle(*this, [&] { ASSERT_TRUE(SetSelectionTransparency(*doc, 30)); });
    EXPECT_EQ(GetSelectionTransparency(*doc).common, 30);
    EXPECT_EQ(UndoName(*doc), "Undo Modify Transparency");
    Select({});
    EXPECT_EQ(GetSelectionTransparency(*doc).count, 0);
    EXPECT_FALSE(SetSelectionTransparency(*doc, 5));
}

TEST_F(ObjectListCommandsTest, EnablingRules) {
    Select({});
    EXPECT_FALSE(HasSelectedRows(*doc));
    EXPECT_FALSE(CanArrangeObjects(*doc));
    Select({1});
    EXPECT_TRUE(HasSelectedRows(*doc));
    EXPECT_FALSE(CanCombineObjects(*doc));
    Select({1, 2});
    EXPECT_TRUE(CanCombineObjects(*doc));
    EXPECT_TRUE(CanMakeFrameSingleObject(*doc));
    // Object 0 is left as the only visible one. A frame that already shows a single object gives
    // nothing to join, so the command is off.
    for (int k = 1; k < 5; ++k) Inst(0, k)->m_bVisible = false;
    EXPECT_FALSE(CanMakeFrameSingleObject(*doc));
}

}  // namespace
}  // namespace animotra
