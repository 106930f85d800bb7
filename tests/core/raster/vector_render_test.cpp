/*
 * Draws small shapes and pictures into 32-bit images, then reads single pixels back to check
 * colour and coverage. The sizes are chosen so that the expected value of a pixel follows from
 * simple geometry. Gradient colours are checked first as plain numbers, then as a fill; strokes,
 * line caps, image transforms, perspective and shadow blur follow. Bytes are read in blue, green,
 * red, alpha order, so index 2 is red and index 3 is the coverage.
 */
#include "raster/vector_render.h"

#include <gtest/gtest.h>

#include "raster/blur.h"
#include "raster/gradient.h"
#include "raster/transform_image.h"

namespace animotra {
namespace {

TEST(GradientColorAt, ValuesOfEveryKind) {
    const COLORREF a = RGB(0, 0, 0), b = RGB(200, 100, 50);
    const struct {
        int type;
        double x, y;
        COLORREF expect;
    } cases[] = {
        {0, 50, 0, RGB(100, 50, 25)},    // horizontal, t = 0.5
        {1, 0, 10, RGB(40, 20, 10)},     // vertical, t = 0.2
        {2, 100, 50, RGB(160, 80, 40)},  // diagonal, t = 0.8
        {3, 0, 0, RGB(80, 40, 20)},      // other diagonal, t = 0.4
        {4, 25, 10, RGB(80, 40, 20)},    // from the edges, t = 10 / 25
        {4, 50, 25, RGB(200, 100, 50)},  // the middle is the second colour
        {0, 150, 0, RGB(255, 150, 75)},  // t = 1.5: each channel clamped
        {0, -10, 0, RGB(0, 0, 0)},
    };
    // The box is 100 by 50. For type 4 at (25, 10) the nearest edge is 10 away and the middle is
    // 25 away, so t is 0.4 and red is 200 * 0.4 = 80.
    for (const auto& c : cases)
        EXPECT_EQ(GradientColorAt(a, b, 100, 50, c.type, c.x, c.y), c.expect) << c.type;
    // Truncation toward zero in both directions.
    EXPECT_EQ(GetRValue(GradientColorAt(RGB(10, 0, 0), RGB(20, 0, 0), 4, 4, 0, 1, 0)), 12);
    // A quarter of the way from 20 to 10 is 17.5, which becomes 17. Truncating the step of -2.5 by
    // itself would give 18, so the sum is what gets truncated.
    EXPECT_EQ(GetRValue(GradientColorAt(RGB(20, 0, 0), RGB(10, 0, 0), 4, 4, 0, 1, 0)), 17);
    // A box without area gives the first colour rather than dividing by zero.
    for (int type = 0; type < 5; ++type) {
        EXPECT_EQ(GradientColorAt(RGB(1, 2, 3), b, 0, 0, type, 5, 5), RGB(1, 2, 3));
        // One zero side is enough: type 1 could still divide by the height of 10, yet the first
        // colour is expected.
        EXPECT_EQ(GradientColorAt(RGB(1, 2, 3), b, 0, 10, type, 5, 5), RGB(1, 2, 3));
    }
    // Both inputs have their top byte set and the result must have it clear. At x = 2 of width 2,
    // t is 1, so the second colour comes back whole.
    EXPECT_EQ(GradientColorAt(0xFF000000, 0xFF0000FF, 2, 2, 0, 2, 0), RGB(255, 0, 0));
}

// Close supplies the left side, from (x1, y2) back to (x1, y1). The stroke test samples exactly
// that side, so an open path would fail it.
COrvPathBase RectPath(double x1, double y1, double x2, double y2) {
    COrvPathBase p;
    p.MoveTo(x1, y1);
    p.LineTo(x2, y1);
    p.LineTo(x2, y2);
    p.LineTo(x1, y2);
    p.Close();
    return p;
}

TEST(FillShape, GradientFollowsThePathBox) {
    ImagePtr img = CreateSolidDIB(100, 20, 0, 0);
    COrvPathBase p = RectPath(0, 0, 100, 20);
    // The left end shows the second colour listed, red, and the right end the first, blue.
    TEXTFILLMODE fm{RGB(0, 0, 255), RGB(255, 0, 0), 1, 0};  // horizontal, red to blue
    ASSERT_TRUE(FillShape(img.get(), p, COrvTransMatrix(), fm, 1));
    const uint8_t* left = DibPixel32(img.get(), 0, 10);
    const uint8_t* right = DibPixel32(img.get(), 99, 10);
    EXPECT_GT(left[2], 250);
    EXPECT_LT(left[0], 5);
    EXPECT_GT(right[0], 250);
    EXPECT_EQ(left[3], 255);
    const uint8_t* mid = DibPixel32(img.get(), 50, 10);
    EXPECT_NEAR(mid[2], 127, 3);
}

TEST(StrokeShape, WidthIsCentredOnThePath) {
    ImagePtr img = CreateSolidDIB(40, 40, 0, 0);
    COrvPathBase p = RectPath(10, 10, 30, 30);
    TEXTFILLMODE fm{RGB(0, 255, 0), 0, 0, 0};
    // A width of 4 around the left side at x = 10 covers 8 to 12, so pixels 8 and 11 are full
    // while 7 stays empty.
    ASSERT_TRUE(StrokeShape(img.get(), p, COrvTransMatrix(), 4, fm, 0));
    EXPECT_EQ(DibPixel32(img.get(), 8, 20)[3], 255);   // 2 outside
    EXPECT_EQ(DibPixel32(img.get(), 11, 20)[3], 255);  // 2 inside
    EXPECT_EQ(DibPixel32(img.get(), 7, 20)[3], 0);
    EXPECT_EQ(DibPixel32(img.get(), 20, 20)[3], 0);  // hollow middle
    EXPECT_EQ(DibPixel32(img.get(), 9, 20)[1], 255);
}

TEST(DrawLines, CapsFollowTheRoundFlag) {
    for (bool round : {false, true}) {
        ImagePtr img = CreateSolidDIB(40, 20, 0, 0);
        COrvPathBase p;
        p.MoveTo(10, 10);
        p.LineTo(30, 10);
        // Half the width is 4, so a cap on the end at (10, 10) reaches back to x = 6 and covers
        // pixel 7. The centre of pixel (6, 6) is about 4.95 from that end: inside a square cap,
        // outside a round one.
        ASSERT_TRUE(DrawLines(img.get(), p, COrvTransMatrix(), 8, RGB(9, 9, 9), 255, round));
        EXPECT_EQ(DibPixel32(img.get(), 20, 10)[3], 255);
        EXPECT_GT(DibPixel32(img.get(), 7, 10)[3], 200);  // the cap reaches past the end
        // A square cap fills its corner, a round one leaves it.
        EXPECT_EQ(DibPixel32(img.get(), 6, 6)[3] > 128, !round);
    }
}

// The opaque part is 6 by 6, centred on (6, 6), with 3 clear pixels on each side for a filter to
// reach into.
ImagePtr RedSquareWithTransparentBorder() {
    ImagePtr src = CreateSolidDIB(12, 12, RGB(0, 0, 0), 0);
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x) {
            uint8_t* p = DibPixel32(src.get(), x, y);
            p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
        }
    return src;
}

TEST(TransformImage, EveryFilterKeepsColourAtEdges) {
    // A red square on transparent black, enlarged and turned: a filter run on straight alpha
    // would pull black into every edge pixel.
    ImagePtr src = RedSquareWithTransparentBorder();
    for (int f = 0; f < kFilterCount; ++f) {
        ImagePtr dst = CreateSolidDIB(60, 60, 0, 0);
        COrvTransMatrix m;
        // The steps apply in the order written: the source centre moves to the origin, is scaled
        // and turned there, then lands on the middle of the target. Invert comes last because
        // TransformImage is given the way from target to source.
        m.Translate(-6, -6).Scale(4, 4).Rotate(0.3).Translate(30, 30).Invert();
        COrvPathBase clip = RectPath(0, 0, 60, 60);
        ASSERT_TRUE(TransformImage(dst.get(), src.get(), m, clip, COrvTransMatrix(), f, 1)) << f;
        int covered = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const uint8_t* p = DibPixel32(dst.get(), x, y);
                // At very low alpha the 8-bit colour is too coarse to judge, so such pixels are
                // neither checked nor counted.
                if (p[3] < 16) continue;
                ++covered;
                ASSERT_GT(p[2], 200) << "filter " << f << " at " << x << "," << y;
                ASSERT_LT(p[1], 40) << "filter " << f;
            }
        // Scaled by 4 the red square covers 24 * 24 = 576 pixels; 400 leaves room for differences
        // between filters at the edges.
        EXPECT_GT(covered, 400) << f;
        // The general filters' weight tables may round the sum one step short.
        EXPECT_GE(DibPixel32(dst.get(), 30, 30)[3], 253) << f;
        EXPECT_EQ(DibPixel32(dst.get(), 0, 0)[3], 0) << f;
    }
}

TEST(TransformImage, IdentityWithInterpolatingFiltersGivesTheSource) {
    ImagePtr src = CreateSolidDIB(8, 8, 0, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = DibPixel32(src.get(), x, y);
            // Each colour channel varies in its own way, so a shift, a flip or swapped channels
            // would show. Alpha stays 255, so weighting colour by alpha loses nothing and exact
            // equality can be asked for.
            p[0] = uint8_t(x * 30), p[1] = uint8_t(y * 30), p[2] = uint8_t((x ^ y) * 20);
        }
    for (int f : {kFilterSimple, kFilterBilinear}) {
        ImagePtr dst = CreateSolidDIB(8, 8, 0, 0);
        COrvPathBase clip = RectPath(0, 0, 8, 8);
        ASSERT_TRUE(
            TransformImage(dst.get(), src.get(), COrvTransMatrix(), clip, COrvTransMatrix(), f, 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(DibPixel32(dst.get(), x, y)[c], DibPixel32(src.get(), x, y)[c]) << f;
    }
}

TEST(BulidPerspective, CornersLandOnTheQuadAndDegenerateQuadsAreRefused) {
    ImagePtr src = CreateSolidDIB(10, 10, RGB(0, 0, 255), 255);
    ImagePtr dst = CreateSolidDIB(100, 60, 0, 0);
    // Corners go top left, top right, bottom right, bottom left. The left side runs from (30, 10)
    // to (10, 50), so at y = 12 it is at x = 29 and the pixel at x = 25 lies outside.
    const double quad[8] = {30, 10, 70, 10, 90, 50, 10, 50};
    ASSERT_TRUE(BulidPerspective(dst.get(), src.get(), quad));
    EXPECT_EQ(DibPixel32(dst.get(), 50, 30)[3], 255);
    EXPECT_GT(DibPixel32(dst.get(), 33, 13)[3], 200);  // a little inside each corner
    EXPECT_GT(DibPixel32(dst.get(), 67, 13)[3], 200);
    EXPECT_GT(DibPixel32(dst.get(), 84, 46)[3], 200);
    EXPECT_GT(DibPixel32(dst.get(), 16, 46)[3], 200);
    EXPECT_EQ(DibPixel32(dst.get(), 25, 12)[3], 0);  // outside the slanted side
    EXPECT_EQ(DibPixel32(dst.get(), 50, 5)[3], 0);
    EXPECT_EQ(DibPixel32(dst.get(), 50, 30)[0], 255);

    // The three refused shapes: all corners on one line, two sides crossing at (30, 30), and a
    // coordinate that is not a number. A refusal must also leave the target undrawn.
    const double flat[8] = {10, 10, 50, 10, 60, 10, 0, 10};
    const double crossed[8] = {10, 10, 50, 50, 50, 10, 10, 50};
    const double nan[8] = {10, 10, 50, 10, 50, NAN, 10, 50};
    for (const double* q : {flat, crossed, nan}) {
        ImagePtr d = CreateSolidDIB(60, 60, 0, 0);
        EXPECT_FALSE(BulidPerspective(d.get(), src.get(), q));
        EXPECT_EQ(DibPixel32(d.get(), 30, 10)[3], 0);
    }
}

TEST(BlurShadowDIB, SpreadsAlphaKeepingItsTotalAndColour) {
    ImagePtr img = CreateSolidDIB(40, 40, RGB(50, 60, 70), 0);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x) DibPixel32(img.get(), x, y)[3] = 255;
    auto total = [&] {
        long t = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) t += DibPixel32(img.get(), x, y)[3];
        return t;
    };
    // 100 opaque pixels make 25500, so the 3 percent allowed after the blur is 765. The 15 clear
    // pixels around the square leave room for the spread, so little alpha is lost over the image
    // border.
    const long before = total();
    ASSERT_TRUE(BlurShadowDIB(img.get(), 0));
    EXPECT_EQ(total(), before);
    ASSERT_TRUE(BlurShadowDIB(img.get(), 5));
    EXPECT_NEAR(double(total()), double(before), before * 0.03);
    EXPECT_GT(DibPixel32(img.get(), 12, 20)[3], 0);    // spread out
    EXPECT_LT(DibPixel32(img.get(), 15, 15)[3], 255);  // corners softened
    EXPECT_EQ(DibPixel32(img.get(), 2, 2)[3], 0);      // but only about the radius
    // No darkening toward the transparent side (only rounding at low alpha).
    const uint8_t* edge = DibPixel32(img.get(), 13, 20);
    // The channels are read red, green, blue here, hence 50, 60, 70 against falling indexes.
    EXPECT_NEAR(edge[2], 50, 6);
    EXPECT_NEAR(edge[1], 60, 6);
    EXPECT_NEAR(edge[0], 70, 6);
    EXPECT_FALSE(BlurShadowDIB(nullptr, 3));
}

}  // namespace
}  // namespace animotra
