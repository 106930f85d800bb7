// The packed bitmap every picture of the program is held in: a 40-byte header, bit-field
// masks or a palette where the depth needs them, then bottom-up rows padded to 4 bytes.
// The program's own pictures are 32-bit, bytes B,G,R,A, straight alpha, 0 = transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "raster/geometry.h"

namespace animotra {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);

// An Image is addressed by its header; the block it starts is one allocation of bytes.
using Image = BITMAPINFOHEADER;

struct ImageDeleter {
    void operator()(Image* p) const { delete[] reinterpret_cast<uint8_t*>(p); }
};
// The owner of an Image: every function that returns an Image hands it over in one of these.
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// Largest side and largest block we agree to allocate; anything bigger is a damaged or hostile
// header, not a picture.
constexpr int32_t kMaxImageSide = 32767;
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 30;

// Bytes per row for the given width and depth, computed in 64 bits.
constexpr uint64_t DibStrideFor(int64_t width, int bitCount) {
    return ((uint64_t(width < 0 ? -width : width) * uint64_t(bitCount) + 31) / 32) * 4;
}

// Palette entries the header implies: biClrUsed, or 2^bits for depths up to 8, else 0.
uint32_t DibPaletteEntries(const Image* img);
// Bytes from the start of the block to the pixel rows.
uint64_t DibHeaderBytes(const Image* img);
// Width and height with any sign removed (a negative height marks top-down rows).
int DibWidth(const Image* img);
int DibHeight(const Image* img);
uint64_t DibStride(const Image* img);
// Size of the whole block: header area plus height * stride.
uint64_t DibBlockSize(const Image* img);

ImagePtr DibCreate(int width, int height, int bitCount, int colorCount);
uint8_t* DibGetBits(Image* img);
const uint8_t* DibGetBits(const Image* img);
RGBQUAD* DibPalette(Image* img);
const RGBQUAD* DibPalette(const Image* img);

// Row y counted from the top of the picture, for bottom-up and top-down Images alike.
uint8_t* DibRow(Image* img, int y);
const uint8_t* DibRow(const Image* img, int y);

// Pixel of a 32-bit Image; no bounds checks.
inline uint8_t* DibPixel32(Image* img, int x, int y) {
    return DibRow(img, y) + size_t(x) * 4;
}
inline const uint8_t* DibPixel32(const Image* img, int x, int y) {
    return DibRow(img, y) + size_t(x) * 4;
}

// A copy of the whole block. A top-down input comes back bottom-up with a positive height.
ImagePtr DibCopy(const Image* img);
// A plain 32-bit copy of a 32-bit Image (compression 0 or bit fields); null otherwise.
ImagePtr DibCopy32Bit(const Image* img);
ImagePtr CreateTransparentDIB(int width, int height);
ImagePtr CreateSolidDIB(int width, int height, COLORREF color, uint8_t alpha);

// True when the header describes something the functions here can address safely: a sane
// size, a known depth and a block no larger than the caps.
// The pixel depths a packed bitmap may have.
bool IsDibBitCount(int bits);
bool DibIsSane(const Image* img);

inline bool Is32Bit(const Image* img) {
    return img && img->biBitCount == 32;
}

}  // namespace animotra
