#include "model/planar_bitmap.h"

#include <algorithm>
#include <vector>

namespace animotra {
namespace {

// Red, green, blue, alpha: the channel order of the record, as byte offsets in a pixel.
constexpr int kChannelOrder[4] = {2, 1, 0, 3};

// Reads a stream in blocks and can give back what it read ahead.
class BlockReader {
public:
    explicit BlockReader(LEReader& in) : in_(in) {}

    bool Next(uint8_t& b) {
        if (pos_ == len_ && !Refill()) return false;
        b = buf_[pos_++];
        return true;
    }
    bool Skip(uint64_t n) {
        uint64_t buffered = len_ - pos_;
        if (n <= buffered) {
            pos_ += size_t(n);
            return true;
        }
        pos_ = len_;
        return in_.Skip(n - buffered);
    }
    // Seeks back over the bytes read ahead but not used.
    void GiveBack() {
        if (len_ > pos_) in_.Seek(in_.Tell() - (len_ - pos_));
        pos_ = len_ = 0;
    }

private:
    bool Refill() {
        size_t n = size_t(std::min<uint64_t>(sizeof(buf_), in_.Remaining()));
        if (n == 0 || !in_.Bytes(buf_, n)) return false;
        pos_ = 0;
        len_ = n;
        return true;
    }

    LEReader& in_;
    uint8_t buf_[1024];
    size_t pos_ = 0;
    size_t len_ = 0;
};

bool Usable32BottomUp(const Image* img) {
    return DibIsSane(img) && img->biBitCount == 32 && img->biCompression == BI_RGB &&
           img->biWidth > 0 && img->biHeight > 0;
}

}  // namespace

size_t PackBitsEncodeRow(const uint8_t* first, int bitCount, int n, uint8_t* out) {
    const size_t step = size_t(bitCount / 8);
    if (step == 0 || n <= 0) return 0;
    auto at = [&](int i) { return first[size_t(i) * step]; };
    size_t len = 0;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && at(i + run) == at(i)) ++run;
        if (run >= 2) {
            out[len++] = uint8_t(1 - run);
            out[len++] = at(i);
            i += run;
            continue;
        }
        // Literal packet: take samples until one equals the sample after it (the start of a
        // run, which is coded from its second sample on), the row ends, or 128 are taken.
        int start = i, count = 1, last = i;
        while (last + 1 < n && count < 128) {
            ++last;
            ++count;
            if (last + 1 < n && at(last) == at(last + 1)) break;
        }
        out[len++] = uint8_t(count - 1);
        for (int k = 0; k < count; ++k) out[len++] = at(start + k);
        i = start + count;
    }
    return len;
}

uint64_t WritePlanarDIB(LEWriter& out, const Image* img) {
    if (!Usable32BottomUp(img)) return 0;
    const int w = img->biWidth, h = img->biHeight;
    uint64_t written = 8;
    out.I32(w);
    out.I32(h);
    // The worst row (literal pairs between short runs) codes to about 1.5 * w bytes.
    std::vector<uint8_t> scratch(size_t(w) * 2);
    for (int channel : kChannelOrder) {
        for (int y = 0; y < h; ++y) {
            size_t len = PackBitsEncodeRow(DibRow(img, y) + channel, 32, w, scratch.data());
            out.Bytes(scratch.data(), len);
            written += len;
        }
    }
    return out.Ok() ? written : 0;
}

namespace {

// The one reading of a channel's code, for decoding (rowAt gives each row's first sample) and
// for checking (rowAt gives null and the samples are passed over), so a check holds the
// record to exactly the decoder's rules.
template <class RowAt>
bool WalkPackBits(BlockReader& rd, int w, int h, size_t step, RowAt rowAt) {
    for (int y = 0; y < h; ++y) {
        uint8_t* row = rowAt(y);
        int x = 0;
        while (x < w) {
            uint8_t control;
            if (!rd.Next(control)) return false;
            int c = int8_t(control);
            if (c == -128) continue;
            if (c >= 0) {
                int count = c + 1, take = std::min(count, w - x);
                if (row) {
                    for (int k = 0; k < take; ++k, ++x)
                        if (!rd.Next(row[size_t(x) * step])) return false;
                } else {
                    if (!rd.Skip(uint64_t(take))) return false;
                    x += take;
                }
                if (!rd.Skip(uint64_t(count - take))) return false;
            } else {
                uint8_t v;
                if (!rd.Next(v)) return false;
                int take = std::min(1 - c, w - x);
                if (row)
                    for (int k = 0; k < take; ++k) row[size_t(x + k) * step] = v;
                x += take;
            }
        }
    }
    return true;
}

// The record's size: positive, within the picture caps, and small enough for the bytes left
// to hold a two-byte packet per 128 samples of every row of every channel, so a size the data
// cannot hold is refused before anything is allocated.
bool ReadPlanarSize(LEReader& in, int32_t& w, int32_t& h) {
    if (!in.I32(w) || !in.I32(h)) return false;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        uint64_t(4) * uint64_t(h) * 2 * ((uint64_t(w) + 127) / 128) > in.Remaining()) {
        in.Fail();
        return false;
    }
    return true;
}

}  // namespace

bool DecodePackBitsChannel(LEReader& in, Image* img, int channel) {
    if (!in.Ok() || !DibIsSane(img) || img->biBitCount < 8 || img->biCompression != BI_RGB ||
        channel < 0 || channel >= img->biBitCount / 8) {
        in.Fail();
        return false;
    }
    BlockReader rd(in);
    const bool ok = WalkPackBits(rd, DibWidth(img), DibHeight(img), img->biBitCount / 8,
                                 [&](int y) { return DibRow(img, y) + channel; });
    rd.GiveBack();
    if (!ok) in.Fail();
    return ok;
}

ImagePtr ReadPlanarDIB(LEReader& in) {
    int32_t w = 0, h = 0;
    if (!ReadPlanarSize(in, w, h)) return nullptr;
    ImagePtr img = DibCreate(w, h, 32, 0);
    if (!img) {
        in.Fail();
        return nullptr;
    }
    for (int channel : kChannelOrder)
        if (!DecodePackBitsChannel(in, img.get(), channel)) return nullptr;
    return img;
}

bool SkipPlanarDIB(LEReader& in, int32_t& width, int32_t& height) {
    if (!ReadPlanarSize(in, width, height)) return false;
    BlockReader rd(in);
    const bool ok = WalkPackBits(rd, width, height * 4, 4, [](int) -> uint8_t* { return nullptr; });
    rd.GiveBack();
    if (!ok) in.Fail();
    return ok;
}

}  // namespace animotra
