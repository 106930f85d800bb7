/*
 * Holds the arithmetic of hot spots, zoom steps and frame moves as functions without state, so
 * each result depends on the arguments alone.
 */
#include "gui/io/hot_spot_rules.h"

#include <algorithm>

#include "gui/controls/zoom.h"

namespace animotra::gui {

int PickerZoomIn(int zoom) {
    if (zoom >= kPickerMaxZoom) return kPickerMaxZoom;
    // Steps over -1, which halving would give and which shows the same size as 1.
    if (zoom == -2) return 1;
    return zoom > 0 ? zoom * 2 : zoom / 2;
}

int PickerZoomOut(int zoom) {
    if (zoom <= kPickerMinZoom) return kPickerMinZoom;
    if (zoom == 1) return -2;
    return zoom > 1 ? zoom / 2 : zoom * 2;
}

Point ClampHotSpot(Point hotSpot, Size image) {
    // The inner max keeps the upper bound at 0 or more for an empty picture, as std::clamp
    // requires.
    return {std::clamp(hotSpot.x, 0, std::max(image.cx - 1, 0)),
            std::clamp(hotSpot.y, 0, std::max(image.cy - 1, 0))};
}

int ReadHotSpotDigits(std::u16string_view text, int limit) {
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        const long next = long(value) * 10 + (c - u'0');
        // With limit 64 the text 123 gives 1, then 12, and stops before 123.
        if (next >= limit) break;
        value = int(next);
    }
    return value;
}

Point PickerPixelAt(Point point, int zoom, Size image) {
    // The canvas views map their points the same way.
    return ClampHotSpot(ClientToImage(point, {0, 0}, zoom), image);
}

Size PickerDisplayedSize(Size image, int zoom) {
    if (zoom > 1) return {image.cx * zoom, image.cy * zoom};
    // A picture 5 wide at -8 would divide to 0, so it is held at 1.
    if (zoom < 0) return {std::max(image.cx / -zoom, 1), std::max(image.cy / -zoom, 1)};
    return image;
}

int PlaybackTargetFrame(int button, int current, int count) {
    if (count <= 0) return current;
    switch (button) {
        case 2:
            return 0;
        case 3:
            return std::max(current - 1, 0);
        case 4:
            return std::min(current + 1, count - 1);
        case 5:
            return count - 1;
        default:
            return current;
    }
}

}  // namespace animotra::gui
