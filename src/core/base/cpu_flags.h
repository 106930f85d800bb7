// Whether the processor runs the packed-integer instructions of the fast raster routines.
// Every raster routine gives the same result either way.
#pragma once

namespace animotra {

extern bool g_bMMX;
bool IsMmxSupported();

}  // namespace animotra
