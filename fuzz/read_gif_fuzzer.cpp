#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatGIF);
    // Previews decode the first image only, along a road of their own.
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatGIF, 0, true);
    return 0;
}
