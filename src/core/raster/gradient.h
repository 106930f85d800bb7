// Two-colour gradients shared by shape fills and the fill-preview button, so both paint the
// same colours for the same box and point.
#pragma once

#include "raster/geometry.h"

namespace animotra {

// Gradient kinds; a shape's fill mode m (1..5) uses kind m - 1.
enum GradientType : int {
    kGradientHorizontal = 0,
    kGradientVertical = 1,
    kGradientDiagonal = 2,
    kGradientOtherDiagonal = 3,
    kGradientFromEdges = 4,
};

// The colour at (x, y) of a w x h box: each channel c1 + t * (c2 - c1), truncated toward zero
// and clamped to 0..255. A box with a zero (or negative) side gives t = 0, that is colour 1.
// The top byte of both colours is ignored and the result has none.
COLORREF GradientColorAt(COLORREF c1, COLORREF c2, double w, double h, int type, double x,
                         double y);

// The blend parameter t behind GradientColorAt, before clamping.
double GradientParameter(double w, double h, int type, double x, double y);

}  // namespace animotra
