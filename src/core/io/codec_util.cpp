/*
 * Gives image loaders budgeted allocation and a few pixel-level helpers. The LoadContext methods
 * charge an estimated size against the pack's memory budget before the bitmap is created, so an
 * oversized image is refused without being allocated. The same context hands out the blocks that
 * make up a pack. The free functions build two-colour masks, read a pixel of several bit depths as
 * BGRA, and decide whether a 32-bit alpha channel carries information.
 */
#include "io/codec_util.h"

#include <cstring>

namespace animotra {

ImagePtr NewMask(int width, int height) {
    ImagePtr m = DibCreate(width, height, 1, 2);
    if (!m) return nullptr;
    RGBQUAD* pal = DibPalette(m.get());
    pal[0] = {0, 0, 0, 0};
    pal[1] = {255, 255, 255, 0};
    return m;
}

bool LoadContext::Charge(uint64_t bytes) {
    // Subtracting from the budget instead of adding to used_ keeps the test free of 64-bit
    // wraparound, and the first comparison keeps the subtraction from underflowing. With a budget
    // of 100 and 70 used, 30 passes and 31 fails. A refused charge leaves the total unchanged.
    if (bytes > pack_.memoryBudget || used_ > pack_.memoryBudget - bytes) return false;
    used_ += bytes;
    return true;
}

ImagePtr LoadContext::NewImage(int width, int height, int bitCount, int colorCount) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    // Height is widened first so the product is computed in 64 bits. The flat 1064 bytes are
    // charged whatever colorCount is.
    uint64_t bytes = 40 + 1024 + uint64_t(height) * DibStrideFor(width, bitCount);
    if (!Charge(bytes)) return nullptr;
    return DibCreate(width, height, bitCount, colorCount);
}

ImagePtr LoadContext::NewMask(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    if (!Charge(48 + uint64_t(height) * DibStrideFor(width, 1))) return nullptr;
    // The namespace qualifier is required: a plain NewMask would find this member and recurse.
    return animotra::NewMask(width, height);
}

COrvSubImageBlock& LoadContext::NextBlock() {
    ++blocks_;
    // The first block is the pack itself; later calls append a new block that the pack takes
    // ownership of.
    if (blocks_ == 1) return pack_;
    return *pack_.AppendBlock(std::make_unique<COrvSubImageBlock>());
}

void DibPixelBGRA(const Image* img, int x, int y, uint8_t out[4]) {
    const uint8_t* row = DibRow(img, y);
    switch (img->biBitCount) {
        case 32:
            std::memcpy(out, row + size_t(x) * 4, 4);
            return;
        case 24:
            std::memcpy(out, row + size_t(x) * 3, 3);
            out[3] = 255;
            return;
        case 16: {
            unsigned v = row[size_t(x) * 2] | (row[size_t(x) * 2 + 1] << 8);
            // 5-5-5 in plain files; the bit-field headers we write hold 5-6-5.
            if (img->biCompression == BI_BITFIELDS) {
                // The layout changes the result: 0x7C00 has red 31 and green 0 as 5-5-5, but red
                // 15 and green 32 as 5-6-5.
                out[0] = ReplicateBits(v & 31, 5);
                out[1] = ReplicateBits((v >> 5) & 63, 6);
                out[2] = ReplicateBits((v >> 11) & 31, 5);
            } else {
                out[0] = ReplicateBits(v & 31, 5);
                out[1] = ReplicateBits((v >> 5) & 31, 5);
                out[2] = ReplicateBits((v >> 10) & 31, 5);
            }
            out[3] = 255;
            return;
        }
        default: {
            int i = DibIndexAt(img, x, y);
            uint32_t n = DibPaletteEntries(img);
            // The unsigned cast makes a negative index fail the same test as one past the palette;
            // both give opaque black.
            if (uint32_t(i) < n) {
                const RGBQUAD& q = DibPalette(img)[i];
                out[0] = q.rgbBlue, out[1] = q.rgbGreen, out[2] = q.rgbRed;
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            out[3] = 255;
        }
    }
}

bool HasRealAlpha(const Image* img) {
    if (!img || img->biBitCount != 32) return false;
    int w = DibWidth(img), h = DibHeight(img);
    bool zero = false, full = false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = DibRow(img, y);
        for (int x = 0; x < w; ++x) {
            uint8_t a = p[size_t(x) * 4 + 3];
            if (a == 0)
                zero = true;
            else if (a == 255)
                full = true;
            else
                return true;
            // One partial value is enough, otherwise both extremes must occur. A channel that is
            // all 0 or all 255 says nothing about shape and yields false.
            if (zero && full) return true;
        }
    }
    return false;
}

}  // namespace animotra
