// PCX: a 128-byte header, then run-length encoded scan lines, each line holding one run of
// bytesPerLine bytes per colour plane. 1-bit mono, 1-bit 2..4-plane and 2- or 4-bit palette
// pictures take their colours from the header's 16-entry palette; 8-bit pictures from the
// 256-entry palette after the picture data (marked by byte 12); 3 or 4 planes of 8 bits are
// red, green, blue (and alpha).
#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

constexpr int kHeaderSize = 128;
constexpr uint8_t kPaletteMark = 12;

struct PcxHeader {
    uint8_t maker = 0, version = 0, encoding = 0, bits = 0;
    uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    uint8_t egaPalette[48] = {};
    uint8_t planes = 0;
    uint16_t bytesPerLine = 0;
};

bool ReadHeader(LEReader& r, PcxHeader& h) {
    uint16_t dpi[2];
    uint8_t reserved;
    r.U8(h.maker), r.U8(h.version), r.U8(h.encoding), r.U8(h.bits);
    r.U16(h.xmin), r.U16(h.ymin), r.U16(h.xmax), r.U16(h.ymax), r.U16(dpi[0]), r.U16(dpi[1]);
    r.Bytes(h.egaPalette, 48), r.U8(reserved), r.U8(h.planes), r.U16(h.bytesPerLine);
    r.Skip(kHeaderSize - 68);
    return r.Ok();
}

// Decodes `out.size()` bytes of scan-line data. Runs may cross line ends in files of old
// writers, so the data is one stream.
bool Unpack(LEReader& r, bool rle, std::vector<uint8_t>& out) {
    if (!rle) return r.Bytes(out.data(), out.size());
    size_t n = 0, total = out.size();
    while (n < total) {
        uint8_t b;
        if (!r.U8(b)) return false;
        if ((b & 0xC0) == 0xC0) {
            uint8_t v;
            if (!r.U8(v)) return false;
            size_t count = std::min<size_t>(b & 0x3F, total - n);
            std::memset(out.data() + n, v, count);
            n += count;
        } else {
            out[n++] = b;
        }
    }
    return true;
}

void PutRuns(LEWriter& o, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && run < 63 && p[i + run] == p[i]) ++run;
        if (run > 1 || (p[i] & 0xC0) == 0xC0) o.U8(uint8_t(0xC0 | run));
        o.U8(p[i]);
        i += run;
    }
}

}  // namespace

ORVRESULT ReadPcx(ByteSource& src, LoadContext& ctx) {
    LEReader r(src);
    PcxHeader h;
    if (!ReadHeader(r, h) || h.maker != 0x0A || h.encoding > 1) return ORV_ERR_FORMAT;
    if (h.xmax < h.xmin || h.ymax < h.ymin) return ORV_ERR_FORMAT;
    int w = h.xmax - h.xmin + 1, ht = h.ymax - h.ymin + 1;
    if (w > kMaxImageSide || ht > kMaxImageSide) return ORV_ERR_FORMAT;

    int outBits = 0;
    if (h.bits == 1 && h.planes == 1)
        outBits = 1;
    else if ((h.bits == 1 && h.planes >= 2 && h.planes <= 4) || (h.bits == 2 && h.planes == 1) ||
             (h.bits == 4 && h.planes == 1))
        outBits = 4;
    else if (h.bits == 8 && h.planes == 1)
        outBits = 8;
    else if (h.bits == 8 && (h.planes == 3 || h.planes == 4))
        outBits = h.planes == 4 ? 32 : 24;
    else
        return ORV_ERR_UNSUPPORTED;
    if (uint64_t(h.bytesPerLine) * 8 < uint64_t(w) * h.bits) return ORV_ERR_FORMAT;

    // Each input byte yields at most 63 output bytes: a header promising more than the rest
    // of the file can hold is refused before anything is allocated.
    uint64_t lineBytes = uint64_t(h.bytesPerLine) * h.planes;
    uint64_t total = lineBytes * uint64_t(ht);
    uint64_t maxOut = h.encoding ? r.Remaining() * 63 : r.Remaining();
    if (total > maxOut) return ORV_ERR_FORMAT;
    if (!ctx.Charge(total)) return ORV_ERR_MEMORY;
    int colors = outBits == 1 ? 2 : outBits == 4 ? 16 : outBits == 8 ? 256 : 0;
    ImagePtr img = ctx.NewImage(w, ht, outBits, colors);
    if (!img) return ORV_ERR_MEMORY;
    std::vector<uint8_t> data(static_cast<size_t>(total));
    if (!Unpack(r, h.encoding == 1, data)) return ORV_ERR_FORMAT;

    RGBQUAD* pal = colors ? DibPalette(img.get()) : nullptr;
    if (outBits == 1) {
        // Mono files are black and white whatever the header palette holds.
        pal[0] = {0, 0, 0, 0};
        pal[1] = {255, 255, 255, 0};
    } else if (outBits == 4) {
        for (int i = 0; i < 16; ++i)
            pal[i] = {h.egaPalette[i * 3 + 2], h.egaPalette[i * 3 + 1], h.egaPalette[i * 3], 0};
    } else if (outBits == 8) {
        uint8_t tail[769];
        uint64_t size = src.Size();
        bool have = size >= uint64_t(kHeaderSize) + 769 && r.Seek(size - 769) &&
                    r.Bytes(tail, 769) && tail[0] == kPaletteMark;
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = tail + 1 + i * 3;
            // Without a palette the samples are grey levels.
            pal[i] = have ? RGBQUAD{c[2], c[1], c[0], 0}
                          : RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        }
    }

    for (int y = 0; y < ht; ++y) {
        const uint8_t* line = data.data() + size_t(lineBytes) * size_t(y);
        uint8_t* out = DibRow(img.get(), y);
        const size_t bpl = h.bytesPerLine;
        if (outBits == 1 || outBits == 8) {
            std::memcpy(out, line,
                        size_t(DibStrideFor(w, outBits) < bpl ? DibStrideFor(w, outBits) : bpl));
        } else if (outBits == 4) {
            for (int x = 0; x < w; ++x) {
                int v = 0;
                if (h.bits == 1) {
                    for (int p = 0; p < h.planes; ++p)
                        v |= ((line[size_t(p) * bpl + size_t(x >> 3)] >> (7 - (x & 7))) & 1) << p;
                } else if (h.bits == 2) {
                    v = (line[x >> 2] >> (6 - 2 * (x & 3))) & 3;
                } else {
                    v = (x & 1) ? (line[x >> 1] & 15) : (line[x >> 1] >> 4);
                }
                DibSetIndex(img.get(), x, y, v);
            }
        } else {
            int step = outBits / 8;
            for (int x = 0; x < w; ++x) {
                uint8_t* p = out + size_t(x) * size_t(step);
                p[2] = line[size_t(x)];
                p[1] = line[bpl + size_t(x)];
                p[0] = line[2 * bpl + size_t(x)];
                if (step == 4) p[3] = line[3 * bpl + size_t(x)];
            }
        }
        if ((y & 63) == 0) ctx.Progress(int(int64_t(y) * 100 / ht));
    }
    if (ORVRESULT r = DropUnusedAlpha(ctx, img); r != ORV_OK) return r;
    ctx.NextBlock().image = std::move(img);
    return ORV_OK;
}

// Palette pictures keep their indices: black-and-white 1-bit pictures as mono, other 1- and
// 4-bit ones as four 1-bit planes over the header palette, 8-bit ones with the trailing
// palette. Everything else becomes three 8-bit planes; PCX has no transparency, so the
// caller flattens the picture first.
ORVRESULT WritePcx(const COrvImageInfoPack& pack, ByteSink& sink) {
    const Image* img = pack.GetImage();
    int w = DibWidth(img), h = DibHeight(img);
    if (w > 65535 || h > 65535) return ORV_ERR_PARAM;
    int bits = img->biBitCount;
    bool palette = IsPaletteImage(img);
    const RGBQUAD* pal = palette ? DibPalette(img) : nullptr;
    uint32_t entries = palette ? std::min<uint32_t>(DibPaletteEntries(img), 256) : 0;
    auto palColor = [&](uint32_t i) { return i < entries ? pal[i] : RGBQUAD{0, 0, 0, 0}; };
    bool mono = false;
    if (palette && bits == 1) {
        RGBQUAD a = palColor(0), b = palColor(1);
        mono = a.rgbRed == 0 && a.rgbGreen == 0 && a.rgbBlue == 0 && b.rgbRed == 255 &&
               b.rgbGreen == 255 && b.rgbBlue == 255;
    }
    int fileBits, planes;
    if (mono)
        fileBits = 1, planes = 1;
    else if (palette && bits <= 4)
        fileBits = 1, planes = 4;
    else if (palette)
        fileBits = 8, planes = 1;
    else
        fileBits = 8, planes = 3;
    size_t bpl = size_t((uint64_t(w) * fileBits + 15) / 16 * 2);  // even, as readers expect

    LEWriter o(sink);
    o.U8(0x0A), o.U8(5), o.U8(1), o.U8(uint8_t(fileBits));
    o.U16(0), o.U16(0), o.U16(uint16_t(w - 1)), o.U16(uint16_t(h - 1));
    o.U16(72), o.U16(72);
    uint8_t ega[48] = {};
    if (palette && bits <= 4)
        for (uint32_t i = 0; i < 16; ++i) {
            RGBQUAD q = palColor(i);
            ega[i * 3] = q.rgbRed, ega[i * 3 + 1] = q.rgbGreen, ega[i * 3 + 2] = q.rgbBlue;
        }
    if (mono) ega[3] = ega[4] = ega[5] = 255;
    o.Bytes(ega, 48);
    o.U8(0), o.U8(uint8_t(planes)), o.U16(uint16_t(bpl));
    o.U16(1);  // a colour (or mono) palette, not grey levels
    o.U16(0), o.U16(0);
    uint8_t filler[54] = {};
    o.Bytes(filler, sizeof filler);

    std::vector<uint8_t> line(bpl * size_t(planes));
    for (int y = 0; y < h && o.Ok(); ++y) {
        std::fill(line.begin(), line.end(), 0);
        const uint8_t* row = DibRow(img, y);
        if (mono) {
            std::memcpy(line.data(), row,
                        size_t(DibStrideFor(w, 1)) < bpl ? size_t(DibStrideFor(w, 1)) : bpl);
        } else if (palette && bits <= 4) {
            for (int x = 0; x < w; ++x) {
                int v = DibIndexAt(img, x, y);
                for (int p = 0; p < 4; ++p)
                    if (v & (1 << p))
                        line[size_t(p) * bpl + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
            }
        } else if (palette) {
            std::memcpy(line.data(), row, size_t(w));
        } else {
            for (int x = 0; x < w; ++x) {
                uint8_t c[4];
                DibPixelBGRA(img, x, y, c);
                line[size_t(x)] = c[2];
                line[bpl + size_t(x)] = c[1];
                line[2 * bpl + size_t(x)] = c[0];
            }
        }
        // Each plane is encoded on its own, so no run crosses a plane or line end.
        for (int p = 0; p < planes; ++p) PutRuns(o, line.data() + size_t(p) * bpl, bpl);
    }
    if (palette && bits == 8) {
        o.U8(kPaletteMark);
        for (uint32_t i = 0; i < 256; ++i) {
            RGBQUAD q = palColor(i);
            o.U8(q.rgbRed), o.U8(q.rgbGreen), o.U8(q.rgbBlue);
        }
    }
    return o.Ok() ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
