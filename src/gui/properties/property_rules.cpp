/*
 * Computes ranges, sizes, grid cells and enabled states from the arguments alone, with no stored
 * state, so calls may come in any order.
 */
#include "gui/properties/property_rules.h"

#include <algorithm>
#include <cmath>

namespace animotra::gui {

PercentRange ScalePercentRange(double extent, bool text) {
    const double e = std::isfinite(extent) ? std::max(extent, 1.0) : 1.0;
    // An extent of 50 gives 2.00 and 4000.00, so the range is 2 to 4000; a text starts at
    // ceil(2.5) = 3.
    const double lo = std::floor(10000.0 / e + 0.5) / 100.0;
    const double hi = std::floor(2000.0 * 10000.0 / e + 0.5) / 100.0;
    PercentRange r;
    r.lo = int(std::ceil(text ? lo + 0.5 : lo));
    r.hi = int(std::floor(hi));
    r.lo = std::max(r.lo, 1);
    // A huge extent can floor hi to 0; it is then raised to lo so the range is never inverted.
    r.hi = std::max(r.hi, r.lo);
    return r;
}

int ScalePercent(double scale) {
    return int(std::floor(scale * 100.0 + 0.5));
}

int RectangleOtherSide(int other, int newValue, int oldValue) {
    if (oldValue == 0) return other;
    // Cut, not rounded: 100 * 2 / 3 gives 66 here and 67 for an ellipse.
    return std::clamp(int(std::floor(double(other) * newValue / oldValue)), 1, 2000);
}

int EllipseOtherRadius(int other, int newValue, int oldValue) {
    if (oldValue == 0) return other;
    return std::clamp(int(std::floor(double(other) * newValue / oldValue + 0.5)), 1, 1000);
}

int ImageOtherSide(int value, int source, int otherSource) {
    if (source == 0) return value;
    return std::clamp(int(std::floor(double(value) * otherSource / source + 0.5)), 1, 2000);
}

int SymbolCellAt(int x, int y, int sx, int sy) {
    const int gx = x + sx, gy = y + sy;
    // Tested before dividing, since -5 / 32 truncates to 0 and would hit the first column.
    if (gx < 0 || gy < 0) return -1;
    const int column = gx / kSymbolCellSize;
    if (column >= kSymbolColumns) return -1;
    const int cell = (gy / kSymbolCellSize) * kSymbolColumns + column;
    // The last row has 15 cells, so its sixteenth place gives -1.
    return cell < kSymbolCells ? cell : -1;
}

FillStrokeEnabling FillStrokeState(double lineWidth, bool filled) {
    FillStrokeEnabling s;
    s.stroked = lineWidth > 5e-8;
    s.widthEdit = s.stroked;
    s.fillCheck = s.stroked;
    s.strokeCheck = filled;
    s.modeButtons = filled;
    s.widthShown = s.stroked ? int(std::floor(lineWidth + 0.5)) : 8;
    // A shape from a file with neither would leave both checks locked: both are free then.
    if (!s.stroked && !filled) s.fillCheck = s.strokeCheck = true;
    return s;
}

int ClampFillMode(int mode) {
    return std::clamp(mode, 0, 5);
}

}  // namespace animotra::gui
