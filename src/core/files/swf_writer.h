// Flash movies written tag by tag: the header, bitmap definitions (lossless through zlib or
// JPEG through libjpeg), the rectangle shape that shows a bitmap, placing and removing it on
// the stage, frame steps and the end. The movie is built in memory so that the lengths the
// format keeps in front of its bodies can be patched once the bodies are known; the caller
// writes the finished bytes out in one go.
//
// Pictures are packed bitmaps of 1, 4, 8 or 24 bits (other depths are converted to 24 bits)
// with an optional 1-bit mask of the same size (set bit = transparent). Integers are
// little-endian; coordinates in the file are twips, 20 to a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// Tag codes of the tags the writers produce.
enum SwfTagCode : uint16_t {
    kSwfEnd = 0,
    kSwfShowFrame = 1,
    kSwfDefineBitsLossless = 20,
    kSwfDefineBitsJPEG2 = 21,
    kSwfPlaceObject2 = 26,
    kSwfRemoveObject2 = 28,
    kSwfDefineShape3 = 32,
    kSwfDefineBitsJPEG3 = 35,
    kSwfDefineBitsLossless2 = 36,
};

constexpr int kTwipsPerPixel = 20;

// The smallest width n >= 1 of a signed bit field that holds v (-2^(n-1) <= v < 2^(n-1)).
int SwfSignedBits(int64_t v);

// Bit fields packed most significant bit first; Flush pads the last byte with zero bits.
class SwfBitWriter {
public:
    explicit SwfBitWriter(std::vector<uint8_t>& out) : out_(out) {}
    ~SwfBitWriter() { Flush(); }
    void Bits(uint32_t value, int count);
    void Signed(int64_t value, int count) { Bits(uint32_t(value), count); }
    void Flush();

private:
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// A movie being written. Tags are appended in order; Finish writes the End tag and the total
// length into the header.
class CSwfMovie {
public:
    // Signature, version 4, the frame rectangle (pixels), a whole frame rate and the frame count.
    void WriteHeader(const Rect& frame, int frameRate, int frameCount);
    void DefineShape3(int shapeId, int bitmapId, const Rect& rect);
    void PlaceObject2(int depth, int characterId, bool replace);
    void RemoveObject2(int depth);
    void ShowFrame();
    void Finish();

    // A tag whose body length is patched once the body is written: always the long header.
    size_t BeginLongTag(SwfTagCode code);
    void EndLongTag(size_t lengthPos);
    // The short or long header by the body's length.
    void TagHeader(SwfTagCode code, size_t length);

    void U8(uint8_t v) { data_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void Bytes(const void* p, size_t n);
    // The four values of a rectangle (twips) in the given field width.
    void WriteRect(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax, int bits);

    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t>& Data() { return data_; }
    size_t Size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

// How frames are stored. Both writers keep no state between calls.
class CSwfWriter {
public:
    virtual ~CSwfWriter() = default;
    // Appends the bitmap's definition tag with the character id; false when memory, a
    // conversion or the encoding failed (the movie may then hold a partial tag).
    virtual bool WriteBitmap(CSwfMovie& movie, const Image* image, const Image* mask,
                             int characterId) const = 0;
    // The exact byte count WriteBitmap would append; -1 when it would fail.
    int64_t EstimateBitmap(const Image* image, const Image* mask) const;
    // Character ids a duplicate frame uses up.
    virtual int DuplicateIdStep() const = 0;
};

// DefineBitsLossless (no mask) and DefineBitsLossless2 (with mask), zlib-compressed.
class CSwfLosslessWriter final : public CSwfWriter {
public:
    bool WriteBitmap(CSwfMovie& movie, const Image* image, const Image* mask,
                     int characterId) const override;
    int DuplicateIdStep() const override { return 1; }
};

// DefineBitsJPEG2 (no mask) and DefineBitsJPEG3 (with a zlib alpha channel).
class CSwfJpegWriter final : public CSwfWriter {
public:
    explicit CSwfJpegWriter(int quality) : quality_(quality) {}
    bool WriteBitmap(CSwfMovie& movie, const Image* image, const Image* mask,
                     int characterId) const override;
    int DuplicateIdStep() const override { return 0; }

private:
    int quality_;
};

// zlib's compress into a buffer large enough for any input; false on failure.
bool SwfCompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

}  // namespace animotra
