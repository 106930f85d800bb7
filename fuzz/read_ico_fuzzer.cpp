#include "image_fuzz.h"

// Icons and cursors share one reader; the type word of the file picks neither, so both run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatICO);
    animotra::fuzz::LoadAndRewrite(data, size, animotra::kFormatCUR);
    return 0;
}
