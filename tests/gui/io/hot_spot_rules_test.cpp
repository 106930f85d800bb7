// The cursor dialogs' rules: zoom steps, typed and clicked hot spots, frame moves.
#include "gui/io/hot_spot_rules.h"

#include <gtest/gtest.h>

namespace animotra::gui {
namespace {

// Positive zooms enlarge and negative ones shrink. 1 and -2 are neighbours, so 0 and -1 are not
// steps, and the ends, 16 and -8, return themselves.
TEST(HotSpotRules, ZoomStepsArePowersOfTwoHeldAtTheEnds) {
    const struct {
        int from, in, out;
    } cases[] = {
        {1, 2, -2}, {2, 4, 1}, {8, 16, 4}, {16, 16, 8}, {-2, 1, -4}, {-4, -2, -8}, {-8, -4, -8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickerZoomIn(c.from), c.in) << c.from;
        EXPECT_EQ(PickerZoomOut(c.from), c.out) << c.from;
    }
}

// Digits are taken while the value stays below the limit: with 100, 999 grows to 9, then 99, and
// stops there. A character that is no digit ends the reading, so 7x3 gives 7 and not 73.
TEST(HotSpotRules, TypedDigitsStopBeforeTheyLeaveThePicture) {
    const struct {
        const char16_t* text;
        int limit, value;
    } cases[] = {
        {u"", 100, 0},    {u"42", 100, 42}, {u"999", 100, 99},  {u"150", 100, 15},
        {u"7x3", 100, 7}, {u"5", 5, 0},     {u"0012", 100, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadHotSpotDigits(c.text, c.limit), c.value);
}

// A negative zoom multiplies instead of dividing, so (3, 2) at -2 is (6, 4). The result is then
// held inside the picture: (100, 100) at zoom 2 would be (50, 50) and becomes (9, 5).
TEST(HotSpotRules, AClickPicksThePixelItFallsOn) {
    const Size image{10, 6};
    const struct {
        Point point;
        int zoom;
        Point pixel;
    } cases[] = {
        {{3, 4}, 1, {3, 4}},
        // At zoom 4 the pixel (1, 0) covers x 4..7: its far edge still belongs to it.
        {{7, 3}, 4, {1, 0}},
        {{8, 3}, 4, {2, 0}},
        {{-1, -3}, 4, {0, 0}},
        {{3, 2}, -2, {6, 4}},
        {{100, 100}, 2, {9, 5}},
    };
    for (const auto& c : cases) {
        const Point p = PickerPixelAt(c.point, c.zoom, image);
        EXPECT_EQ(p, c.pixel) << c.point.x << "," << c.point.y << " at " << c.zoom;
    }
}

TEST(HotSpotRules, TheDefaultHotSpotStaysInsideSmallPictures) {
    EXPECT_EQ(ClampHotSpot(kDefaultHotSpot, {32, 32}), (Point{1, 8}));
    EXPECT_EQ(ClampHotSpot(kDefaultHotSpot, {1, 1}), (Point{0, 0}));
    // Each coordinate is held by itself to the size less one: 1 fits a width of 16, 8 drops to 3.
    EXPECT_EQ(ClampHotSpot(kDefaultHotSpot, {16, 4}), (Point{1, 3}));
}

// The arguments are the button, the current frame and the frame count; 2 goes to the first frame,
// 3 back, 4 on and 5 to the last.
TEST(HotSpotRules, FrameButtonsStopAtTheFirstAndLastFrame) {
    EXPECT_EQ(PlaybackTargetFrame(3, 0, 4), 0);
    EXPECT_EQ(PlaybackTargetFrame(4, 3, 4), 3);
    EXPECT_EQ(PlaybackTargetFrame(4, 1, 4), 2);
    EXPECT_EQ(PlaybackTargetFrame(2, 3, 4), 0);
    EXPECT_EQ(PlaybackTargetFrame(5, 0, 4), 3);
    EXPECT_EQ(PlaybackTargetFrame(0, 2, 4), 2);  // play changes nothing
}

}  // namespace
}  // namespace animotra::gui
