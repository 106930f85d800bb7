/*
 * Runs the pixel processes on small pictures built in memory and compares the resulting bytes with
 * values worked out by hand. A picture comes from FromPixels or Varied and is changed in place,
 * either as a whole through RunWhole or in part through a COrvObjSelection. At then reads single
 * pixels back, or SameBytes compares the whole block with an untouched copy. Single-pixel
 * adjustments are checked exactly, while most filter results may be a level or so off because of
 * rounding.
 */
#include "raster/pixel_process.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "raster/obj_image.h"
#include "raster/selection.h"

namespace animotra {
namespace {

using Px = std::array<int, 4>;  // B, G, R, A

// px is row by row from the top and must hold at least w * h entries, since nothing checks its
// length. Components outside 0..255 would wrap in the cast to a byte.
ImagePtr FromPixels(int w, int h, const std::vector<Px>& px) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i)
                DibPixel32(img.get(), x, y)[i] = uint8_t(px[size_t(y) * w + x][i]);
    return img;
}

Px At(const Image* img, int x, int y) {
    const uint8_t* p = DibPixel32(img, x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A small picture with varied colours and alpha.
ImagePtr Varied(int w = 6, int h = 5) {
    // Nothing here is random, so two calls with the same size give identical pictures: one can be
    // changed while the other serves as the reference.
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = DibPixel32(img.get(), x, y);
            p[0] = uint8_t(x * 40 + 3), p[1] = uint8_t(y * 50 + 7),
            p[2] = uint8_t((x * y * 37) % 256);
            p[3] = uint8_t(255 - (x + y) * 20);
        }
    return img;
}

// The sizes are compared first so that memcmp cannot read past the end of the smaller block.
bool SameBytes(const Image* a, const Image* b) {
    return DibBlockSize(a) == DibBlockSize(b) && std::memcmp(a, b, DibBlockSize(a)) == 0;
}

// Returns 0 both when the image cannot be attached and when the process reports failure. The image
// is only borrowed: Detach lets go of it before wrap is destroyed, because the caller's ImagePtr
// remains the owner.
int RunWhole(COrvPixelProcess& p, Image* img) {
    COrvObjImage wrap;
    if (!wrap.Attach(img)) return 0;
    int r = wrap.SinglePixelProcessProc(&p, nullptr);
    wrap.Detach();
    return r;
}

// Each process gets the setting at which it has no effect, or an empty channel mask. It must still
// report success, and the match is byte for byte, so even a one-level rounding error in a colour
// conversion fails.
TEST(PixelProcess, NeutralParametersChangeNothing) {
    std::vector<std::pair<const char*, std::function<std::unique_ptr<COrvPixelProcess>()>>> cases =
        {
            {"brightness 100",
             [] { return std::make_unique<COrvPixelBrightness>(100, CHANNEL_RGB); }},
            {"brightness no channel", [] { return std::make_unique<COrvPixelBrightness>(180, 0); }},
            {"contrast 100", [] { return std::make_unique<COrvPixelContrast>(100, CHANNEL_RGB); }},
            {"hue/saturation 100/100",
             [] { return std::make_unique<COrvPixelHueSaturation>(100, 100); }},
            {"rgb 0/0/0", [] { return std::make_unique<COrvPixelAdjustRGB>(0, 0, 0); }},
            {"invert no channel", [] { return std::make_unique<COrvPixelInvert>(0); }},
            {"transparency 0", [] { return std::make_unique<COrvPixelTransparency>(0); }},
            {"gauss sigma 0", [] { return std::make_unique<COrvPixelBlurGaussIIR>(0, 0); }},
        };
    for (auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        ImagePtr src = Varied(), img = Varied();
        auto p = make();
        ASSERT_TRUE(RunWhole(*p, img.get()));
        EXPECT_TRUE(SameBytes(src.get(), img.get()));
    }
}

TEST(PixelProcess, EachAdjustmentChangesWhatItShould) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<COrvPixelProcess>()> make;
        // Both are in B, G, R, A order, while COrvPixelAdjustRGB takes red first: (10, -20, 255)
        // turns three channels of 100 into blue 255 (clamped from 355), green 80 and red 110.
        Px in, out;
    };
    // Brightness 150 adds half of 255, rounded to 128: 50 becomes 178 and 200 is clamped to 255.
    // Contrast scales the distance from 128, so at 200 the value 100 becomes 128 - 2 * 28 = 72.
    // Saturation 0 gives the midpoint of the largest and smallest channel, (50 + 200) / 2 = 125,
    // and not a luma. Hue 100 is no change, and 0 and 200 are half a turn either way, so red
    // becomes cyan and green becomes magenta.
    const Case cases[] = {
        {"brightness up",
         [] { return std::make_unique<COrvPixelBrightness>(150, CHANNEL_RGB); },
         {200, 50, 100, 77},
         {255, 178, 228, 77}},
        {"brightness red only",
         [] { return std::make_unique<COrvPixelBrightness>(150, CHANNEL_RED); },
         {200, 50, 100, 77},
         {200, 50, 228, 77}},
        {"brightness 0",
         [] { return std::make_unique<COrvPixelBrightness>(0, CHANNEL_RGB); },
         {200, 50, 255, 255},
         {0, 0, 0, 255}},
        {"contrast 200",
         [] { return std::make_unique<COrvPixelContrast>(200, CHANNEL_RGB); },
         {200, 128, 100, 9},
         {255, 128, 72, 9}},
        {"contrast 0",
         [] { return std::make_unique<COrvPixelContrast>(0, CHANNEL_RGB); },
         {200, 1, 100, 9},
         {128, 128, 128, 9}},
        {"contrast green only",
         [] { return std::make_unique<COrvPixelContrast>(50, CHANNEL_GREEN); },
         {200, 200, 200, 9},
         {200, 164, 200, 9}},
        {"saturation 0",
         [] { return std::make_unique<COrvPixelHueSaturation>(100, 0); },
         {50, 100, 200, 99},
         {125, 125, 125, 99}},
        {"hue half turn",
         [] { return std::make_unique<COrvPixelHueSaturation>(200, 100); },
         {0, 0, 255, 99},
         {255, 255, 0, 99}},
        {"hue back half turn",
         [] { return std::make_unique<COrvPixelHueSaturation>(0, 100); },
         {0, 255, 0, 99},
         {255, 0, 255, 99}},
        {"hue leaves grey",
         [] { return std::make_unique<COrvPixelHueSaturation>(150, 180); },
         {90, 90, 90, 99},
         {90, 90, 90, 99}},
        {"rgb",
         [] { return std::make_unique<COrvPixelAdjustRGB>(10, -20, 255); },
         {100, 100, 100, 5},
         {255, 80, 110, 5}},
        {"invert red and blue",
         [] { return std::make_unique<COrvPixelInvert>(CHANNEL_RED | CHANNEL_BLUE); },
         {30, 20, 10, 5},
         {225, 20, 245, 5}},
        {"grayscale",
         [] { return std::make_unique<COrvPixelGrayscale>(); },
         {0, 0, 255, 40},
         {77, 77, 77, 40}},
        {"transparency 255",
         [] { return std::make_unique<COrvPixelTransparency>(255); },
         {1, 2, 3, 200},
         {1, 2, 3, 0}},
        {"transparency 128",
         [] { return std::make_unique<COrvPixelTransparency>(128); },
         {1, 2, 3, 200},
         {1, 2, 3, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr img = FromPixels(1, 1, {c.in});
        auto p = c.make();
        ASSERT_TRUE(RunWhole(*p, img.get()));
        // Alpha is compared too. Transparency scales it instead of subtracting: at 128 the pixel
        // keeps 127 / 255 of its alpha, so 200 becomes 99.6, rounded to 100.
        EXPECT_EQ(At(img.get(), 0, 0), c.out);
    }
}

TEST(PixelProcess, MirrorsMoveWholePixels) {
    // Alpha differs from pixel to pixel as well, so a mirror that swapped only the colour bytes
    // would fail.
    const Px a{1, 2, 3, 10}, b{4, 5, 6, 20}, c{7, 8, 9, 30};
    ImagePtr row = FromPixels(3, 1, {a, b, c});
    COrvPixelMirror mirror;
    ASSERT_TRUE(RunWhole(mirror, row.get()));
    EXPECT_EQ(At(row.get(), 0, 0), c);
    EXPECT_EQ(At(row.get(), 2, 0), a);
    ImagePtr col = FromPixels(1, 3, {a, b, c});
    COrvPixelFlip flip;
    ASSERT_TRUE(RunWhole(flip, col.get()));
    EXPECT_EQ(At(col.get(), 0, 0), c);
    EXPECT_EQ(At(col.get(), 0, 1), b);
    EXPECT_EQ(At(col.get(), 0, 2), a);
}

TEST(PixelProcess, FiltersOnSmallFixtures) {
    // Opaque grey keeps alpha weighting and channel order out of the arithmetic.
    auto grey = [](int v) { return Px{v, v, v, 255}; };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<COrvPixelProcess>()> make;
        int w, h;
        std::vector<Px> in;
        Point at;
        Px out;
    };
    // A single white pixel at (2, 2) of a 5 x 5 picture makes a blur show its own kernel. For 3x3
    // the centre gets 4 / 16 of 255, about 64, a side 2 / 16 and a corner 1 / 16; for 5x5 the
    // centre gets 36 / 256 and the corner 1 / 256.
    std::vector<Px> impulse(25, grey(0));
    impulse[12] = grey(255);
    // The box repeats the edge pixel: (0 + 0 + 90) / 3 = 30 on the left, (90 + 180 + 180) / 3 =
    // 150 on the right. In the one-row sharpen cases the row also stands in for the ones above and
    // below it, hence the threes in the sum. Strength 2 applies the -30 in full and gives 70,
    // while 20 applies a tenth of it and gives 97.
    const Case cases[] = {
        {"box radius 1, left edge repeats",
         [] { return std::make_unique<COrvPixelBlurBox>(1, true); },
         3,
         1,
         {grey(0), grey(90), grey(180)},
         {0, 0},
         grey(30)},
        {"box radius 1, right edge",
         [] { return std::make_unique<COrvPixelBlurBox>(1, true); },
         3,
         1,
         {grey(0), grey(90), grey(180)},
         {2, 0},
         grey(150)},
        {"gauss 3x3 centre",
         [] { return std::make_unique<COrvPixelGaussianBlur3x3>(); },
         5,
         5,
         impulse,
         {2, 2},
         grey(64)},
        {"gauss 3x3 side",
         [] { return std::make_unique<COrvPixelGaussianBlur3x3>(); },
         5,
         5,
         impulse,
         {2, 1},
         grey(32)},
        {"gauss 3x3 corner",
         [] { return std::make_unique<COrvPixelGaussianBlur3x3>(); },
         5,
         5,
         impulse,
         {1, 1},
         grey(16)},
        {"gauss 5x5 centre",
         [] { return std::make_unique<COrvPixelGaussianBlur5x5>(); },
         5,
         5,
         impulse,
         {2, 2},
         grey(36)},
        {"gauss 5x5 corner",
         [] { return std::make_unique<COrvPixelGaussianBlur5x5>(); },
         5,
         5,
         impulse,
         {0, 0},
         grey(1)},
        // 8 x 100 - (3 x 100 + 3 x 110 + 2 x 100) = -30, times 2 / strength.
        {"sharp 20",
         [] { return std::make_unique<COrvPixelSharp>(20); },
         4,
         1,
         {grey(100), grey(100), grey(110), grey(110)},
         {1, 0},
         grey(97)},
        {"sharp 2 is stronger",
         [] { return std::make_unique<COrvPixelSharp>(2); },
         4,
         1,
         {grey(100), grey(100), grey(110), grey(110)},
         {1, 0},
         grey(70)},
        {"sharp 2 other side",
         [] { return std::make_unique<COrvPixelSharp>(2); },
         4,
         1,
         {grey(100), grey(100), grey(110), grey(110)},
         {2, 0},
         grey(140)},
        {"emboss flat",
         [] { return std::make_unique<COrvPixelEmboss>(2); },
         3,
         3,
         std::vector<Px>(9, grey(200)),
         {1, 1},
         grey(128)},
        // Luma 100 at (2, 2), 0 at (0, 0): 128 + 3 x 100 / 2.
        {"emboss slope",
         [] { return std::make_unique<COrvPixelEmboss>(3); },
         3,
         3,
         {grey(0), grey(0), grey(0), grey(0), grey(0), grey(0), grey(0), grey(0), grey(100)},
         {1, 1},
         grey(255)},
        {"emboss slope, level 1",
         [] { return std::make_unique<COrvPixelEmboss>(1); },
         3,
         3,
         {grey(0), grey(0), grey(0), grey(0), grey(0), grey(0), grey(0), grey(0), grey(100)},
         {1, 1},
         grey(178)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr img = FromPixels(c.w, c.h, c.in);
        auto p = c.make();
        ASSERT_TRUE(RunWhole(*p, img.get()));
        Px got = At(img.get(), c.at.x, c.at.y);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.out[i], 1) << "byte " << i;
    }
}

// The visible pixels share one colour, so an alpha-weighted average of them is that colour again.
// If the hidden white leaked in, its neighbours would turn out far too bright.
TEST(PixelProcess, FiltersUsePremultipliedColourAndKeepAlpha) {
    // A bright, fully transparent pixel beside dark opaque ones: its colour must not show.
    const Px dark{10, 20, 30, 255}, hidden{255, 255, 255, 0}, half{10, 20, 30, 128};
    std::vector<std::pair<const char*, std::function<std::unique_ptr<COrvPixelProcess>()>>> cases =
        {
            {"box", [] { return std::make_unique<COrvPixelBlurBox>(2, true); }},
            {"iir", [] { return std::make_unique<COrvPixelBlurGaussIIR>(2, 2); }},
            {"3x3", [] { return std::make_unique<COrvPixelGaussianBlur3x3>(); }},
            {"5x5", [] { return std::make_unique<COrvPixelGaussianBlur5x5>(); }},
            {"sharp", [] { return std::make_unique<COrvPixelSharp>(4); }},
        };
    for (auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        ImagePtr img = FromPixels(4, 1, {dark, hidden, half, dark});
        auto p = make();
        ASSERT_TRUE(RunWhole(*p, img.get()));
        for (int x = 0; x < 4; ++x) {
            Px got = At(img.get(), x, 0);
            EXPECT_EQ(got[3], x == 1 ? 0 : (x == 2 ? 128 : 255));
            // With alpha 0 the pixel shows no colour, so its colour bytes are left unchecked.
            if (x == 1) continue;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], dark[i], 1) << x << " " << i;
        }
    }
    // Without alpha weighting the box blur averages straight colour, hidden pixels included.
    ImagePtr img = FromPixels(3, 1, {dark, hidden, dark});
    COrvPixelBlurBox straight(1, false);
    ASSERT_TRUE(RunWhole(straight, img.get()));
    // The left edge pixel counts twice and the hidden 255 counts in full: 275 / 3 gives 91, where
    // alpha weighting would give 10.
    EXPECT_NEAR(At(img.get(), 0, 0)[0], (10 + 10 + 255) / 3, 1);
}

TEST(PixelProcess, RecursiveGaussianHasAGaussianProfile) {
    // A vertical line blurred across: the profile should be 255 / (sqrt(2 pi) sigma) *
    // exp(-d^2 / (2 sigma^2)), which a box blur (flat top, straight sides) does not match.
    const int w = 61, h = 9, cx = 30;
    // The line is 30 pixels, or 7.5 sigma, from either side, so the tails have died out before the
    // borders can matter.
    const double sigma = 4;
    std::vector<Px> px(size_t(w) * h, Px{0, 0, 0, 255});
    for (int y = 0; y < h; ++y) px[size_t(y) * w + cx] = Px{255, 255, 255, 255};
    ImagePtr img = FromPixels(w, h, px);
    COrvPixelBlurGaussIIR blur(sigma, sigma);
    ASSERT_TRUE(RunWhole(blur, img.get()));
    double peak = 255 / (std::sqrt(2 * M_PI) * sigma);
    double sum = 0;
    for (int x = 0; x < w; ++x) {
        int v = At(img.get(), x, 4)[0];
        sum += v;
        double d = x - cx;
        EXPECT_NEAR(v, peak * std::exp(-d * d / (2 * sigma * sigma)), 1.5) << "d " << d;
        // A recursive blur runs along the row in one direction and then back; a mismatch between
        // the two passes would lean the profile to one side.
        EXPECT_EQ(v, At(img.get(), 2 * cx - x, 4)[0]) << "symmetric at d " << d;
        EXPECT_EQ(v, At(img.get(), x, 0)[0]) << "same on every row";
    }
    // The blur only spreads the 255; rounding each of the 61 pixels can still shift the sum by
    // several levels.
    EXPECT_NEAR(sum, 255, 8);
}

TEST(PixelProcess, SelectionLimitsWritesButFiltersReadOutside) {
    ImagePtr src = Varied(), img = Varied();
    COrvObjSelection sel;
    ASSERT_TRUE(sel.CreateRectanleSelection(2, 2, 4, 4));  // canvas pixels
    COrvPixelInvert inv(CHANNEL_RGB);
    // The image's top-left pixel sits at canvas (1, 1), so the selected canvas pixels 2 and 3 are
    // image pixels 1 and 2. The rectangle's right and bottom limits are exclusive.
    ASSERT_TRUE(sel.SinglePixelProcessProc(&inv, img.get(), {1, 1}));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            Px a = At(src.get(), x, y), b = At(img.get(), x, y);
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(b[0], inside ? 255 - a[0] : a[0]) << x << "," << y;
            EXPECT_EQ(b[3], a[3]);
        }

    // The box blur of the leftmost pixel alone still averages its unselected neighbour.
    ImagePtr row = FromPixels(3, 1, {{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}});
    ASSERT_TRUE(sel.CreateRectanleSelection(0, 0, 1, 1));
    COrvPixelBlurBox box(1, true);
    ASSERT_TRUE(sel.SinglePixelProcessProc(&box, row.get(), {0, 0}));
    EXPECT_EQ(At(row.get(), 0, 0)[0], 30);
    EXPECT_EQ(At(row.get(), 1, 0)[0], 90);
    EXPECT_EQ(At(row.get(), 2, 0)[0], 180);

    // A selection that misses the image changes nothing and is no failure; no region is one.
    ImagePtr copy = Varied();
    // The new region replaces the previous one; otherwise pixel (0, 0) would still be inverted.
    ASSERT_TRUE(sel.CreateRectanleSelection(50, 50, 60, 60));
    EXPECT_TRUE(sel.SinglePixelProcessProc(&inv, copy.get(), {0, 0}));
    EXPECT_TRUE(SameBytes(copy.get(), src.get()));
    EXPECT_FALSE(COrvObjSelection().SinglePixelProcessProc(&inv, copy.get(), {0, 0}));
}

TEST(PixelProcess, PartialLevelsScaleTheEffect) {
    // A sliver a third of a pixel wide gives the first pixel a partial level.
    const PointD pts[] = {{0, 0}, {1.0 / 3, 0}, {1.0 / 3, 1}, {0, 1}};
    COrvObjSelection sel;
    ASSERT_TRUE(sel.CreatePolygonSelection(pts, 4));
    // A third of full coverage is about 255 / 3 = 85. The checks below use the level actually
    // stored, so its tolerance does not add to theirs.
    int level = sel.GetPosLevel(0, 0);
    ASSERT_NEAR(level, 85, 2);
    ImagePtr img = FromPixels(1, 1, {{0, 60, 200, 240}});
    COrvPixelInvert inv(CHANNEL_RGB);
    ASSERT_TRUE(sel.SinglePixelProcessProc(&inv, img.get(), {0, 0}));
    Px got = At(img.get(), 0, 0);
    // Each channel moves from its old value towards the inverted one by level / 255: at level 85,
    // 0 becomes 85, 60 becomes 105 and 200 becomes about 152.
    EXPECT_NEAR(got[0], 255 * level / 255.0, 1);
    EXPECT_NEAR(got[1], 60 + (195 - 60) * level / 255.0, 1);
    EXPECT_NEAR(got[2], 200 + (55 - 200) * level / 255.0, 1);
    EXPECT_EQ(got[3], 240);
    // Erasing through the same level lowers alpha by that share only.
    COrvPixelTransparency erase(255);
    ASSERT_TRUE(sel.SinglePixelProcessProc(&erase, img.get(), {0, 0}));
    // The inversion left alpha at 240, so at level 85 erasing removes a third and leaves 160.
    EXPECT_NEAR(At(img.get(), 0, 0)[3], 240 - 240 * level / 255.0, 1);
}

TEST(PixelProcess, OnlyThirtyTwoBitImagesAreProcessed) {
    ImagePtr grey = DibCreate(4, 4, 8, 0);
    ImagePtr before = DibCopy(grey.get());
    COrvPixelInvert inv(CHANNEL_RGB);
    // RunWhole gives 0 whether the wrapper or the process refuses the image. The selection is a
    // separate way in, so it is checked as well.
    EXPECT_FALSE(RunWhole(inv, grey.get()));
    COrvObjSelection sel;
    ASSERT_TRUE(sel.CreateRectanleSelection(0, 0, 4, 4));
    EXPECT_FALSE(sel.SinglePixelProcessProc(&inv, grey.get(), {0, 0}));
    EXPECT_TRUE(SameBytes(grey.get(), before.get()));
}

TEST(ObjImage, AttachDetachAndTopDownRows) {
    // Only the blue byte differs, numbered 1 to 4 from the top left, so that byte alone tells
    // which pixel GetBits(x, y) found.
    ImagePtr img = FromPixels(2, 2, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}});
    COrvObjImage wrap;
    ASSERT_TRUE(wrap.Attach(img.get()));
    EXPECT_EQ(wrap.GetWidth(), 2);
    EXPECT_EQ(wrap.GetBits(0, 0)[0], 1);  // the first row from the top
    EXPECT_EQ(wrap.GetBits(1, 1)[0], 4);
    // Detach hands back the same pointer and leaves the image to its ImagePtr, which RunWhole
    // depends on.
    EXPECT_EQ(wrap.Detach(), img.get());
    EXPECT_FALSE(wrap.IsAttached());
    EXPECT_EQ(DibPixel32(img.get(), 0, 0)[0], 1);  // still alive and untouched
}

}  // namespace
}  // namespace animotra
