/*
 * Checks the pure calculations behind the optimiser's view on small hand-made inputs, with no
 * document involved. The draw list is what links them: BuildDrawLists turns disposal flags into
 * piece indices from bottom to top, and HoveredPaletteIndex takes such a list to find the piece
 * under a point.
 */
#include "optimize/optimize_view_logic.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "optimize/frame_pieces.h"

namespace animotra {
namespace {

// Sizes are powers of two from 2 to 256: 5 colours need 8 entries, 65 need 128, and even 0 colours
// get 2.
TEST(PaletteSizeFor, SmallestTableThatHoldsTheColours) {
    const std::pair<int, int> cases[] = {{0, 2},   {1, 2},    {2, 2},     {3, 4},     {4, 4},
                                         {5, 8},   {8, 8},    {9, 16},    {17, 32},   {33, 64},
                                         {64, 64}, {65, 128}, {128, 128}, {129, 256}, {256, 256}};
    for (auto [count, size] : cases) EXPECT_EQ(PaletteSizeFor(count), size) << count;
}

// The answer is the last entry whose frame isn't beyond the one asked for. Frame 4 lies between
// entry frames 2 and 5, so it gives entry 1.
TEST(FindEntryForFrame, ExactMergedLastAndNone) {
    const int entries[] = {0, 2, 5};  // frames 1, 3 and 4 were merged away, 6+ beyond
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1},
                                         {4, 1}, {5, 2}, {6, 2}, {-1, -1}};
    for (auto [frame, entry] : cases) EXPECT_EQ(FindEntryForFrame(entries, frame), entry) << frame;
    EXPECT_EQ(FindEntryForFrame({}, 0), -1);
}

TEST(BuildDrawLists, ReplaysDisposalMethods) {
    // methods: 1 leave, 3 previous, 2 background, 1 leave, 0 (as leave)
    const uint8_t flags[] = {1 << 2, 3 << 2, 2 << 2, 1 << 2, 0};
    // The method sits above the two lowest flag bits, hence the shift. It acts only from the next
    // list on, so a piece is always last in its own list.
    auto lists = BuildDrawLists(flags);
    ASSERT_EQ(lists.size(), 5u);
    EXPECT_EQ(lists[0], (std::vector<int>{0}));
    EXPECT_EQ(lists[1], (std::vector<int>{0, 1}));
    EXPECT_EQ(lists[2], (std::vector<int>{0, 2}));  // 1 restored to previous: gone
    EXPECT_EQ(lists[3], (std::vector<int>{3}));     // 2 cleared the screen
    EXPECT_EQ(lists[4], (std::vector<int>{3, 4}));
}

TEST(HoveredPaletteIndex, TopmostOpaquePieceElseTransparentIndex) {
    ImagePtr bottom = DibCreate(4, 4, 8, 256), top = DibCreate(2, 2, 8, 256);
    std::fill_n(DibGetBits(bottom.get()), DibBlockSize(bottom.get()) - DibHeaderBytes(bottom.get()),
                7);
    ImagePtr topMask = CreateFrameMask(2, 2);
    DibRow(top.get(), 0)[0] = 9;
    // Bit (1, 0) of the mask falls on canvas pixel (5, 0), as the top piece starts at x = 4. The
    // bottom piece ends at x = 3, so nothing shows through there.
    SetMaskBit(topMask.get(), 1, 0, true);
    const OptimizedPieceView pieces[] = {{bottom.get(), nullptr, {0, 0}},
                                         {top.get(), topMask.get(), {4, 0}}};
    const int both[] = {0, 1};
    const Size canvas{6, 4};
    EXPECT_EQ(HoveredPaletteIndex(pieces, both, {1, 1}, canvas, 200), 7);
    EXPECT_EQ(HoveredPaletteIndex(pieces, both, {4, 0}, canvas, 200), 9);
    EXPECT_EQ(HoveredPaletteIndex(pieces, both, {5, 0}, canvas, 200), 200);  // masked pixel
    EXPECT_EQ(HoveredPaletteIndex(pieces, both, {5, 3}, canvas, -1), -1);    // uncovered, none
    EXPECT_EQ(HoveredPaletteIndex(pieces, both, {6, 0}, canvas, 200), -1);   // off the canvas
}

}  // namespace
}  // namespace animotra
