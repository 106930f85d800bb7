/*
 * Keeps the pixel and percent fields of a resize in step when one of them changes. The changed
 * field is stored as given, while its counterpart and, with proportions kept, the other side are
 * worked out from the original size W by H and clamped to limits that depend on that size.
 */
#include "gui/app/size_dialog_rules.h"

#include <algorithm>
#include <cmath>

namespace animotra::gui {
namespace {

int Round(double v) {
    return int(std::floor(v + 0.5));
}

int ClampPercent(int v, int size) {
    const SizePercentRange r = PercentRangeFor(size);
    return std::clamp(v, r.lo, r.hi);
}

int ClampPixels(int v, int size) {
    return std::clamp(v, 1, PixelLimit(size));
}

}  // namespace

int PixelLimit(int size) {
    return std::max(2000, size);
}

SizePercentRange PercentRangeFor(int size) {
    if (size <= 0) return {};
    // The lower end is 100 / size rounded up, the least percentage that still gives a whole pixel.
    // For size 30 the range is 4 to 6666: 3 percent would be 0.9 pixels.
    return {(100 + size - 1) / size, PixelLimit(size) * 100 / size};
}

SizeFields RecalculateSizes(SizeFields f, SizeField changed, int v, int W, int H,
                            bool keepProportion) {
    if (W <= 0 || H <= 0) return f;
    switch (changed) {
        case SizeField::WidthPixels:
            f.widthPixels = v;
            f.widthPercent = ClampPercent(Round(v * 100.0 / W), W);
            if (keepProportion) {
                f.heightPercent = ClampPercent(f.widthPercent, H);
                // Taken from the pixels typed, not the rounded percentage: 300 x 200 with width
                // 100 gives 67, where 33 percent would give 66.
                f.heightPixels = ClampPixels(Round(double(v) * H / W), H);
            }
            break;
        case SizeField::HeightPixels:
            f.heightPixels = v;
            f.heightPercent = ClampPercent(Round(v * 100.0 / H), H);
            if (keepProportion) {
                f.widthPercent = ClampPercent(f.heightPercent, W);
                f.widthPixels = ClampPixels(Round(double(v) * W / H), W);
            }
            break;
        case SizeField::WidthPercent:
            f.widthPercent = v;
            f.widthPixels = ClampPixels(Round(W * v * 0.01), W);
            if (keepProportion) {
                // Each side has its own limits: for 1000 x 10 at 1 percent, the height is raised
                // to 10 percent and 1 pixel.
                f.heightPercent = ClampPercent(v, H);
                f.heightPixels = ClampPixels(Round(H * v * 0.01), H);
            }
            break;
        case SizeField::HeightPercent:
            f.heightPercent = v;
            f.heightPixels = ClampPixels(Round(H * v * 0.01), H);
            if (keepProportion) {
                f.widthPercent = ClampPercent(v, W);
                f.widthPixels = ClampPixels(Round(W * v * 0.01), W);
            }
            break;
    }
    return f;
}

}  // namespace animotra::gui
