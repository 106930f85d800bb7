#include "image_fuzz.h"
#include "imageio/codecs.h"

// The merged picture, the layers, and the layer count the open dialog asks for first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatPSD, 0);
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatPSD, 1);
    animotra::MemorySource src(data, size);
    animotra::PsdLayerCount(src);
    return 0;
}
