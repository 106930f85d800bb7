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
    if (bytes > pack_.memoryBudget || used_ > pack_.memoryBudget - bytes) return false;
    used_ += bytes;
    return true;
}

ImagePtr LoadContext::NewImage(int width, int height, int bitCount, int colorCount) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    uint64_t bytes = 40 + 1024 + uint64_t(height) * DibStrideFor(width, bitCount);
    if (!Charge(bytes)) return nullptr;
    return DibCreate(width, height, bitCount, colorCount);
}

ImagePtr LoadContext::NewMask(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    if (!Charge(48 + uint64_t(height) * DibStrideFor(width, 1))) return nullptr;
    return animotra::NewMask(width, height);
}

COrvSubImageBlock& LoadContext::NextBlock() {
    ++blocks_;
    if (blocks_ == 1) return pack_;
    return *pack_.AppendBlock(std::make_unique<COrvSubImageBlock>());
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

}  // namespace animotra
