// Images and QImage share their pixel bytes: a 32-bit Image is Format_ARGB32 (B,G,R,A in memory,
// straight alpha). Images store rows bottom-up, so the view of an Image is upside down and is
// flipped while drawing instead of converting pixels.
#pragma once

#include <QImage>
#include <QRect>

#include "raster/dib.h"

class QPainter;

namespace animotra::gui {

// A QImage over the Image's bytes (no copy), rows in memory order: the bottom row first.
// Null for an Image that is not 32-bit. The Image must outlive the QImage.
QImage WrapDibRows(const Image* img);
// Draws a 32-bit Image with its top-left at the point, flipping rows in the painter.
void DrawDib(QPainter& painter, QPoint topLeft, const Image* img);
// An upright copy in Format_ARGB32 (one row copy each).
QImage DibToQImage(const Image* img);
// A 32-bit Image of the QImage (converted to Format_ARGB32 first when needed).
ImagePtr QImageToDib(const QImage& image);

}  // namespace animotra::gui
