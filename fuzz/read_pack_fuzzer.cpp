#include "image_fuzz.h"

// The formats read through their reference libraries: the bytes go to each of them, so the
// glue around libpng, libjpeg and libtiff (error exits, odd depths, page walks) is covered.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatPNG);
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatJPEG);
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatTIFF);
    return 0;
}
