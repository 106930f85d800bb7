// The pencil, eraser, flood fill and colour picker on the real canvas.
#include "canvas_fixture.h"
#include "optimize/optimize_run.h"

namespace animotra::gui {
namespace {

// Paints, erases, fills and picks with simulated mouse events on the fixture's two-frame document,
// then checks pixels, placements, messages and undo steps. Mouse points are in canvas coordinates
// while GetPixel counts from the picture's corner; the red 40 by 30 picture starts at (10, 10), so
// canvas (20, 20) is its pixel (10, 10) until the picture grows. Most tests take Bytes before a
// stroke and hand them to ExpectUndoRedo, which leaves the stroke applied, so a test that needs
// the old picture again calls OnEditUndo itself.
struct PaintTools : test::CanvasFixture {
    void SetUp() override {
        // The base class has to build the document and the view first; the lines below change what
        // it made.
        CanvasFixture::SetUp();
        settings.PaintForeColor = RGB(0, 0, 255);
        settings.PaintLineWidth = 6;
        settings.PaintRoundCap = 1;
        settings.PaintBeeline = 0;
        // Counts as transparency here: 0 lays down the full colour, as the first pencil test shows
        // by finding pure blue.
        settings.LineOpacity = 0;
        settings.AllowPaintTransparence = 0;
        settings.EraseLineWidth = 6;
        // The image object is the chosen one: a press off every object paints on it.
        doc->m_selectedObjects.AddTail(Obj(0));
    }
    static uint8_t Alpha(uint32_t px) { return uint8_t(px >> 24); }
    // Puts the region straight into the session, so no marquee tool is involved and no undo step
    // is pushed.
    void Select(Rect r) {
        auto sel = std::make_shared<COrvObjSelection>();
        ASSERT_TRUE(sel->CreateRectanleSelection(r.left, r.top, r.right, r.bottom, 0));
        doc->m_session.pixelSelection = sel;
    }
};

// Copies the whole buffer, row padding included, so the result can still be compared after the
// picture has changed or gone. The height is widened to 64 bits before the product is formed.
std::vector<uint8_t> PixelBytes(const Image* img) {
    const uint8_t* bits = DibGetBits(img);
    return {bits, bits + DibStride(img) * uint64_t(DibHeight(img))};
}

// RGB() in the settings has the opposite byte order: RGB(0, 0, 255) is 0x00FF0000, while the same
// blue read by GetPixel is 0xFF0000FF.
constexpr uint32_t kRed = 0xFFFF0000;  // as GetPixel gives it: alpha, red, green, blue
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

TEST_F(PaintTools, PencilDabAndStrokeWithUndo) {
    view->SetToolMode(kToolPencil);
    CFrameObject* o = Obj(0);
    auto before = Bytes();
    Click({20, 20});
    EXPECT_EQ(o->GetPixel(10, 10), kBlue);
    // Four pixels below the centre of the dab, while a width of 6 reaches only three.
    EXPECT_EQ(o->GetPixel(10, 14), kRed);  // beyond the radius of 3
    ExpectUndoRedo(before, "Undo paint line");

    // A square brush fills its corners.
    settings.PaintRoundCap = 0;
    Click({40, 30});
    EXPECT_EQ(o->GetPixel(28, 18), kBlue);

    // Taken again because the two dabs are still in the picture.
    before = Bytes();
    Drag({15, 35}, {45, 35}, {}, 6);
    // Samples x 6, 13, 20, 27 and 34 on row 25, the drag's row 35 less 10, so a gap between the
    // pointer's steps would show.
    for (int x = 6; x <= 34; x += 7) EXPECT_EQ(o->GetPixel(x, 25), kBlue) << x;
    EXPECT_EQ(Bytes() != before, true);
    EXPECT_EQ(view->StrokeTarget(), nullptr) << "the stroke ends with the release";
}

TEST_F(PaintTools, StraightLineModePaintsOnlyAtTheRelease) {
    // Each tool draws from the press to the release point; the pointer's way between them
    // leaves nothing, for the pencil and for the eraser. The release need not come where the
    // last move was.
    settings.PaintBeeline = 1;
    settings.EraseBeeline = 1;
    // Full strength: the eraser takes the alpha of an opaque pixel down to 0.
    settings.EraseTransparence = 255;
    const struct {
        int mode;
        uint32_t on;
        const char* undo;
    } tools[] = {{kToolPencil, kBlue, "Undo paint line"}, {kToolEraser, 0x00FF0000, "Undo erase"}};
    for (const auto& t : tools) {
        view->SetToolMode(t.mode);
        const auto before = Bytes();
        Press({15, 20});
        Move({30, 36});
        Move({40, 36});
        EXPECT_EQ(Bytes(), before) << "nothing is painted before the release";
        // Released away from the last move at (40, 36), so a line ended at the last move instead
        // would miss the points below.
        Release({45, 26});
        // The line from (15, 20) to (45, 26) passes (30, 23) halfway. The mask keeps alpha and
        // blue only: painted gives 0xFF0000FF, erased gives 0, and untouched red would give
        // 0xFF000000.
        for (Point p : {Point{15, 20}, Point{30, 23}, Point{45, 26}})
            EXPECT_EQ(Obj(0)->GetPixel(p.x - 10, p.y - 10) & 0xFF0000FF, t.on & 0xFF0000FF)
                << t.mode << " at " << p.x;
        // Two pixels from the move at (30, 36), so within the brush's reach if that way had been
        // painted, yet eleven from the straight line.
        EXPECT_EQ(Obj(0)->GetPixel(30 - 10, 34 - 10), kRed) << "not along the pointer's way";
        ExpectUndoRedo(before, t.undo);
        // Takes the pencil's line away, so the eraser starts on plain red.
        doc->OnEditUndo();
    }
}

TEST_F(PaintTools, CrossingStrokeKeepsOneOpacity) {
    // A half-strength stroke makes double painting visible: a second coat would turn the red
    // further towards blue.
    settings.LineOpacity = 128;
    view->SetToolMode(kToolPencil);
    Press({15, 20});
    for (Point p :
         {Point{25, 20}, Point{35, 20}, Point{30, 30}, Point{25, 25}, Point{25, 15}, Point{25, 12}})
        Move(p);
    Release({25, 12});
    // The pixel at canvas x 17 is crossed once, by the first leg. The one at (25, 20) is crossed
    // again on the way from (25, 25) up to (25, 15).
    const uint32_t single = Obj(0)->GetPixel(17 - 10, 20 - 10);
    const uint32_t crossing = Obj(0)->GetPixel(25 - 10, 20 - 10);
    EXPECT_NE(single, kRed);
    EXPECT_EQ(crossing, single);
}

TEST_F(PaintTools, PaintingBesideAnObjectGrowsItAndCropsItBack) {
    // Lets the pencil paint where the object has no pixels; the drag below lies wholly to the
    // right of the picture, which ends at x 50.
    settings.AllowPaintTransparence = 1;
    view->SetToolMode(kToolPencil);
    CFrameObject* o = Obj(0);
    const auto before = Bytes();
    Drag({60, 20}, {80, 20});
    CObjectInstance* a = Inst(0, 0);
    CObjectInstance* b = Inst(1, 0);
    // Cropped to the old picture and the stroke: from x 10 to beyond 80.
    EXPECT_EQ(a->m_nLeft, 10);
    EXPECT_EQ(a->m_nTop, 10);
    // From x 10 to the stroke's end at 80 plus the radius of 3 makes 73; the upper limit leaves a
    // few pixels for the brush's edge. The height stays 30, since rows 17 to 23 lie inside the old
    // picture.
    EXPECT_GE(DibWidth(o->GetImage()), 73);
    EXPECT_LE(DibWidth(o->GetImage()), 76);
    EXPECT_EQ(DibHeight(o->GetImage()), 30);
    // Both frames place the same object, so the shared picture may only grow if all its placements
    // shift alike.
    EXPECT_EQ(b->m_nLeft, a->m_nLeft) << "the other frame's placement moved with it";
    EXPECT_EQ(o->GetPixel(20, 5), kRed);
    EXPECT_EQ(o->GetPixel(60, 10), kBlue);
    // Canvas (65, 35) belongs to the new area but not to the stroke, so it must stay clear.
    EXPECT_EQ(Alpha(o->GetPixel(55, 25)), 0);
    ExpectUndoRedo(before, "Undo paint line");

    // Painting above and left of it moves the placement with the grown picture.
    Drag({5, 3}, {5, 4});
    EXPECT_LT(a->m_nLeft, 10);
    EXPECT_EQ(b->m_nLeft, a->m_nLeft);
    // Canvas (30, 30) was red before the growth. Subtracting the new placement finds it again:
    // with a left edge of 2, for instance, it would be pixel column 28.
    EXPECT_EQ(o->GetPixel(20 + 10 - a->m_nLeft, 20 + 10 - a->m_nTop) >> 24, 255u);
}

TEST_F(PaintTools, StrokeThatPaintsNothingLeavesNoGrownPicture) {
    settings.AllowPaintTransparence = 1;
    view->SetToolMode(kToolPencil);
    const auto before = Bytes();
    // Counted as well as the bytes, because an empty undo step would leave the document looking
    // the same.
    const size_t actions = doc->m_undoManager.UndoCount();
    Click({-40, -40});  // the brush box lies wholly outside the canvas
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(DibWidth(Obj(0)->GetImage()), 40);
    EXPECT_EQ(Inst(0, 0)->m_nLeft, 10);
    EXPECT_EQ(doc->m_undoManager.UndoCount(), actions);
}

TEST_F(PaintTools, PaintingKeepsInsideTheSelection) {
    view->SetToolMode(kToolPencil);
    Select({15, 15, 30, 30});
    // Begins and ends outside the selection, so both ends of the stroke have to be cut: x 13 and x
    // 35 lie under the brush and stay red.
    Drag({12, 20}, {45, 20});
    EXPECT_EQ(Obj(0)->GetPixel(20 - 10, 10), kBlue);
    EXPECT_EQ(Obj(0)->GetPixel(13 - 10, 10), kRed);
    EXPECT_EQ(Obj(0)->GetPixel(35 - 10, 10), kRed);
}

TEST_F(PaintTools, EraserLowersAlphaByItsStrength) {
    view->SetToolMode(kToolEraser);
    settings.EraseTransparence = 255;
    const auto before = Bytes();
    Click({20, 20});
    EXPECT_EQ(Alpha(Obj(0)->GetPixel(10, 10)), 0);
    EXPECT_EQ(Obj(0)->GetPixel(10, 15), kRed);
    ExpectUndoRedo(before, "Undo erase");
    settings.EraseTransparence = 128;
    // Aimed at a spot the first click did not reach, so the alpha starts at 255: less the strength
    // of 128 it becomes 127.
    Click({40, 30});
    EXPECT_EQ(Alpha(Obj(0)->GetPixel(30, 20)), 127);
}

TEST_F(PaintTools, VectorObjectsAreConvertedFirstWhenTheUserAgrees) {
    view->SetToolMode(kToolPencil);
    // Drops the image object chosen in SetUp; otherwise the press at (75, 55) would paint on that
    // one and not take the rectangle under the pointer.
    doc->m_selectedObjects.ReleaseAll();
    // Sets the reply to the question that the press brings up; refusing must leave the document as
    // it was.
    answerYes = false;
    const auto before = Bytes();
    Click({75, 55});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"Rectangle - 1\" is not an image object"));
    EXPECT_EQ(Bytes(), before);
    answerYes = true;
    Click({75, 55});
    EXPECT_EQ(Obj(1)->m_nKind, kObjImage);
    EXPECT_EQ(Obj(1)->GetShape(), nullptr);
    EXPECT_EQ(Obj(1)->GetPixel(5, 5), kGreen) << "the press only converts";
    ExpectUndoRedo(before, "Undo Convert to image object");
    Click({75, 55});
    EXPECT_EQ(Obj(1)->GetPixel(5, 5), kBlue);
}

TEST_F(PaintTools, MessagesWithoutAnObject) {
    // Hides the objects in both frames. The one chosen in SetUp is still chosen, but a hidden
    // object is no target.
    for (int f = 0; f < 2; ++f)
        for (CObjectInstance* inst : doc->GetFrame(f)->m_instances) inst->m_bVisible = false;
    const std::pair<int, int> cases[] = {{kToolPencil, IDS_PAINT_NO_OBJECT},
                                         {kToolEraser, IDS_ERASE_NO_OBJECT},
                                         {kToolFloodFill, IDS_FILL_NO_OBJECT}};
    for (auto [mode, id] : cases) {
        messages.clear();
        view->SetToolMode(mode);
        Click({20, 20});
        ASSERT_EQ(messages.size(), 1) << mode;
        EXPECT_EQ(messages[0], LoadStringText(id));
        // Two empty strings would pass the comparison above, so a missing text has to be caught
        // separately.
        EXPECT_FALSE(messages[0].isEmpty());
    }
}

TEST_F(PaintTools, FloodFillOpaqueRegionAndTheSelection) {
    view->SetToolMode(kToolFloodFill);
    settings.PaintBackgndColor = RGB(0, 255, 0);
    settings.FloodAdjacentArea = 1;
    auto before = Bytes();
    // The fill spreads over the connected red, so the opposite corners (0, 0) and (39, 29) of the
    // picture both turn green.
    Click({20, 20});
    EXPECT_EQ(Obj(0)->GetPixel(0, 0), kGreen);
    EXPECT_EQ(Obj(0)->GetPixel(39, 29), kGreen);
    ExpectUndoRedo(before, "Undo flood");
    doc->OnEditUndo();

    // The right button fills with the stroke colour.
    Press({20, 20}, {}, Qt::RightButton);
    EXPECT_EQ(Obj(0)->GetPixel(0, 0), kBlue);
    doc->OnEditUndo();
    EXPECT_EQ(Obj(0)->GetPixel(0, 0), kRed);

    // The selection is placed on the object where it lies on the canvas.
    Select({20, 20, 30, 30});
    Click({25, 25});
    EXPECT_EQ(Obj(0)->GetPixel(15, 15), kGreen);
    EXPECT_EQ(Obj(0)->GetPixel(5, 5), kRed);
    EXPECT_EQ(Obj(0)->GetPixel(25, 25), kRed);
    messages.clear();
    // On the object but outside the selection, which brings the message in place of a fill.
    Click({45, 35});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "If you have made a selection area, please click on it!");
}

TEST_F(PaintTools, FloodFromATransparentSeedAddsOnlyNewPixels) {
    // A half-transparent column on the object's left edge, and no rectangle in this frame.
    Inst(0, 1)->m_bVisible = false;
    Image* img = Obj(0)->WritableImage();
    // Byte 3 of a pixel is its alpha. This edit goes around the undo list, so the bytes to compare
    // with are taken after it.
    for (int y = 0; y < 30; ++y) DibPixel32(img, 0, y)[3] = 128;
    view->SetToolMode(kToolFloodFill);
    settings.PaintBackgndColor = RGB(0, 0, 255);
    settings.FloodTransparence = 1;
    settings.FloodAdjacentArea = 0;
    const auto before = Bytes();
    // Far from the picture, on clear canvas. To take the fill the picture has to grow to the whole
    // canvas, 120 by 90 at (0, 0), and from then on canvas and picture coordinates agree.
    Click({100, 80});
    CObjectInstance* inst = Inst(0, 0);
    EXPECT_EQ(inst->m_nLeft, 0);
    EXPECT_EQ(inst->m_nTop, 0);
    EXPECT_EQ(DibWidth(Obj(0)->GetImage()), 120);
    EXPECT_EQ(DibHeight(Obj(0)->GetImage()), 90);
    EXPECT_EQ(Obj(0)->GetPixel(100, 80), kBlue);
    // Canvas column 10 was the picture's column 0. Laying the picture or the fill over it a second
    // time would raise its alpha above 128.
    EXPECT_EQ(Obj(0)->GetPixel(10, 20) >> 24, 128u) << "filled over once, not twice";
    EXPECT_EQ(Obj(0)->GetPixel(10, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Obj(0)->GetPixel(30, 30), kRed);
    EXPECT_EQ(Inst(1, 0)->m_nLeft, 0) << "every placement moves with the grown picture";
    ExpectUndoRedo(before, "Undo flood");

    // With filling transparent areas off the press is refused.
    doc->OnEditUndo();
    settings.FloodTransparence = 0;
    messages.clear();
    Click({100, 80});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LoadStringText(IDS_FILL_TRANSPARENT_OFF));
}

// A snapshot of the animation for another thread shares the object's picture; painting,
// erasing and filling change the document's picture only, each undo step giving back the one
// the snapshot still shows.
TEST_F(PaintTools, ASnapshotKeepsItsPictureThroughPaintingErasingAndFilling) {
    settings.EraseTransparence = 255;
    settings.PaintBackgndColor = RGB(0, 255, 0);
    settings.FloodAdjacentArea = 1;
    // Three different places, since each pass ends with its stroke redone and the next tool works
    // on that result.
    const std::pair<int, Point> strokes[] = {
        {kToolPencil, {20, 20}}, {kToolEraser, {30, 24}}, {kToolFloodFill, {40, 30}}};
    for (const auto& [tool, at] : strokes) {
        SCOPED_TRACE(tool);
        // Taken anew in each pass, so it shares the picture as the previous tool left it.
        const std::unique_ptr<CAnimation> s = SnapshotAnimation(*doc);
        ASSERT_NE(s, nullptr);
        const CFrameObject* copy = nullptr;
        for (const CObjectInstance* i : s->GetFrame(0)->m_instances)
            if (i->GetObject()->GetImage() == Obj(0)->GetImage()) copy = i->GetObject();
        ASSERT_NE(copy, nullptr) << "the snapshot shares the object's picture";
        const std::vector<uint8_t> shown = PixelBytes(copy->GetImage());
        const auto before = Bytes();
        view->SetToolMode(tool);
        Click(at);
        EXPECT_NE(Bytes(), before);
        // The tool must have given the document a picture of its own before writing; had it
        // written in place, the snapshot would show the stroke.
        EXPECT_NE(Obj(0)->GetImage(), copy->GetImage());
        EXPECT_EQ(PixelBytes(copy->GetImage()), shown);
        doc->OnEditUndo();
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(PixelBytes(Obj(0)->GetImage()), shown);
        // Redo is a second chance to write into the shared picture, as undo has just brought the
        // old one back.
        doc->OnEditRedo();
        EXPECT_EQ(PixelBytes(copy->GetImage()), shown);
    }
}

TEST_F(PaintTools, ColourPickerReadsTheCanvas) {
    view->SetToolMode(kToolColorPicker);
    // Starts at 1, which is none of the colours expected below, so a hook that is not called
    // cannot pass.
    COLORREF stroke = 1, fill = 1;
    std::vector<int> picked;
    view->ToolHooks().setStrokeColor = [&](COLORREF c) { stroke = c; };
    view->ToolHooks().setFillColor = [&](COLORREF c) { fill = c; };
    view->ToolHooks().setPickedColor = [&](int r, int g, int b, int a) { picked = {r, g, b, a}; };
    Click({20, 20});
    EXPECT_EQ(stroke, RGB(255, 0, 0));
    EXPECT_EQ(settings.PaintForeColor, int32_t(RGB(255, 0, 0)));
    // The left button sets the stroke colour and its setting; the right one sets the fill colour,
    // here from the green rectangle.
    Press({75, 55}, {}, Qt::RightButton);
    EXPECT_EQ(fill, RGB(0, 255, 0));
    // Nothing is picked where the canvas is transparent.
    Press({100, 10}, {}, Qt::RightButton);
    EXPECT_EQ(fill, RGB(0, 255, 0));
    // A move reports the colour under the pointer too; over clear canvas all four values are 0.
    Move({100, 10}, false);
    EXPECT_EQ(picked, (std::vector<int>{0, 0, 0, 0}));
    Inst(0, 0)->m_nTransparency = 55;
    Move({20, 20}, false);
    // Alpha is 255 less the placement's transparency of 55. The red stays 255 and is not darkened
    // by it.
    EXPECT_EQ(picked, (std::vector<int>{255, 0, 0, 200}));
}

}  // namespace
}  // namespace animotra::gui
