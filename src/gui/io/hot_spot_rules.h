// The rules of the cursor save dialogs, without windows: the picker's zoom steps, the hot spot
// read from a typed edit or a click, and the frame moves of the multi-frame cursor dialog.
#pragma once

#include <string_view>

#include "raster/geometry.h"

namespace animotra::gui {

// The picker zooms in powers of two: 1, 2, 4, 8, 16 enlarge, -2, -4, -8 shrink.
constexpr int kPickerMaxZoom = 16;
constexpr int kPickerMinZoom = -8;
int PickerZoomIn(int zoom);
int PickerZoomOut(int zoom);

// Where the hot spot starts: (1, 8), held inside the picture.
constexpr Point kDefaultHotSpot{1, 8};
Point ClampHotSpot(Point hotSpot, Size image);

// The number typed into a hot-spot edit: its digits read from the left, stopping before the
// first digit that would reach limit (the picture's width or height) and at any other
// character; 0 for an empty text.
int ReadHotSpotDigits(std::u16string_view text, int limit);

// The picture pixel under a click: point is relative to the picture's top-left corner on the
// screen (scrolling already counted). A zoomed-in pixel covers zoom x zoom screen pixels, so
// the pixel is found by dividing downwards; the result is held inside the picture.
Point PickerPixelAt(Point point, int zoom, Size image);

// The picture's displayed size at a zoom (a reduction divides downwards, never below 1).
Size PickerDisplayedSize(Size image, int zoom);

// The frame the playback strip's button leads to from current in count frames: 2 first,
// 3 previous, 4 next, 5 last (held to the first and last frame); any other button stays.
int PlaybackTargetFrame(int button, int current, int count);

}  // namespace animotra::gui
