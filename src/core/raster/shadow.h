// Silhouettes and the drop and cast shadows built from them.
#pragma once

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// Same size as img; every pixel takes img's alpha and the colour's red, green and blue.
ImagePtr MakeSilhouetteDIB(const Image* img, COLORREF color);

// The silhouette scaled by s, inside a margin of blur pixels, then blurred. Null without a
// usable image, for a factor that is not positive and finite, or when out of memory.
ImagePtr MakeDropShadow(const Image* img, COLORREF color, double s, int blur);

// The cast shadow of the given type (6..9): the silhouette laid on a quadrilateral whose base
// keeps the image's width and whose far edge is s times as wide, displaced by the skew and the
// perspective. A perspective of 0 gives a flat, fully transparent shadow.
ImagePtr MakeCastShadow(const Image* img, int type, COLORREF color, double s, int blur,
                        int skewDegrees, int perspective);

// Geometry of a cast shadow on a W x H picture, shared by the builder and by the code that
// places the shadow, so both agree. quad holds top-left, top-right, bottom-right, bottom-left
// (x, y pairs) inside a shadow picture of width x height; shiftX is how far the quad was moved
// right so that no corner lies left of the blur margin.
struct CastShadowGeometry {
    double C = 0, V = 0;
    double quad[8] = {};
    int width = 0, height = 0;
    int shiftX = 0;
};
bool ComputeCastShadowGeometry(int W, int H, int type, double s, int blur, int skewDegrees,
                               int perspective, CastShadowGeometry& out);

}  // namespace animotra
