// Zoom rules of the canvas views: z >= 1 enlarges z times, z <= -2 shrinks to 1/|z|; the views
// use 1..8 and -8..-2, never 0 or -1.
#pragma once

#include <optional>

#include "raster/geometry.h"

namespace animotra::gui {

constexpr int kMaxZoom = 8;
constexpr int kMinZoom = -8;

constexpr bool IsValidZoom(int z) {
    return (z >= 1 && z <= kMaxZoom) || (z <= -2 && z >= kMinZoom);
}
// -2 steps up to 1, 8 stays.
constexpr int ZoomInStep(int z) {
    return z == -2 ? 1 : (z >= kMaxZoom ? kMaxZoom : z + 1);
}
// 1 steps down to -2, -8 stays.
constexpr int ZoomOutStep(int z) {
    return z == 1 ? -2 : (z <= kMinZoom ? kMinZoom : z - 1);
}

// The zoom a main-frame zoom command sets, or nothing for another id.
std::optional<int> ZoomForCommand(int id);

// The canvas size at the zoom (integer division when shrinking).
Size ZoomedSize(Size canvas, int zoom);
// The box of the zoomed canvas in a client area: centred, but never closer than 2 px to the
// top-left edge.
Rect CenteredImageRect(Size client, Size zoomed);

// Canvas pixel under a scrolled point. Divisions round toward minus infinity, so a point left
// of or above the canvas gives a negative coordinate and is outside it.
Point ClientToImage(Point scrolled, Point imageTopLeft, int zoom);
// Scrolled position of a canvas pixel's top-left corner.
Point ImageToClient(Point image, Point imageTopLeft, int zoom);

}  // namespace animotra::gui
