/*
 * Works on pixels through row addresses counted from the top, so the stored row order does not
 * matter. The margins of alpha 0 that are measured here can be handed to the crop, which copies
 * what lies between them into a new picture. The opacity test and the mask rectangle stand apart
 * from that pair. No state is kept between calls, and the header is checked before a pixel is
 * touched.
 */
#include "raster/dib_trim.h"

#include <algorithm>
#include <cstring>

namespace animotra {
namespace {

bool Usable32(const Image* img) {
    return DibIsSane(img) && img->biBitCount == 32 &&
           (img->biCompression == BI_RGB || img->biCompression == BI_BITFIELDS);
}

inline uint8_t Alpha(const Image* img, int x, int y) {
    return DibPixel32(img, x, y)[3];
}

}  // namespace

bool GetTransparentMargins(const Image* img, int& left, int& top, int& right, int& bottom) {
    left = top = right = bottom = 0;
    if (!Usable32(img)) return false;
    int w = DibWidth(img), h = DibHeight(img);

    auto rowClear = [&](int y, int x0, int x1) {
        // Offset 3 is the alpha byte of a B, G, R, A pixel, and steps of 4 stay on alpha.
        const uint8_t* p = DibRow(img, y) + size_t(x0) * 4 + 3;
        for (int x = x0; x < x1; ++x, p += 4)
            if (*p) return false;
        return true;
    };
    auto columnClear = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (Alpha(img, x, y)) return false;
        return true;
    };

    while (top < h && rowClear(top, 0, w)) ++top;
    // Past this test row top holds a visible pixel. The three loops below stop at that pixel at
    // the latest, so left + right stays under w and top + bottom under h.
    if (top == h) {
        left = right = w;
        top = bottom = h;
        return true;
    }
    while (left < w && columnClear(left, top, h)) ++left;
    while (right < w - left && columnClear(w - 1 - right, top, h)) ++right;
    while (bottom < h - top && rowClear(h - 1 - bottom, left, w - right)) ++bottom;
    return true;
}

ImagePtr CropDIB(const Image* img, int left, int top, int right, int bottom) {
    if (!Usable32(img) || left < 0 || top < 0 || right < 0 || bottom < 0) return nullptr;
    int w = DibWidth(img), h = DibHeight(img);
    // In 64 bits: margins near INT_MAX must not wrap into a positive size.
    int64_t cw = int64_t(w) - left - right, ch = int64_t(h) - top - bottom;
    // The margins of a fully transparent picture are w and w, which gives cw = -w, so cropping it
    // by them returns null.
    if (cw <= 0 || ch <= 0) return nullptr;
    ImagePtr out = DibCreate(int(cw), int(ch), 32, 0);
    if (!out) return nullptr;
    for (int y = 0; y < ch; ++y)
        std::memcpy(DibRow(out.get(), y), DibPixel32(img, left, top + y), size_t(cw) * 4);
    return out;
}

bool IsOpaqueDIB(const Image* img) {
    if (!DibIsSane(img)) return false;
    if (img->biBitCount != 32) return true;
    int w = DibWidth(img), h = DibHeight(img);
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = DibRow(img, y) + 3;
        for (int x = 0; x < w; ++x, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

void DibMaskSetRect(Image* mask, const Rect& rect) {
    if (!DibIsSane(mask) || mask->biBitCount != 1 || mask->biCompression != BI_RGB) return;
    Rect r = IntersectRects(rect, Rect{0, 0, DibWidth(mask), DibHeight(mask)});
    if (r.IsEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = DibRow(mask, y);
        // Column 10 is bit 0x80 >> 2 = 0x20 of byte 1. Bits set earlier are kept.
        for (int x = r.left; x < r.right; ++x) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
}

}  // namespace animotra
