/*
 * Checks the commands that erase, crop, scale or swap the picture of one object. The builder
 * functions edit the object at once and return a command that carries the other state; a null
 * result means that there is nothing to undo. The tests call Undo and Redo on the command directly
 * with the document, without the undo manager. Each exchange swaps what the object shows with what
 * the command holds, and a failed exchange must leave both sides as they were. Since an object is
 * placed in several frames, a change of its picture's origin has to move those placements too.
 */
#include "actions/object_commands.h"

#include <gtest/gtest.h>

#include "raster/selection.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

struct ObjectCommandTest : test::UndoFixture {
    Point Pos(int f, int k) const { return {Inst(f, k)->m_nLeft, Inst(f, k)->m_nTop}; }
    // The canvas pixels of object k in frame f: colour of every opaque pixel by canvas point.
    std::map<std::pair<int, int>, uint32_t> Shown(int f, int k) const {
        // Keys are canvas points, so trimming a picture and moving its placement by the same
        // amount leaves the remaining entries equal. With a placement at x = 10, pixel column 3
        // has key 13; after three columns are trimmed it is column 0 of a placement at 13, again
        // key 13.
        std::map<std::pair<int, int>, uint32_t> px;
        const CFrameObject* o = Obj(k);
        for (int y = 0; y < o->m_nHeight; ++y)
            for (int x = 0; x < o->m_nWidth; ++x) {
                const uint8_t* p = DibPixel32(o->GetImage(), x, y);
                // Fully transparent pixels are left out, and the fourth byte is not part of the
                // stored colour. A change from one nonzero alpha to another would therefore not
                // show up in the map.
                if (p[3]) px[{Pos(f, k).x + x, Pos(f, k).y + y}] = p[0] | p[1] << 8 | p[2] << 16;
            }
        return px;
    }
};

TEST_F(ObjectCommandTest, ErasingTheWholeVisiblePartNeitherCropsNorMoves) {
    COrvObjSelection sel;
    // The rectangle reaches beyond the picture on all sides, so no visible pixel is left that a
    // trim could be fitted to; the size stays at 8.
    ASSERT_TRUE(sel.CreateRectanleSelection(-100, -100, 100, 100, 1));
    const Point at = Pos(0, 0);
    auto command = EraseObjectSelection(Obj(0), *doc, at, sel);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Obj(0)->m_nWidth, 8);
    EXPECT_EQ(Pos(0, 0), at);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(DibPixel32(Obj(0)->GetImage(), x, 2)[3], 0);
}

// The left columns erased: the picture is trimmed and every placement moves right by as much,
// so the remaining pixels stay where they were; Undo moves them back.
TEST_F(ObjectCommandTest, ErasingAtTheLeftEdgeTrimsAndMovesEveryPlacement) {
    const Point at0 = Pos(0, 0), at2 = Pos(2, 0);
    COrvObjSelection sel;
    // The selection is in canvas coordinates and covers the first three columns of the placement
    // in frame 0. Of 8 columns 5 remain, and the placements shift by 3.
    ASSERT_TRUE(sel.CreateRectanleSelection(at0.x, 0, at0.x + 3, 100, 1));
    // Frame 2 is observed although the erase is given the position from frame 0, which shows that
    // placements in other frames are corrected as well.
    auto before = Shown(2, 0);
    auto command = EraseObjectSelection(Obj(0), *doc, at0, sel);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Obj(0)->m_nWidth, 5);
    EXPECT_EQ(Pos(0, 0).x, at0.x + 3);
    EXPECT_EQ(Pos(2, 0).x, at2.x + 3);
    auto after = Shown(2, 0);
    // The check runs from the new pixels to the old ones, as the erased ones are missing on
    // purpose. A pixel that landed on a point that was empty before makes at() throw.
    for (auto& [pt, c] : after) EXPECT_EQ(before.at(pt), c);
    ASSERT_TRUE(command->Undo(*doc));
    EXPECT_EQ(Pos(2, 0), at2);
    EXPECT_EQ(Shown(2, 0), before);
    ASSERT_TRUE(command->Redo(*doc));
    EXPECT_EQ(Shown(2, 0), after);
}

TEST_F(ObjectCommandTest, ErasingAShapeObjectMakesItPlainAndUndoGivesTheShapeBack) {
    // Kept to compare identity: Undo must return this very shape, not an equal copy, so the
    // command has to hold it while the object is plain.
    CShape* shape = Obj(3)->GetShape();
    COrvObjSelection sel;
    // The bottom edge lies two rows below the top of the placement, so the erase cuts into the
    // rectangle without removing it whole.
    ASSERT_TRUE(sel.CreateRectanleSelection(0, 0, 100, Pos(0, 3).y + 2, 1));
    auto command = EraseObjectSelection(Obj(3), *doc, Pos(0, 3), sel);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Obj(3)->m_nKind, kObjImage);
    EXPECT_EQ(Obj(3)->GetShape(), nullptr);
    ASSERT_TRUE(command->Undo(*doc));
    EXPECT_EQ(Obj(3)->m_nKind, kObjRectangle);
    EXPECT_EQ(Obj(3)->GetShape(), shape);
    EXPECT_EQ(Obj(3)->m_nHeight, 5);
}

TEST_F(ObjectCommandTest, CropToASelectionHoldingTheWholeObjectMakesNoCommand) {
    COrvObjSelection sel;
    ASSERT_TRUE(sel.CreateRectanleSelection(-100, -100, 100, 100, 1));
    EXPECT_EQ(CropObjectToSelection(Obj(0), *doc, Pos(0, 0), sel), nullptr);
    // The same selection object is reused, its region replaced. It starts 2 columns and 1 row
    // inside the 8 by 6 object, which leaves 6 by 5.
    ASSERT_TRUE(sel.CreateRectanleSelection(Pos(0, 0).x + 2, Pos(0, 0).y + 1, 100, 100, 1));
    auto command = CropObjectToSelection(Obj(0), *doc, Pos(0, 0), sel);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Obj(0)->m_nWidth, 6);
    EXPECT_EQ(Obj(0)->m_nHeight, 5);
}

TEST_F(ObjectCommandTest, FailedCropsMakeNoCommandAndLeaveTheObject) {
    const Image* shown = Obj(0)->GetImage();
    // The first and third margins add up to 8, the object's whole width.
    EXPECT_EQ(CropObjectByMargins(Obj(0), *doc, 4, 0, 4, 0), nullptr);  // nothing left
    EXPECT_EQ(CropObjectByMargins(Obj(0), *doc, -1, 0, 0, 0), nullptr);
    EXPECT_EQ(CropObjectByMargins(Obj(2), *doc, 1, 0, 0, 0), nullptr);  // an ellipse
    EXPECT_EQ(Obj(0)->GetImage(), shown);
    COrvObjSelection empty;
    // A selection without a region has nothing to erase, so there is no command and the picture
    // pointer stays the same.
    EXPECT_EQ(EraseObjectSelection(Obj(0), *doc, Pos(0, 0), empty), nullptr);
    EXPECT_EQ(Obj(0)->GetImage(), shown);
}

// A plain image scaled becomes transformable; Undo restores the plain image and its shadow
// offsets.
TEST_F(ObjectCommandTest, ScalingAPlainImageAndUndo) {
    CFrameObject* o = Obj(1);
    o->m_nShadowOffsetX = 5;
    // Halving -3 gives the tie -1.5, where the rounding rule matters: adding 0.5 and taking the
    // floor gives -1, while rounding away from zero would give -2.
    o->m_nShadowOffsetY = -3;
    auto command = ScaleObject(o, *doc, 2, 0.5);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(o->m_nKind, kObjTransformableImage);
    EXPECT_EQ(o->m_nWidth, 8);
    EXPECT_EQ(o->m_nShadowOffsetX, 10);
    EXPECT_EQ(o->m_nShadowOffsetY, -1);  // floor(-1.5 + 0.5)
    ASSERT_TRUE(command->Undo(*doc));
    EXPECT_EQ(o->m_nKind, kObjImage);
    EXPECT_EQ(o->GetShape(), nullptr);
    EXPECT_EQ(o->m_nWidth, 4);
    EXPECT_EQ(o->m_nShadowOffsetX, 5);
    // The old offset has to be stored, not computed back: -1 divided by 0.5 is -2, not -3.
    EXPECT_EQ(o->m_nShadowOffsetY, -3);
}

TEST_F(ObjectCommandTest, ScalingAShapeAlternatesItsScaleAndShadowOffsets) {
    CFrameObject* o = Obj(3);
    o->m_nShadowOffsetX = 3;
    o->m_nShadowOffsetY = 3;
    auto command = ScaleObject(o, *doc, 2, 0.5);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(o->m_nShadowOffsetX, 6);
    EXPECT_EQ(o->m_nShadowOffsetY, 2);  // floor(1.5 + 0.5)
    // Saved after the first scaling so that Redo can be held to exactly the same size, not just a
    // close one.
    const DSize scaled = o->GetShape()->GetSize();
    auto* rect = static_cast<CRectShape*>(o->GetShape());
    EXPECT_DOUBLE_EQ(rect->m_dWidth, 20);
    EXPECT_DOUBLE_EQ(rect->m_dHeight, 2.5);
    ASSERT_TRUE(command->Undo(*doc));
    EXPECT_DOUBLE_EQ(rect->m_dWidth, 10);
    EXPECT_DOUBLE_EQ(rect->m_dHeight, 5);
    EXPECT_EQ(o->m_nShadowOffsetX, 3);
    ASSERT_TRUE(command->Redo(*doc));
    EXPECT_EQ(o->GetShape()->GetSize(), scaled);
    EXPECT_EQ(o->m_nShadowOffsetY, 2);
}

// An exchange whose render gives nothing keeps its factors and shadow offsets, so a later
// exchange still returns the shape to its scale.
TEST_F(ObjectCommandTest, AScaleExchangeThatRendersNothingKeepsItsState) {
    CFrameObject* o = Obj(3);
    auto* rect = static_cast<CRectShape*>(o->GetShape());
    // Both sides double, so the width goes from 10 to 20 and a successful Undo must halve it.
    auto command = ScaleObject(o, *doc, 2, 2);
    ASSERT_NE(command, nullptr);
    const int offset = o->m_nShadowOffsetX;
    rect->m_bFilled = false;  // no fill and no line: nothing to draw
    EXPECT_FALSE(command->Undo(*doc));
    EXPECT_EQ(o->m_nShadowOffsetX, offset);
    EXPECT_DOUBLE_EQ(rect->m_dWidth, 20);
    rect->m_bFilled = true;
    // If the failed attempt had switched the factors, this call would double the width to 40
    // instead of bringing it back to 10.
    ASSERT_TRUE(command->Undo(*doc));
    EXPECT_DOUBLE_EQ(rect->m_dWidth, 10);
    EXPECT_EQ(o->m_nWidth, 10);
}

TEST_F(ObjectCommandTest, AFailedScaleLeavesAPlainImagePlain) {
    CFrameObject* o = Obj(0);
    // At this factor the 8 pixel wide image would become 80 million pixels wide. Scaling a plain
    // image normally gives it a shape, so the failure must leave none behind.
    EXPECT_EQ(ScaleObject(o, *doc, 1e7, 1e7), nullptr);
    EXPECT_EQ(o->m_nKind, kObjImage);
    EXPECT_EQ(o->GetShape(), nullptr);
    EXPECT_EQ(o->m_nWidth, 8);
}

// The picture offset is negated on each exchange, so the placements move back, then forward.
TEST_F(ObjectCommandTest, SwapImageNegatesItsOffsetOnEveryExchange) {
    CSwapImageCommand command;
    // The command is given the picture that the next exchange will show. After Undo it holds the
    // object's 8 pixel wide picture instead, which is why Redo can bring that back.
    command.SetImage(Obj(0), kObjImage, CreateSolidDIB(2, 2, RGB(1, 1, 1), 255));
    command.SetOffset(3, -2);
    const Point at = Pos(1, 0);
    ASSERT_TRUE(command.Undo(*doc));
    // The first exchange moves the placement by (-3, +2), the second by (+3, -2), which ends at
    // the starting point.
    EXPECT_EQ(Pos(1, 0), (Point{at.x - 3, at.y + 2}));
    EXPECT_EQ(Obj(0)->m_nWidth, 2);
    ASSERT_TRUE(command.Redo(*doc));
    EXPECT_EQ(Pos(1, 0), at);
    EXPECT_EQ(Obj(0)->m_nWidth, 8);
    // Nothing in the test selects the object, so the exchange itself must have done it.
    EXPECT_TRUE(doc->m_selectedObjects.Contains(Obj(0)));
}

// A shape that renders nothing cannot come back: the exchange fails and changes nothing.
TEST_F(ObjectCommandTest, ASwapToAShapeThatRendersNothingChangesNothing) {
    auto* empty = new CEllipseShape;  // no radii, no picture
    CSwapImageCommand command;
    // With SetShape the command is given no picture. The exchange has to render the shape first,
    // and only a successful render may replace what the object shows.
    command.SetShape(Obj(0), kObjEllipse, empty);
    const Image* shown = Obj(0)->GetImage();
    EXPECT_FALSE(command.Undo(*doc));
    EXPECT_EQ(Obj(0)->GetImage(), shown);
    EXPECT_EQ(Obj(0)->m_nKind, kObjImage);
}

}  // namespace
}  // namespace animotra
