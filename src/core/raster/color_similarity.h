// The colour-similarity rule shared by the flood fills, the colour replacement and the magic
// wand, so that a wand selection covers exactly what a fill from the same seed would paint.
#pragma once

#include <algorithm>
#include <cstdint>

namespace animotra {

// A pixel is similar to the seed when its alpha equals the seed's alpha exactly and each of its
// red, green and blue lies within tolerance of the seed's (the windows clamped to 0..255).
class CColorSimilarity {
public:
    // seed: a 32-bit pixel value, blue in the low byte, then green, red, alpha.
    CColorSimilarity(uint32_t seed, int tolerance) {
        int t = std::clamp(tolerance, 0, 255);
        alpha_ = uint8_t(seed >> 24);
        for (int c = 0; c < 3; ++c) {
            int s = int((seed >> (8 * c)) & 0xFF);
            lo_[c] = uint8_t(std::max(s - t, 0));
            hi_[c] = uint8_t(std::min(s + t, 255));
        }
    }
    // px: four bytes B, G, R, A.
    bool IsSimilar(const uint8_t* px) const {
        return px[3] == alpha_ && px[0] >= lo_[0] && px[0] <= hi_[0] && px[1] >= lo_[1] &&
               px[1] <= hi_[1] && px[2] >= lo_[2] && px[2] <= hi_[2];
    }

private:
    uint8_t alpha_;
    uint8_t lo_[3];
    uint8_t hi_[3];
};

// The 32-bit value of a B, G, R, A pixel.
inline uint32_t PixelValue32(const uint8_t* px) {
    return uint32_t(px[0]) | (uint32_t(px[1]) << 8) | (uint32_t(px[2]) << 16) |
           (uint32_t(px[3]) << 24);
}

}  // namespace animotra
