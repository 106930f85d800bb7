// Small pixel helpers shared by the raster tests.
#pragma once

#include <cstdint>
#include <cstring>

#include "raster/dib.h"

namespace animotra::test {

// Pixels as B,G,R,A in the low-to-high bytes.
constexpr uint32_t Px(int b, int g, int r, int a) {
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}
inline uint32_t Get(const Image* img, int x, int y) {
    uint32_t v;
    std::memcpy(&v, DibPixel32(img, x, y), 4);
    return v;
}
inline void Set(Image* img, int x, int y, uint32_t v) {
    std::memcpy(DibPixel32(img, x, y), &v, 4);
}
inline ImagePtr Solid(int w, int h, uint32_t v) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(img.get(), x, y, v);
    return img;
}

}  // namespace animotra::test
