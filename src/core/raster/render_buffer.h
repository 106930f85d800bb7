// Attaching an Image to AGG's rendering buffer with row 0 at the picture's top, and moving a
// picture between straight and premultiplied alpha. Internal to the renderer.
#pragma once

#include <agg_rendering_buffer.h>

#include "raster/dib.h"

namespace animotra {

// False for anything but a sane 32-bit picture with rows.
bool AttachImage(agg::rendering_buffer& rbuf, Image* img);
bool AttachImage(agg::rendering_buffer& rbuf, const Image* img);

void PremultiplyImage(Image* img);
void DemultiplyImage(Image* img);

}  // namespace animotra
