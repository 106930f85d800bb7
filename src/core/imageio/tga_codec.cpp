// TGA: an 18-byte header, an optional identification field and colour map, then the pixels,
// raw or run-length encoded, as colour-map indices (types 1 and 9), true colour (2 and 10) or
// grey levels (3 and 11). The descriptor's origin bits say which corner the first pixel is.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

struct TgaHeader {
    uint8_t idLength = 0, mapType = 0, type = 0;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t xOrigin = 0, yOrigin = 0, width = 0, height = 0;
    uint8_t depth = 0, descriptor = 0;
};

// B,G,R,A of a 15/16-, 24- or 32-bit stored colour; 16-bit ones carry alpha in the top bit.
void StoredColor(const uint8_t* p, int bytes, uint8_t out[4]) {
    if (bytes == 2) {
        unsigned v = p[0] | (p[1] << 8);
        out[0] = ReplicateBits(v & 31, 5);
        out[1] = ReplicateBits((v >> 5) & 31, 5);
        out[2] = ReplicateBits((v >> 10) & 31, 5);
        out[3] = (v & 0x8000) ? 255 : 0;
    } else {
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
        out[3] = bytes == 4 ? p[3] : 255;
    }
}

// Reads `pixels` pixels of `bpp` bytes each. Packets may run across line ends, as old
// writers produced them, so the data is decoded as one stream.
bool Unpack(LEReader& r, bool rle, int bpp, std::vector<uint8_t>& out) {
    if (!rle) return r.Bytes(out.data(), out.size());
    size_t n = 0, total = out.size() / size_t(bpp);
    while (n < total) {
        uint8_t head;
        if (!r.U8(head)) return false;
        size_t count = std::min<size_t>((head & 0x7F) + 1u, total - n);
        uint8_t* dst = out.data() + n * size_t(bpp);
        if (head & 0x80) {
            uint8_t px[4];
            if (!r.Bytes(px, size_t(bpp))) return false;
            for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * size_t(bpp), px, size_t(bpp));
            // A run longer than the picture ends it; the surplus is dropped.
        } else {
            size_t stored = (head & 0x7F) + 1u;
            if (!r.Bytes(dst, count * size_t(bpp))) return false;
            if (stored > count && !r.Skip((stored - count) * size_t(bpp))) return false;
        }
        n += count;
    }
    return true;
}

ImagePtr Drop32To24(LoadContext& ctx, const Image* img) {
    int w = DibWidth(img), h = DibHeight(img);
    ImagePtr rgb = ctx.NewImage(w, h, 24, 0);
    if (!rgb) return nullptr;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = DibRow(img, y);
        uint8_t* d = DibRow(rgb.get(), y);
        for (int x = 0; x < w; ++x) std::memcpy(d + size_t(x) * 3, s + size_t(x) * 4, 3);
    }
    return rgb;
}

// Pixels of one line as runs and literal packets; a run pays from two equal pixels on.
void PutRleLine(LEWriter& o, const uint8_t* p, int count, int bpp) {
    auto same = [&](int a, int b) {
        return std::memcmp(p + size_t(a) * size_t(bpp), p + size_t(b) * size_t(bpp), size_t(bpp)) ==
               0;
    };
    int i = 0;
    while (i < count) {
        int run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            o.U8(uint8_t(0x80 | (run - 1)));
            o.Bytes(p + size_t(i) * size_t(bpp), size_t(bpp));
            i += run;
            continue;
        }
        int lit = 1;
        while (i + lit < count && lit < 128 && !(i + lit + 1 < count && same(i + lit, i + lit + 1)))
            ++lit;
        o.U8(uint8_t(lit - 1));
        o.Bytes(p + size_t(i) * size_t(bpp), size_t(lit) * size_t(bpp));
        i += lit;
    }
}

}  // namespace

ORVRESULT ReadTga(ByteSource& src, LoadContext& ctx) {
    LEReader r(src);
    TgaHeader h;
    r.U8(h.idLength), r.U8(h.mapType), r.U8(h.type), r.U16(h.mapFirst), r.U16(h.mapLength);
    r.U8(h.mapEntryBits), r.U16(h.xOrigin), r.U16(h.yOrigin), r.U16(h.width), r.U16(h.height);
    r.U8(h.depth), r.U8(h.descriptor);
    if (!r.Ok() || h.mapType > 1) return ORV_ERR_FORMAT;
    int kind = h.type & 7;  // 1 mapped, 2 true colour, 3 grey
    bool rle = h.type & 8;
    if ((h.type & ~0xB) != 0 || kind == 0) return ORV_ERR_UNSUPPORTED;
    if (h.width == 0 || h.height == 0 || h.width > kMaxImageSide || h.height > kMaxImageSide)
        return ORV_ERR_FORMAT;
    if (kind == 1 && (h.mapType != 1 || h.depth != 8)) return ORV_ERR_UNSUPPORTED;
    if (kind == 2 && h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32)
        return ORV_ERR_UNSUPPORTED;
    // Grey pictures are 8-bit levels, or a level and an alpha byte in 16 bits.
    if (kind == 3 && h.depth != 8 && h.depth != 16) return ORV_ERR_UNSUPPORTED;
    const bool greyAlpha = kind == 3 && h.depth == 16;
    if (!r.Skip(h.idLength)) return ORV_ERR_FORMAT;

    // The colour map: only entries an 8-bit index can reach are kept, the rest skipped.
    int mapBytes = (h.mapEntryBits + 7) / 8;
    std::vector<uint8_t> map(256 * 4, 0);
    bool mapAlpha = false;
    if (h.mapType == 1) {
        if (mapBytes < 2 || mapBytes > 4) return ORV_ERR_UNSUPPORTED;
        if (!r.Fits(h.mapLength, uint64_t(mapBytes))) return ORV_ERR_FORMAT;
        uint8_t alphaSeen[2] = {0, 0};  // any alpha other than 255, any alpha other than 0
        for (int i = 0; i < h.mapLength; ++i) {
            uint8_t e[4];
            r.Bytes(e, size_t(mapBytes));
            int index = h.mapFirst + i;
            if (index >= 256) continue;
            StoredColor(e, mapBytes, &map[size_t(index) * 4]);
            uint8_t a = map[size_t(index) * 4 + 3];
            if (mapBytes == 4) alphaSeen[0] |= a != 255, alphaSeen[1] |= a != 0;
        }
        if (!r.Ok()) return ORV_ERR_FORMAT;
        mapAlpha = alphaSeen[0] && alphaSeen[1];
    }

    int w = h.width, ht = h.height;
    int bpp = (h.depth + 7) / 8;
    uint64_t pixels = uint64_t(w) * uint64_t(ht);
    // A raw picture must all be there; a packet of at most bpp + 1 bytes gives at most 128
    // pixels, so a header promising more than the rest of the file can hold is refused.
    if (!rle && !r.Fits(pixels, uint64_t(bpp))) return ORV_ERR_FORMAT;
    if (rle && pixels > (r.Remaining() / uint64_t(bpp + 1) + 1) * 128) return ORV_ERR_FORMAT;
    if (!ctx.Charge(pixels * uint64_t(bpp))) return ORV_ERR_MEMORY;
    std::vector<uint8_t> data(static_cast<size_t>(pixels * uint64_t(bpp)));
    if (!Unpack(r, rle, bpp, data)) return ORV_ERR_FORMAT;

    bool topDown = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
    // A grey picture may still carry a colour map; its levels do not go through it.
    int outBits = kind == 2                              ? (h.depth == 24 ? 24 : 32)
                  : greyAlpha || (kind == 1 && mapAlpha) ? 32
                                                         : 8;
    ImagePtr img = ctx.NewImage(w, ht, outBits, outBits == 8 ? 256 : 0);
    if (!img) return ORV_ERR_MEMORY;
    if (kind == 1) {
        // The file's own colours: its map, whatever depth the picture is read into.
        ctx.Pack().fileBitCount = 8;
        ctx.Pack().fileColorCount = std::min<int>(256, h.mapLength);
    }
    if (outBits == 8) {
        RGBQUAD* pal = DibPalette(img.get());
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = &map[size_t(i) * 4];
            pal[i] = kind == 3 ? RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0}
                               : RGBQUAD{c[0], c[1], c[2], 0};
        }
    }
    int step = outBits / 8;
    for (int i = 0; i < ht; ++i) {
        int y = topDown ? i : ht - 1 - i;
        const uint8_t* line = data.data() + size_t(i) * size_t(w) * size_t(bpp);
        uint8_t* out = DibRow(img.get(), y);
        for (int j = 0; j < w; ++j) {
            int x = rightToLeft ? w - 1 - j : j;
            const uint8_t* p = line + size_t(j) * size_t(bpp);
            uint8_t* d = out + size_t(x) * size_t(step);
            if (outBits == 8) {
                *d = *p;
            } else if (kind == 1) {
                std::memcpy(d, &map[size_t(*p) * 4], 4);
            } else if (greyAlpha) {
                d[0] = d[1] = d[2] = p[0];
                d[3] = p[1];
            } else {
                uint8_t c[4];
                StoredColor(p, bpp, c);
                if (bpp == 2 && !(h.descriptor & 15)) c[3] = 255;  // the top bit is unused
                std::memcpy(d, c, size_t(step));
            }
        }
        if ((i & 63) == 0) ctx.Progress(int(int64_t(i) * 100 / ht));
    }
    if (outBits == 32 && !HasRealAlpha(img.get())) {
        // The alpha byte is padding, or everything is opaque: colours alone.
        img = Drop32To24(ctx, img.get());
        if (!img) return ORV_ERR_MEMORY;
    }
    ctx.NextBlock().image = std::move(img);
    return ORV_OK;
}

// Palette pictures without a mask keep their indices over a 24-bit colour map; pictures with
// a mask or real alpha are written as 32-bit, the rest as 24-bit. Rows go bottom first, as the
// picture is held. option 3 selects run-length encoding.
ORVRESULT WriteTga(const COrvImageInfoPack& pack, ByteSink& sink) {
    const Image* img = pack.GetImage();
    const Image* mask = pack.GetMask();
    int w = DibWidth(img), h = DibHeight(img);
    if (w > 65535 || h > 65535) return ORV_ERR_PARAM;
    if (!MaskFits(mask, img)) return ORV_ERR_PARAM;
    bool rle = pack.option == 3;
    bool mapped = IsPaletteImage(img) && !mask;
    bool alpha = mask || HasRealAlpha(img);
    int bpp = mapped ? 1 : alpha ? 4 : 3;
    uint32_t entries = mapped ? std::clamp<uint32_t>(DibPaletteEntries(img), 1, 256) : 0;

    LEWriter o(sink);
    o.U8(0);
    o.U8(mapped ? 1 : 0);
    o.U8(uint8_t((mapped ? 1 : 2) | (rle ? 8 : 0)));
    o.U16(0), o.U16(uint16_t(entries)), o.U8(mapped ? 24 : 0);
    o.U16(0), o.U16(0), o.U16(uint16_t(w)), o.U16(uint16_t(h));
    o.U8(uint8_t(bpp * 8));
    o.U8(alpha ? 8 : 0);  // alpha bits; origin at the bottom left
    if (mapped) {
        const RGBQUAD* pal = DibPalette(img);
        uint32_t have = std::min<uint32_t>(DibPaletteEntries(img), 256);
        for (uint32_t i = 0; i < entries; ++i) {
            RGBQUAD q = i < have ? pal[i] : RGBQUAD{0, 0, 0, 0};
            o.U8(q.rgbBlue), o.U8(q.rgbGreen), o.U8(q.rgbRed);
        }
    }
    std::vector<uint8_t> line(size_t(w) * size_t(bpp));
    for (int y = h - 1; y >= 0 && o.Ok(); --y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* d = line.data() + size_t(x) * size_t(bpp);
            if (mapped) {
                *d = uint8_t(DibIndexAt(img, x, y));
                continue;
            }
            uint8_t c[4];
            DibPixelBGRA(img, x, y, c);
            if (img->biBitCount != 32) c[3] = 255;
            if (mask && MaskBit(mask, x, y)) c[3] = 0;
            std::memcpy(d, c, size_t(bpp));
        }
        if (rle)
            PutRleLine(o, line.data(), w, bpp);
        else
            o.Bytes(line.data(), line.size());
    }
    // The footer of the newer revision of the format: no extension or developer areas.
    o.U32(0), o.U32(0);
    o.Bytes("TRUEVISION-XFILE.", 18);
    return o.Ok() ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
