#include "raster/painting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "raster/dib.h"

namespace animotra {
namespace {

using test::Get;
using test::Px;
using test::Set;
using test::Solid;
// An 8-bit selection mask, every byte `value`.
ImagePtr Mask(int w, int h, uint8_t value) {
    ImagePtr m = DibCreate(w, h, 8, 0);
    for (int y = 0; y < h; ++y) std::memset(DibRow(m.get(), y), value, size_t(w));
    return m;
}
int CountEqual(const Image* img, uint32_t v) {
    int n = 0;
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x) n += Get(img, x, y) == v;
    return n;
}

constexpr uint32_t kWhite = Px(255, 255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(BrushDabs, CompositeAndErase) {
    const uint32_t kTarget = Px(0, 0, 0, 255);
    struct Case {
        const char* name;
        uint32_t brush;
        int t;
        uint32_t expected;
    };
    const Case cases[] = {
        {"opaque brush copies all four bytes", Px(10, 20, 30, 255), 0, Px(10, 20, 30, 255)},
        {"transparency 255 changes nothing", Px(10, 20, 30, 255), 255, kTarget},
        // alpha 255 * 127 / 255 = 127: w = 16319, colour ((255 * 16319) >> 16) * 2 = 126,
        // alpha (((255 * 16449) >> 16) + 63) * 2 = 254.
        {"transparency 128 scales the alpha", kWhite, 128, Px(126, 126, 126, 254)},
        {"alpha 0 does nothing", Px(10, 20, 30, 0), 0, kTarget},
        {"half alpha blends", Px(255, 255, 255, 128), 0, Px(126, 126, 126, 190)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr target = Solid(3, 3, kTarget);
        ImagePtr brush = Solid(2, 2, c.brush);
        CompositeBrushDIB(target.get(), {10, 10}, brush.get(), {9, 9}, c.t);
        EXPECT_EQ(Get(target.get(), 0, 0), c.expected);
        EXPECT_EQ(Get(target.get(), 1, 1), kTarget);
    }

    struct EraseCase {
        int brushAlpha, strength, targetAlpha, expected;
    };
    const EraseCase erase[] = {
        {255, 255, 255, 0}, {255, 0, 255, 255},  {200, 128, 255, 155},
        {200, 255, 150, 0}, {10, 255, 150, 140},
    };
    for (const auto& c : erase) {
        ImagePtr target = Solid(2, 2, Px(1, 2, 3, c.targetAlpha));
        ImagePtr brush = Solid(1, 1, Px(9, 9, 9, c.brushAlpha));
        EraseAlphaDIB(target.get(), {0, 0}, brush.get(), {1, 0}, c.strength);
        EXPECT_EQ(Get(target.get(), 1, 0), Px(1, 2, 3, c.expected))
            << c.brushAlpha << " " << c.strength << " " << c.targetAlpha;
        EXPECT_EQ(Get(target.get(), 0, 0), Px(1, 2, 3, c.targetAlpha));
    }
}

// A 4 x 4 target at the surface origin, a 4 x 4 opaque white brush over it and a mask that
// only partly overlaps both: only pixels under a non-zero mask byte change, scaled by it.
TEST(BrushDabs, MaskedFormsFollowPartlyOverlappingMasks) {
    const uint32_t kTarget = Px(0, 0, 0, 255);
    struct Case {
        Point maskPos;
        int maskSize;
        Rect covered;  // target pixels under the mask
    };
    const Case cases[] = {
        {{2, 2}, 4, {2, 2, 4, 4}},
        {{-2, -3}, 4, {0, 0, 2, 1}},
        {{3, -10}, 20, {3, 0, 4, 4}},
        {{4, 0}, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask at " << c.maskPos.x << "," << c.maskPos.y);
        for (uint8_t m : {uint8_t(255), uint8_t(128), uint8_t(0)}) {
            ImagePtr mask = Mask(c.maskSize, c.maskSize, m);
            ImagePtr brush = Solid(4, 4, kWhite);
            ImagePtr target = Solid(4, 4, kTarget);
            CompositeBrushMaskedDIB(target.get(), {0, 0}, brush.get(), {0, 0}, 0, mask.get(),
                                    c.maskPos);
            // m = 128: weight of alpha 128 applied to all four bytes of the opaque brush.
            const uint32_t inside = m == 255 ? kWhite : m == 128 ? Px(126, 126, 126, 252) : kTarget;
            ImagePtr erased = Solid(4, 4, kWhite);
            EraseAlphaMaskedDIB(erased.get(), {0, 0}, brush.get(), {0, 0}, 255, mask.get(),
                                c.maskPos);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const bool in = c.covered.Contains({x, y});
                    EXPECT_EQ(Get(target.get(), x, y), in ? inside : kTarget) << x << "," << y;
                    // The eraser ignores the mask's value: any non-zero byte erases fully.
                    EXPECT_EQ(Get(erased.get(), x, y), in && m != 0 ? Px(255, 255, 255, 0) : kWhite)
                        << x << "," << y;
                }
        }
    }
    // No mask, or a mask that is not 8-bit, selects nothing.
    ImagePtr target = Solid(2, 2, kTarget);
    ImagePtr brush = Solid(2, 2, kWhite);
    ImagePtr wrong = DibCreate(2, 2, 32, 0);
    CompositeBrushMaskedDIB(target.get(), {0, 0}, brush.get(), {0, 0}, 0, nullptr, {0, 0});
    CompositeBrushMaskedDIB(target.get(), {0, 0}, brush.get(), {0, 0}, 0, wrong.get(), {0, 0});
    EXPECT_EQ(CountEqual(target.get(), kTarget), 4);
}

TEST(FloodFill, PaintsTheRegionWithSourceOver) {
    struct Case {
        const char* name;
        uint32_t image;
        COLORREF fill;
        int opacity;
        uint32_t expected;
    };
    const Case cases[] = {
        {"opaque fill repaints", Px(10, 20, 30, 255), RGB(200, 100, 50), 255,
         Px(50, 100, 200, 255)},
        {"half black over white", kWhite, kBlack, 128, Px(127, 127, 127, 255)},
        // R = 255 - 155 * 155 / 255 = 161; red (255 * 100 + 200 * 100 * 155 / 255) / 161 = 233.
        {"over half transparent", Px(0, 0, 200, 100), RGB(255, 0, 0), 100, Px(0, 0, 233, 161)},
        {"nothing over nothing keeps the colour", Px(7, 8, 9, 0), RGB(255, 255, 255), 0,
         Px(7, 8, 9, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr img = Solid(7, 5, c.image);
        EXPECT_TRUE(FloodFillDIB(img.get(), c.image, c.fill, c.opacity, 0, {3, 2}));
        EXPECT_EQ(CountEqual(img.get(), c.expected), 35);
        ImagePtr all = Solid(7, 5, c.image);
        EXPECT_TRUE(ReplaceSimilarColorsDIB(all.get(), c.image, c.fill, c.opacity, 0));
        EXPECT_EQ(CountEqual(all.get(), c.expected), 35);
    }
}

// A column of pixels that differ slightly from the rest: with tolerance 0 the fill stops there;
// with tolerance 1 it crosses a colour difference of 1 but never an alpha difference.
TEST(FloodFill, SimilarityWindow) {
    const uint32_t kBase = Px(100, 100, 100, 200);
    struct Case {
        uint32_t barrier;
        int tolerance;
        bool crosses;
    };
    const Case cases[] = {
        {Px(101, 100, 100, 200), 0, false}, {Px(100, 99, 100, 200), 0, false},
        {Px(100, 100, 101, 200), 0, false}, {Px(100, 100, 100, 199), 0, false},
        {Px(101, 99, 101, 200), 1, true},   {Px(100, 100, 100, 201), 255, false},
        {Px(102, 100, 100, 200), 1, false}, {Px(0, 255, 0, 200), 255, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.barrier << " tolerance " << std::dec << c.tolerance);
        ImagePtr img = Solid(5, 3, kBase);
        for (int y = 0; y < 3; ++y) Set(img.get(), 2, y, c.barrier);
        ASSERT_TRUE(FloodFillDIB(img.get(), kBase, RGB(1, 2, 3), 255, c.tolerance, {0, 1}));
        const uint32_t painted = Px(3, 2, 1, 255);
        EXPECT_EQ(Get(img.get(), 1, 1), painted);
        EXPECT_EQ(Get(img.get(), 2, 1), c.crosses ? painted : c.barrier);
        EXPECT_EQ(Get(img.get(), 4, 1), c.crosses ? painted : kBase);
    }
    // Tolerance windows stop at 0 and 255.
    ImagePtr edge = Solid(2, 1, Px(0, 255, 3, 255));
    Set(edge.get(), 1, 0, Px(250, 0, 0, 255));
    ASSERT_TRUE(FloodFillDIB(edge.get(), Px(0, 255, 3, 255), kBlack, 255, 5, {0, 0}));
    EXPECT_EQ(Get(edge.get(), 1, 0), Px(250, 0, 0, 255));
    // The seed is painted even when the seed colour does not match it.
    ImagePtr odd = Solid(3, 1, kBase);
    ASSERT_TRUE(FloodFillDIB(odd.get(), Px(1, 1, 1, 1), kBlack, 255, 0, {1, 0}));
    EXPECT_EQ(Get(odd.get(), 1, 0), Px(0, 0, 0, 255));
    EXPECT_EQ(Get(odd.get(), 0, 0), kBase);
    // A seed outside the image paints nothing.
    EXPECT_TRUE(FloodFillDIB(odd.get(), kBase, kBlack, 255, 0, {3, 0}));
    EXPECT_TRUE(FloodFillDIB(odd.get(), kBase, kBlack, 255, 0, {-1, 0}));
    EXPECT_EQ(Get(odd.get(), 0, 0), kBase);
}

// A random maze: the fill reaches exactly the 4-connected similar region found by a plain
// breadth-first search, and a region needing far more than 100 pending points completes.
TEST(FloodFill, MatchesConnectedRegionAndGrowsItsStack) {
    const int w = 301, h = 257;
    const uint32_t kOpen = Px(10, 10, 10, 255), kWall = Px(90, 90, 90, 255);
    std::mt19937 rng(11);
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(img.get(), x, y, rng() % 100 < 35 ? kWall : kOpen);
    Set(img.get(), 150, 128, kOpen);
    std::vector<char> reach(size_t(w) * h, 0);
    std::deque<Point> queue{{150, 128}};
    reach[128 * w + 150] = 1;
    int expected = 0;
    while (!queue.empty()) {
        Point p = queue.front();
        queue.pop_front();
        ++expected;
        const Point next[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
        for (Point n : next)
            if (n.x >= 0 && n.y >= 0 && n.x < w && n.y < h && !reach[n.y * w + n.x] &&
                Get(img.get(), n.x, n.y) == kOpen)
                reach[n.y * w + n.x] = 1, queue.push_back(n);
    }
    ASSERT_GT(expected, 1000);
    ASSERT_TRUE(FloodFillDIB(img.get(), kOpen, RGB(255, 0, 0), 255, 0, {150, 128}));
    const uint32_t kPainted = Px(0, 0, 255, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(Get(img.get(), x, y) == kPainted, bool(reach[y * w + x])) << x << "," << y;

    // An open 2000 x 1 strip and a 300 x 300 square both need a deep stack.
    ImagePtr strip = Solid(2000, 1, kOpen);
    ASSERT_TRUE(FloodFillDIB(strip.get(), kOpen, kBlack, 255, 0, {0, 0}));
    EXPECT_EQ(CountEqual(strip.get(), Px(0, 0, 0, 255)), 2000);
    ImagePtr square = Solid(300, 300, kOpen);
    ASSERT_TRUE(FloodFillDIB(square.get(), kOpen, kBlack, 255, 0, {150, 150}));
    EXPECT_EQ(CountEqual(square.get(), Px(0, 0, 0, 255)), 90000);
}

// When the stack cannot grow the fill reports failure and keeps what it painted.
TEST(FloodFill, OutOfMemoryReturnsFalseAndKeepsPaintedPixels) {
    const uint32_t kOpen = Px(10, 10, 10, 255);
    ImagePtr img = Solid(300, 300, kOpen);
    ASSERT_FALSE(detail::FloodFillDIBLimited(img.get(), kOpen, kBlack, 255, 0, {150, 150}, nullptr,
                                             {}, 100));
    const int painted = CountEqual(img.get(), Px(0, 0, 0, 255));
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, 90000);
    EXPECT_EQ(Get(img.get(), 150, 150), Px(0, 0, 0, 255));

    ImagePtr clear = Solid(300, 300, 0);
    ASSERT_FALSE(
        detail::FloodFillTransparentDIBLimited(clear.get(), kBlack, 255, {0, 0}, nullptr, {}, 100));
    EXPECT_GT(CountEqual(clear.get(), Px(0, 0, 0, 255)), 0);
    // The same ceiling is plenty for a small region.
    ImagePtr small = Solid(8, 8, kOpen);
    EXPECT_TRUE(
        detail::FloodFillDIBLimited(small.get(), kOpen, kBlack, 255, 0, {0, 0}, nullptr, {}, 100));
    EXPECT_EQ(CountEqual(small.get(), Px(0, 0, 0, 255)), 64);
}

TEST(FloodFill, ReplaceReachesUnconnectedPixels) {
    ImagePtr img = Solid(5, 1, kWhite);
    Set(img.get(), 2, 0, Px(0, 0, 0, 255));
    ASSERT_TRUE(ReplaceSimilarColorsDIB(img.get(), kWhite, RGB(0, 0, 255), 255, 0));
    EXPECT_EQ(Get(img.get(), 4, 0), Px(255, 0, 0, 255));
    EXPECT_EQ(Get(img.get(), 2, 0), Px(0, 0, 0, 255));
    ImagePtr flood = Solid(5, 1, kWhite);
    Set(flood.get(), 2, 0, Px(0, 0, 0, 255));
    ASSERT_TRUE(FloodFillDIB(flood.get(), kWhite, RGB(0, 0, 255), 255, 0, {0, 0}));
    EXPECT_EQ(Get(flood.get(), 4, 0), kWhite);
}

// The masked fills on a 6 x 4 image with a mask placed partly off it: painting only under
// non-zero mask bytes, with the opacity or alpha scaled by the byte.
TEST(MaskedFills, OnlyUnderTheMaskScaledByIt) {
    const uint32_t kBase = Px(0, 0, 0, 255);
    // Mask 4 x 6 at (3, -2): covers image columns 3..5 and rows 0..3; its byte is 255 except
    // 128 in image column 4 and 0 in image column 5.
    ImagePtr mask = Mask(4, 6, 255);
    for (int y = 0; y < 6; ++y) {
        DibRow(mask.get(), y)[1] = 128;
        DibRow(mask.get(), y)[2] = 0;
    }
    const Point maskPos{3, -2};
    // Opacity 200 scaled by 128 is 100: white at 100 over black, colour 100.
    const uint32_t full = Px(255, 255, 255, 255), scaled = Px(100, 100, 100, 255);
    auto expectColumns = [&](const Image* img, uint32_t c3, uint32_t c4, uint32_t other) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                uint32_t want = x == 3 ? c3 : x == 4 ? c4 : other;
                EXPECT_EQ(Get(img, x, y), want) << x << "," << y;
            }
    };
    {
        SCOPED_TRACE("flood, seed under the mask");
        ImagePtr img = Solid(6, 4, kBase);
        ASSERT_TRUE(FloodFillDIBMasked(img.get(), kBase, RGB(255, 255, 255), 200, 0, {3, 1},
                                       mask.get(), maskPos));
        // At 200 over black: 200.
        expectColumns(img.get(), Px(200, 200, 200, 255), scaled, kBase);
    }
    {
        SCOPED_TRACE("flood, seed outside the mask spreads into it");
        ImagePtr img = Solid(6, 4, kBase);
        ASSERT_TRUE(FloodFillDIBMasked(img.get(), kBase, RGB(255, 255, 255), 255, 0, {2, 0},
                                       mask.get(), maskPos));
        // The seed itself is painted at opacity 0, which leaves it; its neighbour in column 3
        // is under the mask and the fill goes on from there.
        expectColumns(img.get(), full, Px(128, 128, 128, 255), kBase);
    }
    {
        SCOPED_TRACE("replace");
        ImagePtr img = Solid(6, 4, kBase);
        ASSERT_TRUE(ReplaceSimilarColorsDIBMasked(img.get(), kBase, RGB(255, 255, 255), 200, 0,
                                                  mask.get(), maskPos));
        expectColumns(img.get(), Px(200, 200, 200, 255), scaled, kBase);
    }
    {
        SCOPED_TRACE("transparent fills");
        // Alpha 200 scaled by 128 is 100.
        ImagePtr img = Solid(6, 4, 0);
        ASSERT_TRUE(FloodFillTransparentDIBMasked(img.get(), RGB(1, 2, 3), 200, {3, 0}, mask.get(),
                                                  maskPos));
        expectColumns(img.get(), Px(3, 2, 1, 200), Px(3, 2, 1, 100), 0);
        ImagePtr all = Solid(6, 4, 0);
        ASSERT_TRUE(FillTransparentDIBMasked(all.get(), RGB(1, 2, 3), 200, mask.get(), maskPos));
        expectColumns(all.get(), Px(3, 2, 1, 200), Px(3, 2, 1, 100), 0);
    }
    {
        SCOPED_TRACE("a mask wholly off the image selects nothing");
        ImagePtr img = Solid(6, 4, kBase);
        ASSERT_TRUE(FloodFillDIBMasked(img.get(), kBase, RGB(255, 255, 255), 255, 0, {0, 0},
                                       mask.get(), {-10, -10}));
        ASSERT_TRUE(FloodFillDIBMasked(img.get(), kBase, RGB(255, 255, 255), 255, 0, {0, 0},
                                       nullptr, {0, 0}));
        EXPECT_EQ(CountEqual(img.get(), kBase), 24);
    }
}

TEST(TransparentFills, RegionAndWholeImage) {
    // Transparent pixels split by an opaque column; one transparent pixel beyond.
    ImagePtr img = Solid(5, 2, 0);
    Set(img.get(), 2, 0, kWhite);
    Set(img.get(), 2, 1, kWhite);
    Set(img.get(), 4, 1, Px(9, 9, 9, 1));
    ASSERT_TRUE(FloodFillTransparentDIB(img.get(), RGB(10, 20, 30), 77, {0, 0}));
    const uint32_t filled = Px(30, 20, 10, 77);
    EXPECT_EQ(Get(img.get(), 1, 1), filled);
    EXPECT_EQ(Get(img.get(), 3, 0), 0u);
    // The seed gets the colour even when it is not transparent, and the fill goes on into the
    // transparent pixels beside it.
    ASSERT_TRUE(FloodFillTransparentDIB(img.get(), RGB(10, 20, 30), 77, {2, 0}));
    EXPECT_EQ(Get(img.get(), 2, 0), filled);
    EXPECT_EQ(Get(img.get(), 2, 1), kWhite);
    EXPECT_EQ(Get(img.get(), 3, 1), filled);
    EXPECT_EQ(Get(img.get(), 4, 1), Px(9, 9, 9, 1));

    ImagePtr all = Solid(3, 1, 0);
    Set(all.get(), 1, 0, Px(9, 9, 9, 1));
    ASSERT_TRUE(FillTransparentDIB(all.get(), RGB(1, 1, 1), 255));
    EXPECT_EQ(Get(all.get(), 0, 0), Px(1, 1, 1, 255));
    EXPECT_EQ(Get(all.get(), 1, 0), Px(9, 9, 9, 1));
    EXPECT_EQ(Get(all.get(), 2, 0), Px(1, 1, 1, 255));
}

// The outline's colours as a string: W white, B black, . untouched.
std::string Row(const Image* img, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x < x1; ++x) {
        uint32_t v = Get(img, x, y) & 0x00FFFFFF;
        s += v == 0x00FFFFFF ? 'W' : v == 0 ? 'B' : '.';
    }
    return s;
}
std::string Column(const Image* img, int x, int y0, int y1) {
    std::string s;
    for (int y = y0; y < y1; ++y) s += Row(img, y, x, x + 1);
    return s;
}

TEST(MarchingAnts, DashesPhasesAndDegenerateRectangles) {
    const uint32_t kGrey = Px(50, 50, 50, 7);
    ImagePtr img = Solid(12, 8, kGrey);
    // Phases: top 0..9, right 9..12, bottom 13..21 (right to left), left 22..24 (upwards).
    EXPECT_EQ(DrawMarchingAntsRect(img.get(), {0, 0}, {1, 1, 11, 6}, 0), 24 % 6);
    EXPECT_EQ(Row(img.get(), 1, 1, 11), "WWWBBBWWWB");
    EXPECT_EQ(Column(img.get(), 10, 1, 6), "BBBBW");    // first repeats the top's last
    EXPECT_EQ(Row(img.get(), 5, 1, 11), "BWWWBBBWWW");  // phase 13 at x 9, 21 at x 1
    EXPECT_EQ(Column(img.get(), 1, 2, 5), "WBB");       // phase 22 at y 4, 24 at y 2
    EXPECT_EQ(Row(img.get(), 3, 2, 10), "........");
    EXPECT_EQ(Get(img.get(), 1, 1) >> 24, 7u);  // alpha untouched

    struct Case {
        const char* name;
        Rect rect;
        int phase, result;
        const char* rows[3];  // image rows 0..2, columns 0..4
    };
    const Case cases[] = {
        // W = 1: top (0,0) phase 0; right (0,1..3) 0,1,2; bottom nothing; left (0,2),(0,1) 3,4.
        {"one wide", {0, 0, 1, 4}, 0, 4, {"W....", "B....", "B...."}},
        // H = 1: top 0..3; right nothing; bottom x 2,1,0 phases 4,5,6.
        {"one high", {0, 0, 4, 1}, 0, 0, {"WBBB.", ".....", "....."}},
        {"one pixel", {0, 0, 1, 1}, 4, 4, {"B....", ".....", "....."}},
        {"empty width", {2, 0, 2, 3}, 5, 5, {".....", ".....", "....."}},
        {"negative height", {0, 3, 4, 1}, 8, 2, {".....", ".....", "....."}},
        {"negative phase", {0, 0, 3, 1}, -1, 3, {"BWW..", ".....", "....."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr im = Solid(5, 3, kGrey);
        EXPECT_EQ(DrawMarchingAntsRect(im.get(), {0, 0}, c.rect, c.phase), c.result);
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Row(im.get(), y, 0, 5), c.rows[y]) << y;
    }
}

// The same outline drawn into images that see only part of it shows the same dashes where
// visible, whatever the image origin.
TEST(MarchingAnts, PartlyVisibleOutlineKeepsItsDashes) {
    const Rect rect{2, 3, 17, 11};
    ImagePtr whole = Solid(20, 14, 0);
    const int result = DrawMarchingAntsRect(whole.get(), {0, 0}, rect, 2);
    const Point origins[] = {{5, 5}, {-3, -2}, {10, 0}, {0, 9}, {16, 10}, {40, 40}};
    for (Point o : origins) {
        SCOPED_TRACE(testing::Message() << "origin " << o.x << "," << o.y);
        ImagePtr part = Solid(6, 4, 0);
        EXPECT_EQ(DrawMarchingAntsRect(part.get(), o, rect, 2), result);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                int sx = x + o.x, sy = y + o.y;
                uint32_t want =
                    (sx >= 0 && sy >= 0 && sx < 20 && sy < 14) ? Get(whole.get(), sx, sy) : 0u;
                EXPECT_EQ(Get(part.get(), x, y), want) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace animotra
