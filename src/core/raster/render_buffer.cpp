/*
 * Prepares 32-bit pictures for AGG and converts their pixels in place between straight and
 * premultiplied alpha. The two conversions use the fourth byte of each pixel as alpha and do not
 * check the picture's format themselves.
 */
#include "raster/render_buffer.h"

namespace animotra {

bool AttachImage(agg::rendering_buffer& rbuf, Image* img) {
    if (!Is32Bit(img) || !DibIsSane(img)) return false;
    const int w = DibWidth(img), h = DibHeight(img);
    if (w <= 0 || h <= 0) return false;
    const int stride = int(DibStride(img));
    // Bottom-up rows: a negative stride makes AGG's row 0 the top row.
    rbuf.attach(DibGetBits(img), unsigned(w), unsigned(h), img->biHeight > 0 ? -stride : stride);
    return true;
}

bool AttachImage(agg::rendering_buffer& rbuf, const Image* img) {
    // The buffer is only read through when attached to a const picture.
    return AttachImage(rbuf, const_cast<Image*>(img));
}

void PremultiplyImage(Image* img) {
    const int w = DibWidth(img), h = DibHeight(img);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
        }
    }
}

void DemultiplyImage(Image* img) {
    const int w = DibWidth(img), h = DibHeight(img);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            // Alpha 0 would divide by zero and its colour is already lost.
            if (a == 255 || a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                // The round trip is not exact: 100 at alpha 128 returns as 199. A colour above its
                // alpha would exceed 255, hence the clamp.
                const unsigned v = (p[c] * 255u + a / 2) / a;
                p[c] = uint8_t(v > 255 ? 255 : v);
            }
        }
    }
}

}  // namespace animotra
