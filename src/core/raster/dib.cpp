/*
 * Derives the layout of a packed bitmap from its header, and allocates, copies and fills such
 * blocks. One chain of sizes carries all addressing: the palette count gives the length of the
 * header area, that locates the pixel rows, and the stride steps between them. The layout
 * functions do no checking of their own, so a header from outside has to pass DibIsSane first; the
 * copy functions run that test themselves.
 */
#include "raster/dib.h"

#include <cstring>
#include <new>

namespace animotra {

uint32_t DibPaletteEntries(const Image* img) {
    if (img->biBitCount > 8) return 0;
    if (img->biClrUsed > 0) return img->biClrUsed;
    return 1u << img->biBitCount;
}

// An 8-bit picture with a full palette has its rows at 40 + 256 * 4 = 1064, a 16-bit one with bit
// fields at 40 + 12 = 52, after three 4-byte masks.
uint64_t DibHeaderBytes(const Image* img) {
    uint64_t bytes = img->biSize;
    if (img->biCompression == BI_BITFIELDS) bytes += 12;
    bytes += uint64_t(DibPaletteEntries(img)) * 4;
    return bytes;
}

int DibWidth(const Image* img) {
    return img->biWidth < 0 ? -img->biWidth : img->biWidth;
}
int DibHeight(const Image* img) {
    return img->biHeight < 0 ? -img->biHeight : img->biHeight;
}
uint64_t DibStride(const Image* img) {
    return DibStrideFor(img->biWidth, img->biBitCount);
}

uint64_t DibBlockSize(const Image* img) {
    return DibHeaderBytes(img) + uint64_t(DibHeight(img)) * DibStride(img);
}

bool IsDibBitCount(int bits) {
    switch (bits) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

bool DibIsSane(const Image* img) {
    if (!img || img->biSize != 40) return false;
    // INT32_MIN has no positive counterpart, so it must be refused before DibWidth and DibHeight
    // negate the value. Zero sides do pass this function, while DibCreate refuses them.
    if (img->biWidth == INT32_MIN || img->biHeight == INT32_MIN) return false;
    int w = DibWidth(img), h = DibHeight(img);
    if (w > kMaxImageSide || h > kMaxImageSide) return false;
    if (!IsDibBitCount(img->biBitCount)) return false;
    if (img->biBitCount <= 8 && img->biClrUsed > 256) return false;
    return DibBlockSize(img) <= kMaxImageBytes;
}

ImagePtr DibCreate(int width, int height, int bitCount, int colorCount) {
    // Sizes are computed in 64 bits and capped, so a hostile header cannot wrap them.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    if (bitCount <= 0 || bitCount > 32 || colorCount < 0 || colorCount > 256) return nullptr;
    uint64_t header = 40;
    if (bitCount <= 8) header += 4 * uint64_t(colorCount > 0 ? colorCount : (1 << bitCount));
    uint64_t total = header + uint64_t(height) * DibStrideFor(width, bitCount);
    if (total > kMaxImageBytes) return nullptr;
    // The trailing parentheses zero the block. Compression is thereby BI_RGB, the palette black
    // and each pixel 0, which CreateTransparentDIB relies on.
    auto* block = new (std::nothrow) uint8_t[total]();
    if (!block) return nullptr;
    ImagePtr img(reinterpret_cast<Image*>(block));
    img->biSize = 40;
    img->biWidth = width;
    img->biHeight = height;
    img->biPlanes = 1;
    img->biBitCount = uint16_t(bitCount);
    img->biClrUsed = (colorCount > 0 && bitCount <= 8) ? uint32_t(colorCount) : 0;
    return img;
}

uint8_t* DibGetBits(Image* img) {
    return reinterpret_cast<uint8_t*>(img) + DibHeaderBytes(img);
}
const uint8_t* DibGetBits(const Image* img) {
    return reinterpret_cast<const uint8_t*>(img) + DibHeaderBytes(img);
}

RGBQUAD* DibPalette(Image* img) {
    uint64_t off = img->biSize + (img->biCompression == BI_BITFIELDS ? 12 : 0);
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(img) + off);
}
const RGBQUAD* DibPalette(const Image* img) {
    return DibPalette(const_cast<Image*>(img));
}

uint8_t* DibRow(Image* img, int y) {
    int h = DibHeight(img);
    // With h = 3 and a positive height, y = 0 is memory row 2; with a negative height it is memory
    // row 0.
    int memRow = img->biHeight < 0 ? y : h - 1 - y;
    return DibGetBits(img) + uint64_t(memRow) * DibStride(img);
}
const uint8_t* DibRow(const Image* img, int y) {
    return DibRow(const_cast<Image*>(img), y);
}

ImagePtr DibCopy(const Image* img) {
    if (!img || !DibIsSane(img)) return nullptr;
    uint64_t header = DibHeaderBytes(img);
    uint64_t total = DibBlockSize(img);
    // No zeroing is needed here, because the header copy and the row copies together cover the
    // whole block.
    auto* block = new (std::nothrow) uint8_t[total];
    if (!block) return nullptr;
    ImagePtr copy(reinterpret_cast<Image*>(block));
    std::memcpy(block, img, header);
    int h = DibHeight(img);
    uint64_t stride = DibStride(img);
    // The sign must change before the loop: DibRow reads it from the copy's header to decide where
    // each row goes.
    copy->biHeight = h;
    for (int y = 0; y < h; ++y) std::memcpy(DibRow(copy.get(), y), DibRow(img, y), stride);
    return copy;
}

ImagePtr DibCopy32Bit(const Image* img) {
    if (!img || !DibIsSane(img) || img->biBitCount != 32) return nullptr;
    if (img->biCompression != BI_RGB && img->biCompression != BI_BITFIELDS) return nullptr;
    int w = DibWidth(img), h = DibHeight(img);
    ImagePtr copy = DibCreate(w, h, 32, 0);
    if (!copy) return nullptr;
    // Bit-field masks are not applied: the bytes are taken as B,G,R,A as they stand.
    for (int y = 0; y < h; ++y) std::memcpy(DibRow(copy.get(), y), DibRow(img, y), size_t(w) * 4);
    return copy;
}

ImagePtr CreateSolidDIB(int width, int height, COLORREF color, uint8_t alpha) {
    ImagePtr img = DibCreate(width, height, 32, 0);
    if (!img) return nullptr;
    const uint8_t px[4] = {GetBValue(color), GetGValue(color), GetRValue(color), alpha};
    uint8_t* p = DibGetBits(img.get());
    // Rows of 32-bit pixels have no padding, so the picture is one run of width * height pixels
    // and row order does not matter for a single colour.
    size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i, p += 4) std::memcpy(p, px, 4);
    return img;
}

ImagePtr CreateTransparentDIB(int width, int height) {
    return DibCreate(width, height, 32, 0);
}

}  // namespace animotra
