/*
 * Makes images and masks within a load's memory budget, turns pictures to their shown orientation
 * and decides whether a 32-bit picture keeps its alpha. The LoadContext methods check the size and
 * call Charge before they allocate; OrientImage and DropUnusedAlpha draw on the same running
 * total. That total only grows, so replacing an image gives nothing back.
 */
#include "imageio/codec_util.h"

#include <cstring>

#include "raster/dib_convert.h"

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
    // Subtracting after the first test cannot wrap, whereas used_ + bytes could. With a budget of
    // 100 and 70 used, 30 more is accepted; 31 is refused and leaves used_ unchanged.
    if (bytes > pack_.memoryBudget || used_ > pack_.memoryBudget - bytes) return false;
    used_ += bytes;
    return true;
}

ImagePtr LoadContext::NewImage(int width, int height, int bitCount, int colorCount) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    // The 40-byte header and 1024 bytes for 256 palette entries are counted at every depth, so
    // images with fewer colours are charged a little more than they need.
    uint64_t bytes = 40 + 1024 + uint64_t(height) * DibStrideFor(width, bitCount);
    if (!Charge(bytes)) return nullptr;
    return DibCreate(width, height, bitCount, colorCount);
}

ImagePtr LoadContext::NewMask(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    if (!Charge(48 + uint64_t(height) * DibStrideFor(width, 1))) return nullptr;
    // The qualified name reaches the free function; a plain NewMask would call this method again.
    return animotra::NewMask(width, height);
}

COrvSubImageBlock& LoadContext::NextBlock() {
    ++blocks_;
    // The pack is itself a block, so the first call hands it out and later calls extend its chain.
    if (blocks_ == 1) return pack_;
    return *pack_.AppendBlock(std::make_unique<COrvSubImageBlock>());
}

ImagePtr OrientImage(LoadContext& ctx, const Image* stored, int orientation) {
    const int sw = DibWidth(stored), sh = DibHeight(stored);
    const bool swap = orientation >= 5 && orientation <= 8;
    const int vw = swap ? sh : sw, vh = swap ? sw : sh;
    const int bits = stored->biBitCount;
    const uint32_t colors = bits <= 8 ? DibPaletteEntries(stored) : 0;
    ImagePtr out = ctx.NewImage(vw, vh, bits, int(colors));
    if (!out) return nullptr;
    if (colors) std::memcpy(DibPalette(out.get()), DibPalette(stored), colors * sizeof(RGBQUAD));
    const size_t bpp = size_t(bits / 8);
    for (int y = 0; y < vh; ++y) {
        uint8_t* d = DibRow(out.get(), y);
        for (int x = 0; x < vw; ++x, d += bpp) {
            // The stored column and row that this shown pixel comes from.
            int col = x, row = y;
            switch (orientation) {
                case 2:
                    col = sw - 1 - x;
                    break;
                case 3:
                    col = sw - 1 - x, row = sh - 1 - y;
                    break;
                case 4:
                    row = sh - 1 - y;
                    break;
                case 5:
                    col = y, row = x;
                    break;
                case 6:
                    // A picture stored 3 wide and 2 high is shown 2 by 3; shown pixel (0, 0) comes
                    // from column 0, row 1, the stored bottom left.
                    col = y, row = sh - 1 - x;
                    break;
                case 7:
                    col = sw - 1 - y, row = sh - 1 - x;
                    break;
                case 8:
                    col = sw - 1 - y, row = x;
                    break;
                default:
                    break;
            }
            std::memcpy(d, DibRow(stored, row) + size_t(col) * bpp, bpp);
        }
    }
    return out;
}

void DibPixelBGRA(const Image* img, int x, int y, uint8_t out[4]) {
    if (img->biBitCount == 32 && img->biCompression == BI_RGB) {
        std::memcpy(out, DibRow(img, y) + size_t(x) * 4, 4);
        return;
    }
    // Every other depth has no alpha; its colour comes from the raster library's one reader.
    COLORREF c = GetPixelRGB(img, x, y);
    out[0] = GetBValue(c), out[1] = GetGValue(c), out[2] = GetRValue(c), out[3] = 255;
}

// Stops at the first value between 1 and 254, or once both 0 and 255 have been seen.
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
            if (zero && full) return true;
        }
    }
    return false;
}

ORVRESULT DropUnusedAlpha(LoadContext& ctx, ImagePtr& img) {
    if (!img || img->biBitCount != 32 || HasRealAlpha(img.get())) return ORV_OK;
    // The 24-bit copy exists beside the 32-bit one until the move below, so it is charged in full.
    // On failure img still holds the original.
    if (!ctx.Charge(40 + uint64_t(DibHeight(img.get())) * DibStrideFor(DibWidth(img.get()), 24)))
        return ORV_ERR_MEMORY;
    ImagePtr rgb = Dib32BitTo24Bit(img.get());
    if (!rgb) return ORV_ERR_MEMORY;
    img = std::move(rgb);
    return ORV_OK;
}

}  // namespace animotra
