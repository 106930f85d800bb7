#include "raster/blur.h"

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
// after the two above: the blur header leans on them
// GCC 12 misreads the blur's scratch-array reallocation as a use after free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#include <agg_blur.h>

#include "raster/render_buffer.h"

namespace animotra {

bool BlurShadowDIB(Image* img, int radius) {
    agg::rendering_buffer rbuf;
    if (!AttachImage(rbuf, img)) return false;
    if (radius <= 0) return true;
    // The stack blur keeps its sums in 32 bits; radii past 254 are clipped there anyway.
    const unsigned r = unsigned(radius > 254 ? 254 : radius);
    PremultiplyImage(img);
    agg::pixfmt_bgra32_pre pixf(rbuf);
    agg::stack_blur_rgba32(pixf, r, r);
    DemultiplyImage(img);
    return true;
}

}  // namespace animotra

#pragma GCC diagnostic pop
