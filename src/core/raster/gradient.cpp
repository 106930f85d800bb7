/*
 * Turns a point of a box into a blend parameter and applies it to the three channels of two
 * colours. The parameter can leave 0..1 for points outside the box; the channel blend does the
 * clamping.
 */
#include "raster/gradient.h"

#include <algorithm>
#include <cmath>

namespace animotra {

double GradientParameter(double w, double h, int type, double x, double y) {
    // A box without area has no direction to blend along; it shows the first colour.
    if (!(w > 0) || !(h > 0)) return 0.0;
    const double diag = std::sqrt(w * w + h * h);
    switch (type) {
        case kGradientHorizontal:
            return x / w;
        case kGradientVertical:
            return y / h;
        case kGradientDiagonal: {
            // Distance of the point from the line y = -k * x through the top left corner, over the
            // diagonal. The opposite corner gives 1 in a square, but 48 / 50 = 0.96 in a 30 x 40
            // box.
            const double k = h / w;
            return std::fabs(k * x + y) / std::sqrt(k * k + 1.0) / diag;
        }
        case kGradientOtherDiagonal: {
            // The same measure, taken from the bottom left corner.
            const double k = -h / w;
            return std::fabs(k * x + y - h) / std::sqrt(k * k + 1.0) / diag;
        }
        case kGradientFromEdges: {
            const double dx = std::min(x, w - x);
            const double dy = std::min(y, h - y);
            // In a 100 x 40 box the point (10, 20) gives min(10, 20) / 20 = 0.5.
            return std::min(dx, dy) / std::min(w / 2.0, h / 2.0);
        }
        default:
            return 0.0;
    }
}

static int BlendChannel(int a, int b, double t) {
    const double v = a + t * (b - a);
    if (!(v > 0)) return 0;  // also catches NaN
    if (v >= 255.0) return 255;
    return int(v);  // truncation toward zero
}

COLORREF GradientColorAt(COLORREF c1, COLORREF c2, double w, double h, int type, double x,
                         double y) {
    const double t = GradientParameter(w, h, type, x, y);
    return RGB(uint8_t(BlendChannel(GetRValue(c1), GetRValue(c2), t)),
               uint8_t(BlendChannel(GetGValue(c1), GetGValue(c2), t)),
               uint8_t(BlendChannel(GetBValue(c1), GetBValue(c2), t)));
}

}  // namespace animotra
