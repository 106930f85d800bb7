// The arithmetic of the Canvas Size and Resize dialogs: the ranges of their pixel and percent
// edits and how the other three follow when one of them changes.
#pragma once

namespace animotra::gui {

struct SizePercentRange {
    int lo = 1;
    int hi = 100;
};
// The largest pixel size an edit takes for a side of this size: 2000, or the side when larger.
int PixelLimit(int size);
// From the lowest percentage that keeps one pixel to the one that reaches PixelLimit.
SizePercentRange PercentRangeFor(int size);

enum class SizeField { WidthPixels, HeightPixels, WidthPercent, HeightPercent };
struct SizeFields {
    int widthPixels = 0;
    int heightPixels = 0;
    int widthPercent = 100;
    int heightPercent = 100;
    friend bool operator==(const SizeFields&, const SizeFields&) = default;
};
// The fields after `changed` took the value v, for a picture of width x height; with
// keepProportion the other side follows. Rounding is to the nearest, halves up; percentages
// stay in their ranges and pixel sizes in 1..PixelLimit.
SizeFields RecalculateSizes(SizeFields fields, SizeField changed, int v, int width, int height,
                            bool keepProportion);

}  // namespace animotra::gui
