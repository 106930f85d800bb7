// The body shared by the image-reader fuzz targets: load the bytes as the given format within
// a modest memory budget, then write what was read back in the same format, so pictures of
// odd shapes that a reader lets through also reach the writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_stream.h"
#include "imageio/image_io.h"

namespace animotra::fuzz {

inline void LoadAndRewrite(const uint8_t* data, size_t size, ImageIOFormat format, int option = 0,
                           bool firstImageOnly = false) {
    COrvImageInfoPack pack;
    pack.format = format;
    pack.option = option;
    pack.firstImageOnly = firstImageOnly;
    // Far below libFuzzer's memory limit, so a huge header is refused rather than reported.
    pack.memoryBudget = uint64_t(256) << 20;
    MemorySource src(data, size);
    if (LoadImageFromSource(&pack, src, nullptr) != ORV_OK) return;
    if (format == kFormatJPEG) pack.option = 75;
    CountingSink sink;
    SaveImageToSink(&pack, sink, nullptr);
}

}  // namespace animotra::fuzz
