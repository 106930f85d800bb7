/*
 * Checks the zoom rules as plain functions first, then as the view applies them. A positive zoom
 * multiplies and a negative one divides, so 4 is four times the size and -2 is half. The view
 * takes its canvas size from a callback, and SetZoom turns that size into the image rectangle and
 * scroll range read back here.
 */
#include "gui/controls/zoom.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include "../gui_test_app.h"
#include "gui/controls/original_view.h"
#include "gui/platform/command_ids.h"

namespace animotra::gui {
namespace {

// The ids run in two blocks, upwards from 2 to 8 and then from -2 to -8, with actual size after
// them; the neighbours on both sides give no value.
TEST(Zoom, CommandIdsGiveZoomValues) {
    const std::pair<int, std::optional<int>> cases[] = {
        {32908, 2},
        {32911, 5},
        {32914, 8},
        {32915, -2},
        {32918, -5},
        {32921, -8},
        {32922, 1},
        {32907, std::nullopt},
        {32923, std::nullopt},
    };
    for (auto [id, z] : cases) EXPECT_EQ(ZoomForCommand(id), z) << id;
}

TEST(Zoom, StepsSkipZeroAndMinusOneAndStopAtTheEnds) {
    // The loop below ends only when a step reaches 8, so a step that stalls earlier hangs the
    // test.
    std::vector<int> up{-8};
    while (up.back() != 8) up.push_back(ZoomInStep(up.back()));
    EXPECT_EQ(up, (std::vector<int>{-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ZoomInStep(8), 8);
    EXPECT_EQ(ZoomOutStep(1), -2);
    EXPECT_EQ(ZoomOutStep(-8), -8);
    for (int z : {0, -1, 9, -9}) EXPECT_FALSE(IsValidZoom(z)) << z;
}

TEST(Zoom, SizesRectsAndCoordinates) {
    EXPECT_EQ(ZoomedSize({100, 50}, -3), (Size{33, 16}));
    EXPECT_EQ(ZoomedSize({100, 50}, 3), (Size{300, 150}));
    // Centring gives (300 - 100) / 2 = 100; a window too small for the image falls back to a
    // margin of 2.
    EXPECT_EQ(CenteredImageRect({300, 200}, {100, 50}), (Rect{100, 75, 200, 125}));
    EXPECT_EQ(CenteredImageRect({50, 40}, {100, 50}), (Rect{2, 2, 102, 52}));
    const Point origin{10, 20};
    // Left of and above the canvas is outside it, also within the first zoomed cell.
    EXPECT_EQ(ClientToImage({9, 19}, origin, 4), (Point{-1, -1}));
    EXPECT_EQ(ClientToImage({10, 20}, origin, 4), (Point{0, 0}));
    EXPECT_EQ(ClientToImage({17, 23}, origin, 4), (Point{1, 0}));
    EXPECT_EQ(ClientToImage({13, 20}, origin, -2), (Point{6, 0}));
    EXPECT_EQ(ClientToImage({9, 20}, origin, 1), (Point{-1, 0}));
    EXPECT_EQ(ImageToClient({3, 1}, origin, 4), (Point{22, 24}));
    // Division rounds down, not towards zero: -1 / 2 gives -1, hence x = 9.
    EXPECT_EQ(ImageToClient({-1, 5}, origin, -2), (Point{9, 22}));
}

TEST(OriginalView, ImageRectScrollRangeAndRefusedZero) {
    test::App();
    COriginalView view;
    view.resize(200, 150);
    EXPECT_FALSE(view.UpdateImageRect());  // no document, nothing computed
    view.SetCanvasSizeSource([] { return std::optional<Size>(Size{100, 60}); });
    view.show();
    ASSERT_TRUE(view.SetZoom(4));
    const QSize vp = view.viewport()->size();
    EXPECT_EQ(view.ImageRect().left, 2);  // 400 wide: never left of the margin
    EXPECT_EQ(view.ImageRect().Width(), 400);
    // 404 is the 400 pixel image with a margin of 2 on both sides.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 404 - vp.width());
    EXPECT_FALSE(view.SetZoom(0));
    EXPECT_FALSE(view.SetZoom(-1));
    EXPECT_EQ(view.GetZoom(), 4);
    ASSERT_TRUE(view.SetZoom(-2));
    EXPECT_EQ(view.ImageRect().Width(), 50);
    EXPECT_EQ(view.ImageRect().left, (vp.width() - 50) / 2);
}

}  // namespace
}  // namespace animotra::gui
