// Soft shadows: an in-place blur of a straight-alpha picture.
#pragma once

#include "raster/dib.h"

namespace animotra {

// Blurs a 32-bit picture in place over about the given radius; radius 0 or less leaves it as
// it is. The blur runs on premultiplied values, so transparent pixels lend no colour to the
// edge. False for an unusable Image.
bool BlurShadowDIB(Image* img, int radius);

}  // namespace animotra
