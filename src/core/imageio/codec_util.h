// Small helpers shared by the codecs: palette-index and mask-bit access, the memory budget of a
// load and progress reporting.
#pragma once

#include <cstdint>

#include "imageio/image_io.h"
#include "raster/dib.h"

namespace animotra {

// Palette index of pixel (x, y from the top) of a 1-, 4- or 8-bit Image.
inline int DibIndexAt(const Image* img, int x, int y) {
    const uint8_t* row = DibRow(img, y);
    switch (img->biBitCount) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            return row[x];
    }
}

inline void DibSetIndex(Image* img, int x, int y, int v) {
    uint8_t* row = DibRow(img, y);
    switch (img->biBitCount) {
        case 1: {
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            row[x >> 3] = v ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case 4:
            if (x & 1)
                row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F));
            else
                row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
            break;
        default:
            row[x] = uint8_t(v);
    }
}

// Widens an n-bit sample (n < 8) to 8 bits by repeating its bits, so full scale stays 255.
inline uint8_t ReplicateBits(uint32_t x, int n) {
    uint32_t r = x << (8 - n);
    for (int s = n; s < 8; s *= 2) r |= r >> s;
    return uint8_t(r & 0xFF);
}

// A mask is a 1-bit Image; a set bit is a transparent pixel.
inline bool MaskBit(const Image* mask, int x, int y) {
    return DibIndexAt(mask, x, y) != 0;
}
inline void SetMaskBit(Image* mask, int x, int y) {
    DibSetIndex(mask, x, y, 1);
}
// A cleared mask (every pixel opaque) with a black and white palette.
ImagePtr NewMask(int width, int height);

inline bool IsPaletteImage(const Image* img) {
    return img && img->biBitCount <= 8 && img->biCompression == BI_RGB;
}
inline bool MaskFits(const Image* mask, const Image* img) {
    return !mask || (mask->biBitCount == 1 && DibWidth(mask) == DibWidth(img) &&
                     DibHeight(mask) == DibHeight(img));
}

// Tracks what one load allocates against the pack's budget and reports progress.
class LoadContext {
public:
    LoadContext(COrvImageInfoPack& pack, COrvImageIOProgress* progress)
        : pack_(pack), progress_(progress) {}
    COrvImageInfoPack& Pack() { return pack_; }
    // A new Image charged to the budget; null when it does not fit or cannot be made.
    ImagePtr NewImage(int width, int height, int bitCount, int colorCount);
    ImagePtr NewMask(int width, int height);
    // Charges bytes a codec allocates itself (scratch rows, decoded planes).
    bool Charge(uint64_t bytes);
    // The block for the next image: the pack itself first, then a new block at the chain's end.
    COrvSubImageBlock& NextBlock();
    int BlocksUsed() const { return blocks_; }
    void Progress(int percent) {
        if (progress_) progress_->SetPos(percent);
    }

private:
    COrvImageInfoPack& pack_;
    COrvImageIOProgress* progress_;
    uint64_t used_ = 0;
    int blocks_ = 0;
};

// The picture as a viewer shows it, for the orientation codes shared by TIFF and EXIF (1 as
// stored, 2 mirrored, 3 turned half round, 4 flipped, 5 transposed, 6 turned a quarter
// clockwise, 7 transverse, 8 turned a quarter counter-clockwise); 5 to 8 swap width and
// height. Works on 8-, 24- and 32-bit Images (the palette is copied); null when the copy
// does not fit the budget. Other codes give a plain copy.
ImagePtr OrientImage(LoadContext& ctx, const Image* stored, int orientation);

// Frames of a save, pack first, in chain order.
template <typename F>
void ForEachBlock(const COrvImageInfoPack& pack, F&& f) {
    for (const COrvSubImageBlock* b = &pack; b; b = b->next) f(*b);
}

// Colour of pixel (x, y from the top) of a palette, 16-, 24- or 32-bit Image as B,G,R,A
// (alpha 255 for depths without one). Used by writers of formats that take one depth only.
// Only the 32-bit alpha is read here; colours come from GetPixelRGB.
void DibPixelBGRA(const Image* img, int x, int y, uint8_t out[4]);
// True when the alpha bytes of a 32-bit Image carry something: not all 0 (padding) and not
// all 255 (opaque).
bool HasRealAlpha(const Image* img);
// A decoded 32-bit picture whose fourth byte is padding (or all opaque) is handed back as the
// 24-bit picture of its colours, charged to the load's budget; others stay as they are.
ORVRESULT DropUnusedAlpha(LoadContext& ctx, ImagePtr& img);

}  // namespace animotra
