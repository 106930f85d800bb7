/*
 * Compresses palette indices into the LZW data of a GIF frame. GifEncodeFrame feeds pixels in
 * stream order to Put, which extends the current prefix while the table knows it and otherwise
 * sends its code to Output. Output packs codes low bits first into bytes, and FlushBlock writes
 * them as length-prefixed sub-blocks. Finish must come last, or the pending prefix and the end
 * code are lost. CountGifLzwBytes runs the same path into a counting sink to measure a frame.
 */
#include "imageio/gif_lzw.h"

#include "imageio/codec_util.h"

namespace animotra {

int GifLzwCodeSize(int paletteSize) {
    int k = 2;
    while (k < 8 && (1 << k) < paletteSize) ++k;
    return k;
}

GifLzwEncoder::GifLzwEncoder(int codeSize, ByteSink& sink) : sink_(sink) {
    if (codeSize < 2) codeSize = 2;
    if (codeSize > 8) codeSize = 8;
    initBits_ = codeSize + 1;
    clearCode_ = 1 << codeSize;
    endCode_ = clearCode_ + 1;
    // Sets the code width that Output needs, so it has to run before the first code.
    ClearTable();
    // The stream starts with a clear code so decoders begin from a known table.
    Output(clearCode_);
}

void GifLzwEncoder::ClearTable() {
    keys_.fill(-1);
    bits_ = initBits_;
    maxCode_ = (1 << bits_) - 1;
    freeCode_ = clearCode_ + 2;
}

void GifLzwEncoder::Put(uint8_t pixel) {
    int c = pixel & (clearCode_ - 1);
    if (prefix_ < 0) {
        prefix_ = c;
        return;
    }
    // A prefix code fits in 12 bits, so the pixel above it makes each pair's key unique.
    int32_t key = (int32_t(c) << 12) + prefix_;
    int i = (c << 4) ^ prefix_;
    if (i >= kHashSize) i %= kHashSize;
    if (keys_[i] == key) {
        prefix_ = codes_[i];
        return;
    }
    // Another pair holds this slot: step on until the pair or an empty slot turns up. The index
    // left in i is where the new entry goes.
    if (keys_[i] >= 0) {
        int disp = i == 0 ? 1 : kHashSize - i;
        for (;;) {
            i -= disp;
            if (i < 0) i += kHashSize;
            if (keys_[i] == key) {
                prefix_ = codes_[i];
                return;
            }
            if (keys_[i] < 0) break;
        }
    }
    // The code goes out before the new entry is added, because Output judges the width by
    // freeCode_ as it stands now.
    Output(prefix_);
    prefix_ = c;
    if (freeCode_ < kMaxCodes) {
        codes_[i] = uint16_t(freeCode_++);
        keys_[i] = key;
    } else {
        // The table is full: start over so the codes stay within 12 bits. The clear code
        // still goes out at the full width.
        Output(clearCode_);
        ClearTable();
    }
}

void GifLzwEncoder::Output(int code) {
    accum_ |= uint32_t(code) << accumBits_;
    accumBits_ += bits_;
    while (accumBits_ >= 8) {
        EmitByte(uint8_t(accum_));
        accum_ >>= 8;
        accumBits_ -= 8;
    }
    // Widening follows the write, so the current code keeps the old width. With 3-bit codes
    // maxCode_ is 7; once freeCode_ is 8, the code just written took 3 bits and the next takes 4.
    if (freeCode_ > maxCode_ && bits_ < 12) {
        ++bits_;
        maxCode_ = bits_ == 12 ? kMaxCodes : (1 << bits_) - 1;
    }
}

void GifLzwEncoder::EmitByte(uint8_t b) {
    block_[1 + blockLen_++] = b;
    if (blockLen_ == kGifSubBlockBytes) FlushBlock();
}

void GifLzwEncoder::FlushBlock() {
    if (blockLen_ == 0) return;
    block_[0] = uint8_t(blockLen_);
    // After a failed write nothing more is sent, but counting goes on; Finish reports the failure.
    if (ok_ && !sink_.Write(block_, size_t(blockLen_) + 1)) ok_ = false;
    written_ += uint64_t(blockLen_) + 1;
    blockLen_ = 0;
}

bool GifLzwEncoder::Finish() {
    if (prefix_ >= 0) Output(prefix_);
    prefix_ = -1;
    Output(endCode_);
    if (accumBits_ > 0) {
        EmitByte(uint8_t(accum_));
        accum_ = 0;
        accumBits_ = 0;
    }
    FlushBlock();
    return ok_;
}

// Maps the i-th row in the stream to its picture row. With h = 10 the passes hold 2, 1, 2 and 5
// rows, so i = 3 skips two passes and gives row 2.
int GifInterlacedRow(int i, int h) {
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rows = kStart[pass] < h ? (h - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (i < rows) return kStart[pass] + i * kStep[pass];
        i -= rows;
    }
    return -1;
}

bool GifEncodeFrame(const Image* img, const Image* mask, int transparentIndex, bool interlaced,
                    GifLzwEncoder& encoder, uint64_t stopAbove) {
    if (!IsPaletteImage(img) || !MaskFits(mask, img)) return false;
    int w = DibWidth(img), h = DibHeight(img);
    uint8_t tp = uint8_t(transparentIndex < 0 ? 0 : transparentIndex);
    for (int i = 0; i < h; ++i) {
        int y = interlaced ? GifInterlacedRow(i, h) : i;
        const uint8_t* row = DibRow(img, y);
        const uint8_t* mrow = mask ? DibRow(mask, y) : nullptr;
        for (int x = 0; x < w; ++x) {
            uint8_t v;
            if (mrow && (mrow[x >> 3] & (0x80 >> (x & 7))))
                v = tp;
            else if (img->biBitCount == 8)
                v = row[x];
            else
                v = uint8_t(DibIndexAt(img, x, y));
            encoder.Put(v);
        }
        if (encoder.BytesWritten() > stopAbove) break;
    }
    return true;
}

uint64_t CountGifLzwBytes(const Image* img, const Image* mask, int transparentIndex,
                          int paletteSize, bool interlaced, uint64_t stopAbove) {
    CountingSink counter;
    GifLzwEncoder enc(GifLzwCodeSize(paletteSize), counter);
    if (!GifEncodeFrame(img, mask, transparentIndex, interlaced, enc, stopAbove)) return 0;
    // Past the limit the count is partial: it only tells the caller that stopAbove was exceeded.
    if (enc.BytesWritten() > stopAbove) return enc.BytesWritten();
    enc.Finish();
    return enc.BytesWritten() < 3 ? 3 : enc.BytesWritten();
}

}  // namespace animotra
