// The LZW compressor of GIF image data, shared by the GIF writer and every size estimate, so
// an estimate is the byte count of the file that would be written, not an approximation.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_stream.h"
#include "raster/dib.h"

namespace animotra {

// Data bytes per sub-block. Each sub-block on disk is a length byte and that many bytes.
constexpr int kGifSubBlockBytes = 254;

// The minimum code size for a colour table of paletteSize entries: the smallest k with
// 2^k >= paletteSize, at least 2 (the format's floor) and at most 8.
int GifLzwCodeSize(int paletteSize);

// Compresses a stream of pixel indices into GIF data sub-blocks. The caller writes the
// minimum-code-size byte before and the zero-length terminator after.
class GifLzwEncoder {
public:
    GifLzwEncoder(int codeSize, ByteSink& sink);
    void Put(uint8_t pixel);
    // Emits the last string and the end code and flushes every pending byte.
    bool Finish();
    // Bytes handed to the sink so far, length bytes included.
    uint64_t BytesWritten() const { return written_; }

private:
    void Output(int code);
    void ClearTable();
    void EmitByte(uint8_t b);
    void FlushBlock();

    static constexpr int kHashSize = 5003;
    static constexpr int kMaxCodes = 4096;
    ByteSink& sink_;
    int initBits_;
    int clearCode_;
    int endCode_;
    int bits_;
    int maxCode_;
    int freeCode_;
    int prefix_ = -1;
    uint32_t accum_ = 0;
    int accumBits_ = 0;
    std::array<int32_t, kHashSize> keys_;
    std::array<uint16_t, kHashSize> codes_;
    uint8_t block_[kGifSubBlockBytes + 1];
    int blockLen_ = 0;
    bool ok_ = true;
    uint64_t written_ = 0;
};

// Feeds the pixels of a 1-, 4- or 8-bit frame image to the encoder in GIF storage order: rows
// from the top, or the four interlace passes. A pixel whose mask bit is set gives the
// transparent index. False when the image is not a palette image or the mask does not fit.
// With stopAbove, the encoding ends after the first row that takes the output past it (a size
// count that can no longer win need not run to the end).
bool GifEncodeFrame(const Image* img, const Image* mask, int transparentIndex, bool interlaced,
                    GifLzwEncoder& encoder, uint64_t stopAbove = UINT64_MAX);

// Size of the data sub-blocks of one frame as written (length bytes included, without the
// minimum-code-size byte and the terminator); never less than 3. 0 for an unusable image.
// With stopAbove, counting stops once the size passes it, and the result is some value above it.
uint64_t CountGifLzwBytes(const Image* img, const Image* mask, int transparentIndex,
                          int paletteSize, bool interlaced, uint64_t stopAbove = UINT64_MAX);

// Row y (from the top) of the picture that holds storage row i of an image of height h.
int GifInterlacedRow(int i, int h);

}  // namespace animotra
