// Small drawing helpers of the program's own windows on QPainter: the 3-D frames round
// previews, the transparency checkerboard, a picture drawn through its transparency mask, and
// enabling a window's children together.
#pragma once

#include <QColor>
#include <QRect>

#include "raster/dib.h"

class QPainter;
class QWidget;

namespace animotra::gui {

// The light and dark shades of a 3-D frame: red and blue +-82, green +-85, held to 0..255.
QColor LightShade3D(const QColor& face);
QColor DarkShade3D(const QColor& face);

// Two nested one-pixel rectangles, the inner one inset by a pixel. Raised: light top and left,
// dark bottom and right; sunken the other way round. rect is the outer rectangle, inclusive of
// its right and bottom pixels as QRect counts them.
void Draw3DRaisedFrame(QPainter& painter, const QRect& rect, const QColor& face);
void Draw3DSunkenFrame(QPainter& painter, const QRect& rect, const QColor& face);

// 8 x 8 squares from the rectangle's top-left, colour 1 first, alternating along each band of
// 8 rows and from band to band; the last band and column are cut at the edge. cell is the side
// of a square (the palette bar's transparency cell uses 3).
void FillCheckerboard(QPainter& painter, const QRect& rect, const QColor& colour1,
                      const QColor& colour2, int cell = 8);

// The picture of any depth stretched into the rectangle; with a 1-bit mask (set bit =
// transparent) the masked pixels leave what is underneath.
void DrawDibMasked(QPainter& painter, const QRect& dest, const Image* image, const Image* mask);

// Enables or disables every direct child widget of the window.
void EnableChildWindows(QWidget* window, bool enable);

}  // namespace animotra::gui
