// The picture-level pieces of the GIF optimiser: reading palette indices, measuring, cropping
// and comparing frame pictures with their transparency masks, and finding the piece that turns
// what is on screen into the next frame. No I/O here.
//
// A frame picture is an Image (8-bit palette after colour reduction, 24-bit before) with an
// optional 1-bit mask of the same size: a set bit marks a transparent pixel; no mask means
// opaque everywhere. Positions are canvas pixels from the top-left.
#pragma once

#include <cstdint>

#include "raster/dib.h"

namespace animotra {

// The palette index of pixel x in one row of a 4-bit image (high nibble first) and the bit of
// pixel x in a 1-bit row (most significant bit first).
inline int GetPixel4Bit(const uint8_t* row, int x) {
    uint8_t b = row[x / 2];
    return (x & 1) ? (b & 0x0F) : (b >> 4);
}
inline int GetPixel1Bit(const uint8_t* row, int x) {
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

// A 1-bit mask of the given size, every pixel opaque, black and white colour table.
ImagePtr CreateFrameMask(int width, int height);
inline bool MaskIsTransparent(const Image* mask, int x, int y) {
    return mask && GetPixel1Bit(DibRow(mask, y), x);
}
void SetMaskBit(Image* mask, int x, int y, bool transparent);

// The value of a pixel for comparisons: the palette index at 8 bits or less, else the packed
// colour bytes.
uint32_t FramePixelValue(const Image* img, int x, int y);

// Transparent margins of a mask: fully transparent columns at the left and right, rows at the
// top and bottom. A mask transparent everywhere gives left = width (and top = height).
void CaclOpaqueBoundary(const Image* mask, int& left, int& top, int& right, int& bottom);

// The part of image and mask inside region (right and bottom exclusive) as new pictures; the
// mask result is null when there is no mask. False for a region outside the picture.
bool CropFrame(const Image* img, const Image* mask, const Rect& region, ImagePtr& outImage,
               ImagePtr& outMask);

// True when the two pictures have the same size, the same transparent pixels and the same values
// at every opaque pixel.
bool CompareFrame(const Image* img1, const Image* mask1, const Image* img2, const Image* mask2);

// Describes the picture on screen and the frame that must appear next, and finds the piece to
// draw over the screen (a GIF frame drawn in place can only cover pixels, never clear them).
class CSpiltEmbededDIB {
public:
    void Reset(const Image* screenImage, const Image* screenMask, Point screenPos,
               const Image* nextImage, const Image* nextMask, Point nextPos);
    // The next frame can be reached by drawing over the screen: nothing opaque on screen is
    // transparent in the next frame.
    bool IsCanSpilt() const { return canSplit_; }
    // The screen already shows the next frame.
    bool IsEqual() const { return equal_; }
    // The bounding piece of every pixel that must change, holding the next frame's pixels and
    // transparency. The flag tells whether some pixels of the piece already show the right
    // value, so that SplitTransparency can give a form with those pixels transparent. When
    // nothing must change the piece is a single transparent pixel at the next frame's position.
    bool SplitOpacity(ImagePtr& outImage, ImagePtr& outMask, Point& outPos, bool& outFlag) const;
    bool SplitTransparency(ImagePtr& outImage, ImagePtr& outMask, Point& outPos) const;

private:
    bool MakePiece(bool clearUnchanged, ImagePtr& outImage, ImagePtr& outMask, Point& outPos) const;
    bool ResetOpaqueAtSamePlace();

    const Image* screenImage_ = nullptr;
    const Image* screenMask_ = nullptr;
    Rect screenRect_;
    const Image* nextImage_ = nullptr;
    const Image* nextMask_ = nullptr;
    Rect nextRect_;
    bool canSplit_ = false;
    bool equal_ = false;
    Rect changed_;               // canvas rectangle of the pixels that must change
    bool hasUnchanged_ = false;  // opaque pixels inside changed_ that already match
};

// A picture in its own colours: an 8-bit copy of a 24-bit picture whose colour table holds
// exactly the colours of its opaque pixels, in the order they first appear (pixels under the
// mask take index 0). Null when there are more than maxColors of them.
ImagePtr IndexExactly(const Image* img, const Image* mask, int maxColors);

// A single transparent pixel in the bit depth and colour table of like: a frame that changes
// nothing still carries its delay.
void MakeEmptyPiece(const Image* like, ImagePtr& outImage, ImagePtr& outMask);

}  // namespace animotra
