/*
 * Tests the text shape from measuring to the saved record, drawing through a fake font of solid
 * boxes so single pixels can be checked. Rendering measures the runs, stores the extent, limits
 * the horizontal scale, draws on a slightly larger canvas and trims it, leaving the trimmed
 * amounts in the margins. Later steps depend on that stored state: the size comes from it, and
 * drawing alternate characters needs an extent from an earlier render. The record tests patch
 * saved bytes at fixed offsets and check that a failed load changes nothing.
 */
#include "model/text_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../text/fake_font.h"
#include "base/settings.h"

namespace animotra {
namespace {

using testing::FakeFontEngine;

// 300 twips in the fake font: a 20 pixel em, 10 pixel boxes, ascent 15, descent 5.
CTextRun R(std::u16string_view text, int32_t size = 300, bool lineEnd = false) {
    CTextRun r;
    r.m_strFace = "Fake";
    r.m_nSize = size;
    r.SetText(text);
    r.m_bLineEnd = lineEnd;
    return r;
}

// Ties a shape to its own fake engine. The engine is declared first, so it outlives the shape that
// holds its address; a copy of this struct would still point at the original's engine. Blue fill
// and red stroke differ in channel, so a pixel shows which of them drew it.
struct Shape {
    FakeFontEngine engine;
    CTextShape shape;
    explicit Shape(CTextRunArray runs) {
        shape.SetFontEngine(&engine);
        shape.SetRuns(runs);
        shape.m_FillMode.crFill = RGB(0, 0, 255);
        shape.m_FillMode.crStroke = RGB(255, 0, 0);
    }
};

// Coordinates are those of the trimmed picture and not of the canvas, so (0, 0) is the first
// corner left after trimming.
uint8_t Alpha(const Image* img, int x, int y) {
    return DibPixel32(img, x, y)[3];
}

// Returns the saved bytes and checks that the count Save reports equals what reached the sink.
std::vector<uint8_t> Saved(const CTextShape& s) {
    MemorySink sink;
    LEWriter w(sink);
    uint64_t n = s.Save(w);
    EXPECT_TRUE(w.Ok());
    EXPECT_EQ(n, sink.Data().size());
    return sink.Data();
}

TEST(TextShape, ANewShapeHoldsTheDefaults) {
    CTextShape s;
    EXPECT_EQ(s.m_dScaleX, 1.0);
    EXPECT_EQ(s.GetAngle(), 0.0);
    EXPECT_TRUE(s.m_bFilled);
    EXPECT_EQ(s.m_dLineWidth, 0.0);
    // The starting colours come from the application settings, so the test compares with those and
    // not with fixed values.
    EXPECT_EQ(s.m_FillMode.crStroke, COLORREF(AppSettings().PaintForeColor));
    EXPECT_EQ(s.m_FillMode.crFill, COLORREF(AppSettings().PaintBackgndColor));
    EXPECT_EQ(s.m_nAlignment, 0);
    EXPECT_EQ(s.m_dOutlineThickness, 3.0);
    EXPECT_FALSE(s.m_bOutlineOn);
    EXPECT_TRUE(s.m_bMeasure);
    EXPECT_TRUE(s.m_Runs.empty());
}

TEST(TextShape, NothingToShowRendersNullWithAnEmptyExtent) {
    struct Case {
        const char* what;
        CTextRunArray runs;
    } cases[] = {
        {"no runs", {}},
        {"one empty run", {R(u"")}},
        {"several empty runs", {R(u""), R(u"", 300, true), R(u"")}},
        {"spacing on empty runs",
         {[] {
              auto r = R(u"");
              r.m_nSpacing = 9;
              return r;
          }(),
          R(u"")}},
    };
    for (Case& c : cases) {
        Shape s(c.runs);
        // The extent and scale start from other values, so the checks show that Render resets the
        // extent even when it returns null.
        s.shape.m_dExtentWidth = 50;
        s.shape.m_dScaleX = 3;
        EXPECT_FALSE(s.shape.Render()) << c.what;
        EXPECT_EQ(s.shape.m_dExtentWidth, 0.0) << c.what;
        // The scale's limits are quotients of the extent. With an extent of 0 they would be
        // infinite or not a number, and the scale must not take that over.
        EXPECT_TRUE(std::isfinite(s.shape.m_dScaleX)) << c.what;
        EXPECT_GT(s.shape.m_dScaleX, 0) << c.what;
    }
}

TEST(TextShape, MeasuringClampsTheScaleToOnePixelAndTwoThousandOrTheExtent) {
    struct Case {
        int chars;
        double scale, want;
    } cases[] = {
        {10, 50, 20}, {10, 0.001, 0.01}, {10, 1.5, 1.5}, {300, 2, 1}, {300, 1e-6, 1.0 / 3000},
    };
    // Ten characters are 100 pixels, so the scale may go from 1 / 100 to 2000 / 100 = 20. Three
    // hundred are 3000 pixels, already past 2000, so the upper limit becomes 1 and the lower 1 /
    // 3000.
    for (const Case& c : cases) {
        Shape s({R(std::u16string(size_t(c.chars), u'x'))});
        s.shape.m_dScaleX = c.scale;
        s.shape.Render();
        EXPECT_EQ(s.shape.m_dExtentWidth, c.chars * 10.0);
        EXPECT_DOUBLE_EQ(s.shape.m_dScaleX, c.want) << c.chars << " " << c.scale;
    }
}

TEST(TextShape, TheCanvasIsTenPixelsWiderAndTheTrimRecordsItsMargins) {
    Shape s({R(u"0123456789")});
    ImagePtr img = s.shape.Render();
    ASSERT_TRUE(img);
    EXPECT_EQ(s.shape.m_dExtentWidth, 100.0);
    EXPECT_EQ(s.shape.m_dExtentHeight, 20.0);
    // A 110 x 20 canvas with the boxes centred: 5 spare columns each side, the descent below.
    EXPECT_EQ(DibWidth(img.get()), 100);
    EXPECT_EQ(DibHeight(img.get()), 15);
    // The margins run left, top, right, bottom. Together with the picture they give the canvas
    // again: 5 + 100 + 5 = 110 and 0 + 15 + 5 = 20.
    EXPECT_EQ(s.shape.m_nMargins[0], 5);
    EXPECT_EQ(s.shape.m_nMargins[1], 0);
    EXPECT_EQ(s.shape.m_nMargins[2], 5);
    EXPECT_EQ(s.shape.m_nMargins[3], 5);
    const uint8_t* px = DibPixel32(img.get(), 50, 7);
    EXPECT_EQ(px[0], 255);  // blue fill: B,G,R,A
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
    // The size is the extent before trimming, so it keeps the descent that the picture lost.
    EXPECT_EQ(s.shape.GetSize(), (DSize{100, 20}));
}

TEST(TextShape, TheMatrixScalesAboutTheCentreAndTurnsByMinusTheAngle) {
    // The 110 x 20 canvas doubles to 220 x 40 and turns to 40 x 220. Trimming the doubled descent
    // of 10 and the doubled spare columns of 10 at each end leaves 30 x 200.
    Shape s({R(u"0123456789")});
    s.shape.m_dScaleX = 2;
    s.shape.m_dScaleY = 2;
    s.shape.SetAngle(90);
    ImagePtr img = s.shape.Render();
    ASSERT_TRUE(img);
    // Turned a quarter counter-clockwise on screen: the text reads upwards, its foot (the
    // descent) on the right, the 10 spare columns become rows at top and bottom.
    EXPECT_EQ(DibWidth(img.get()), 30);
    EXPECT_EQ(DibHeight(img.get()), 200);
    EXPECT_EQ(s.shape.m_nMargins[0], 0);
    EXPECT_EQ(s.shape.m_nMargins[1], 10);
    EXPECT_EQ(s.shape.m_nMargins[2], 10);
    EXPECT_EQ(s.shape.m_nMargins[3], 10);
    // The size follows the scale but not the angle: 100 x 20 doubled, still in the text's own
    // direction.
    EXPECT_EQ(s.shape.GetSize(), (DSize{200, 40}));
}

TEST(TextShape, StoredExtentIsFlooredForTheLayoutWhenNotMeasuring) {
    Shape s({R(u"0123456789", 300, true), R(u"012345", 300, true)});
    s.shape.m_nAlignment = kAlignRight;
    // The first render stores the extent, including the height of both lines. With measuring
    // turned off the second one uses what is stored, so its height has to be there already.
    ASSERT_TRUE(s.shape.Render());
    s.shape.m_bMeasure = false;
    s.shape.m_dExtentWidth = 120.9;  // laid out as 120: the short line starts at 60
    ImagePtr img = s.shape.Render();
    ASSERT_TRUE(img);
    EXPECT_EQ(s.shape.m_dExtentWidth, 120.9);
    // Canvas 131 wide, text origin at 65.5 - 60.45 = 5.05. Laid out 120 wide, the long line
    // starts at 20, so its first column (25) is 95% covered; unfloored it would start at 20.9
    // and cover that column by only 5%.
    EXPECT_EQ(s.shape.m_nMargins[0], 25);
    // The right edge lies at 5.05 + 120 = 125.05, so the text touches columns 25 to 125, which
    // makes 101.
    EXPECT_EQ(DibWidth(img.get()), 101);
    EXPECT_GT(Alpha(img.get(), 0, 7), 200);
}

TEST(TextShape, OutlinedRunsAreStrokedInTheStrokeColour) {
    CTextRun r = R(u"0123456789");
    r.m_bOutline = true;
    Shape s({r});
    ImagePtr img = s.shape.Render();
    ASSERT_TRUE(img);
    // The inside of a box stays empty; its edge is red.
    EXPECT_EQ(Alpha(img.get(), 5, 7), 0);
    bool red = false;
    // The alpha is straight, so a partly covered edge pixel still holds full red. The first three
    // columns are searched because the stroke lies across the box's edge and not in one fixed
    // column.
    for (int x = 0; x < 3; ++x) {
        const uint8_t* px = DibPixel32(img.get(), x, 7);
        if (px[3] > 0 && px[2] == 255 && px[0] == 0) red = true;
    }
    EXPECT_TRUE(red);
}

TEST(TextShape, OutlineCanvasGrowsByEAndTheTextSitsAtF) {
    struct Case {
        double thickness;
        int smoothness;
        // e follows twice the thickness in whole pixels and f is half of e, rounded up: 1.2 gives
        // 2 and 1, while 1.5 gives 3 and 2.
        int e, f;
    } cases[] = {{3, 0, 6, 3}, {1.2, 0, 2, 1}, {1.5, 0, 3, 2}};
    for (const Case& c : cases) {
        Shape s({R(u"0123456789")});
        s.shape.m_bOutlineOn = true;
        s.shape.m_crOutline = RGB(0, 255, 0);
        s.shape.m_dOutlineThickness = c.thickness;
        s.shape.m_nOutlineSmoothness = c.smoothness;
        ImagePtr img = s.shape.Render();
        ASSERT_TRUE(img) << c.thickness;
        // The halo reaches thickness beyond the 100 x 20 boxes' edges (the descent is empty).
        EXPECT_NEAR(DibWidth(img.get()), 100 + 2 * c.thickness, 2) << c.thickness;
        // The text canvas lands at (f, f) of the outline canvas, whose text is centred in a
        // canvas e larger: the boxes' left edge is 5 + f, the halo's (W + e) / 2 - 50 - t.
        int textLeft = -1;
        // Finds the first opaque blue pixel in a row through the boxes. The halo is green with no
        // blue, so it cannot be taken for the text.
        for (int x = 0; x < DibWidth(img.get()) && textLeft < 0; ++x) {
            const uint8_t* px = DibPixel32(img.get(), x, 8);
            if (px[0] == 255 && px[3] == 255) textLeft = x;
        }
        // For thickness 3 the halo starts at (110 + 6) / 2 - 50 - 3 = 5 and the text at 5 + 3 = 8.
        // Adding the left margin turns a place in the trimmed picture into one on the canvas.
        double haloLeft = (110 + c.e) / 2.0 - 50 - c.thickness;
        EXPECT_NEAR(textLeft + s.shape.m_nMargins[0], 5 + c.f, 0.01) << c.thickness;
        EXPECT_NEAR(s.shape.m_nMargins[0], std::floor(haloLeft), 1) << c.thickness;
    }
}

TEST(TextShape, SmoothnessAboveTwiceTheThicknessSizesTheOutline) {
    Shape s({R(u"0123456789")});
    s.shape.m_bOutlineOn = true;
    s.shape.m_crOutline = RGB(255, 255, 255);
    s.shape.m_dOutlineThickness = 1;
    // Twice the thickness is 2, so the smoothness of 8 is the larger and sets the room around the
    // text. A canvas sized by the stroke alone would cut the blur off.
    s.shape.m_nOutlineSmoothness = 8;  // v = 8: e = 8, f = 4
    ImagePtr img = s.shape.Render();
    ASSERT_TRUE(img);
    EXPECT_LE(DibWidth(img.get()), 110 + 8);
    EXPECT_LE(DibHeight(img.get()), 20 + 8);
    EXPECT_GT(DibWidth(img.get()), 100 + 2);  // the blur spreads past the stroke
    // A white halo blurred without premultiplying would darken where it thins out.
    int checked = 0;
    // The pixels left after the two skips are halo of any strength. Their colour must stay near
    // white however low the alpha gets, since transparent neighbours have no colour to mix in.
    for (int y = 0; y < DibHeight(img.get()); ++y)
        for (int x = 0; x < DibWidth(img.get()); ++x) {
            const uint8_t* px = DibPixel32(img.get(), x, y);
            if (px[3] == 0 || (px[0] == 255 && px[1] == 0)) continue;  // empty or the blue text
            if (px[1] < px[0]) continue;  // where the text's edge blends into the halo
            ++checked;
            EXPECT_GE(px[1], 250) << x << "," << y;
            EXPECT_GE(px[2], 250) << x << "," << y;
        }
    // Guards against a loop that skips everything, which would pass without having looked at the
    // halo.
    EXPECT_GT(checked, 100);
}

TEST(TextShape, AlternateCharsDrawOneParityWithTheStoredExtent) {
    Shape s({R(u"ABCD")});
    // This render is needed for its extent, which the alternate drawing uses and does not measure
    // itself.
    ASSERT_TRUE(s.shape.Render());
    int margins[4];
    std::memcpy(margins, s.shape.m_nMargins, sizeof margins);
    ImagePtr odd = s.shape.RenderAlternateChars(0);  // B and D
    ASSERT_TRUE(odd);
    // B covers 10 to 20 and D 30 to 40, so the trimmed picture spans 30 pixels with an empty gap
    // in the middle for C.
    EXPECT_EQ(DibWidth(odd.get()), 30);  // from B's left edge to D's right edge
    EXPECT_EQ(Alpha(odd.get(), 5, 7), 255);
    EXPECT_EQ(Alpha(odd.get(), 15, 7), 0);  // where C would be
    EXPECT_EQ(Alpha(odd.get(), 25, 7), 255);
    ImagePtr even = s.shape.RenderAlternateChars(1);  // A and C
    ASSERT_TRUE(even);
    EXPECT_EQ(DibWidth(even.get()), 30);
    // Drawing alternate characters also trims its picture, yet the shape's margins must still
    // describe the last full render.
    EXPECT_EQ(std::memcmp(margins, s.shape.m_nMargins, sizeof margins), 0);
    // No stored extent: nothing is measured, nothing drawn.
    Shape fresh({R(u"ABCD")});
    EXPECT_FALSE(fresh.shape.RenderAlternateChars(0));
}

TEST(TextShape, RenderScaledKeepsTheStateOnFailureAndClampsOnSuccess) {
    Shape empty({R(u"")});
    empty.shape.m_dScaleX = 1.5;
    empty.shape.SetAngle(10);
    // With nothing to draw, all three arguments must be undone: the scales and angle return to the
    // values they had before the call.
    EXPECT_FALSE(empty.shape.RenderScaled(2, 3, 45));
    EXPECT_EQ(empty.shape.m_dScaleX, 1.5);
    EXPECT_EQ(empty.shape.m_dScaleY, 1.0);
    EXPECT_EQ(empty.shape.GetAngle(), 10.0);

    Shape s({R(u"0123456789")});
    // The text is 100 pixels wide, so the requested scale of 100 is cut to 20, and the shape keeps
    // the limited value.
    ASSERT_TRUE(s.shape.RenderScaled(100, 0.5, 30));
    EXPECT_EQ(s.shape.m_dScaleX, 20.0);  // 2000 pixels at most
    EXPECT_EQ(s.shape.m_dScaleY, 0.5);
    EXPECT_EQ(s.shape.GetAngle(), 30.0);
}

TEST(TextShape, TruncateTextKeepsTheFirstCharactersAcrossRuns) {
    auto texts = [](const CTextShape& s) {
        std::vector<std::u16string> out;
        for (const CTextRun& r : s.m_Runs) out.emplace_back(r.Text());
        return out;
    };
    struct Case {
        int n;
        std::vector<std::u16string> want;
    } cases[] = {
        {3, {u"ab", u"c"}},   {2, {u"ab"}},  // ab uses up the rest: no empty run after it
        {5, {u"ab", u"cde"}}, {9, {u"ab", u"cde"}}, {1, {u"a"}}, {0, {u""}},
    };
    // The limit is used up run by run. With 3, "ab" takes two and "c" remains of the second run;
    // with 0 the first run stays but is emptied, so the shape is not left without runs.
    for (const Case& c : cases) {
        Shape s({R(u"ab", 300, true), R(u"cde")});
        s.shape.TruncateText(c.n);
        EXPECT_EQ(texts(s.shape), c.want) << c.n;
        // Shortening a run changes its text alone, so its line end survives.
        EXPECT_TRUE(s.shape.m_Runs[0].m_bLineEnd) << c.n;
    }
}

TEST(TextShape, CopiesAreDeepAndMeasureAgain) {
    Shape s({R(u"abc")});
    s.shape.m_dScaleX = 2;
    s.shape.m_nAlignment = kAlignCenter;
    ASSERT_TRUE(s.shape.Render());
    // The flag is turned off in the source to show that the copy does not take it over and will
    // measure afresh.
    s.shape.m_bMeasure = false;
    CTextShape copy(s.shape);
    EXPECT_EQ(copy.m_dScaleX, 2.0);
    EXPECT_EQ(copy.m_dExtentWidth, 30.0);
    EXPECT_EQ(copy.m_nAlignment, kAlignCenter);
    EXPECT_TRUE(copy.m_bMeasure);
    // The source has a left margin from its render. The copy has no picture yet, so its margins
    // start at 0.
    EXPECT_EQ(copy.m_nMargins[0], 0);
    EXPECT_NE(copy.m_Runs[0].TextBuffer(), s.shape.m_Runs[0].TextBuffer());
    // The engine is shared by address and not copied, so it must outlive the copy as well as the
    // original.
    EXPECT_EQ(copy.GetFontEngine(), &s.engine);
}

TEST(TextShapeRecord, HundredBytesBeforeTheRunsAndABytewiseRoundTrip) {
    Shape s({R(u"Hi", 300, true), R(u"there")});
    s.shape.m_nAlignment = kAlignRight;
    s.shape.m_nLineSpacing = -4;
    s.shape.m_dScaleX = 1.25;
    s.shape.m_dExtentWidth = 50;
    s.shape.m_dExtentHeight = 40;
    s.shape.m_bOutlineOn = true;
    s.shape.m_crOutline = RGB(1, 2, 3);
    s.shape.m_dOutlineThickness = 2.5;
    s.shape.m_nOutlineTransparency = 128;
    s.shape.m_nOutlineSmoothness = 4;
    std::vector<uint8_t> b = Saved(s.shape);
    // "Hi" adds 2 x 2 bytes and "there" 5 x 2 to their runs' fixed 72, for 258 in all. The offsets
    // below rely on the header being exactly 100 bytes.
    ASSERT_EQ(b.size(), 100u + (72 + 4) + (72 + 10));
    int32_t i32;
    double d;
    std::memcpy(&i32, &b[32], 4);
    EXPECT_EQ(i32, -4);
    std::memcpy(&i32, &b[36], 4);
    EXPECT_EQ(i32, 2);
    std::memcpy(&d, &b[40], 8);
    EXPECT_EQ(d, 1.25);
    std::memcpy(&d, &b[56], 8);
    EXPECT_EQ(d, 50.0);
    std::memcpy(&i32, &b[72], 4);
    EXPECT_EQ(i32, 1);
    std::memcpy(&i32, &b[76], 4);
    EXPECT_EQ(uint32_t(i32), RGB(1, 2, 3));
    std::memcpy(&d, &b[80], 8);
    EXPECT_EQ(d, 2.5);
    std::memcpy(&i32, &b[96], 4);
    EXPECT_EQ(i32, 2);  // run count
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[100])), "Fake");

    CTextShape back;
    MemorySource src(b);
    LEReader in(src);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.m_nAlignment, kAlignRight);
    EXPECT_EQ(back.m_nOutlineTransparency, 128);
    ASSERT_EQ(back.m_Runs.size(), 2u);
    EXPECT_EQ(back.m_Runs[1].Text(), u"there");
    // Saving the loaded shape must give the same bytes, which also covers fields not compared one
    // by one. The loaded shape was given no font engine, as loading and saving draw nothing.
    EXPECT_EQ(Saved(back), b);
}

TEST(TextShapeRecord, DamagedRecordsFailAndLeaveTheShapeAlone) {
    Shape s({R(u"Hi", 300, true), R(u"there")});
    const std::vector<uint8_t> good = Saved(s.shape);
    // Each patch works on a fresh copy of the good record, so a case differs from it in one field
    // and must fail for that reason.
    auto withDouble = [&](size_t at, double v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &v, 8);
        return b;
    };
    auto withInt = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the header", {good.begin(), good.begin() + 60}},
        {"cut in a run", {good.begin(), good.end() - 3}},
        {"negative run count", withInt(96, -1)},
        {"run count beyond the data", withInt(96, 1000000)},
        {"NaN scale", withDouble(40, std::nan(""))},
        {"zero scale", withDouble(48, 0)},
        {"infinite extent", withDouble(56, INFINITY)},
        {"negative extent", withDouble(64, -3)},
        {"NaN thickness", withDouble(80, std::nan(""))},
    };
    for (const Case& c : cases) {
        // The target holds values of its own so a partial load would show. The cut inside the last
        // run is found after the header and first run were read, so Load may not store anything in
        // the shape before the whole record has passed.
        CTextShape target;
        target.m_nAlignment = kAlignCenter;
        target.SetRuns({R(u"keep")});
        MemorySource src(c.bytes);
        LEReader in(src);
        EXPECT_FALSE(target.Load(in)) << c.what;
        EXPECT_EQ(target.m_nAlignment, kAlignCenter) << c.what;
        ASSERT_EQ(target.m_Runs.size(), 1u) << c.what;
        EXPECT_EQ(target.m_Runs[0].Text(), u"keep") << c.what;
    }
}

}  // namespace
}  // namespace animotra
