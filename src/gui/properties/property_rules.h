// The arithmetic of the object property bars, apart from their widgets: scale ranges, the
// sizes that follow with kept proportions, the symbol grid's cells and the fill bars' rules.
#pragma once

namespace animotra::gui {

struct PercentRange {
    int lo = 1;
    int hi = 1;
};

// The percentages at which a shape of this unscaled extent (pixels on one axis) is 1 and 2000
// pixels wide, to whole percents. A text rounds its lower bound up by half a percent more. An
// extent below one pixel counts as one, so nothing divides by zero.
PercentRange ScalePercentRange(double extent, bool text);
// The edit's value for a scale factor.
int ScalePercent(double scale);

// The other side of a rectangle when one side goes from oldValue to newValue with kept
// proportions: floor(other * new / old) within 1..2000; other itself when old is 0.
int RectangleOtherSide(int other, int newValue, int oldValue);
// The same for an ellipse radius, rounded, within 1..1000.
int EllipseOtherRadius(int other, int newValue, int oldValue);
// An image's other side from its source picture: floor(value * otherSource / source + 0.5)
// within 1..2000; value itself when the source side is 0.
int ImageOtherSide(int value, int source, int otherSource);

// The symbols grid: 16 cells of 32 pixels a row, codes 33 to 255. The cell under a point of
// the grid's client area scrolled by (sx, sy); -1 outside the cells.
int SymbolCellAt(int x, int y, int sx, int sy);
constexpr int kSymbolCellSize = 32;
constexpr int kSymbolColumns = 16;
constexpr int kSymbolCells = 223;
constexpr int kFirstSymbolCode = 33;

// Whether the fill and stroke bar's controls are on for a shape of this line width and filled
// flag. Each check is enabled only while the other is on, so the bar never makes a shape that
// is neither stroked nor filled.
struct FillStrokeEnabling {
    bool stroked = false;      // the stroke check
    bool widthEdit = false;    // the width edit and its spin
    bool fillCheck = false;    // enabled while stroked
    bool strokeCheck = false;  // enabled while filled
    bool modeButtons = false;  // enabled while filled
    int widthShown = 8;
};
FillStrokeEnabling FillStrokeState(double lineWidth, bool filled);

// A fill mode from a file held to the six the bars offer.
int ClampFillMode(int mode);

}  // namespace animotra::gui
