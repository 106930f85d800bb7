/*
 * Lends a checked 32-bit Image to a pixel process and does not free it.
 */
#include "raster/obj_image.h"

#include "raster/pixel_process.h"

namespace animotra {

bool COrvObjImage::Attach(Image* image) {
    // Cleared first, so a failed attach also drops the Image held before.
    image_ = nullptr;
    width_ = height_ = 0;
    if (!image || !DibIsSane(image) || image->biBitCount != 32) return false;
    if (image->biCompression != BI_RGB && image->biCompression != BI_BITFIELDS) return false;
    image_ = image;
    width_ = DibWidth(image);
    height_ = DibHeight(image);
    return true;
}

Image* COrvObjImage::Detach() {
    Image* img = image_;
    image_ = nullptr;
    width_ = height_ = 0;
    return img;
}

int COrvObjImage::SinglePixelProcessProc(COrvPixelProcess* process, CProgressCallback* progress) {
    // The process has to accept the picture before it may run over it.
    if (!process || !image_ || !process->ValidateColorBits(*this)) return 0;
    return process->ProcessWholeImage(*this, progress) ? 1 : 0;
}

}  // namespace animotra
