// The small picture of a frame that the frames list shows: the canvas scaled down (never up)
// to fit a box, over a light checkerboard.
#pragma once

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class CAnimation;
class CAnimFrame;

struct ThumbnailFit {
    Size size;      // the thumbnail's pixels, each side at least 1
    int scale = 0;  // the drawing scale in units of 1/32768
};

// A canvas larger than the box on either side is scaled by the smaller of the two ratios; a
// smaller one is drawn at its own size. A side that the scale would make 0 pixels (a canvas of
// 2000 x 1) is held at 1, so every frame shows something.
ThumbnailFit FitThumbnail(int canvasWidth, int canvasHeight, int boxWidth, int boxHeight);

// The frame drawn at the fit of the animation's canvas into the box; a side held at 1 still
// shows the frame's pixels along it. Null for an empty canvas or when the picture cannot be
// allocated.
ImagePtr DrawFrameThumbnail(const CAnimation& animation, const CAnimFrame& frame, int boxWidth,
                            int boxHeight);

}  // namespace animotra
