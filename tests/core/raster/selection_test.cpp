#include "raster/selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "raster/obj_graphics.h"

namespace animotra {
namespace {

// Sum of the levels over the selection, in whole pixels.
double Area(const COrvObjSelection& s) {
    Rect r = s.GetRect();
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) sum += s.GetPosLevel(x, y);
    return sum / 255.0;
}

void SetPx(Image* img, int x, int y, uint32_t bgra) {
    uint8_t* p = DibPixel32(img, x, y);
    p[0] = uint8_t(bgra), p[1] = uint8_t(bgra >> 8), p[2] = uint8_t(bgra >> 16);
    p[3] = uint8_t(bgra >> 24);
}

TEST(SelectionBuilders, RectangleIsExactWithRightAndBottomExclusive) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(2, 1, 5, 3));
    EXPECT_TRUE(s.HasRegion());
    EXPECT_EQ(s.GetRect(), (Rect{2, 1, 5, 3}));
    EXPECT_EQ(s.GetOffset(), (Point{2, 1}));
    for (int y = -1; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(s.GetPosLevel(x, y), (x >= 2 && x < 5 && y >= 1 && y < 3) ? 255 : 0)
                << x << "," << y;
    // The mask is the layout the masked painting functions take.
    const Image* m = s.GetMask();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->biBitCount, 8);
    EXPECT_EQ(DibWidth(m), 3);
    EXPECT_EQ(DibHeight(m), 2);
    EXPECT_GT(m->biHeight, 0);  // bottom-up rows

    // Reversed corners describe the same rectangle; an empty one is no region.
    COrvObjSelection r;
    ASSERT_TRUE(r.CreateRectanleSelection(5, 3, 2, 1));
    EXPECT_EQ(r.GetRect(), (Rect{2, 1, 5, 3}));
    EXPECT_FALSE(r.CreateRectanleSelection(4, 1, 4, 9));
    EXPECT_FALSE(r.HasRegion());
    EXPECT_TRUE(r.GetRect().IsEmpty());
    // Negative coordinates are canvas positions like any other.
    ASSERT_TRUE(r.CreateRectanleSelection(-3, -2, 1, 1));
    EXPECT_EQ(r.GetPosLevel(-3, -2), 255);
    EXPECT_EQ(r.GetPosLevel(1, 0), 0);
    // Coordinates no drawing can produce are refused, not rasterised.
    EXPECT_FALSE(r.CreateRectanleSelection(0, 0, 1 << 30, 4));
    EXPECT_FALSE(r.HasRegion());
}

TEST(SelectionBuilders, EllipseIsAntiAliasedSymmetricAndHasItsArea) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateEllipseSelection(0, 0, 10, 10));
    EXPECT_EQ(s.GetRect(), (Rect{0, 0, 10, 10}));
    EXPECT_EQ(s.GetPosLevel(5, 5), 255);
    EXPECT_EQ(s.GetPosLevel(0, 0), 0);
    int partial = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            int m = s.GetPosLevel(x, y);
            EXPECT_NEAR(m, s.GetPosLevel(9 - x, y), 1);
            EXPECT_NEAR(m, s.GetPosLevel(x, 9 - y), 1);
            if (m > 0 && m < 255) ++partial;
        }
    }
    EXPECT_GT(partial, 8);
    EXPECT_NEAR(Area(s), M_PI * 25, 0.6);

    // Hard edges round each anti-aliased level to empty or full.
    COrvObjSelection soft, hard;
    ASSERT_TRUE(soft.CreateEllipseSelection(0.5, 0.5, 12.5, 8.5, 0));
    ASSERT_TRUE(hard.CreateEllipseSelection(0.5, 0.5, 12.5, 8.5, 1));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(hard.GetPosLevel(x, y), soft.GetPosLevel(x, y) >= 128 ? 255 : 0);
    EXPECT_FALSE(s.CreateEllipseSelection(3, 3, 3, 9));
    EXPECT_FALSE(s.CreateEllipseSelection(0, 0, NAN, 9));
}

TEST(SelectionBuilders, RoundRectCutsOnlyTheCorners) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRoundRectSelection(0, 0, 10, 10, 0, 4));
    EXPECT_EQ(s.GetRect(), (Rect{0, 0, 10, 10}));
    EXPECT_EQ(s.GetPosLevel(0, 0), 0);
    EXPECT_EQ(s.GetPosLevel(9, 9), 0);
    EXPECT_EQ(s.GetPosLevel(5, 0), 255);
    EXPECT_EQ(s.GetPosLevel(0, 5), 255);
    EXPECT_NEAR(Area(s), 100 - (4 * 16 - M_PI * 16), 0.6);
    // Radius 0 is the plain rectangle.
    ASSERT_TRUE(s.CreateRoundRectSelection(0, 0, 4, 3, 0, 0));
    EXPECT_EQ(Area(s), 12);
}

TEST(SelectionBuilders, PolygonFillsItsInterior) {
    const PointD tri[] = {{0, 0}, {8, 0}, {0, 8}};
    COrvObjSelection s;
    ASSERT_TRUE(s.CreatePolygonSelection(tri, 3));
    EXPECT_EQ(s.GetRect(), (Rect{0, 0, 8, 8}));
    EXPECT_EQ(s.GetPosLevel(1, 1), 255);
    EXPECT_EQ(s.GetPosLevel(7, 7), 0);
    EXPECT_NEAR(s.GetPosLevel(3, 4), 128, 2);  // the diagonal halves this pixel
    EXPECT_NEAR(Area(s), 32, 0.1);
    EXPECT_FALSE(s.CreatePolygonSelection(tri, 2));
    EXPECT_FALSE(s.CreatePolygonSelection(nullptr, 3));
    // A star drawn in one stroke: its centre is wound twice and stays selected.
    PointD star[5];
    for (int k = 0; k < 5; ++k) {
        double a = (-90 + 144.0 * k) * M_PI / 180;
        star[k] = {10 + 10 * std::cos(a), 10 + 10 * std::sin(a)};
    }
    ASSERT_TRUE(s.CreatePolygonSelection(star, 5));
    EXPECT_EQ(s.GetPosLevel(10, 10), 255);
    EXPECT_EQ(s.GetPosLevel(10, 5), 255);
    EXPECT_EQ(s.GetPosLevel(10, 18), 0);
}

class MagicWand : public testing::Test {
protected:
    // 5 x 2: red red grey red red / red near-red grey red, half-transparent red.
    void SetUp() override {
        img = DibCreate(5, 2, 32, 0);
        const uint32_t red = 0xFFFF0000, grey = 0xFF808080, nearRed = 0xFFF50A00,
                       faintRed = 0x80FF0000;
        const uint32_t px[2][5] = {{red, red, grey, red, red}, {red, nearRed, grey, red, faintRed}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) SetPx(img.get(), x, y, px[y][x]);
    }
    std::string Picked(const COrvObjSelection& s, Point origin) {
        std::string out;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x)
                out += s.GetPosLevel(origin.x + x, origin.y + y) ? '#' : '.';
            out += '/';
        }
        return out;
    }
    ImagePtr img;
};

TEST_F(MagicWand, ToleranceAndConnectedModes) {
    struct Case {
        int tolerance;
        bool connected;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, "##.../#..../"},   {9, true, "##.../#..../"},  {10, true, "##.../##.../"},
        {10, false, "##.##/##.#./"}, {0, false, "##.##/#..#./"}, {255, true, "#####/####./"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tolerance << " " << c.connected);
        COrvObjSelection s;
        ASSERT_TRUE(
            s.CreateMagicWandSeleciton(img.get(), {10, 20}, {10, 20}, c.tolerance, c.connected));
        EXPECT_EQ(Picked(s, {10, 20}), c.expected);
    }
}

TEST_F(MagicWand, SeedMustLieOnTheImage) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(0, 0, 2, 2));
    EXPECT_FALSE(s.CreateMagicWandSeleciton(img.get(), {10, 20}, {9, 20}, 10, true));
    EXPECT_FALSE(s.HasRegion());
    EXPECT_FALSE(s.CreateMagicWandSeleciton(img.get(), {0, 0}, {5, 0}, 10, true));
    EXPECT_FALSE(s.CreateMagicWandSeleciton(nullptr, {0, 0}, {0, 0}, 10, true));
    // The half-transparent seed selects only pixels of exactly its alpha.
    ASSERT_TRUE(s.CreateMagicWandSeleciton(img.get(), {0, 0}, {4, 1}, 255, false));
    EXPECT_EQ(s.GetRect(), (Rect{4, 1, 5, 2}));
}

TEST(SelectionCombine, AddAndSubAcrossOffsets) {
    COrvObjSelection a, b;
    ASSERT_TRUE(a.CreateRectanleSelection(0, 0, 4, 4));
    ASSERT_TRUE(b.CreateRectanleSelection(2, 2, 6, 6));

    COrvObjSelection u = a;
    u.AddSelection(b);
    EXPECT_EQ(u.GetRect(), (Rect{0, 0, 6, 6}));
    EXPECT_EQ(Area(u), 28);
    EXPECT_EQ(u.GetPosLevel(5, 5), 255);
    EXPECT_EQ(u.GetPosLevel(0, 5), 0);

    COrvObjSelection d = a;
    d.SubSelection(b);
    EXPECT_EQ(Area(d), 12);
    EXPECT_EQ(d.GetPosLevel(3, 3), 0);
    EXPECT_EQ(d.GetPosLevel(1, 3), 255);
    EXPECT_EQ(d.GetRect(), (Rect{0, 0, 4, 4}));

    // Subtracting the left part trims the box to what is left.
    COrvObjSelection left;
    ASSERT_TRUE(left.CreateRectanleSelection(-5, -5, 2, 10));
    COrvObjSelection t = a;
    t.SubSelection(left);
    EXPECT_EQ(t.GetRect(), (Rect{2, 0, 4, 4}));

    // Adding to an empty selection copies; combining with an empty one changes nothing.
    COrvObjSelection e;
    e.AddSelection(b);
    EXPECT_EQ(e.GetRect(), b.GetRect());
    COrvObjSelection none;
    e.AddSelection(none);
    e.SubSelection(none);
    EXPECT_EQ(Area(e), 16);
    none.SubSelection(a);
    EXPECT_FALSE(none.HasRegion());

    // Partial levels combine: the union keeps the larger, the difference scales.
    COrvObjSelection ell;
    ASSERT_TRUE(ell.CreateEllipseSelection(0, 0, 10, 10));
    int edge = ell.GetPosLevel(0, 3);
    ASSERT_GT(edge, 0);
    ASSERT_LT(edge, 255);
    COrvObjSelection full;
    ASSERT_TRUE(full.CreateRectanleSelection(0, 0, 10, 10));
    full.SubSelection(ell);
    EXPECT_NEAR(full.GetPosLevel(0, 3), 255 - edge, 1);
    full.AddSelection(ell);
    EXPECT_EQ(full.GetPosLevel(0, 3), std::max(255 - edge, edge));
}

TEST(SelectionCombine, SubtractingEverythingLeavesNoRegionAndNoOutline) {
    COrvObjSelection a, b;
    ASSERT_TRUE(a.CreateRectanleSelection(1, 1, 4, 4));
    a.RecalculateEdge(1, true);
    ASSERT_TRUE(a.HasEdges());
    ASSERT_TRUE(b.CreateRectanleSelection(0, 0, 5, 5));
    a.SubSelection(b);
    EXPECT_FALSE(a.HasRegion());
    EXPECT_FALSE(a.GetMask());
    EXPECT_TRUE(a.GetRect().IsEmpty());
    EXPECT_EQ(a.GetPosLevel(2, 2), 0);
    a.RecalculateEdge(1, true);
    EXPECT_FALSE(a.HasEdges());
    ImagePtr img = CreateSolidDIB(6, 6, 0, 255);
    a.DrawSelection(img.get(), {0, 0}, COrvZoomScale(1), {0, 0, 6, 6}, 0xFFFFFF, 255);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(DibPixel32(img.get(), x, y)[0], 0);
}

TEST(SelectionCombine, MovedSelectionWorksAtItsNewOffset) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(0, 0, 2, 2));
    s.OffsetSelection(5, 3);
    EXPECT_EQ(s.GetOffset(), (Point{5, 3}));
    EXPECT_EQ(s.GetRect(), (Rect{5, 3, 7, 5}));
    EXPECT_EQ(s.GetPosLevel(0, 0), 0);
    EXPECT_EQ(s.GetPosLevel(6, 4), 255);
    EXPECT_TRUE(s.IsRectInSelection({5, 3, 7, 5}));
    COrvObjSelection other;
    ASSERT_TRUE(other.CreateRectanleSelection(6, 3, 8, 5));
    s.SubSelection(other);
    EXPECT_EQ(s.GetRect(), (Rect{5, 3, 6, 5}));
    s.SetOffset({0, 0});
    EXPECT_EQ(s.GetPosLevel(0, 1), 255);

    // A copy is independent of the original.
    COrvObjSelection c = s;
    c.OffsetSelection(1, 1);
    EXPECT_EQ(s.GetPosLevel(0, 0), 255);
    EXPECT_EQ(c.GetPosLevel(0, 0), 0);
    s.SetSelectionEmpty();
    EXPECT_TRUE(c.HasRegion());
}

TEST(SelectionQueries, IsRectInSelectionNeedsFullLevels) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateEllipseSelection(0, 0, 20, 20));
    EXPECT_TRUE(s.IsRectInSelection({6, 6, 14, 14}));
    EXPECT_FALSE(s.IsRectInSelection({0, 6, 8, 14}));  // reaches the soft border
    EXPECT_FALSE(s.IsRectInSelection({15, 15, 25, 25}));
    COrvObjSelection none;
    EXPECT_FALSE(none.IsRectInSelection({0, 0, 1, 1}));
}

// Which pixels of a black target the outline turned light or dark.
std::string Outline(const Image* img) {
    std::string out;
    for (int y = 0; y < DibHeight(img); ++y) {
        for (int x = 0; x < DibWidth(img); ++x) {
            const uint8_t* p = DibPixel32(img, x, y);
            out += p[0] == 7 ? '.' : (p[0] == 255 ? 'W' : (p[0] == 0 ? 'B' : '?'));
        }
        out += '/';
    }
    return out;
}

TEST(SelectionOutline, DrawsTheBorderAtEachZoom) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(1, 1, 5, 4));
    struct Case {
        int zoom;
        Point origin;
        int phase;
        const char* expected;
    };
    const Case cases[] = {
        // The dash is four pixels of each colour along x + y.
        {1, {0, 0}, 0, "......./.WWBB../.W..B../.BBBB../......./"},
        {1, {0, 0}, 2, "......./.BBBB../.B..W../.BBWW../......./"},
        {1, {1, 0}, 0, "......./..WWBB./..W..B./..BBBB./......./"},
        // Magnified twice: the border is one screen pixel wide along the scaled edge.
        {2, {-2, -2}, 0, "BBBBWWWW/B......B/B......B/B......B/W......B/WWWBBBBW/"},
        // Shrunk by two: canvas blocks of 2 x 2 become single screen cells.
        {-2, {0, 0}, 0, "WWW..../WWW..../......./......./"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " phase " << c.phase);
        int h = int(std::count(c.expected, c.expected + std::strlen(c.expected), '/'));
        int w = int(std::strchr(c.expected, '/') - c.expected);
        ImagePtr img = CreateSolidDIB(w, h, RGB(7, 7, 7), 255);
        s.RecalculateEdge(c.zoom, true);
        s.DrawSelection(img.get(), c.origin, COrvZoomScale(c.zoom), {0, 0, w, h}, 0xFFFFFF, 255,
                        c.phase);
        EXPECT_EQ(Outline(img.get()), c.expected);
    }
}

TEST(SelectionOutline, WideShapesGetEveryBorderPixel) {
    // A ring with a notch, wider than the runs are scanned at once, with edges on odd columns:
    // the outline is exactly the selected pixels that have an unselected 4-neighbour.
    COrvObjSelection s, hole, notch;
    ASSERT_TRUE(s.CreateEllipseSelection(3, 2, 60, 37, 1));
    ASSERT_TRUE(hole.CreateRectanleSelection(21, 13, 38, 26, 1));
    ASSERT_TRUE(notch.CreateRectanleSelection(29, 0, 31, 40, 1));
    s.SubSelection(hole);
    s.SubSelection(notch);
    const int w = 64, h = 40;
    ImagePtr img = CreateSolidDIB(w, h, RGB(7, 7, 7), 255);
    s.RecalculateEdge(1, true);
    s.DrawSelection(img.get(), {0, 0}, COrvZoomScale(1), {0, 0, w, h}, 0xFFFFFF, 255);
    auto in = [&](int x, int y) { return s.GetPosLevel(x, y) >= 128; };
    int border = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge =
                in(x, y) && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1));
            border += edge;
            EXPECT_EQ(DibPixel32(img.get(), x, y)[0] != 7, edge) << x << "," << y;
        }
    EXPECT_GT(border, 100);
}

TEST(SelectionOutline, ClipLimitsDrawingAndMovesAreFollowed) {
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(1, 1, 5, 4));
    s.RecalculateEdge(1, true);
    ImagePtr img = CreateSolidDIB(7, 5, RGB(7, 7, 7), 255);
    s.DrawSelection(img.get(), {0, 0}, COrvZoomScale(1), {0, 0, 3, 5}, 0xFFFFFF, 255);
    EXPECT_EQ(Outline(img.get()), "......./.WW..../.W...../.BB..../......./");
    // After a move the outline follows the new offset even without a recalculation.
    s.OffsetSelection(1, 0);
    img = CreateSolidDIB(7, 5, RGB(7, 7, 7), 255);
    s.DrawSelection(img.get(), {0, 0}, COrvZoomScale(1), {0, 0, 7, 5}, 0xFFFFFF, 255);
    // The dashes stay fixed to the canvas, so the moved border shows them shifted.
    EXPECT_EQ(Outline(img.get()), "......./..WBBB./..B..B./..BBBW./......./");
    s.ClearEdges();
    EXPECT_FALSE(s.HasEdges());
}

TEST(ObjGraphics, CropKeepsTheSelectedPartScaledByLevel) {
    ImagePtr img = CreateSolidDIB(4, 4, RGB(10, 20, 30), 200);
    COrvObjGraphics g(img.get(), {10, 10}, 40);
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(12, 11, 20, 20));
    COrvObjGraphics out;
    ASSERT_TRUE(g.CropSelection(s, out));
    EXPECT_EQ(out.GetPosition(), (Point{12, 11}));
    EXPECT_EQ(out.GetTransparency(), 40);
    ImagePtr cut = out.TakeImage();
    ASSERT_TRUE(cut);
    EXPECT_EQ(DibWidth(cut.get()), 2);
    EXPECT_EQ(DibHeight(cut.get()), 3);
    EXPECT_EQ(DibPixel32(cut.get(), 0, 0)[3], 200);
    EXPECT_EQ(DibPixel32(cut.get(), 1, 2)[2], 10);

    // A partial level scales alpha; an unselected pixel in the box is transparent.
    COrvObjSelection tri;
    const PointD pts[] = {{10, 10}, {14, 10}, {10, 14}};
    ASSERT_TRUE(tri.CreatePolygonSelection(pts, 3));
    ASSERT_TRUE(g.CropSelection(tri, out));
    cut = out.TakeImage();
    EXPECT_EQ(DibPixel32(cut.get(), 3, 3)[3], 0);
    EXPECT_NEAR(DibPixel32(cut.get(), 1, 2)[3], 100, 2);

    // No overlap, no region or no usable image: nothing is made.
    ASSERT_TRUE(s.CreateRectanleSelection(0, 0, 10, 10));
    EXPECT_FALSE(g.CropSelection(s, out));
    EXPECT_FALSE(g.CropSelection(COrvObjSelection(), out));
    EXPECT_FALSE(out.TakeImage());
    ImagePtr grey = DibCreate(4, 4, 8, 0);
    COrvObjGraphics bad(grey.get(), {0, 0}, 0);
    EXPECT_FALSE(bad.CropSelection(s, out));
}

TEST(ObjGraphics, CombineFlattensShadowUnderImage) {
    ImagePtr shadow = CreateSolidDIB(3, 3, RGB(0, 0, 0), 255);
    ImagePtr image = CreateSolidDIB(2, 2, RGB(250, 0, 0), 255);
    COrvObjGraphics sg(shadow.get(), {1, 1}, 128);
    COrvObjGraphics ig(image.get(), {0, 0}, 0);
    COrvObjSelection s;
    ASSERT_TRUE(s.CreateRectanleSelection(0, 0, 10, 10));
    COrvObjGraphics out;
    ASSERT_TRUE(sg.CombineSelection(ig, s, out));
    EXPECT_EQ(out.GetPosition(), (Point{0, 0}));
    EXPECT_EQ(out.GetTransparency(), 0);
    ImagePtr r = out.TakeImage();
    ASSERT_EQ(DibWidth(r.get()), 4);
    EXPECT_EQ(DibPixel32(r.get(), 0, 0)[2], 250);  // image over the shadow
    EXPECT_EQ(DibPixel32(r.get(), 1, 1)[3], 255);
    EXPECT_EQ(DibPixel32(r.get(), 3, 3)[3], 127);  // the shadow alone at its level
    EXPECT_EQ(DibPixel32(r.get(), 3, 0)[3], 0);    // neither covers this one
    ASSERT_TRUE(s.CreateRectanleSelection(20, 20, 30, 30));
    EXPECT_FALSE(sg.CombineSelection(ig, s, out));
}

}  // namespace
}  // namespace animotra

namespace animotra {
namespace {

TEST(SelectionBounds, FarUnionsAreRefusedAndOffsetsHeld) {
    COrvObjSelection a, b;
    ASSERT_TRUE(a.CreateRectanleSelection(0, 0, 2, 2));
    // 30000 pixels apart the union's box would be 900 million pixels: refused, a unchanged.
    ASSERT_TRUE(b.CreateRectanleSelection(30000, 30000, 30002, 30002));
    a.AddSelection(b);
    EXPECT_EQ(a.GetRect(), (Rect{0, 0, 2, 2}));
    // 1000 apart it is built, with nothing between the two.
    ASSERT_TRUE(b.CreateRectanleSelection(1000, 1000, 1002, 1002));
    a.AddSelection(b);
    EXPECT_EQ(a.GetRect(), (Rect{0, 0, 1002, 1002}));
    EXPECT_EQ(a.GetPosLevel(1, 1), 255);
    EXPECT_EQ(a.GetPosLevel(1001, 1001), 255);
    EXPECT_EQ(a.GetPosLevel(500, 500), 0);
    // Moved towards INT_MAX the far edge stays a coordinate past the near one.
    for (int step : {INT_MAX, INT_MAX - 1, INT_MIN}) {
        COrvObjSelection s;
        ASSERT_TRUE(s.CreateRectanleSelection(0, 0, 10, 4));
        s.OffsetSelection(step, step);
        s.OffsetSelection(step, step);
        const Rect r = s.GetRect();
        EXPECT_EQ(int64_t(r.right) - r.left, 10);
        EXPECT_EQ(int64_t(r.bottom) - r.top, 4);
        EXPECT_LE(std::abs(int64_t(r.left)), kMaxSelectionOffset);
        s.SetOffset({INT_MAX, INT_MIN});
        EXPECT_EQ(s.GetOffset(), (Point{kMaxSelectionOffset, -kMaxSelectionOffset}));
    }
}

}  // namespace
}  // namespace animotra
