/*
 * Feeds the fuzzer's bytes to the WMF reader through LoadAndRewrite.
 */
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatWMF);
    return 0;
}
