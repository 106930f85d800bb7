// Depth conversions between packed bitmaps: palette, 16-bit (5-5-5 or bit fields), 24-bit and
// 32-bit pictures into one another, and the colour reduction to a palette.
//
// Every function takes its input by const pointer and returns a new Image owned by the caller,
// or null when the input is null, has a header that cannot be addressed safely, or is of a
// kind the function does not handle. Inputs may be top-down (negative height); results are
// always bottom-up. Rows are walked from the top; with a progress bar given, its position is
// set to base + rows done * 100 / height after each row.
//
// Transparency masks are 1-bit Images of the picture's size, a set bit marking a transparent
// pixel, bits most significant first.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/progress.h"
#include "raster/dib.h"

namespace animotra {

// A colour (an RGBQUAD read as a little-endian integer with its top byte 0, i.e. 0x00RRGGBB)
// to the palette index it takes.
using CColorIndexMap = std::unordered_map<uint32_t, uint8_t>;

// Key of a palette entry in a CColorIndexMap.
constexpr uint32_t ColorKey(uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// The colour of pixel (x, y), y from the top, of a picture of any depth, as a 0x00BBGGRR
// colour value: palette pictures through their palette (an index past the palette reads
// black), 16-bit pictures as 5-5-5 or through their bit-field masks, 24- and 32-bit pictures
// from their blue, green and red bytes. 0 outside the picture or for an unusable header.
COLORREF GetPixelRGB(const Image* img, int x, int y);

// 1, 4, 8, 16, 24 or 32 bits to 24 bits. 24 bits is a copy.
ImagePtr DibTo24Bit(const Image* img, CProgressCallback* progress = nullptr, int base = 0);
// 32 bits to 24: blue, green and red kept, alpha dropped.
ImagePtr Dib32BitTo24Bit(const Image* img, CProgressCallback* progress = nullptr, int base = 0);
// 24 bits to a 32-bit Image whose pixel bytes are 0, red, green, blue in memory order. With
// flip set the picture is turned upside down, so its memory rows run from the top row.
ImagePtr DibToXRGB32(const Image* img, bool flip, CProgressCallback* progress = nullptr,
                     int base = 0);

// Any depth to 32-bit B,G,R,A: alpha 255, or 0 where the mask's bit is set. A 32-bit input's
// own alpha is not kept. 16-bit bit-field pictures go through ConvertBitfields16ToBGRA.
ImagePtr ConvertToBGRA(const Image* img, const Image* mask = nullptr);
// 16-bit BI_BITFIELDS to 32-bit B,G,R,A. Each mask selects its channel wherever its bits lie;
// the field is shifted down by its lowest set bit and scaled to 8 bits. A zero mask gives 0.
ImagePtr ConvertBitfields16ToBGRA(const Image* img, const Image* mask = nullptr);

// Any depth to an 8-bit palette picture of at most colorCount colours.
ImagePtr DibTo8Bit(const Image* img, int colorCount, CProgressCallback* progress = nullptr,
                   int base = 0);
// 1- and 4-bit pictures to 8 bits. Without a map the source palette is kept (in a 256-entry
// palette); with one, the palette is the map's colours at the map's indices and every pixel
// takes the map's index of its colour.
ImagePtr Dib1BitTo8Bit(const Image* img, const CColorIndexMap* map = nullptr,
                       CProgressCallback* progress = nullptr, int base = 0);
ImagePtr Dib4BitTo8Bit(const Image* img, const CColorIndexMap* map = nullptr,
                       CProgressCallback* progress = nullptr, int base = 0);
// A 24-bit picture of at most 256 distinct colours to an 8-bit palette picture whose indices
// follow the colours' first appearance (top row first, left to right); null for more colours.
ImagePtr DibReduceToPalette(const Image* img);

// The pixel-library routines the conversions above stand on.

// A 24-bit picture to an 8-bit palette picture: the palette holds each colour of the map at
// its index, and each pixel takes its colour's index. A colour the map lacks takes the index
// of the nearest palette colour.
ImagePtr Convert24BitsDIBToLowerBitsDIB(const Image* img, const CColorIndexMap& map);
// A picture of any depth reduced to an 8-bit palette picture of at most colorCount (1..256)
// colours. A picture that already has no more colours keeps them exactly; otherwise the
// palette is chosen by a quantizer and the picture remapped with dithering. bits must be 8.
ImagePtr ReduceColorQuantity(const Image* img, int bits, int colorCount,
                             CProgressCallback* progress = nullptr, int base = 0);

}  // namespace animotra
