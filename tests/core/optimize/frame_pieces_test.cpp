/*
 * Checks the helpers that reduce an animation frame to the piece that must be drawn over the frame
 * already on screen. Small frames are written as rows of letters, turned into bitmaps with an
 * optional transparency mask, and passed to the cropping, comparing, splitting and indexing
 * functions. Splits are judged by outcome: the screen and the piece are painted into a map of
 * canvas positions, which must equal the map of the next frame. Hand-written cases pin down exact
 * rectangles and indices, while seeded random pairs cover many more shapes and count how often
 * splitting really took place.
 */
#include "optimize/frame_pieces.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace animotra {
namespace {

// An 8-bit frame from rows of characters: a digit or letter is a palette index, '.' transparent.
struct Frame {
    // mask stays null for a frame without holes; the tests pass that null on to stand for "fully
    // opaque".
    ImagePtr image, mask;
    Point pos;
};
// Rows must be non-empty and at least as long as the first, which sets the width. A pixel stores
// the character code itself, so 'a' becomes index 97. Under a '.' only the mask bit is set and the
// image byte is left as DibCreate made it.
Frame Make(std::vector<std::string> rows, Point pos = {}) {
    Frame f;
    int h = int(rows.size()), w = int(rows[0].size());
    f.image = DibCreate(w, h, 8, 256);
    f.pos = pos;
    bool any = false;
    for (auto& r : rows) any |= r.find('.') != std::string::npos;
    if (any) f.mask = CreateFrameMask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char c = rows[y][x];
            if (c == '.')
                SetMaskBit(f.mask.get(), x, y, true);
            else
                DibRow(f.image.get(), y)[x] = uint8_t(c);
        }
    return f;
}

// The same frame in true colour: each index becomes a colour of its own.
Frame Deepen(const Frame& f) {
    Frame d;
    const int w = DibWidth(f.image.get()), h = DibHeight(f.image.get());
    d.image = DibCreate(w, h, 24, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t v = DibRow(f.image.get(), y)[x];
            uint8_t* p = DibRow(d.image.get(), y) + x * 3;
            p[0] = v, p[1] = uint8_t(255 - v), p[2] = uint8_t(v ^ 0x5A);
        }
    d.mask = f.mask ? DibCopy(f.mask.get()) : nullptr;
    d.pos = f.pos;
    return d;
}

// The canvas a decoder shows: -1 transparent, else the pixel's value.
using Screen = std::map<std::pair<int, int>, int>;
// Transparent pixels write nothing: an earlier value stays, and a position never painted has no
// entry in the map. Two screens are therefore equal only if the same positions are painted with
// the same values. Drawing can add or replace entries but not remove them, which is why a next
// frame that uncovers something cannot be made from a piece.
void Draw(Screen& s, const Image* img, const Image* mask, Point pos) {
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x)
            if (!MaskIsTransparent(mask, x, y))
                s[{pos.x + x, pos.y + y}] = int(FramePixelValue(img, x, y));
}
Screen Show(const Frame& f) {
    Screen s;
    Draw(s, f.image.get(), f.mask.get(), f.pos);
    return s;
}
// What the screen shows once a piece is drawn over it.
Screen ShowWithPiece(const Frame& screen, const ImagePtr& img, const ImagePtr& mask, Point pos) {
    Screen s = Show(screen);
    Draw(s, img.get(), mask.get(), pos);
    return s;
}

// Margins count the fully transparent columns and rows on each side. In the second case the lone
// 'a' at column 1 of 4 gives left 1 and right 2. With nothing opaque, both horizontal margins are
// the full width and both vertical ones the full height.
TEST(CaclOpaqueBoundary, MarginsOfMasks) {
    struct Case {
        std::vector<std::string> rows;
        int l, t, r, b;
    };
    const Case cases[] = {
        {{"...", "..."}, 3, 2, 3, 2},
        {{"....", ".a..", "...."}, 1, 1, 2, 1},
        {{"a..", "...", "..b"}, 0, 0, 0, 0},
        {{"...", "..a"}, 2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Frame f = Make(c.rows);
        int l, t, r, b;
        CaclOpaqueBoundary(f.mask.get(), l, t, r, b);
        EXPECT_EQ((std::vector{l, t, r, b}), (std::vector{c.l, c.t, c.r, c.b})) << c.rows[0];
    }
}

TEST(CropFrame, TakesImageAndMaskInsideRegionAndRefusesOutside) {
    Frame f = Make({"ab.", "cde", "f.g"});
    ImagePtr img, mask;
    // Right and bottom are exclusive: {1, 0, 3, 2} takes columns 1 to 2 of rows 0 to 1, hole
    // included.
    ASSERT_TRUE(CropFrame(f.image.get(), f.mask.get(), {1, 0, 3, 2}, img, mask));
    Frame want = Make({"b.", "de"});
    EXPECT_TRUE(CompareFrame(img.get(), mask.get(), want.image.get(), want.mask.get()));
    // The right edge 4 passes the width of 3; the region below has equal left and right edges and
    // so no area. Both must be refused.
    EXPECT_FALSE(CropFrame(f.image.get(), f.mask.get(), {2, 2, 4, 3}, img, mask));
    EXPECT_FALSE(CropFrame(f.image.get(), f.mask.get(), {1, 1, 1, 2}, img, mask));
}

TEST(CompareFrame, IgnoresValuesUnderTheMaskOnly) {
    Frame a = Make({"ab", ".c"}), b = Make({"ab", ".c"}), c = Make({"ab", "dc"}),
          d = Make({"ab", ".x"});
    DibRow(b.image.get(), 1)[0] = 99;  // hidden pixel differs
    EXPECT_TRUE(CompareFrame(a.image.get(), a.mask.get(), b.image.get(), b.mask.get()));
    EXPECT_FALSE(CompareFrame(a.image.get(), a.mask.get(), c.image.get(), c.mask.get()));
    EXPECT_FALSE(CompareFrame(a.image.get(), a.mask.get(), d.image.get(), d.mask.get()));
    Frame wide = Make({"abc"});
    EXPECT_FALSE(CompareFrame(a.image.get(), a.mask.get(), wide.image.get(), wide.mask.get()));
}

TEST(SplitEmbedded, SplitAndEqualDecisions) {
    // The screen covers canvas columns and rows 1 to 2, so the expected rectangles are offset by
    // its position: the changed 'b' at row 1, column 1 of the frame is {2, 2, 3, 3} on the canvas.
    Frame screen = Make({"aa", "aa"}, {1, 1});
    struct Case {
        Frame next;
        bool canSplit, equal;
        Rect piece;  // canvas rectangle of the opacity piece
    } cases[] = {
        {Make({"aa", "aa"}, {1, 1}), true, true, {1, 1, 2, 2}},     // same: one empty pixel
        {Make({"aa", "ab"}, {1, 1}), true, false, {2, 2, 3, 3}},    // one pixel changes
        {Make({"aaa", "aab"}, {1, 1}), true, false, {3, 1, 4, 3}},  // grows to the right
        {Make({"a.", "aa"}, {1, 1}), false, false, {}},             // would need clearing
        {Make({"aa"}, {1, 1}), false, false, {}},                   // lower half vanishes
        {Make({"xaa", "xaa", "xxx"}, {0, 1}), true, false, {0, 1, 3, 4}},
    };
    for (auto& c : cases) {
        CSpiltEmbededDIB split;
        split.Reset(screen.image.get(), screen.mask.get(), screen.pos, c.next.image.get(),
                    c.next.mask.get(), c.next.pos);
        EXPECT_EQ(split.IsCanSpilt(), c.canSplit);
        EXPECT_EQ(split.IsEqual(), c.equal);
        ImagePtr img, mask;
        Point pos;
        bool flag;
        EXPECT_EQ(split.SplitOpacity(img, mask, pos, flag), c.canSplit);
        // Refused cases leave their expected rectangle empty, and there is no piece to measure.
        if (!c.canSplit) continue;
        EXPECT_EQ((Rect{pos.x, pos.y, pos.x + DibWidth(img.get()), pos.y + DibHeight(img.get())}),
                  c.piece);
    }
}

// Drawing either piece over the screen must give exactly the next frame.
TEST(SplitEmbedded, PiecesReproduceTheNextFrameOnRandomPairs) {
    // The fixed seed gives the same pairs on each run, so the index printed by a failure is enough
    // to find the pair again.
    std::mt19937 rng(7);
    auto random = [&](int maxSide, int colors, int holePct) {
        int w = 1 + int(rng() % maxSide), h = 1 + int(rng() % maxSide);
        std::vector<std::string> rows(h, std::string(w, 'a'));
        for (auto& r : rows)
            for (auto& ch : r) ch = int(rng() % 100) < holePct ? '.' : char('a' + rng() % colors);
        return Make(rows, {int(rng() % 4), int(rng() % 4)});
    };
    int splits = 0, transparencyForms = 0;
    for (int i = 0; i < 3000; ++i) {
        Frame screen = random(6, 2, 10);
        // Often make the next frame a cover of the screen so that splitting is possible.
        Frame next = (i % 2) ? random(8, 2, 0) : random(6, 3, 20);
        // At the origin and without holes, the next frame covers the screen whenever it is large
        // enough. A 2 by 2 screen at (3, 3) needs at least 5 by 5.
        if (i % 2) next.pos = {0, 0};
        CSpiltEmbededDIB split;
        split.Reset(screen.image.get(), screen.mask.get(), screen.pos, next.image.get(),
                    next.mask.get(), next.pos);
        if (!split.IsCanSpilt()) continue;
        ++splits;
        ImagePtr img, mask;
        Point pos;
        bool flag;
        ASSERT_TRUE(split.SplitOpacity(img, mask, pos, flag));
        ASSERT_EQ(ShowWithPiece(screen, img, mask, pos), Show(next)) << i;
        EXPECT_EQ(split.IsEqual(), Show(screen) == Show(next));
        // The flag from SplitOpacity says whether the second form may be asked for.
        // SplitTransparency then replaces img, mask and pos, so the first piece has to be checked
        // before this point.
        if (!flag) continue;
        ++transparencyForms;
        ASSERT_TRUE(split.SplitTransparency(img, mask, pos));
        ASSERT_EQ(ShowWithPiece(screen, img, mask, pos), Show(next)) << i;
    }
    // Pairs that cannot be split are skipped above, so without these minimums the test could pass
    // having checked almost nothing.
    EXPECT_GT(splits, 300);
    EXPECT_GT(transparencyForms, 100);
}

// The parameter is the bit depth of the frames, 8 or 24.
class SplitAtOnePlace : public testing::TestWithParam<int> {};

TEST_P(SplitAtOnePlace, OpaqueFramesSplitAsTheGeneralCaseDoes) {
    // Whole opaque frames at one place take a quicker road (rows compared as bytes, the
    // screen's transparency row by row), in palette indices and in true colour alike; an
    // all-opaque mask on the next frame sends the same pair down the general road. Both must
    // find the same pieces, and the pieces must turn the screen into the next frame.
    const bool trueColor = GetParam() == 24;
    std::mt19937 rng(11);
    int changedPairs = 0, transparencyForms = 0;
    for (int i = 0; i < 2000; ++i) {
        const int w = 1 + int(rng() % 19), h = 1 + int(rng() % 7);
        const Point pos{int(rng() % 3), int(rng() % 3)};
        // A third of the pairs have no holes, which gives the screen a null mask. A "changed"
        // pixel is redrawn from three letters and may get its old one back, so about two thirds of
        // the redraws show.
        const int holes = i % 3 == 0 ? 0 : int(rng() % 40), changes = int(rng() % 30);
        std::vector<std::string> screenRows(size_t(h), std::string(size_t(w), 'a')), nextRows;
        for (auto& r : screenRows)
            for (auto& ch : r) ch = char('a' + rng() % 3);
        // Copied before holes are punched, and only screenRows receives '.', so the next frame
        // stays opaque and gets no mask.
        nextRows = screenRows;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (int(rng() % 100) < changes)
                    nextRows[size_t(y)][size_t(x)] = char('a' + rng() % 3);
                if (int(rng() % 100) < holes) screenRows[size_t(y)][size_t(x)] = '.';
            }
        Frame screen = Make(screenRows, pos);
        Frame next = Make(nextRows, pos);
        // Under its holes the screen keeps the next frame's values: a hole must be drawn over
        // even where the hidden value already matches.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (MaskIsTransparent(screen.mask.get(), x, y))
                    DibRow(screen.image.get(), y)[x] = DibRow(next.image.get(), y)[x];
        // Deepening must come after the hidden values are copied: the loop above writes one byte
        // per pixel, which fits 8-bit rows only.
        if (trueColor) screen = Deepen(screen), next = Deepen(next);
        ASSERT_FALSE(next.mask);
        // No bit is set in it, so it hides nothing, yet it is not null; that alone separates the
        // two calls below.
        const ImagePtr opaque = CreateFrameMask(w, h);
        CSpiltEmbededDIB quick, general;
        quick.Reset(screen.image.get(), screen.mask.get(), pos, next.image.get(), nullptr, pos);
        general.Reset(screen.image.get(), screen.mask.get(), pos, next.image.get(), opaque.get(),
                      pos);
        // An opaque next frame of the same size and place leaves nothing to clear, so each pair
        // must be splittable.
        ASSERT_TRUE(quick.IsCanSpilt());
        ASSERT_TRUE(general.IsCanSpilt());
        ASSERT_EQ(quick.IsEqual(), general.IsEqual()) << i;
        EXPECT_EQ(quick.IsEqual(), Show(screen) == Show(next)) << i;
        ImagePtr qi, qm, gi, gm;
        Point qp, gp;
        bool qf = false, gf = false;
        ASSERT_TRUE(quick.SplitOpacity(qi, qm, qp, qf));
        ASSERT_TRUE(general.SplitOpacity(gi, gm, gp, gf));
        // Place, size and flag are compared between the two, but pixels are not; the quick piece
        // is instead proved by drawing it over the screen.
        ASSERT_EQ(std::make_tuple(qp.x, qp.y, DibWidth(qi.get()), DibHeight(qi.get()), qf),
                  std::make_tuple(gp.x, gp.y, DibWidth(gi.get()), DibHeight(gi.get()), gf))
            << i;
        ASSERT_EQ(ShowWithPiece(screen, qi, qm, qp), Show(next)) << i;
        changedPairs += !quick.IsEqual();
        if (!qf) continue;
        ++transparencyForms;
        ASSERT_TRUE(quick.SplitTransparency(qi, qm, qp));
        ASSERT_EQ(ShowWithPiece(screen, qi, qm, qp), Show(next)) << i;
    }
    EXPECT_GT(changedPairs, 1000);
    EXPECT_GT(transparencyForms, 500);
}

// Runs the whole random test once per depth, with the same seed and so the same letter patterns.
INSTANTIATE_TEST_SUITE_P(Depths, SplitAtOnePlace, testing::Values(8, 24));

// Indices are given in order of first appearance, row by row: in "abca", "ccba" a, b and c become
// 0, 1 and 2, giving 0120 then 2210. A fourth colour with a limit of 3 makes the result null.
TEST(IndexExactly, OwnColoursInOrderOrNothingWhenTooMany) {
    // 24-bit rows of colour letters; '.' is transparent.
    auto picture = [](const std::vector<std::string>& rows) {
        Frame f = Deepen(Make(rows));
        return f;
    };
    struct Case {
        std::vector<std::string> rows;
        int maxColors;
        std::string indices;  // expected, row after row; empty: refused
        int tableSize;
    };
    const Case cases[] = {
        {{"abca", "ccba"}, 3, "01202210", 3},
        {{"abca", "ccbd"}, 3, "", 0},          // one colour too many
        {{"b.ab", ".b.a"}, 2, "00100001", 2},  // masked pixels neither count nor keep a value
        {{"....", "...."}, 4, "00000000", 1},  // nothing opaque: one unused entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[0] + "/" + c.rows[1]);
        const Frame f = picture(c.rows);
        ImagePtr out = IndexExactly(f.image.get(), f.mask.get(), c.maxColors);
        if (c.indices.empty()) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->biBitCount, 8);
        EXPECT_EQ(int(DibPaletteEntries(out.get())), c.tableSize);
        std::string got;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) got += char('0' + DibRow(out.get(), y)[x]);
        EXPECT_EQ(got, c.indices);
        // Every opaque pixel shows its own colour through the table.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // A masked pixel holds index 0, which may belong to a different colour, so its
                // table entry says nothing about it.
                if (MaskIsTransparent(f.mask.get(), x, y)) continue;
                const RGBQUAD q = DibPalette(out.get())[DibRow(out.get(), y)[x]];
                const uint8_t* p = DibRow(f.image.get(), y) + x * 3;
                EXPECT_EQ(std::make_tuple(q.rgbBlue, q.rgbGreen, q.rgbRed),
                          std::make_tuple(p[0], p[1], p[2]));
            }
    }
}

TEST(MakeEmptyPiece, OneTransparentPixelInTheFramesFormat) {
    Frame f = Make({"ab"});
    // Gives entry 0 a recognisable colour, in blue, green, red order, so that the green value 2
    // below shows that the palette was carried over.
    DibPalette(f.image.get())[0] = {1, 2, 3, 0};
    ImagePtr img, mask;
    MakeEmptyPiece(f.image.get(), img, mask);
    ASSERT_TRUE(img && mask);
    EXPECT_EQ(DibWidth(img.get()) * DibHeight(img.get()), 1);
    EXPECT_EQ(img->biBitCount, 8);
    EXPECT_EQ(DibPalette(img.get())[0].rgbGreen, 2);
    EXPECT_EQ(DibRow(img.get(), 0)[0], 0);
    EXPECT_TRUE(MaskIsTransparent(mask.get(), 0, 0));
}

// Pixel 0 sits in the high end of byte 0. Nibble 3 is the low half of the second byte, 0xCD, hence
// 0xD; bit 15 is the lowest bit of the second byte, 0x01, hence 1.
TEST(PixelReaders, NibblesAndBitsMostSignificantFirst) {
    const uint8_t row4[] = {0xAB, 0xCD};
    EXPECT_EQ(GetPixel4Bit(row4, 0), 0xA);
    EXPECT_EQ(GetPixel4Bit(row4, 1), 0xB);
    EXPECT_EQ(GetPixel4Bit(row4, 3), 0xD);
    const uint8_t row1[] = {0x80, 0x01};
    EXPECT_EQ(GetPixel1Bit(row1, 0), 1);
    EXPECT_EQ(GetPixel1Bit(row1, 1), 0);
    EXPECT_EQ(GetPixel1Bit(row1, 15), 1);
}

}  // namespace
}  // namespace animotra
