// A non-owning wrapper around a 32-bit Image, through which the pixel processes reach pixels.
#pragma once

#include <cstdint>

#include "base/progress.h"
#include "raster/dib.h"

namespace animotra {

class COrvPixelProcess;

class COrvObjImage {
public:
    COrvObjImage() = default;
    explicit COrvObjImage(Image* image) { Attach(image); }
    COrvObjImage(const COrvObjImage&) = delete;
    COrvObjImage& operator=(const COrvObjImage&) = delete;

    // Wraps an Image that the caller keeps owning; false (and nothing attached) unless it is a
    // sane uncompressed 32-bit Image.
    bool Attach(Image* image);
    // Lets go of the Image without freeing it and returns it.
    Image* Detach();
    Image* GetImage() const { return image_; }
    bool IsAttached() const { return image_ != nullptr; }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The pixel (B, G, R, A) at column x of row y, rows counted from the TOP of the picture
    // whatever the Image's own row order. No bounds checks.
    uint8_t* GetBits(int x, int y) const { return DibPixel32(image_, x, y); }

    // Runs the process over every pixel. Non-zero on success.
    int SinglePixelProcessProc(COrvPixelProcess* process, CProgressCallback* progress = nullptr);

private:
    Image* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace animotra
