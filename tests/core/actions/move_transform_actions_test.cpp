/*
 * Checks undo and redo of moving, aligning, hiding, locking, fading, selecting and transforming. A
 * typical test stores the old values in an action, hands it to the undo manager, changes the model
 * and then drives doc->OnEditUndo() and doc->OnEditRedo(), comparing the state with values saved
 * beforehand. Where ExpectExactCycle wraps the change, the change is applied again when it
 * returns, so the explicit Undo that follows starts from the changed state. Old values must be
 * stored before they are overwritten, since an action has no other source for them. The fixture's
 * document, session and window recorders are shared by the steps within a test.
 */
#include <gtest/gtest.h>

#include "actions/move_actions.h"
#include "actions/transform_actions.h"
#include "actions/undo_names.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::ExpectExactCycle;
using test::RedoName;
using test::UndoName;

struct MoveTransformTest : test::UndoFixture {
    // Returns the position by value, so a Point saved before a change keeps the old coordinates
    // while the placement moves on.
    Point Pos(int f, int k) const { return {Inst(f, k)->m_nLeft, Inst(f, k)->m_nTop}; }
};

TEST_F(MoveTransformTest, DraggedObjectsReturnTogether) {
    const Point a = Pos(0, 0), b = Pos(0, 2), c = Pos(0, 4);
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CMoveObjectsAction>(*doc, "Move Object(s)");
        // The three placements are not neighbours in the frame, so an action that restored one
        // item or a contiguous run would fail here.
        for (int k : {0, 2, 4}) {
            // The position must be passed before the two shifts below; stored afterwards, it would
            // make Undo put the placement where it already is.
            action->AddItem(Inst(0, k), Inst(0, k)->m_nLeft, Inst(0, k)->m_nTop);
            Inst(0, k)->m_nLeft += 5;
            Inst(0, k)->m_nTop -= 2;
        }
        doc->m_undoManager.PushAction(std::move(action));
    });
    // The cycle above has already caused updates. Without this clear, the count of one below would
    // include them.
    framesView.updates.clear();
    doc->OnEditUndo();
    EXPECT_EQ(Pos(0, 0), a);
    EXPECT_EQ(Pos(0, 2), b);
    EXPECT_EQ(Pos(0, 4), c);
    EXPECT_EQ(RedoName(*doc), "Redo Move Object(s)");
    ASSERT_EQ(framesView.updates.size(), 1u);
    // One notice covers the whole action: three placements move back, yet a single update is
    // expected, not one for each item.
    EXPECT_EQ(framesView.updates[0], std::make_pair(HINT_OBJECTS_CHANGED, -1));
    EXPECT_TRUE(page.hints.empty()) << "no page is told";
}

TEST_F(MoveTransformTest, AlignAndMultiObjectTextsComeFromTheBuilder) {
    // The text given to the constructor is what follows "Undo " and "Redo ", which lets one class
    // serve plain moves and alignments.
    auto align = std::make_unique<CMoveObjectsAction>(*doc, "Align Left");
    align->AddItem(Inst(0, 1), 0, 0);
    doc->m_undoManager.PushAction(std::move(align));
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Align Left");
}

// Each placement gets its own former flag back, not a common one.
TEST_F(MoveTransformTest, HidingSeveralRowsUndoesEachFlag) {
    std::vector<bool> before;
    // The flags are copied before the action hides the row, because the comparison at the end
    // needs values that no longer exist in the model by then.
    for (int k = 0; k < 5; ++k) before.push_back(Inst(1, k)->m_bVisible);
    ExpectExactCycle(*this, [&] {
        auto action = std::make_unique<CMultiObjectVisibleAction>(*doc, "Show/Hide Object(s)");
        for (int k = 0; k < 5; ++k) {
            // The flag goes into the action before the next statement clears it. With the two
            // swapped, false would be stored five times and Undo would leave the row hidden.
            action->AddItem(Inst(1, k), Inst(1, k)->m_bVisible);
            Inst(1, k)->m_bVisible = false;
        }
        doc->m_undoManager.PushAction(std::move(action));
    });
    doc->OnEditUndo();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Inst(1, k)->m_bVisible, before[size_t(k)]) << k;
    EXPECT_EQ(RedoName(*doc), "Redo Show/Hide Object(s)");
}

TEST_F(MoveTransformTest, LockAndTransparencyOfSeveralPlacements) {
    ExpectExactCycle(*this, [&] {
        auto lock = std::make_unique<CMultiObjectLockAction>(*doc, "Lock/Unlock Object(s)");
        for (int k = 0; k < 5; ++k) lock->AddItem(Inst(2, k), Inst(2, k)->m_bLocked);
        // Here the push comes before the flags change, while the move test pushes afterwards. Both
        // orders work because the action already holds the old values from AddItem.
        doc->m_undoManager.PushAction(std::move(lock));
        for (int k = 0; k < 5; ++k) Inst(2, k)->m_bLocked = true;
    });
    EXPECT_EQ(UndoName(*doc), "Undo Lock/Unlock Object(s)");
    // The lock action is still in the undo list beneath this one, so the name checked at the end
    // is that of the newest action.
    ExpectExactCycle(*this, [&] {
        auto alpha = std::make_unique<CMultiObjectTransparencyAction>(*doc, "Modify Transparency");
        for (int k = 0; k < 5; ++k) alpha->AddItem(Inst(2, k), Inst(2, k)->m_nTransparency);
        doc->m_undoManager.PushAction(std::move(alpha));
        for (int k = 0; k < 5; ++k) Inst(2, k)->m_nTransparency = 128;
    });
    EXPECT_EQ(UndoName(*doc), "Undo Modify Transparency");
}

// Invert, Undo: the former selection returns with its outline at the current zoom; an empty
// restored selection gets none.
TEST_F(MoveTransformTest, SelectionUndoRestoresTheFormerSelectionAndOutline) {
    auto& s = doc->m_session;
    // The zoom is set before the Undo because the outline that comes back is computed for the zoom
    // in force at that moment.
    s.zoom = 2;
    s.pixelSelection = std::make_shared<COrvObjSelection>();
    ASSERT_TRUE(s.pixelSelection->CreateRectanleSelection(2, 2, 10, 8, 1));
    s.pixelSelection->RecalculateEdge(2);
    // The action must keep its own copy of the selection: the object behind this pointer is
    // overwritten a few lines below, yet Undo has to return {2, 2, 10, 8}. The kind 6 selects the
    // name "Invert".
    doc->m_undoManager.PushAction(
        std::make_unique<CSelectionAction>(*doc, s.pixelSelection.get(), 6));
    EXPECT_EQ(UndoName(*doc), "Undo Invert");
    COrvObjSelection inverted;
    ASSERT_TRUE(inverted.CreateRectanleSelection(0, 0, 40, 30, 1));
    // The inversion is the full 40 by 30 area minus the current selection. It is built in a
    // separate object because the current selection is still needed as the operand to subtract.
    inverted.SubSelection(*s.pixelSelection);
    *s.pixelSelection = inverted;
    // Drops earlier window calls, so that the canvas invalidation checked below must come from the
    // Undo.
    windows.log.clear();
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Invert");
    EXPECT_EQ(s.pixelSelection->GetRect(), (Rect{2, 2, 10, 8}));
    EXPECT_TRUE(s.pixelSelection->HasEdges());
    EXPECT_TRUE(windows.Logged("invalidate canvas"));
    doc->OnEditRedo();
    EXPECT_EQ(UndoName(*doc), "Undo Invert");
    EXPECT_EQ(s.pixelSelection->GetRect(), inverted.GetRect());

    // Select all from nothing: Undo gives back the empty selection, without an outline.
    COrvObjSelection none;
    // The empty selection is passed explicitly instead of the session's, which at this point still
    // holds the inverted one. Kind 4 gives the name "Select All".
    doc->m_undoManager.PushAction(std::make_unique<CSelectionAction>(*doc, &none, 4));
    ASSERT_TRUE(s.pixelSelection->CreateRectanleSelection(0, 0, 40, 30, 1));
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Select All");
    EXPECT_FALSE(s.pixelSelection->HasRegion());
    EXPECT_FALSE(s.pixelSelection->HasEdges());

    // Select none, Undo: the former selection returns.
    doc->OnEditRedo();
    // The Redo just before has brought back the full selection, and that is what this action
    // stores. It must be built before the selection is emptied in place.
    doc->m_undoManager.PushAction(
        std::make_unique<CSelectionAction>(*doc, s.pixelSelection.get(), kSelectNone));
    s.pixelSelection->SetSelectionEmpty();
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Redo Unselect All");
    EXPECT_EQ(s.pixelSelection->GetRect(), (Rect{0, 0, 40, 30}));
    EXPECT_TRUE(s.pixelSelection->HasEdges());
}

TEST_F(MoveTransformTest, MovingTheSelectionUndoesOnlyItsOffset) {
    auto& s = doc->m_session;
    s.pixelSelection = std::make_shared<COrvObjSelection>();
    ASSERT_TRUE(s.pixelSelection->CreateRectanleSelection(2, 2, 10, 8, 1));
    // Taken before the push, so the comparison after Undo covers the push, the move and the way
    // back together.
    const auto bytes = Bytes();
    doc->m_undoManager.PushAction(
        std::make_unique<CMoveSelectionAction>(*doc, s.pixelSelection->GetOffset()));
    // Offsets add up: (2, 2) moved by (5, 6) gives (7, 8), the value expected after Redo, while
    // Undo returns to (2, 2).
    s.pixelSelection->OffsetSelection(5, 6);
    doc->OnEditUndo();
    EXPECT_EQ(s.pixelSelection->GetOffset(), (Point{2, 2}));
    EXPECT_EQ(RedoName(*doc), "Redo Move Selection");
    EXPECT_TRUE(Bytes() == bytes);
    doc->OnEditRedo();
    EXPECT_EQ(s.pixelSelection->GetOffset(), (Point{7, 8}));
    EXPECT_EQ(UndoName(*doc), "Undo Move Selection");
}

// The tracker's transform of an ellipse through the shape's own hook: radii, angle and
// position return, and the name never changes.
TEST_F(MoveTransformTest, TransformingAnEllipseThroughTheShapeHook) {
    // The cast is unchecked, so object 2 of the fixture has to be an ellipse. The pointer stays in
    // use across Undo and Redo, which change this shape in place.
    auto* ellipse = static_cast<CEllipseShape*>(Obj(2)->GetShape());
    const Point at = Pos(1, 2);
    ExpectExactCycle(*this, [&] {
        // The action must be created while radius, angle and position are still the old ones,
        // since it captures them at creation.
        auto action = CreateTransformAction(*doc, Inst(1, 2));
        // A failing ASSERT in here returns from the lambda only; the statements after the cycle
        // still run.
        ASSERT_NE(action, nullptr);
        EXPECT_NE(dynamic_cast<CTransformEllipseAction*>(action.get()), nullptr);
        doc->m_undoManager.PushAction(std::move(action));
        ellipse->m_dRadiusX = 12;
        ellipse->SetAngle(45);
        // Changing the geometry does not redraw by itself in this test: the picture is rendered
        // and handed to the object explicitly so that both agree.
        Obj(2)->SetImage(ellipse->Render());
        Inst(1, 2)->m_nLeft -= 4;
    });
    EXPECT_EQ(UndoName(*doc), "Undo Transform object");
    doc->OnEditUndo();
    EXPECT_EQ(RedoName(*doc), "Undo Transform object");
    EXPECT_EQ(ellipse->m_dRadiusX, 6);
    EXPECT_EQ(ellipse->GetAngle(), 0);
    EXPECT_EQ(Pos(1, 2), at);
    doc->OnEditRedo();
    EXPECT_EQ(ellipse->m_dRadiusX, 12);
    EXPECT_EQ(UndoName(*doc), "Undo Transform object");
}

TEST_F(MoveTransformTest, RectangleAndPolygonTransformsCycle) {
    // Object 3 is the rectangle and object 4 the polygon. Both casts below are tried in each
    // round, and the one that does not match yields null and is skipped.
    for (int k : {3, 4}) {
        SCOPED_TRACE(k);
        ExpectExactCycle(*this, [&] {
            auto action = CreateTransformAction(*doc, Inst(0, k));
            ASSERT_NE(action, nullptr);
            doc->m_undoManager.PushAction(std::move(action));
            CShape* shape = Obj(k)->GetShape();
            if (auto* r = dynamic_cast<CRectShape*>(shape)) r->m_dWidth = 20;
            if (auto* p = dynamic_cast<CPolygonShape*>(shape)) {
                const DPoint pts[] = {{0, 0}, {20, 0}, {10, 16}, {2, 9}};
                p->SetPoints(pts, 4);
            }
            shape->SetAngle(30);
            Obj(k)->SetImage(shape->Render());
            Inst(0, k)->m_nTop += 3;
        });
    }
}

// A stored geometry that renders to nothing visible: Undo fails silently, the shape keeps its
// geometry, nothing moves, and the action stays in the undo list.
TEST_F(MoveTransformTest, ATransformWhoseUndoRendersNothingStaysPut) {
    auto* polygon = static_cast<CPolygonShape*>(Obj(4)->GetShape());
    // A copy of the drawable points, used twice: to put the shape back after the action is built
    // and to check that the failed Undo left them alone.
    const std::vector<DPoint> shown = polygon->Points();
    // Ownership passes to the undo manager at the push, so this plain pointer serves to recognise
    // the action in the list afterwards.
    CTransformPolygonAction* raw = nullptr;
    {
        // The stored geometry: all points on one spot, which draws nothing.
        const DPoint spot[] = {{3, 3}, {3, 3}, {3, 3}};
        polygon->SetPoints(spot, 3);
        // Without a line width no outline can be drawn either, so the collapsed polygon has
        // nothing to show.
        polygon->m_dLineWidth = 0;
        // The action is taken from the shape directly, while the shape has its collapsed points.
        // That is how unusable geometry gets stored in it.
        auto action = std::unique_ptr<CTransformObjectAction>(
            static_cast<CTransformObjectAction*>(polygon->CreateTransformAction()));
        ASSERT_NE(action, nullptr);
        // Built by hand, the action knows neither document nor placement, so both are supplied
        // before it is pushed.
        action->SetDocument(*doc);
        action->SetInstance(Inst(0, 4), Pos(0, 4));
        raw = static_cast<CTransformPolygonAction*>(action.get());
        polygon->SetPoints(shown.data(), int(shown.size()));
        // The shift makes the current position differ from the stored one by 6. An Undo that moved
        // the placement despite failing would be noticed.
        Inst(0, 4)->m_nLeft += 6;
        doc->m_undoManager.PushAction(std::move(action));
    }
    const Point at = Pos(0, 4);
    // The pointer is compared later, so even an identical picture rendered anew would count as a
    // change.
    const Image* picture = Obj(4)->GetImage();
    doc->OnEditUndo();
    EXPECT_EQ(polygon->Points(), shown);
    EXPECT_EQ(Pos(0, 4), at);
    EXPECT_EQ(Obj(4)->GetImage(), picture);
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), raw);
    EXPECT_EQ(doc->m_undoManager.RedoCount(), 0u);
}

// A plain image rotated with the tracker becomes transformable; Undo makes it plain again with
// its former pixels and position.
TEST_F(MoveTransformTest, RotatingAPlainImageAndUndo) {
    CFrameObject* o = Obj(0);
    // The copy spans 8 by 6 pixels of 4 bytes, 192 bytes in all. It is needed because the rotation
    // replaces the object's picture.
    const std::vector<uint8_t> pixels(DibGetBits(o->GetImage()),
                                      DibGetBits(o->GetImage()) + 8 * 6 * 4);
    const Point at = Pos(2, 0);
    ExpectExactCycle(*this, [&] {
        // Created while the object is still plain, so that what the action keeps is an image
        // without a shape.
        auto action = CreateTransformAction(*doc, Inst(2, 0));
        ASSERT_NE(action, nullptr);
        doc->m_undoManager.PushAction(std::move(action));
        // Must precede the next lines: a plain image has no shape, and GetShape() would return
        // null.
        ASSERT_TRUE(o->MakeTransformable());
        o->GetShape()->SetAngle(90);
        o->SetImage(o->GetShape()->Render());
        Inst(2, 0)->m_nLeft += 1;
    });
    doc->OnEditUndo();
    EXPECT_EQ(o->m_nKind, kObjImage);
    EXPECT_EQ(o->GetShape(), nullptr);
    EXPECT_EQ(Pos(2, 0), at);
    EXPECT_EQ(
        std::vector<uint8_t>(DibGetBits(o->GetImage()), DibGetBits(o->GetImage()) + 8 * 6 * 4),
        pixels);
    doc->OnEditRedo();
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    EXPECT_EQ(o->GetShape()->GetAngle(), 90);
}

}  // namespace
}  // namespace animotra
