/*
 * Converts sizes and points between canvas pixels and the zoomed view: positive zooms multiply
 * going out and floor-divide coming back, negative ones do the reverse.
 */
#include "gui/controls/zoom.h"

#include "gui/platform/command_ids.h"

namespace animotra::gui {
namespace {
// C++ division truncates toward zero, so an inexact negative quotient is lowered by one: -1 / 4
// gives 0, and this returns -1.
int FloorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace

std::optional<int> ZoomForCommand(int id) {
    if (id >= ID_ZOOM_IN_2X && id <= ID_ZOOM_IN_8X) return id - 32906;
    if (id >= ID_ZOOM_OUT_2 && id <= ID_ZOOM_OUT_8) return 32913 - id;
    if (id == ID_ZOOM_ACTUAL) return 1;
    return std::nullopt;
}

Size ZoomedSize(Size canvas, int zoom) {
    if (zoom >= 1) return {canvas.cx * zoom, canvas.cy * zoom};
    // Zoom 0 counts as 1 here, so nothing divides by zero; at -4 a side of 10 becomes 2.
    const int d = zoom == 0 ? 1 : -zoom;
    return {canvas.cx / d, canvas.cy / d};
}

Rect CenteredImageRect(Size client, Size zoomed) {
    int left = (client.cx - zoomed.cx) / 2;
    if (left < 2) left = 2;
    int top = (client.cy - zoomed.cy) / 2;
    if (top < 2) top = 2;
    return {left, top, left + zoomed.cx, top + zoomed.cy};
}

Point ClientToImage(Point p, Point origin, int zoom) {
    int x = p.x - origin.x, y = p.y - origin.y;
    if (zoom > 1) {
        x = FloorDiv(x, zoom);
        y = FloorDiv(y, zoom);
    } else if (zoom < 0) {
        x *= -zoom;
        y *= -zoom;
    }
    return {x, y};
}

Point ImageToClient(Point p, Point origin, int zoom) {
    int x = p.x, y = p.y;
    if (zoom > 1) {
        x *= zoom;
        y *= zoom;
    } else if (zoom < 0) {
        x = FloorDiv(x, -zoom);
        y = FloorDiv(y, -zoom);
    }
    return {x + origin.x, y + origin.y};
}

}  // namespace animotra::gui
