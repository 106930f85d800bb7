// Measuring and trimming 32-bit pictures, and setting rectangles of 1-bit masks.
#pragma once

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// Counts of fully transparent (alpha 0) columns and rows at each side of a 32-bit picture.
// Top is measured first; a picture transparent everywhere gives left = right = width and
// top = bottom = height. Left and right are measured in the rows below the top margin, bottom
// between the left and right margins. False (all zero) for anything but a usable 32-bit Image.
bool GetTransparentMargins(const Image* img, int& left, int& top, int& right, int& bottom);

// A new 32-bit picture of the pixels inside the given margins; null when the margins are
// negative or leave nothing.
ImagePtr CropDIB(const Image* img, int left, int top, int right, int bottom);

// True when every alpha of a 32-bit picture is 255 (also for a picture without rows). Depths
// without alpha are opaque; an unusable header is not.
bool IsOpaqueDIB(const Image* img);

// Sets the bits of columns left .. right - 1 in rows top .. bottom - 1 (rows from the top) of a
// 1-bit mask; the part of the rectangle outside the mask is ignored.
void DibMaskSetRect(Image* mask, const Rect& rect);

}  // namespace animotra
