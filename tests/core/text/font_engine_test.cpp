/*
 * Checks the helpers that font code builds on, then asks font engines for fonts and compares their
 * metrics, advances and outlines with known values. Font builds each request and GlyphBox measures
 * a drawn glyph. SystemFontEngine works from the installed fonts, while an engine from
 * CreateFontEngineForFiles gets just the files listed, which lets a test decide which faces exist.
 */
#include "text/font_engine.h"

#include <gtest/gtest.h>

#include "agg_bounding_rect.h"
#include "agg_conv_curve.h"

namespace animotra {
namespace {

// Nothing here skips a test when these files are absent, so the machine running the tests needs
// them at these paths.
const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::filesystem::path kLiberation =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::filesystem::path kLiberationBold =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

LOGFONTA Font(const char* face, int points, bool bold = false, bool italic = false,
              uint8_t charset = DEFAULT_CHARSET) {
    LOGFONTA lf;
    lf.lfFaceName = face;
    // A negative height asks for the em size in pixels, a positive one for the whole cell. At 96
    // dpi, 12 points become 12 * 96 / 72 = 16, so lfHeight is -16.
    lf.lfHeight = -MulDiv(points, kScreenDpi, 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfCharSet = charset;
    return lf;
}

struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool ok = false;
};

// The pen is at x = 100 and the baseline at y = 50, the numbers the tests compare against. Curves
// are flattened first, since their control points may lie outside the real outline. A glyph
// without an outline, such as a space, leaves ok false.
Box GlyphBox(const CFont& font, char32_t ch) {
    agg::path_storage path;
    font.AppendGlyphPath(ch, 100, 50, path);
    agg::conv_curve<agg::path_storage> curve(path);
    Box b;
    b.ok = agg::bounding_rect_single(curve, 0, &b.x1, &b.y1, &b.x2, &b.y2);
    return b;
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesZeroDivisor) {
    struct Case {
        int a, b, c, want;
    } cases[] = {
        {12, 96, 72, 16}, {10, 96, 72, 13},      {11, 96, 72, 15}, {-11, 96, 72, -15},
        {1, 1, 2, 1},     {-1, 1, 2, -1},        {7, 1, -2, -4},   {5, 5, 0, -1},
        {0, 96, 72, 0},   {INT32_MAX, 2, 1, -1},
    };
    // 10 * 96 / 72 is 13.33 and gives 13, while 7 / -2 is -3.5 and gives -4. A zero divisor and a
    // result too large for an int both give -1.
    for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b;
}

TEST(NextCodePoint, JoinsSurrogatePairsAndPassesLoneOnesThrough) {
    // The pair 0xD83D, 0xDE00 joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The last unit
    // opens a pair that never closes, so reading must stop at end instead of looking for a
    // partner.
    const char16_t text[] = {u'A', 0xD83D, 0xDE00, 0xDC00, 0xD800};
    const char16_t* p = text;
    const char16_t* end = text + 5;
    EXPECT_EQ(NextCodePoint(p, end), U'A');
    EXPECT_EQ(NextCodePoint(p, end), char32_t(0x1F600));
    EXPECT_EQ(NextCodePoint(p, end), char32_t(0xDC00));
    EXPECT_EQ(NextCodePoint(p, end), char32_t(0xD800));
    EXPECT_EQ(p, end);
}

TEST(MapSymbolCharacter, PrivateUseCodesShowTheirLowByteUnlessTheFontHasASymbolMap) {
    EXPECT_EQ(MapSymbolCharacter(0xF041, false), char32_t(0x41));
    EXPECT_EQ(MapSymbolCharacter(0xF0FF, false), char32_t(0xFF));
    // 0xF100 is the first code past the mapped range of 0xF000 to 0xF0FF.
    EXPECT_EQ(MapSymbolCharacter(0xF100, false), char32_t(0xF100));
    EXPECT_EQ(MapSymbolCharacter(0x41, false), char32_t(0x41));
    EXPECT_EQ(MapSymbolCharacter(0xF041, true), char32_t(0xF041));
    // With a symbol map the shift goes the other way: a code that fits in one byte is raised by
    // 0xF000, and larger ones such as 0x5D0 stay as they are.
    EXPECT_EQ(MapSymbolCharacter(0x41, true), char32_t(0xF041));
    EXPECT_EQ(MapSymbolCharacter(0x5D0, true), char32_t(0x5D0));
}

TEST(SystemFontEngine, ArialResolvesToAMetricCompatibleFace) {
    FontPtr arial = SystemFontEngine().CreateFontIndirectA(Font("Arial", 12));
    ASSERT_TRUE(arial);
    // Arial's widths at a 2048 em: 'A' 1366, 'i' 455, space 569; at 16 pixels, rounded.
    EXPECT_EQ(arial->Advance(U'A'), 11);
    EXPECT_EQ(arial->Advance(U'i'), 4);
    EXPECT_EQ(arial->Advance(U' '), 4);
    // Its win ascent and descent are 1854 and 434 units.
    TEXTMETRIC tm = arial->GetTextMetrics();
    // 1854 and 434 units scale to 14.48 and 3.39 pixels. The height is the sum of the rounded
    // parts, 17; rounding the sum of 17.88 would give 18.
    EXPECT_EQ(tm.tmAscent, 14);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmHeight, 17);
    const char16_t text[] = u"Ai A";
    // Advances are rounded per character before adding, which makes 30. Scaling the whole text at
    // once would give 29.34.
    EXPECT_EQ(GetTextExtentPoint32W(*arial, text, 4), (Size{11 + 4 + 4 + 11, 17}));
}

TEST(SystemFontEngine, GlyphOutlinesSitOnTheBaselineAtThePenPosition) {
    FontPtr font = SystemFontEngine().CreateFontIndirectA(Font("Arial", 36));
    ASSERT_TRUE(font);
    Box h = GlyphBox(*font, U'H');
    ASSERT_TRUE(h.ok);
    EXPECT_NEAR(h.y2, 50, 0.01);  // no descender: the bottom is the baseline
    int ascent = font->GetTextMetrics().tmAscent;
    // y grows downward, so y1 is the top edge and a taller glyph has a smaller y1.
    EXPECT_GT(h.y1, 50 - ascent);  // the cap height is below the ascent
    EXPECT_LT(h.y1, 50 - ascent / 2);
    EXPECT_GE(h.x1, 100);
    EXPECT_LE(h.x2, 100 + font->Advance(U'H'));
    Box p = GlyphBox(*font, U'p');
    EXPECT_GT(p.y2, 50 + 5);  // the descender goes below
    EXPECT_FALSE(GlyphBox(*font, U' ').ok);
}

TEST(SystemFontEngine, HebrewCharsetFindsHebrewGlyphs) {
    FontPtr font =
        SystemFontEngine().CreateFontIndirectA(Font("Arial", 24, false, false, HEBREW_CHARSET));
    ASSERT_TRUE(font);
    Box alef = GlyphBox(*font, U'\u05D0');
    ASSERT_TRUE(alef.ok);
    EXPECT_GT(alef.x2 - alef.x1, 8);
    EXPECT_GT(font->Advance(U'\u05D0'), 8);
}

TEST(SystemFontEngine, SymbolCodesDrawTheirLowByteInAUnicodeFont) {
    FontPtr font = SystemFontEngine().CreateFontIndirectA(
        Font("DejaVu Sans", 24, false, false, SYMBOL_CHARSET));
    ASSERT_TRUE(font);
    // The code maps to 0x41, the letter A. Advance and outline have to use the same mapping, or
    // text would be spaced for one glyph and drawn with another.
    EXPECT_EQ(font->Advance(0xF041), font->Advance(U'A'));
    Box a = GlyphBox(*font, U'A');
    Box sym = GlyphBox(*font, 0xF041);
    ASSERT_TRUE(sym.ok);
    EXPECT_DOUBLE_EQ(sym.x1, a.x1);
    EXPECT_DOUBLE_EQ(sym.y1, a.y1);
}

TEST(FontEngineForFiles, SynthesisesBoldAndObliqueWhenTheFamilyHasNoSuchFace) {
    // With the regular file alone, bold and italic can only be derived from it.
    auto engine = CreateFontEngineForFiles({kDejaVu});
    FontPtr plain = engine->CreateFontIndirectA(Font("DejaVu Sans", 36));
    FontPtr bold = engine->CreateFontIndirectA(Font("DejaVu Sans", 36, true));
    FontPtr italic = engine->CreateFontIndirectA(Font("DejaVu Sans", 36, false, true));
    ASSERT_TRUE(plain && bold && italic);
    EXPECT_GT(bold->Advance(U'l'), plain->Advance(U'l'));
    Box pl = GlyphBox(*plain, U'l'), bl = GlyphBox(*bold, U'l'), il = GlyphBox(*italic, U'l');
    EXPECT_GT(bl.x2 - bl.x1, pl.x2 - pl.x1 + 1);  // a thicker stem
    EXPECT_EQ(italic->Advance(U'l'), plain->Advance(U'l'));
    // The slanted stem reaches further right by about the slant times the height.
    double height = pl.y2 - pl.y1;
    // The slant moves a point right by 0.2126 of its height above the baseline, so a stem 35
    // pixels tall reaches about 7.4 further. Heights do not change, which the next check confirms.
    EXPECT_NEAR(il.x2 - pl.x2, 0.2126 * height, 1.0);
    EXPECT_NEAR(il.y1, pl.y1, 0.01);
}

TEST(FontEngineForFiles, UsesTheRealBoldFaceWhenThereIsOne) {
    auto engine = CreateFontEngineForFiles({kLiberation, kLiberationBold});
    FontPtr bold = engine->CreateFontIndirectA(Font("Liberation Sans", 12, true));
    ASSERT_TRUE(bold);
    // Arial Bold's 'A' is 1479 units and 'i' 569, not the regular widths made thicker.
    EXPECT_EQ(bold->Advance(U'A'), 12);
    EXPECT_EQ(bold->Advance(U'i'), 4);
}

TEST(FontEngineForFiles, HugeOrZeroSizesStayBounded) {
    auto engine = CreateFontEngineForFiles({kDejaVu});
    LOGFONTA lf = Font("DejaVu Sans", 12);
    // This value has no positive counterpart in an int, so simply negating it to get the em size
    // would overflow.
    lf.lfHeight = INT32_MIN;
    FontPtr huge = engine->CreateFontIndirectA(lf);
    ASSERT_TRUE(huge);
    EXPECT_LE(huge->GetTextMetrics().tmHeight, 2 * 4096);
    lf.lfHeight = 0;
    FontPtr deflt = engine->CreateFontIndirectA(lf);
    ASSERT_TRUE(deflt);
    EXPECT_GT(deflt->GetTextMetrics().tmHeight, 10);
    // A positive height asks for the cell height.
    lf.lfHeight = 40;
    FontPtr cell = engine->CreateFontIndirectA(lf);
    ASSERT_TRUE(cell);
    // Allows one pixel because ascent and descent are whole numbers.
    EXPECT_NEAR(cell->GetTextMetrics().tmHeight, 40, 1);
}

TEST(FontEngineForFiles, NoFontsMeansNoFont) {
    auto engine = CreateFontEngineForFiles({});
    EXPECT_FALSE(engine->CreateFontIndirectA(Font("Arial", 12)));
}

}  // namespace
}  // namespace animotra
