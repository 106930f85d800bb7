/*
 * Writes a Flash movie as tags appended to one growing byte buffer, and packs pictures into bitmap
 * tags. WriteHeader empties the buffer and leaves the file length open, the tag methods append,
 * and Finish adds the end tag and fills the length in, so it has to come last. The two picture
 * writers bring an image to 8 or 24 bits, check its mask, compress and then append a single tag.
 * EstimateBitmap takes the same path into a scratch movie, so the size measured is the size
 * written.
 */
#include "files/swf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "imageio/codecs.h"
#include "raster/dib_convert.h"
#include "raster/raster_util.h"

namespace animotra {

// The bits a signed field needs, sign bit included: 0 and -1 take 1, while 32 takes 7 and -32 only
// 6.
int SwfSignedBits(int64_t v) {
    int n = 1;
    // Negative values need as many bits as their one's complement does.
    const uint64_t m = uint64_t(v < 0 ? ~v : v);
    while (n < 64 && (m >> (n - 1)) != 0) ++n;
    return n;
}

// Takes the low count bits of value from the highest down, so a field may straddle two bytes.
void SwfBitWriter::Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        acc_ = (acc_ << 1) | ((value >> i) & 1);
        if (++used_ == 8) {
            out_.push_back(uint8_t(acc_));
            acc_ = 0;
            used_ = 0;
        }
    }
}

void SwfBitWriter::Flush() {
    if (used_ == 0) return;
    // Pads the last byte with zeros on the right: pending bits 101 become 0xA0.
    out_.push_back(uint8_t(acc_ << (8 - used_)));
    acc_ = 0;
    used_ = 0;
}

// Whole numbers go out low byte first, unlike the bit fields: 0x1234 becomes 34 12.
void CSwfMovie::U16(uint16_t v) {
    data_.push_back(uint8_t(v));
    data_.push_back(uint8_t(v >> 8));
}

void CSwfMovie::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.push_back(uint8_t(v >> (8 * i)));
}

void CSwfMovie::Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
}

// The width itself is stored in 5 bits, so it can be 31 at most, and it must hold all four values.
// At 15 bits the rectangle takes 5 + 60 = 65 bits, which is 9 bytes once padded.
void CSwfMovie::WriteRect(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax, int bits) {
    SwfBitWriter w(data_);
    w.Bits(uint32_t(bits), 5);
    w.Signed(xmin, bits);
    w.Signed(xmax, bits);
    w.Signed(ymin, bits);
    w.Signed(ymax, bits);
}

namespace {

int RectBits(int64_t a, int64_t b, int64_t c, int64_t d) {
    return std::max({SwfSignedBits(a), SwfSignedBits(b), SwfSignedBits(c), SwfSignedBits(d)});
}

// Header bytes that stand for a body of more than 62 bytes, or one patched later.
constexpr uint16_t kLongLength = 0x3F;

}  // namespace

void CSwfMovie::WriteHeader(const Rect& frame, int frameRate, int frameCount) {
    data_.clear();
    Bytes("FWS", 3);
    U8(4);
    // Holds the place of the file length, at offset 4 after the signature and the version.
    U32(0);
    const int64_t x0 = int64_t(frame.left) * kTwipsPerPixel,
                  x1 = int64_t(frame.right) * kTwipsPerPixel;
    const int64_t y0 = int64_t(frame.top) * kTwipsPerPixel,
                  y1 = int64_t(frame.bottom) * kTwipsPerPixel;
    // Fifteen bits hold a stage up to 819 pixels; a larger one takes the width its values need.
    WriteRect(x0, x1, y0, y1, std::max(15, RectBits(x0, x1, y0, y1)));
    // The rate is 8.8 fixed point with the whole frames in the high byte: 12 becomes 0x0C00.
    U16(uint16_t(std::clamp(frameRate, 0, 255) << 8));
    U16(uint16_t(std::clamp(frameCount, 0, 0xFFFF)));
}

// The code sits above the low 6 bits, which hold the length. A body of 62 bytes still fits there;
// from 63 on, the marker value is written instead and a 32-bit length follows.
void CSwfMovie::TagHeader(SwfTagCode code, size_t length) {
    if (length < kLongLength) {
        U16(uint16_t((code << 6) | length));
    } else {
        U16(uint16_t((code << 6) | kLongLength));
        U32(uint32_t(length));
    }
}

// For a body whose length is known only afterwards. It returns an offset and not a pointer, since
// the buffer may move as it grows. Until EndLongTag, nothing but this tag's body may be appended.
size_t CSwfMovie::BeginLongTag(SwfTagCode code) {
    U16(uint16_t((code << 6) | kLongLength));
    const size_t pos = data_.size();
    U32(0);
    return pos;
}

void CSwfMovie::EndLongTag(size_t lengthPos) {
    const uint32_t length = uint32_t(data_.size() - (lengthPos + 4));
    for (int i = 0; i < 4; ++i) data_[lengthPos + size_t(i)] = uint8_t(length >> (8 * i));
}

// Builds a rectangle filled with the bitmap, already at its stage position in twips, so its
// placement needs no matrix. The body is assembled apart from the movie because the form of the
// tag header depends on its length.
void CSwfMovie::DefineShape3(int shapeId, int bitmapId, const Rect& rect) {
    const int64_t L = int64_t(rect.left) * kTwipsPerPixel, T = int64_t(rect.top) * kTwipsPerPixel;
    const int64_t R = int64_t(rect.right) * kTwipsPerPixel,
                  B = int64_t(rect.bottom) * kTwipsPerPixel;
    const int64_t W = R - L, H = B - T;
    std::vector<uint8_t> body;
    body.push_back(uint8_t(shapeId));
    body.push_back(uint8_t(shapeId >> 8));
    {
        SwfBitWriter bits(body);
        const int n = RectBits(L, R, T, B);
        bits.Bits(uint32_t(n), 5);
        bits.Signed(L, n), bits.Signed(R, n), bits.Signed(T, n), bits.Signed(B, n);
    }
    // Two clipped bitmap fills: the first names no bitmap and is never used, the second maps
    // one bitmap pixel to 20 twips, its origin at the shape's corner.
    static const uint8_t kUnusedFill[] = {2,    0x41, 0xFF, 0xFF, 0xD5, 0x40,
                                          0x00, 0x0A, 0x00, 0x00, 0x04};
    body.insert(body.end(), std::begin(kUnusedFill), std::end(kUnusedFill));
    body.push_back(0x41);
    body.push_back(uint8_t(bitmapId));
    body.push_back(uint8_t(bitmapId >> 8));
    {
        SwfBitWriter bits(body);
        // A scale of 20 in 16.16 fixed point is 1310720, which needs 21 bits and a sign bit, hence
        // the width of 22 below.
        constexpr uint32_t kScale20 = 20u << 16;
        bits.Bits(1, 1);
        bits.Bits(22, 5);
        bits.Bits(kScale20, 22);
        bits.Bits(kScale20, 22);
        bits.Bits(0, 1);
        // The bitmap is moved to the same corner the outline starts from; another offset would
        // shift the picture inside its shape.
        const int n = std::max(SwfSignedBits(L), SwfSignedBits(T));
        bits.Bits(uint32_t(n), 5);
        bits.Signed(L, n);
        bits.Signed(T, n);
    }
    body.push_back(0);     // no line styles
    body.push_back(0x20);  // 2 fill-index bits, 0 line-index bits
    {
        SwfBitWriter bits(body);
        bits.Bits(0b001101, 6);  // line style, fill style 1 and move-to
        const int k = std::max(SwfSignedBits(L), SwfSignedBits(T));
        bits.Bits(uint32_t(k), 5);
        bits.Signed(L, k);
        bits.Signed(T, k);
        bits.Bits(2, 2);
        // A straight edge holds at most 17 signed bits (65535 twips, 3276 pixels); a longer
        // side is drawn as several edges in the same direction.
        constexpr int64_t kMaxEdge = 65535;
        // A multiple of 20, so the joints fall on whole pixels: a side of 4000 pixels is 80000
        // twips, drawn as 65520 and 14480.
        constexpr int64_t kEdgeStep = 65520;
        auto edge = [&](int64_t length, bool vertical) {
            const int64_t sign = length < 0 ? -1 : 1;
            int64_t left = length < 0 ? -length : length;
            while (left > 0) {
                const int64_t part = left > kMaxEdge ? kEdgeStep : left;
                left -= part;
                // The record stores this width less 2 in 4 bits, so it may run from 2 to 17. A
                // width that holds the positive length also holds the negative one.
                const int c = std::max(2, SwfSignedBits(part));
                bits.Bits(0b11, 2);
                bits.Bits(uint32_t(c - 2), 4);
                bits.Bits(0, 1);
                bits.Bits(vertical ? 1 : 0, 1);
                bits.Signed(sign * part, c);
            }
        };
        // Right, down, left and up bring the pen back to its corner, which closes the outline. A
        // side of length 0 adds no edge.
        edge(W, false);
        edge(H, true);
        edge(-W, false);
        edge(-H, true);
        bits.Bits(0, 6);
    }
    TagHeader(kSwfDefineShape3, body.size());
    Bytes(body.data(), body.size());
}

// The body is one flag byte, the depth and the character id. With replace, the character takes the
// place of the one at that depth; without it, the depth must be free.
void CSwfMovie::PlaceObject2(int depth, int characterId, bool replace) {
    TagHeader(kSwfPlaceObject2, 5);
    U8(replace ? 0x03 : 0x02);
    U16(uint16_t(depth));
    U16(uint16_t(characterId));
}

void CSwfMovie::RemoveObject2(int depth) {
    TagHeader(kSwfRemoveObject2, 2);
    U16(uint16_t(depth));
}

void CSwfMovie::ShowFrame() {
    TagHeader(kSwfShowFrame, 0);
}

// Needs WriteHeader to have run, since it patches bytes 4 to 7. The size counts the whole file,
// header and end tag included.
void CSwfMovie::Finish() {
    TagHeader(kSwfEnd, 0);
    const uint32_t size = uint32_t(data_.size());
    for (int i = 0; i < 4; ++i) data_[4 + size_t(i)] = uint8_t(size >> (8 * i));
}

bool SwfCompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // The bound is the largest size the result can have, so the buffer cannot run short; compress
    // then sets size to the bytes used and the rest is cut off.
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress(out.data(), &size, in.data(), uLong(in.size())) != Z_OK) return false;
    out.resize(size);
    return true;
}

// Encodes the picture in full, so it costs as much as writing it. The result covers the bitmap tag
// alone, without shape and placement, and is -1 on failure.
int64_t CSwfWriter::EstimateBitmap(const Image* image, const Image* mask) const {
    CSwfMovie scratch;
    if (!WriteBitmap(scratch, image, mask, 1)) return -1;
    return int64_t(scratch.Size());
}

namespace {

// The picture at a depth the writers store: 1 and 4 bits widened to 8, 8 and 24 as they
// are, anything else as 24 bits. Null when the picture is unusable.
ImagePtr StorableCopy(const Image* image) {
    if (!image || !DibIsSane(image) || image->biCompression != BI_RGB) return nullptr;
    switch (image->biBitCount) {
        case 1:
            return Dib1BitTo8Bit(image);
        case 4:
            return Dib4BitTo8Bit(image);
        case 8:
        case 24:
            return DibCopy(image);
        default:
            return DibTo24Bit(image);
    }
}

inline bool Transparent(const Image* mask, int x, int y) {
    return mask && MaskBit(mask, x, y);
}

// A colour count of 0 stands for the full table of an 8-bit picture.
uint32_t TableSize(const Image* img) {
    return img->biClrUsed ? std::min<uint32_t>(img->biClrUsed, 256) : 256;
}

// The bitmap's header fields and its compressed data as one long tag.
bool WriteLosslessTag(CSwfMovie& movie, SwfTagCode code, int id, int format, const Image* img,
                      int tableSize, const std::vector<uint8_t>& raw) {
    // Compressing before the tag is begun keeps a failure from leaving half a tag in the movie.
    std::vector<uint8_t> packed;
    if (!SwfCompress(raw, packed)) return false;
    const size_t pos = movie.BeginLongTag(code);
    movie.U16(uint16_t(id));
    movie.U8(uint8_t(format));
    movie.U16(uint16_t(DibWidth(img)));
    movie.U16(uint16_t(DibHeight(img)));
    if (format == 3) movie.U8(uint8_t(tableSize - 1));
    movie.Bytes(packed.data(), packed.size());
    movie.EndLongTag(pos);
    return true;
}

// Palette indices, rows from the top padded to 4 bytes, each index passed through pick.
template <typename Pick>
void AppendIndices(std::vector<uint8_t>& raw, const Image* img, Pick pick) {
    const int w = DibWidth(img), h = DibHeight(img);
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(img, y);
        const size_t start = raw.size();
        raw.resize(start + stride, 0);
        for (int x = 0; x < w; ++x) raw[start + size_t(x)] = pick(row[x], x, y);
    }
}

bool WritePaletteOpaque(CSwfMovie& movie, const Image* img, int id) {
    const uint32_t n = TableSize(img);
    const RGBQUAD* pal = DibPalette(img);
    std::vector<uint8_t> raw;
    raw.reserve(n * 3 + DibStride(img) * DibHeight(img));
    for (uint32_t i = 0; i < n; ++i) {
        raw.push_back(pal[i].rgbRed);
        raw.push_back(pal[i].rgbGreen);
        raw.push_back(pal[i].rgbBlue);
    }
    AppendIndices(raw, img, [](uint8_t v, int, int) { return v; });
    return WriteLosslessTag(movie, kSwfDefineBitsLossless, id, 3, img, int(n), raw);
}

bool WritePaletteMasked(CSwfMovie& movie, ImagePtr img, const Image* mask, int id) {
    const int w = DibWidth(img.get()), h = DibHeight(img.get());
    uint32_t n = TableSize(img.get());
    std::vector<bool> used(256, false);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(img.get(), y);
        for (int x = 0; x < w; ++x)
            if (!Transparent(mask, x, y)) used[row[x]] = true;
    }
    // Looks for the first index that no opaque pixel uses. With four colours and opaque pixels on
    // 0, 1 and 3 that is 2; with all four in use, index 4 is added and the table grows to five.
    uint32_t transparent = 0;
    while (transparent < n && used[transparent]) ++transparent;
    if (transparent == n) {
        if (n == 256) {
            // Every index is taken by an opaque pixel: one colour has to go to make room.
            img = ReduceColorQuantity(img.get(), 8, 255);
            if (!img) return false;
            transparent = 255;
        }
        n = transparent + 1;
    }
    const RGBQUAD* pal = DibPalette(img.get());
    const uint32_t known = DibPaletteEntries(img.get());
    std::vector<uint8_t> raw;
    for (uint32_t i = 0; i < n; ++i) {
        // An added index can lie past the end of the palette, so its colour must not be read from
        // there.
        if (i == transparent || i >= known) {
            raw.insert(raw.end(), {0, 0, 0, 0});
        } else {
            raw.insert(raw.end(), {pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue, 255});
        }
    }
    // Pixels under the mask may hold an index that opaque ones use too, so they are moved to the
    // reserved one.
    AppendIndices(raw, img.get(), [&](uint8_t v, int x, int y) {
        return Transparent(mask, x, y) ? uint8_t(transparent) : v;
    });
    return WriteLosslessTag(movie, kSwfDefineBitsLossless2, id, 3, img.get(), int(n), raw);
}

// Stores four bytes a pixel, alpha or a zero byte first and then red, green, blue, where the
// source has blue first. Rows of such pixels need no padding.
bool WriteTrueColour(CSwfMovie& movie, const Image* img, const Image* mask, int id) {
    const int w = DibWidth(img), h = DibHeight(img);
    std::vector<uint8_t> raw(size_t(w) * h * 4);
    uint8_t* d = raw.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = DibRow(img, y);
        for (int x = 0; x < w; ++x, s += 3, d += 4) {
            if (Transparent(mask, x, y)) {
                // The format's colours are premultiplied: a transparent pixel is all zero.
                std::memset(d, 0, 4);
            } else {
                d[0] = mask ? 255 : 0;
                d[1] = s[2], d[2] = s[1], d[3] = s[0];
            }
        }
    }
    return WriteLosslessTag(movie, mask ? kSwfDefineBitsLossless2 : kSwfDefineBitsLossless, id, 5,
                            img, 0, raw);
}

}  // namespace

bool CSwfLosslessWriter::WriteBitmap(CSwfMovie& movie, const Image* image, const Image* mask,
                                     int characterId) const {
    ImagePtr img = StorableCopy(image);
    if (!img || !MaskFits(mask, img.get())) return false;
    if (img->biBitCount == 8) {
        if (!mask) return WritePaletteOpaque(movie, img.get(), characterId);
        return WritePaletteMasked(movie, std::move(img), mask, characterId);
    }
    return WriteTrueColour(movie, img.get(), mask, characterId);
}

bool CSwfJpegWriter::WriteBitmap(CSwfMovie& movie, const Image* image, const Image* mask,
                                 int characterId) const {
    ImagePtr img = StorableCopy(image);
    if (!img || !MaskFits(mask, img.get())) return false;
    std::vector<uint8_t> jpeg;
    if (!EncodeJpegToMemory(img.get(), quality_, jpeg)) return false;
    if (!mask) {
        const size_t pos = movie.BeginLongTag(kSwfDefineBitsJPEG2);
        movie.U16(uint16_t(characterId));
        movie.Bytes(jpeg.data(), jpeg.size());
        movie.EndLongTag(pos);
        return true;
    }
    const int w = DibWidth(img.get()), h = DibHeight(img.get());
    std::vector<uint8_t> alpha(size_t(w) * h), packed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = Transparent(mask, x, y) ? 0 : 255;
    if (!SwfCompress(alpha, packed)) return false;
    const size_t pos = movie.BeginLongTag(kSwfDefineBitsJPEG3);
    movie.U16(uint16_t(characterId));
    // The length of the JPEG data tells a reader where the compressed alpha bytes begin.
    movie.U32(uint32_t(jpeg.size()));
    movie.Bytes(jpeg.data(), jpeg.size());
    movie.Bytes(packed.data(), packed.size());
    movie.EndLongTag(pos);
    return true;
}

}  // namespace animotra
