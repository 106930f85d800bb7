/*
 * Checks how runs of text become font requests, measured lines and placed pieces, using a fake
 * font whose sizes are simple enough to add up by hand. The runs are built by one helper, then
 * either measured for the width, height and per-line metrics, or laid out through a sink that
 * records the text and pen position of each drawn piece. Fonts are made from the runs before
 * either step and passed along beside them. Expected positions are written as plain pixel numbers,
 * so a change to rounding, spacing or line height shows as a moved piece.
 */
#include "model/text_layout.h"

#include <gtest/gtest.h>

#include "../text/fake_font.h"

namespace animotra {
namespace {

using testing::FakeFontEngine;

// Sizes for the fake font: 240 twips is 12 points, a 16 pixel em, 8 pixel advances, ascent 12,
// descent 4; 300 twips a 20 pixel em and 10 pixel advances; 480 a 32 pixel em.
CTextRun R(std::u16string_view text, int32_t size = 240, bool lineEnd = false) {
    CTextRun r;
    r.m_strFace = "Fake";
    r.m_nSize = size;
    r.SetText(text);
    r.m_bLineEnd = lineEnd;
    return r;
}

// One recorded draw call: the text, the pen's x and the baseline in pixels. The defaulted
// comparison lets a test compare whole vectors, which checks the order and number of pieces too.
struct Drawn {
    std::u16string text;
    int x, baseline;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    // Narrows each UTF-16 unit to one char, which is readable for ASCII. This affects failure
    // messages and not the comparison.
    return os << "{" << std::string(d.text.begin(), d.text.end()) << " " << d.x << "," << d.baseline
              << "}";
}

// Runs one of the two layout functions and returns what it drew. A negative parity picks the plain
// layout; zero or more is passed on to the alternating one.
std::vector<Drawn> Layout(const CTextRunArray& runs, int extentWidth, int32_t alignment,
                          int32_t lineSpacing, int parity = -1) {
    // The engine is declared before the fonts made from it, so it is destroyed after them.
    FakeFontEngine engine;
    auto fonts = RunFonts(runs, engine, true);
    std::vector<Drawn> out;
    auto sink = [&](const TextPiece& p) {
        // The piece carries a pointer and a count, so the text is copied by length without relying
        // on a terminator, and it stays valid after the layout returns.
        out.push_back({std::u16string(p.text, size_t(p.count)), p.x, p.baseline});
    };
    if (parity < 0)
        LayoutRuns(runs, fonts, extentWidth, alignment, lineSpacing, sink);
    else
        LayoutAlternateChars(runs, fonts, extentWidth, alignment, lineSpacing, parity, sink);
    return out;
}

TextLayout Measure(const CTextRunArray& runs, int32_t lineSpacing = 0) {
    FakeFontEngine engine;
    return MeasureRuns(runs, RunFonts(runs, engine, false), lineSpacing);
}

TEST(RunFont, AsksForWholePointsAtScreenResolution) {
    // 250 twips are 12.5 points, cut to 12; at 96 dots an inch that is 12 x 96 / 72 = 16 pixels.
    // The height is negative because Windows reads a negative value as the em height rather than
    // the cell height.
    CTextRun r = R(u"x", 250);  // 12.5 points: whole points only
    r.m_bBold = r.m_bItalic = true;
    r.m_nCharSet = 177;
    LOGFONTA lf = RunFont(r, false);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, 177);
    EXPECT_EQ(lf.lfFaceName, "Fake");
    EXPECT_EQ(lf.lfQuality, 0);
    EXPECT_EQ(RunFont(r, true).lfQuality, ANTIALIASED_QUALITY);
    // 230 twips are 11.5 points, cut to 11, and 11 x 96 / 72 = 14.67 rounds to 15. The points are
    // cut but the pixels are rounded.
    EXPECT_EQ(RunFont(R(u"x", 230), true).lfHeight, -15);  // 11 points
    // Under 20 twips there is no whole point left, so the height comes out as 0.
    EXPECT_EQ(RunFont(R(u"x", 19), true).lfHeight, 0);
    EXPECT_EQ(RunFont(R(u"x", 200), true).lfWeight, 400);
}

TEST(MeasureRuns, SpacingCountsOneGapFewerOnTheRunThatEndsALine) {
    struct Case {
        const char* what;
        CTextRunArray runs;
        int width;
    } cases[] = {
        {"ends its line",
         {[] {
             auto r = R(u"abcde", 240, true);
             r.m_nSpacing = 2;
             return r;
         }()},
         40 + 8},
        {"last run",
         {[] {
             auto r = R(u"abcde");
             r.m_nSpacing = 2;
             return r;
         }()},
         40 + 8},
        {"followed by a run",
         {[] {
              auto r = R(u"abcde");
              r.m_nSpacing = 2;
              return r;
          }(),
          R(u"f")},
         40 + 10 + 8},
        {"negative spacing",
         {[] {
             auto r = R(u"abc");
             r.m_nSpacing = -3;
             return r;
         }()},
         24 - 6},
        // Empty runs with spacing would measure negative; they count as nothing.
        {"empty runs",
         {[] {
              auto r = R(u"");
              r.m_nSpacing = 5;
              return r;
          }(),
          R(u""), R(u"")},
         0},
        {"an empty run beside text",
         {R(u"ab"),
          [] {
              auto r = R(u"");
              r.m_nSpacing = 7;
              return r;
          }()},
         16},
        {"spacing beyond the text",
         {[] {
             auto r = R(u"ab");
             r.m_nSpacing = -40;
             return r;
         }()},
         0},
    };
    // Five characters of 8 pixels with spacing 2 give 40 + 4 x 2 when the run ends a line, but 40
    // + 5 x 2 when another run follows, since the gap then separates two characters. A sum below
    // zero, such as 16 - 40, is held at 0.
    for (const Case& c : cases) EXPECT_EQ(Measure(c.runs).width, c.width) << c.what;
}

TEST(MeasureRuns, LinesTakeTheLargestAscentAndDescentWithTheOffsets) {
    CTextRun low = R(u"ab");
    low.m_nOffset = 3;                  // down: ascent 12 - 3, descent 3 + 4
    CTextRun big = R(u"c", 480, true);  // ascent 24, descent 8
    CTextRun raised = R(u"d");
    raised.m_nOffset = -20;  // up: ascent 32, descent -16 counts as 0
    raised.m_bLineEnd = true;
    CTextRun sunk = R(u"e");
    sunk.m_nOffset = 30;  // ascent -18 counts as 0, descent 34
    // The first two runs share line one, and the other two get a line each. Line one takes ascent
    // max(9, 24) and descent max(7, 8), each from whichever run reaches further.
    TextLayout t = Measure({low, big, raised, sunk}, 5);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[0].ascent, 24);
    EXPECT_EQ(t.lines[0].descent, 8);
    EXPECT_EQ(t.lines[0].width, 16 + 16);
    EXPECT_EQ(t.lines[1].ascent, 32);
    EXPECT_EQ(t.lines[1].descent, 0);
    EXPECT_EQ(t.lines[2].ascent, 0);
    EXPECT_EQ(t.lines[2].descent, 34);
    EXPECT_EQ(t.width, 32);
    // The spacing of 5 is counted between lines and not after the last: three lines have two gaps,
    // giving 108.
    EXPECT_EQ(t.height, 32 + 32 + 34 + 5 * 2);
}

TEST(MeasureRuns, EmptyRunsStillGiveTheirLineAHeight) {
    // An empty run adds no width but still has a font, so each line is 12 + 4 = 16 high; with two
    // gaps of 2 the total is 52.
    TextLayout t = Measure({R(u"", 240, true), R(u"", 240, true), R(u"")}, 2);
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(t.height, 16 * 3 + 4);
    EXPECT_EQ(Measure({}).height, 0);
}

TEST(AlignmentOffset, WholePixelsForEachAlignment) {
    EXPECT_EQ(AlignmentOffset(kAlignCenter, 100, 60), 20);
    EXPECT_EQ(AlignmentOffset(kAlignRight, 100, 60), 40);
    EXPECT_EQ(AlignmentOffset(kAlignLeft, 100, 60), 0);
    // Halves are cut towards zero and not downwards, so a line one pixel wider than the extent
    // stays at 0 and does not start at -1.
    EXPECT_EQ(AlignmentOffset(kAlignCenter, 101, 60), 20);  // 20.5 drops the half
    EXPECT_EQ(AlignmentOffset(kAlignCenter, 60, 61), 0);    // -0.5 too
    // 1 and 3 are neither the centre nor the right value, and such lines are placed as if aligned
    // left.
    EXPECT_EQ(AlignmentOffset(1, 100, 60), 0);
    EXPECT_EQ(AlignmentOffset(3, 100, 60), 0);
}

TEST(LayoutRuns, LinesOfOneHundredAndSixtyPixelsStartWhereTheAlignmentSays) {
    // Ten and six characters of 10 pixels make lines of 100 and 60. The second starts at (100 -
    // 60) / 2 = 20 when centred and at 40 when right aligned, and its baseline is 20 + 3 + 15 =
    // 38.
    CTextRunArray runs{R(u"0123456789", 300, true), R(u"012345", 300, true)};
    ASSERT_EQ(Measure(runs).width, 100);
    // A 20 pixel em: ascent 15, descent 5, so lines are 20 apart plus the spacing of 3.
    EXPECT_EQ(Layout(runs, 100, kAlignCenter, 3),
              (std::vector<Drawn>{{u"0123456789", 0, 15}, {u"012345", 20, 38}}));
    EXPECT_EQ(Layout(runs, 100, kAlignRight, 3),
              (std::vector<Drawn>{{u"0123456789", 0, 15}, {u"012345", 40, 38}}));
    EXPECT_EQ(Layout(runs, 100, kAlignLeft, 3),
              (std::vector<Drawn>{{u"0123456789", 0, 15}, {u"012345", 0, 38}}));
}

TEST(LayoutRuns, PenAdvancesByTheExtentAndFullSpacingAndBaselinesFollowOffsets) {
    CTextRun a = R(u"abc");
    a.m_nSpacing = 2;
    CTextRun b = R(u"de", 480);
    b.m_nOffset = 4;
    // An empty run between two others must draw no piece and leave the pen where it is: "de" is 32
    // wide, so "f" starts at 30 + 32 = 62.
    CTextRun empty = R(u"");
    CTextRun c = R(u"f");
    CTextRunArray runs{a, b, empty, c};
    // Line ascent 20: the 32 pixel em's 24 less the offset, and "de" sits 4 below the line's
    // baseline. "abc" advances 24 + 2 x 3.
    EXPECT_EQ(Layout(runs, 0, kAlignLeft, 0),
              (std::vector<Drawn>{{u"abc", 0, 20}, {u"de", 30, 24}, {u"f", 62, 20}}));
}

TEST(LayoutAlternateChars, DrawsOnlyCharactersOfOneParityCountedPerLine) {
    CTextRunArray line{R(u"ABCD")};
    // Characters are counted from 1, so parity 0 draws the second and fourth. The skipped ones
    // still move the pen, which keeps B and D where the full text would have them.
    EXPECT_EQ(Layout(line, 0, kAlignLeft, 0, 0),
              (std::vector<Drawn>{{u"B", 8, 12}, {u"D", 24, 12}}));
    EXPECT_EQ(Layout(line, 0, kAlignLeft, 0, 1),
              (std::vector<Drawn>{{u"A", 0, 12}, {u"C", 16, 12}}));
    // The count runs on across the runs of a line and starts again on the next line; the
    // pen adds the spacing after every character.
    CTextRun ab = R(u"AB");
    ab.m_nSpacing = 1;
    CTextRunArray two{ab, R(u"CD", 240, true), R(u"EFG")};
    // "AB" with spacing 1 puts C at 2 x 9 = 18 and D at 26. The second line restarts the count, so
    // F is its second character, and its baseline is 16 + 12 = 28.
    EXPECT_EQ(Layout(two, 0, kAlignLeft, 0, 0),
              (std::vector<Drawn>{{u"B", 9, 12}, {u"D", 26, 12}, {u"F", 8, 28}}));
    // Just the lowest bit of the parity counts, so 7 draws the same characters as 1.
    EXPECT_EQ(Layout(two, 0, kAlignLeft, 0, 7),
              (std::vector<Drawn>{{u"A", 0, 12}, {u"C", 18, 12}, {u"E", 0, 28}, {u"G", 16, 28}}));
}

TEST(LayoutAlternateChars, ASurrogatePairIsOneCharacter) {
    CTextRunArray runs{R(u"a\U0001F600b")};
    // Counting UTF-16 units instead would make "b" the fourth and draw it, and would split the
    // pair. Both halves must arrive in one piece.
    EXPECT_EQ(Layout(runs, 0, kAlignLeft, 0, 0), (std::vector<Drawn>{{u"\U0001F600", 8, 12}}));
}

}  // namespace
}  // namespace animotra
