/*
 * Checks how 32-bit and paletted pictures are drawn onto one another: the channel arithmetic, the
 * clipping at the destination's edges and the choice of source pixel under zoom. Most tests fill a
 * small destination with a known value, draw once and compare pixels with hand-worked numbers. Two
 * kinds of mixing are kept apart: a display blend with a weight out of 32768, and an exact
 * composition that divides by the combined alpha. ReferenceBlend restates the display blend
 * independently, and a large random picture is compared with it under both settings of the global
 * wide-blend flag.
 */
#include "raster/compositing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "pixel_helpers.h"
#include "raster/dib.h"

namespace animotra {
namespace {

using test::Get;
using test::Px;
using test::Set;
using test::Solid;
// Every pixel tells where it came from: blue = x, green = y, opaque.
ImagePtr Coordinates(int w, int h) {
    // The fixed 7 and the alpha of 255 keep each pixel nonzero, so even source pixel (0, 0) can be
    // told from a destination filled with 0.
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(img.get(), x, y, Px(x, y, 7, 255));
    return img;
}

// The display blend written out byte by byte, as the reference for the packed loop.
uint32_t ReferenceBlend(uint32_t d, uint32_t s, int t) {
    int a = int(s >> 24);
    // Transparency is subtracted from the source alpha and floored at 0. With t at 0 or more, 255
    // is reached only by an opaque source at t = 0, the one case that copies the source outright.
    int e = a > t ? a - t : 0;
    if (e == 255) return s;
    if (e == 0) return d;
    // The weight counts 32768 as one and drops the fraction: e = 1 gives 128 and e = 254 gives
    // 32639.
    int w = e * 32768 / 255;
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        int db = (d >> (8 * k)) & 255, sb = (s >> (8 * k)) & 255;
        // Each product loses its fraction before the sum is doubled, so results are even and can
        // fall short. White over white at w = 16448 gives (63 + 63) * 2 = 252, while shifting the
        // sum of the products once would give 254. A packed loop has to cut in the same places to
        // match.
        int v = (((db * (32768 - w)) >> 16) + ((sb * w) >> 16)) * 2;
        out |= uint32_t(std::min(v, 255)) << (8 * k);
    }
    return out;
}

using CompositeFn = void (*)(Image*, Point, const Image*, Point, int);
// At zoom 1 both zoom forms must give the same pixels as the plain composite, so these wrappers
// fix the factor and fit the CompositeFn signature.
void ZoomIn1(Image* d, Point o, const Image* s, Point p, int t) {
    CompositeDIBZoomIn(d, o, s, p, t, 1);
}
void ZoomOut1(Image* d, Point o, const Image* s, Point p, int t) {
    CompositeDIBZoomOut(d, o, s, p, t, 1);
}
void Scaled1(Image* d, Point o, const Image* s, Point p, int t) {
    (void)o;
    // A scale of 32768 means actual size. This form takes no destination origin, so the wrapper
    // drops it, and the caller passes (0, 0) throughout.
    BlitDIBScaledTransparent(d, s, p, 32768, t);
}

TEST(DisplayBlend, PinnedPixels) {
    struct Case {
        uint32_t dst, src;
        int t;
        uint32_t expected;
    };
    const Case cases[] = {
        // Opaque source, no transparency: all four bytes replaced.
        {Px(1, 2, 3, 4), Px(10, 20, 30, 255), 0, Px(10, 20, 30, 255)},
        // Alpha 100 under transparency 128: skipped.
        {Px(9, 8, 7, 6), Px(200, 200, 200, 100), 128, Px(9, 8, 7, 6)},
        // Alpha equal to the transparency: skipped.
        {Px(9, 8, 7, 6), Px(200, 200, 200, 50), 50, Px(9, 8, 7, 6)},
        {Px(9, 8, 7, 6), Px(200, 200, 200, 0), 0, Px(9, 8, 7, 6)},
        // 50% white over opaque black: w = 16448, colour 126; the alpha byte goes through the
        // same formula: ((255 * 16320) >> 16) + ((128 * 16448) >> 16) = 63 + 32, doubled 190.
        {Px(0, 0, 0, 255), Px(255, 255, 255, 128), 0, Px(126, 126, 126, 190)},
        // Alpha 200 minus 100: w = 12850; colour (3276750 >> 16) * 2 = 98, alpha (77 + 39) * 2.
        {Px(0, 0, 0, 255), Px(255, 255, 255, 200), 100, Px(98, 98, 98, 232)},
        // An opaque source with transparency 1 is blended, not copied: w = 32639.
        {Px(0, 0, 0, 0), Px(255, 255, 255, 255), 1, Px(252, 252, 252, 252)},
    };
    // One expected value serves all five drawing forms as well as the single-pixel function, so a
    // change to the rounding in one of them shows up as a disagreement here.
    const CompositeFn forms[] = {CompositeDIB, CompositeDIBScalar, ZoomIn1, ZoomOut1, Scaled1};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.src << " over " << c.dst << " t " << c.t);
        // DisplayBlendPixel is given the alpha already reduced by the transparency. The comparison
        // comes first because the subtraction is unsigned: alpha 100 less 128 would wrap to a huge
        // number instead of giving 0.
        EXPECT_EQ(
            DisplayBlendPixel(c.dst, c.src, c.src >> 24 > uint32_t(c.t) ? (c.src >> 24) - c.t : 0),
            c.expected);
        for (CompositeFn f : forms) {
            ImagePtr dst = Solid(5, 1, c.dst);  // five wide: the packed loop and its tail
            ImagePtr src = Solid(5, 1, c.src);
            f(dst.get(), {0, 0}, src.get(), {0, 0}, c.t);
            for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(dst.get(), x, 0), c.expected) << x;
        }
    }
}

// The packed loop against the byte-by-byte formula for every source alpha and a spread of
// destination and source bytes, at several transparencies, over rows whose width is not a
// multiple of the packed group.
TEST(DisplayBlend, PackedLoopMatchesFormulaForEveryAlpha) {
    // The upper half of the rows has one alpha per row (so whole runs are opaque or invisible);
    // the lower half mixes 0, 255 and anything in between from pixel to pixel.
    const int w = 255, h = 512;
    ImagePtr src = DibCreate(w, h, 32, 0);
    ImagePtr dst = DibCreate(w, h, 32, 0);
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pick = rng() % 4, any = rng() & 255;
            // With the row number as alpha, rows 0 to 255 cover each possible alpha once. Below
            // them about a quarter of the pixels are forced to 0 and a quarter to 255, so
            // neighbouring pixels often need different treatment.
            uint32_t alpha = y < 256 ? uint32_t(y) : pick == 0 ? 0 : pick == 1 ? 255 : any;
            Set(src.get(), x, y, (rng() & 0x00FFFFFF) | alpha << 24);
            Set(dst.get(), x, y, rng());
        }
    // The flag is global and outlives this test, so its starting value is kept here and written
    // back after the loops.
    const bool wide = detail::g_wideBlend;
    // The first pass uses the flag as found and the second turns it off. Where it starts out
    // false, both passes run with the same setting.
    for (bool useWide : {wide, false}) {
        detail::g_wideBlend = useWide;
        // The ends of the range matter: 0 lets opaque pixels be copied, 254 leaves opaque pixels a
        // remainder of 1 and hides the rest, and 255 must leave the whole destination unchanged.
        for (int t : {0, 1, 77, 128, 254, 255}) {
            // CompositeDIB writes into its destination, so each round works on a fresh copy and
            // dst stays intact as input for the reference.
            ImagePtr out = DibCopy(dst.get());
            CompositeDIB(out.get(), {0, 0}, src.get(), {0, 0}, t);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(Get(out.get(), x, y),
                              ReferenceBlend(Get(dst.get(), x, y), Get(src.get(), x, y), t))
                        << "wide " << useWide << " t " << t << " at " << x << "," << y;
        }
    }
    detail::g_wideBlend = wide;
}

// Which destination pixels a placement touches, for sources anywhere: the overlap takes the
// source's pixels, everything else stays.
TEST(Compositing, OnlyTheOverlapIsTouched) {
    // The kind selects the function and also the meaning of zoom: a multiplier for In, a divisor
    // for Out, a fraction of 32768 for Scaled. Actual ignores it.
    enum Kind { Actual, In, Out, Scaled };
    struct Case {
        Kind kind;
        Point origin, pos;
        int sw, sh, zoom;
        Rect touched;  // in destination pixels
    };
    // Right and bottom edges are exclusive, and {} means nothing is drawn. Actual subtracts the
    // origin: (8, 12) less (10, 10) starts at (-2, 2), leaving columns 0 and 1. In multiplies the
    // position first: 1 * 3 - 4 = -1, so six columns end at 5. Out divides both edges and drops
    // the fraction: position (3, 2) with size 5 ends at (8, 7), giving columns 1 to 3 and rows 1
    // to 2. Scaled also scales the position, so (3, 3) doubled starts at (6, 6). Positions near
    // INT_MIN and INT_MAX must not wrap round into view.
    const Case cases[] = {
        {Actual, {0, 0}, {2, 3}, 4, 4, 1, {2, 3, 6, 7}},
        {Actual, {0, 0}, {-2, -3}, 4, 4, 1, {0, 0, 2, 1}},
        {Actual, {0, 0}, {6, 6}, 4, 4, 1, {6, 6, 8, 8}},
        {Actual, {10, 10}, {8, 12}, 4, 4, 1, {0, 2, 2, 6}},
        {Actual, {0, 0}, {8, 0}, 4, 4, 1, {}},
        {Actual, {0, 0}, {-4, 0}, 4, 4, 1, {}},
        {Actual, {0, 0}, {INT_MAX - 2, INT_MIN + 1}, 4, 4, 1, {}},
        {Actual, {INT_MIN, INT_MIN}, {INT_MIN + 6, INT_MIN}, 4, 4, 1, {6, 0, 8, 4}},
        {In, {0, 0}, {-1, -1}, 2, 2, 3, {0, 0, 3, 3}},
        {In, {4, 0}, {1, 0}, 2, 2, 3, {0, 0, 5, 6}},
        {In, {0, 0}, {INT_MAX / 2, 0}, 2, 2, 4, {}},
        {In, {0, 0}, {INT_MAX, INT_MIN}, 2, 2, 4, {}},
        {Out, {0, 0}, {1, 1}, 5, 5, 2, {0, 0, 3, 3}},
        {Out, {0, 0}, {3, 2}, 5, 5, 2, {1, 1, 4, 3}},
        {Out, {0, 0}, {-3, -3}, 5, 5, 2, {0, 0, 1, 1}},
        {Out, {0, 0}, {INT_MIN, INT_MAX - 3}, 5, 5, 2, {}},
        {Scaled, {0, 0}, {-2, 6}, 4, 4, 32768, {0, 6, 2, 8}},
        {Scaled, {0, 0}, {0, 0}, 10, 10, 16384, {0, 0, 5, 5}},
        {Scaled, {0, 0}, {3, 3}, 2, 2, 65536, {6, 6, 8, 8}},
        {Scaled, {0, 0}, {0, 0}, 4, 4, 0, {}},
        {Scaled, {0, 0}, {INT_MAX - 1, 0}, 4, 4, INT_MAX, {}},
    };
    // An opaque source at transparency 0 is copied unblended, so a pixel can only equal kSrc or
    // kDst and the comparison needs no arithmetic.
    const uint32_t kDst = Px(1, 1, 1, 1), kSrc = Px(200, 100, 50, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " pos " << c.pos.x << "," << c.pos.y
                                        << " origin " << c.origin.x);
        ImagePtr dst = Solid(8, 8, kDst);
        ImagePtr src = Solid(c.sw, c.sh, kSrc);
        switch (c.kind) {
            case Actual:
                CompositeDIB(dst.get(), c.origin, src.get(), c.pos, 0);
                break;
            case In:
                CompositeDIBZoomIn(dst.get(), c.origin, src.get(), c.pos, 0, c.zoom);
                break;
            case Out:
                CompositeDIBZoomOut(dst.get(), c.origin, src.get(), c.pos, 0, c.zoom);
                break;
            case Scaled:
                // There is no origin parameter here, which is why the Scaled cases all leave the
                // origin at (0, 0).
                BlitDIBScaled(dst.get(), src.get(), c.pos, c.zoom);
                break;
        }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(Get(dst.get(), x, y), c.touched.Contains({x, y}) ? kSrc : kDst)
                    << x << "," << y;
    }
}

// Which source pixel each destination pixel shows, read back from a coordinate picture.
TEST(Compositing, Sampling) {
    // Destination pixel (dx, dy) must show source pixel (sx, sy).
    struct Probe {
        int dx, dy, sx, sy;
    };
    // Zoom 3, 2 x 2 source at (0, 0), destination origin (3, 0): columns 0..2 show source
    // column 1 and the whole 6-pixel-high block is there.
    {
        ImagePtr dst = Solid(8, 8, 0);
        ImagePtr src = Coordinates(2, 2);
        CompositeDIBZoomIn(dst.get(), {3, 0}, src.get(), {0, 0}, 0, 3);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The block is 6 pixels wide and the origin cuts off its first 3 columns, so what
                // remains is 3 wide and shows source column 1. Rows are not shifted: y / 3 gives
                // source row 0 for rows 0 to 2 and row 1 for rows 3 to 5.
                uint32_t want = (x < 3 && y < 6) ? Px(1, y / 3, 7, 255) : 0;
                EXPECT_EQ(Get(dst.get(), x, y), want) << x << "," << y;
            }
        ImagePtr full = Solid(8, 8, 0);
        CompositeDIBZoomIn(full.get(), {0, 0}, src.get(), {0, 0}, 0, 3);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(Get(full.get(), x, y) != 0, x < 6 && y < 6) << x << "," << y;
    }
    struct Case {
        const char* name;
        int kind;  // 0 zoom out, 1 scaled, 2 zoom in
        Point origin, pos;
        int sw, zoom;
        std::vector<Probe> probes;
    };
    // Zooming out steps through the source by the zoom: at (5, 5) with origin (1, 1) and zoom 3
    // the picture starts at 5 / 3 - 1 = 0, so destination column 2 shows source column 6. A
    // negative position is divided towards zero: -3 / 2 = -1, so destination 0 lies one step in
    // and shows source pixel 2. Zooming in divides back: at (-1, -1) and zoom 2 the picture starts
    // at -2, so destination 3 shows (3 + 2) / 2 = 2.
    const Case cases[] = {
        {"out 2, 5x5 at (1,1)",
         0,
         {0, 0},
         {1, 1},
         5,
         2,
         {{0, 0, 0, 0}, {1, 2, 2, 4}, {2, 1, 4, 2}}},
        {"out 2, 5x5 at (3,2)", 0, {0, 0}, {3, 2}, 5, 2, {{1, 1, 0, 0}, {3, 2, 4, 2}}},
        {"out 2, 5x5 at (-3,-3)", 0, {0, 0}, {-3, -3}, 5, 2, {{0, 0, 2, 2}}},
        {"out 3, 7x7 at (5,5), origin (1,1)",
         0,
         {1, 1},
         {5, 5},
         7,
         3,
         {{0, 0, 0, 0}, {1, 1, 3, 3}, {2, 0, 6, 0}}},
        {"half size",
         1,
         {0, 0},
         {0, 0},
         10,
         16384,
         {{0, 0, 0, 0}, {1, 0, 2, 0}, {2, 2, 4, 4}, {3, 0, 6, 0}, {4, 4, 8, 8}}},
        {"double size",
         1,
         {0, 0},
         {0, 0},
         10,
         65536,
         {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 1, 0}, {3, 3, 1, 1}, {7, 0, 3, 0}}},
        {"actual size at (-2,6)", 1, {0, 0}, {-2, 6}, 10, 32768, {{0, 6, 2, 0}, {7, 7, 9, 1}}},
        {"in 2 at (-1,-1)", 2, {0, 0}, {-1, -1}, 3, 2, {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 3, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr dst = Solid(8, 8, 0);
        // The sources are square, so sw serves as the height too.
        ImagePtr src = Coordinates(c.sw, c.sw);
        if (c.kind == 0) CompositeDIBZoomOut(dst.get(), c.origin, src.get(), c.pos, 0, c.zoom);
        if (c.kind == 1) BlitDIBScaled(dst.get(), src.get(), c.pos, c.zoom);
        if (c.kind == 2) CompositeDIBZoomIn(dst.get(), c.origin, src.get(), c.pos, 0, c.zoom);
        for (const auto& p : c.probes)
            EXPECT_EQ(Get(dst.get(), p.dx, p.dy), Px(p.sx, p.sy, 7, 255))
                << "destination " << p.dx << "," << p.dy;
    }
    // Half size of a 10 x 10 source reaches destination pixels 0..4 only.
    ImagePtr dst = Solid(8, 8, 0);
    ImagePtr src = Coordinates(10, 10);
    BlitDIBScaledTransparent(dst.get(), src.get(), {0, 0}, 16384, 0);
    EXPECT_NE(Get(dst.get(), 4, 4), 0u);
    // Column 5 would need source column 10, one past the last, so it must stay untouched. The same
    // goes for row 5 below.
    EXPECT_EQ(Get(dst.get(), 5, 0), 0u);
    EXPECT_EQ(Get(dst.get(), 0, 5), 0u);
}

TEST(Compositing, TopDownImagesAreReadByTheirRowOrder) {
    ImagePtr src = Coordinates(3, 3);
    ImagePtr flipped = DibCreate(3, 3, 32, 0);
    // The sign is changed before the pixels are set, so that Set places them by the new row order.
    flipped->biHeight = -3;  // first memory row is the top one
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Set(flipped.get(), x, y, Get(src.get(), x, y));
    ImagePtr a = Solid(4, 4, 0), b = Solid(4, 4, 0);
    // Source and destination are both top-down in this pair and both bottom-up in the other, yet
    // the two results must look the same.
    b->biHeight = -4;
    CompositeDIB(a.get(), {0, 0}, src.get(), {1, 0}, 0);
    CompositeDIB(b.get(), {0, 0}, flipped.get(), {1, 0}, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(a.get(), x, y), Get(b.get(), x, y));
    // Comparing a with b would not notice the same mistake in both, so one pixel is pinned: placed
    // at (1, 0), source (0, 2) lands on (1, 2).
    EXPECT_EQ(Get(b.get(), 1, 2), Px(0, 2, 7, 255));
}

TEST(Compositing, IgnoresImagesThatAreNotUsable32Bit) {
    ImagePtr dst = Solid(2, 2, Px(1, 2, 3, 4));
    ImagePtr pal = DibCreate(2, 2, 8, 0);
    CompositeDIB(dst.get(), {0, 0}, pal.get(), {0, 0}, 0);
    CompositeDIB(dst.get(), {0, 0}, nullptr, {0, 0}, 0);
    // A null destination passes simply by returning. The other calls must leave the destination
    // pixel as it was.
    CompositeDIB(nullptr, {0, 0}, dst.get(), {0, 0}, 0);
    BlitDIB(dst.get(), {0, 0}, pal.get(), {0, 0});
    EXPECT_EQ(Get(dst.get(), 0, 0), Px(1, 2, 3, 4));
}

TEST(PalettedDib, DrawsEntriesUnlessMaskedAndKeepsAlpha) {
    ImagePtr pal = DibCreate(3, 2, 8, 4);
    RGBQUAD* entries = DibPalette(pal.get());
    // The three channels grow at different rates, so a swapped blue and red would show for entries
    // 1 to 3.
    for (int i = 0; i < 4; ++i) entries[i] = {uint8_t(10 * i), uint8_t(20 * i), uint8_t(30 * i), 0};
    const uint8_t index[2][3] = {{1, 2, 3}, {3, 9, 1}};  // 9 lies beyond the palette
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) DibRow(pal.get(), y)[x] = index[y][x];
    ImagePtr mask = DibCreate(3, 2, 1, 2);
    // The leftmost pixel is the top bit, 0x80, so 0x40 is the second one. A set bit hides the
    // pixel.
    DibRow(mask.get(), 0)[0] = 0x40;  // source pixel (1, 0) is transparent
    const uint32_t kDst = Px(1, 1, 1, 77);
    // Only the colour comes from the palette. The alpha must remain the destination's 77, although
    // the entries hold 0 in their fourth byte.
    auto entry = [](int i) { return Px(10 * i, 20 * i, 30 * i, 77); };

    ImagePtr dst = Solid(4, 3, kDst);
    DrawPalettedDIB(dst.get(), {0, 0}, pal.get(), mask.get(), {1, 1});
    EXPECT_EQ(Get(dst.get(), 0, 1), kDst);
    EXPECT_EQ(Get(dst.get(), 1, 1), entry(1));
    EXPECT_EQ(Get(dst.get(), 2, 1), kDst);  // masked
    EXPECT_EQ(Get(dst.get(), 3, 1), entry(3));
    EXPECT_EQ(Get(dst.get(), 1, 2), entry(3));
    EXPECT_EQ(Get(dst.get(), 2, 2), kDst);  // index beyond the palette
    EXPECT_EQ(Get(dst.get(), 0, 0), kDst);

    ImagePtr zin = Solid(6, 4, kDst);
    DrawPalettedDIBZoomIn(zin.get(), {0, 0}, pal.get(), nullptr, {0, 0}, 2);
    // Without a mask the pixel hidden above is drawn: at zoom 2, destination (3, 1) shows source
    // (1, 0), which has index 2.
    EXPECT_EQ(Get(zin.get(), 3, 1), entry(2));
    EXPECT_EQ(Get(zin.get(), 5, 3), entry(1));

    ImagePtr zout = Solid(2, 1, kDst);
    DrawPalettedDIBZoomOut(zout.get(), {0, 0}, pal.get(), mask.get(), {0, 0}, 2);
    EXPECT_EQ(Get(zout.get(), 0, 0), entry(1));
    EXPECT_EQ(Get(zout.get(), 1, 0), kDst);  // three columns reduced by 2 cover one

    // A mask smaller than the frame masks what it covers and nothing beyond.
    ImagePtr small = DibCreate(1, 1, 1, 2);
    DibRow(small.get(), 0)[0] = 0x80;
    ImagePtr d2 = Solid(3, 2, kDst);
    DrawPalettedDIB(d2.get(), {0, 0}, pal.get(), small.get(), {0, 0});
    EXPECT_EQ(Get(d2.get(), 0, 0), kDst);
    // Source pixel (1, 0) lies outside the 1 by 1 mask and so counts as visible.
    EXPECT_EQ(Get(d2.get(), 1, 0), entry(2));
    EXPECT_EQ(Get(d2.get(), 0, 1), entry(3));
}

TEST(ExactComposition, CombineAlphaAndBlendChannelOver) {
    // The values fit a + b - a * b / 255 with the quotient cut to a whole number: 100 and 200 give
    // 300 - 78 = 222.
    const int combine[][3] = {
        {64, 0, 64}, {128, 128, 192}, {0, 0, 0}, {255, 3, 255}, {100, 200, 222}};
    for (const auto& c : combine) EXPECT_EQ(CombineAlpha(c[0], c[1]), c[2]) << c[0] << "," << c[1];
    struct Case {
        int la, ua, lc, uc, r, expected;
    };
    // The values fit (lc * la * (255 - ua) / 255 + uc * ua) / r, cut to a whole number and held to
    // 255. The second row is 21550 / 255 = 84, and the fifth would be 650 without the clamp. With
    // r = 0 the division has to be skipped.
    const Case cases[] = {
        {255, 128, 0, 255, 255, 128},  // half white over opaque black
        {255, 100, 10, 200, 255, 84},  // (155 * 10 + 20000) / 255
        {0, 100, 50, 200, 100, 200},   // over nothing: the upper channel
        {200, 0, 90, 255, 200, 90},    // an invisible upper layer keeps the lower channel
        {255, 255, 0, 255, 100, 255},  // clamped
        {0, 0, 42, 99, 0, 42},         // nothing to divide by: the channel stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendChannelOver(c.la, c.ua, c.lc, c.uc, c.r), c.expected)
            << c.la << " " << c.ua << " " << c.lc << " " << c.uc << " " << c.r;
}

TEST(ExactComposition, CopyOverAndBlit) {
    const uint32_t kDst = Px(10, 20, 30, 255);
    ImagePtr src = Solid(2, 2, Px(200, 100, 50, 128));
    Set(src.get(), 1, 1, Px(5, 6, 7, 20));

    ImagePtr copy = Solid(3, 3, kDst);
    // This form replaces the destination instead of mixing with it: alpha 128 less 28 is stored as
    // 100, whatever was there before.
    CopyDIBWithTransparency(copy.get(), {0, 0}, src.get(), {1, 1}, 28);
    EXPECT_EQ(Get(copy.get(), 0, 0), kDst);
    EXPECT_EQ(Get(copy.get(), 1, 1), Px(200, 100, 50, 100));
    EXPECT_EQ(Get(copy.get(), 2, 2), Px(5, 6, 7, 0));  // A <= t: alpha 0, colour kept

    ImagePtr over = Solid(3, 3, kDst);
    Set(over.get(), 2, 1, 0);  // a transparent destination pixel
    CompositeDIBOver(over.get(), {0, 0}, src.get(), {1, 1}, 28);
    // The upper alpha is 128 - 28 = 100 and the lower layer is opaque, so blue is (155 * 10 + 200
    // * 100) / 255 = 84, green 13100 / 255 = 51 and red 9650 / 255 = 37.
    EXPECT_EQ(Get(over.get(), 1, 1), Px(84, 51, 37, 255));
    // Over a fully transparent pixel the source colour comes through undiluted, with its reduced
    // alpha.
    EXPECT_EQ(Get(over.get(), 2, 1), Px(200, 100, 50, 100));
    EXPECT_EQ(Get(over.get(), 2, 2), kDst);  // alpha 20 under transparency 28

    ImagePtr blit = Solid(3, 3, kDst);
    // A blit copies all four bytes without mixing, even at alpha 20. Position (-1, 1) cuts off
    // source column 0, so destination column 0 shows source column 1.
    BlitDIB(blit.get(), {0, 0}, src.get(), {-1, 1});
    EXPECT_EQ(Get(blit.get(), 0, 1), Px(200, 100, 50, 128));
    EXPECT_EQ(Get(blit.get(), 0, 2), Px(5, 6, 7, 20));
    EXPECT_EQ(Get(blit.get(), 1, 1), kDst);
}

TEST(ExactComposition, ComposeMergeAndExtend) {
    ImagePtr lower = Solid(10, 10, Px(0, 0, 255, 200));
    ImagePtr upper = Solid(4, 4, Px(255, 0, 0, 255));
    ImagePtr out;
    // Starts at a value the call must overwrite, so the (0, 0) below has to come from ComposeDIBs.
    Point pos{-1, -1};
    // The result spans both pictures: 0 to 10 and 8 to 12 give 12 by 12. Corners that neither
    // covers stay 0, and the lower picture's alpha drops from 200 to 150.
    ASSERT_TRUE(ComposeDIBs(lower.get(), {0, 0}, 50, upper.get(), {8, 8}, 0, out, pos));
    EXPECT_EQ(pos, (Point{0, 0}));
    ASSERT_EQ(DibWidth(out.get()), 12);
    ASSERT_EQ(DibHeight(out.get()), 12);
    EXPECT_EQ(Get(out.get(), 0, 0), Px(0, 0, 255, 150));
    EXPECT_EQ(Get(out.get(), 9, 9), Px(255, 0, 0, 255));
    EXPECT_EQ(Get(out.get(), 11, 11), Px(255, 0, 0, 255));
    EXPECT_EQ(Get(out.get(), 11, 0), 0u);
    EXPECT_EQ(Get(out.get(), 0, 11), 0u);

    // Negative positions and a half-covering upper picture.
    ImagePtr half = Solid(2, 2, Px(255, 255, 255, 128));
    // The same out is passed in again while it holds the previous 12-pixel picture. The new span
    // runs from -5 to 6, hence the width of 11, and pixel (9, 9) of the result is position (4, 4),
    // where both pictures lie.
    ASSERT_TRUE(ComposeDIBs(lower.get(), {-5, -5}, 0, half.get(), {4, 4}, 0, out, pos));
    EXPECT_EQ(pos, (Point{-5, -5}));
    EXPECT_EQ(DibWidth(out.get()), 11);
    // R = CombineAlpha(128, 200) = 228; blue (0 + 255 * 128) / 228 = 143, red
    // (255 * 127 * 200 / 255 + 255 * 128) / 228 = 254.
    EXPECT_EQ(Get(out.get(), 9, 9), Px(143, 143, 254, 228));
    EXPECT_EQ(Get(out.get(), 10, 10), Px(255, 255, 255, 128));

    ImagePtr first = Solid(2, 1, Px(1, 1, 1, 255));
    ImagePtr second = Solid(2, 1, Px(2, 2, 2, 255));
    Set(second.get(), 0, 0, Px(9, 9, 9, 0));
    ASSERT_TRUE(MergeDIBs(first.get(), {0, 0}, second.get(), {1, 0}, out, pos));
    ASSERT_EQ(DibWidth(out.get()), 3);
    EXPECT_EQ(Get(out.get(), 0, 0), Px(1, 1, 1, 255));
    EXPECT_EQ(Get(out.get(), 1, 0), Px(1, 1, 1, 255));  // second is transparent there
    EXPECT_EQ(Get(out.get(), 2, 0), Px(2, 2, 2, 255));
    EXPECT_FALSE(MergeDIBs(nullptr, {0, 0}, nullptr, {0, 0}, out, pos));

    ImagePtr img = Coordinates(4, 4);
    // The result covers both the picture at (2, 2) and the rectangle, so it runs from 0 to 6.
    // Where they overlap the rectangle wins, and elsewhere result (4, 3) is picture pixel (2, 1).
    ASSERT_TRUE(ExtendDIB(img.get(), {2, 2}, {0, 0, 4, 4}, out, pos));
    EXPECT_EQ(pos, (Point{0, 0}));
    ASSERT_EQ(DibWidth(out.get()), 6);
    EXPECT_EQ(Get(out.get(), 3, 3), 0u);                // inside the rectangle: cleared
    EXPECT_EQ(Get(out.get(), 4, 3), Px(2, 1, 7, 255));  // outside it: the Image
    EXPECT_EQ(Get(out.get(), 5, 5), Px(3, 3, 7, 255));
}

TEST(Fills, CheckerboardAlphaAndTests) {
    ImagePtr img = Solid(20, 12, Px(0, 0, 0, 33));
    // The squares are 8 pixels wide and the colours are given as red, green, blue. The alpha of 33
    // must survive the drawing.
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, 0, 0);
    const uint32_t c1 = Px(255, 255, 255, 33), c2 = Px(212, 212, 212, 33);
    EXPECT_EQ(Get(img.get(), 7, 0), c1);
    EXPECT_EQ(Get(img.get(), 8, 0), c2);
    EXPECT_EQ(Get(img.get(), 8, 8), c1);
    EXPECT_EQ(Get(img.get(), 0, 8), c2);
    // The offset is added to the coordinate before dividing by 8: with 4, column 3 is still in the
    // first square and column 4 starts the second. A vertical offset of 5 likewise moves the first
    // change to row 3.
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, 4, 0);
    EXPECT_EQ(Get(img.get(), 3, 0), c1);
    EXPECT_EQ(Get(img.get(), 4, 0), c2);
    DrawCheckerboard(img.get(), 1, 2, 3, 4, 5, 6, 0, 5);
    EXPECT_EQ(Get(img.get(), 0, 2), Px(3, 2, 1, 33));
    EXPECT_EQ(Get(img.get(), 0, 3), Px(6, 5, 4, 33));

    SetAlphaInRect(img.get(), {-5, 10, 2, 40}, 9);  // clipped to the Image
    EXPECT_EQ(Get(img.get(), 1, 11) >> 24, 9u);
    EXPECT_EQ(Get(img.get(), 2, 11) >> 24, 33u);
    EXPECT_EQ(Get(img.get(), 1, 9) >> 24, 33u);

    // Unlike the checkerboard, a fill also sets the alpha to 255.
    FillDIB(img.get(), 10, 20, 30);
    EXPECT_EQ(Get(img.get(), 19, 11), Px(30, 20, 10, 255));

    Set(img.get(), 3, 4, Px(1, 2, 3, 0));
    EXPECT_TRUE(IsOpaqueAt(img.get(), {0, 0}));
    EXPECT_FALSE(IsOpaqueAt(img.get(), {3, 4}));
    // Points outside the picture count as not opaque; column 20 is the first one past the right
    // edge.
    EXPECT_FALSE(IsOpaqueAt(img.get(), {20, 0}));
    EXPECT_FALSE(IsOpaqueAt(img.get(), {-1, 0}));
    EXPECT_FALSE(IsOpaqueAt(nullptr, {0, 0}));
}

}  // namespace
}  // namespace animotra
