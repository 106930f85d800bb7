// BMP and DIB files: every header generation (OS/2 1.x and 2.x, 40-byte and the larger ones),
// palettes of 1, 4 and 8 bits, RLE4 and RLE8, bit fields, and rows stored either way up.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

// The position of the lowest set bit: 10 for 0x7C00. A zero mask gives 0 instead of looping
// forever.
int MaskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}
// Counts the unbroken run of ones from the lowest set bit, so 0x7C00 gives 5.
int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) mask >>= 1, ++n;
    return n;
}
// Brings one masked channel to 8 bits. Wide channels lose their low bits: a 10-bit 1023 becomes
// 1023 >> 2 = 255. Narrow ones go through ReplicateBits: 0x7FFF under 0x7C00 passes on 31 with 5
// bits. A channel without a mask is 0.
uint8_t Expand(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int bits = MaskBits(mask);
    uint32_t x = (v & mask) >> MaskShift(mask);
    if (bits >= 8) return uint8_t(x >> (bits - 8));
    return ReplicateBits(x, bits);
}

// Decodes RLE8 or RLE4 data into an 8- or 4-bit Image (rows from the bottom, as stored).
bool DecodeRle(LEReader& r, Image* img, bool rle4, bool topDown) {
    int w = DibWidth(img), h = DibHeight(img);
    int x = 0, line = 0;  // line counts stored rows from the first one
    // Pixels beyond the row or the last line are dropped but still advance x. A run never wraps
    // into the next row; only an end-of-line code or a delta changes the line.
    auto put = [&](int v) {
        if (x < w && line < h) DibSetIndex(img, x, topDown ? line : h - 1 - line, v);
        ++x;
    };
    for (;;) {
        uint8_t n, v;
        // Accepted only if every row was already closed by an end-of-line code or passed by a
        // delta.
        if (!r.U8(n) || !r.U8(v)) return line >= h;  // data that ends without its end code
        if (n) {
            // In RLE4 the two halves of the byte alternate, high one first: n = 5 with v = 0x3A
            // gives 3, 10, 3, 10, 3.
            for (int i = 0; i < n; ++i) put(rle4 ? ((i & 1) ? (v & 15) : (v >> 4)) : v);
            continue;
        }
        if (v == 0) {  // end of line
            x = 0;
            ++line;
        } else if (v == 1) {  // end of bitmap
            return true;
        } else if (v == 2) {  // delta
            uint8_t dx, dy;
            if (!r.U8(dx) || !r.U8(dy)) return false;
            // A delta moves right and onward from the current position and writes nothing to the
            // pixels it passes.
            x += dx;
            line += dy;
        } else {  // absolute run of v pixels, padded to a word
            // Here v is 3 to 255, so the bytes fit buf. An RLE4 run of 5 pixels takes 3 bytes and
            // is followed by one padding byte.
            int bytes = rle4 ? (v + 1) / 2 : v;
            uint8_t buf[256];
            if (!r.Bytes(buf, size_t(bytes))) return false;
            for (int i = 0; i < v; ++i)
                put(rle4 ? ((i & 1) ? (buf[i / 2] & 15) : (buf[i / 2] >> 4)) : buf[i]);
            if (bytes & 1) r.Skip(1);
        }
        // After the last row's end-of-line code, line equals h and an end-of-bitmap code may still
        // follow, so only going past h stops the loop; what comes after is ignored.
        if (line > h) return true;
    }
}

}  // namespace

// Reduces the header variants to one set of width, height, depth, compression and masks, checks
// them, then reads the palette. Up to 8 bits the indices are kept as stored; deeper pictures are
// rebuilt as 24 or 32 bits. The size checks against the remaining data come before the image is
// allocated.
ORVRESULT ReadBmp(ByteSource& src, LoadContext& ctx) {
    LEReader r(src);
    uint64_t base = 0;
    uint32_t offBits = 0;
    uint8_t sig[2];
    if (!r.Bytes(sig, 2)) return ORV_ERR_FORMAT;
    if (sig[0] == 'B' && sig[1] == 'M') {
        uint32_t size;
        uint16_t res1, res2;
        r.U32(size), r.U16(res1), r.U16(res2), r.U32(offBits);
        base = 14;
    } else {
        // A bare DIB (clipboard dumps, some .dib files): the info header comes first.
        r.Seek(0);
    }
    uint32_t hsize = 0;
    if (!r.U32(hsize)) return ORV_ERR_FORMAT;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bpp = 0;
    uint32_t comp = BI_RGB, clrUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    bool os2v1 = hsize == 12;
    if (os2v1) {
        uint16_t w16, h16;
        r.U16(w16), r.U16(h16), r.U16(planes), r.U16(bpp);
        // The 12-byte header has 16-bit sizes: the width is taken as unsigned, the height as
        // signed so that a negative one still means top-down.
        width = w16, height = int16_t(h16);
    } else if (hsize >= 16 && hsize <= 124) {
        r.I32(width), r.I32(height), r.U16(planes), r.U16(bpp);
        // The longest accepted header is 124 bytes, and 16 of them are already read.
        uint8_t rest[108] = {};
        if (!r.Bytes(rest, hsize - 16)) return ORV_ERR_FORMAT;
        // Offsets count from header byte 16, so u32(16) is the colour count at byte 32. Fields
        // beyond a short header read as 0, which makes a 16-byte header uncompressed with a full
        // palette.
        auto u32 = [&](int off) {
            return off + 4 <= int(hsize - 16)
                       ? uint32_t(rest[off] | (rest[off + 1] << 8) | (rest[off + 2] << 16) |
                                  (uint32_t(rest[off + 3]) << 24))
                       : 0u;
        };
        comp = u32(0);
        clrUsed = u32(16);
        // OS/2 2.x headers (16 or 64 bytes) use compression 3 for Huffman, not bit fields.
        if (hsize == 64 && comp >= 3) return ORV_ERR_UNSUPPORTED;
        if (hsize >= 52) masks[0] = u32(24), masks[1] = u32(28), masks[2] = u32(32);
        if (hsize >= 56) masks[3] = u32(36);
    } else {
        return ORV_ERR_FORMAT;
    }
    if (!r.Ok()) return ORV_ERR_FORMAT;
    if (comp == 6 /* bit fields with alpha */) comp = BI_BITFIELDS;
    // A 40-byte header has no room for the masks, so they follow it directly, ahead of any pixel
    // data.
    if (comp == BI_BITFIELDS && hsize == 40) {
        r.U32(masks[0]), r.U32(masks[1]), r.U32(masks[2]);
        if (!r.Ok()) return ORV_ERR_FORMAT;
    }
    bool topDown = height < 0;
    // INT32_MIN has to be refused before the next line, because negating it overflows.
    if (height == INT32_MIN || width <= 0 || height == 0) return ORV_ERR_FORMAT;
    int w = width, h = topDown ? -height : height;
    if (w > kMaxImageSide || h > kMaxImageSide) return ORV_ERR_FORMAT;
    if (!IsDibBitCount(bpp)) return ORV_ERR_UNSUPPORTED;
    if (comp == BI_RLE8 && bpp != 8) return ORV_ERR_FORMAT;
    if (comp == BI_RLE4 && bpp != 4) return ORV_ERR_FORMAT;
    if (comp == BI_BITFIELDS && bpp != 16 && bpp != 32) return ORV_ERR_FORMAT;
    if (comp > BI_BITFIELDS) return ORV_ERR_UNSUPPORTED;  // embedded JPEG or PNG

    // The palette.
    int colors = 0;
    std::vector<RGBQUAD> palette;
    if (bpp <= 8) {
        // A count of 0 means the full palette for the depth, 16 entries at 4 bits; larger counts
        // are cut to 256.
        colors = clrUsed ? int(std::min<uint32_t>(clrUsed, 256)) : (1 << bpp);
        int entry = os2v1 ? 3 : 4;
        if (!r.Fits(uint64_t(colors), uint64_t(entry))) return ORV_ERR_FORMAT;
        palette.resize(size_t(colors));
        for (int i = 0; i < colors; ++i) {
            uint8_t q[4] = {0, 0, 0, 0};
            r.Bytes(q, size_t(entry));
            // The fourth byte is cleared whatever the file holds there.
            palette[size_t(i)] = {q[0], q[1], q[2], 0};
        }
        if (!r.Ok()) return ORV_ERR_FORMAT;
    }
    // The offset counts from the start of the file. When it is 0, as for a bare DIB, the pixels
    // follow at the current position.
    if (offBits && !r.Seek(offBits)) return ORV_ERR_FORMAT;
    (void)base;

    uint64_t stride = DibStrideFor(w, bpp);
    bool rle = comp == BI_RLE8 || comp == BI_RLE4;
    // Plain rows must all be there before anything is allocated for them.
    if (!rle && !r.Fits(uint64_t(h), stride)) return ORV_ERR_FORMAT;
    // The size of compressed rows can't be known beforehand, so the picture is limited in
    // proportion to the data left: 100 remaining bytes allow 101 * 255 * 64 = 1,648,320 pixels.
    // This keeps a tiny file from claiming a huge image.
    if (rle && uint64_t(w) * h > (r.Remaining() + 1) * 255 * 64) return ORV_ERR_FORMAT;

    if (bpp <= 8) {
        ImagePtr img = ctx.NewImage(w, h, bpp, colors);
        if (!img) return ORV_ERR_MEMORY;
        std::memcpy(DibPalette(img.get()), palette.data(), palette.size() * 4);
        if (rle) {
            if (!DecodeRle(r, img.get(), comp == BI_RLE4, topDown)) return ORV_ERR_FORMAT;
        } else {
            for (int i = 0; i < h; ++i) {
                // Image rows count from the top, while a bottom-up file starts with the lowest:
                // with h = 3 the stored rows go to 2, 1, 0.
                int y = topDown ? i : h - 1 - i;
                if (!r.Bytes(DibRow(img.get(), y), size_t(stride))) return ORV_ERR_FORMAT;
            }
        }
        ctx.NextBlock().image = std::move(img);
        return ORV_OK;
    }

    // True colour: 24 bits as stored, 32 bits kept only when the fourth byte is real alpha.
    if (bpp == 16 && comp != BI_BITFIELDS) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bpp == 32 && comp != BI_BITFIELDS)
        masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF, masks[3] = 0xFF000000;
    bool plain32 =
        bpp == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
    // Only 32-bit files with an alpha mask stay at 32 bits; 16-bit files and 32-bit ones without
    // that mask become 24.
    int outBits = bpp == 32 && masks[3] ? 32 : 24;
    if (bpp != outBits) ctx.Pack().fileBitCount = bpp;
    ImagePtr img = ctx.NewImage(w, h, outBits, 0);
    if (!img) return ORV_ERR_MEMORY;
    // Stored rows can differ in length from the image's rows, so they pass through a buffer.
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int i = 0; i < h; ++i) {
        int y = topDown ? i : h - 1 - i;
        if (!r.Bytes(row.data(), row.size())) return ORV_ERR_FORMAT;
        uint8_t* out = DibRow(img.get(), y);
        if (bpp == 24) {
            std::memcpy(out, row.data(), size_t(w) * 3);
            continue;
        }
        if (plain32 && outBits == 32) {
            std::memcpy(out, row.data(), size_t(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t v = bpp == 16 ? uint32_t(row[size_t(x) * 2] | (row[size_t(x) * 2 + 1] << 8))
                                   : uint32_t(row[size_t(x) * 4]) |
                                         (uint32_t(row[size_t(x) * 4 + 1]) << 8) |
                                         (uint32_t(row[size_t(x) * 4 + 2]) << 16) |
                                         (uint32_t(row[size_t(x) * 4 + 3]) << 24);
            uint8_t* p = out + size_t(x) * (outBits / 8);
            // Pixels in memory run blue, green, red, while the masks are ordered red, green, blue.
            p[0] = Expand(v, masks[2]);
            p[1] = Expand(v, masks[1]);
            p[2] = Expand(v, masks[0]);
            if (outBits == 32) p[3] = Expand(v, masks[3]);
        }
    }
    // Inside this statement r is the result code and hides the reader of the same name. It runs
    // before the image is moved into its block, so an error adds no block.
    if (ORVRESULT r = DropUnusedAlpha(ctx, img); r != ORV_OK) return r;
    ctx.NextBlock().image = std::move(img);
    return ORV_OK;
}

// Writes a 40-byte-header file whose rows are copied unchanged from memory. A 10 by 10 picture at
// 24 bits has a stride of 32, pixels at offset 54 and a size of 54 + 320 = 374 bytes.
ORVRESULT WriteBmp(const COrvImageInfoPack& pack, ByteSink& sink) {
    const Image* img = pack.GetImage();
    int w = DibWidth(img), h = DibHeight(img);
    int bpp = img->biBitCount;
    if (img->biCompression != BI_RGB && !(img->biCompression == BI_BITFIELDS && bpp >= 16))
        return ORV_ERR_PARAM;
    uint32_t colors = bpp <= 8 ? DibPaletteEntries(img) : 0;
    uint32_t maskBytes = img->biCompression == BI_BITFIELDS ? 12 : 0;
    uint64_t stride = DibStride(img);
    uint64_t offBits = 14 + 40 + maskBytes + uint64_t(colors) * 4;
    uint64_t size = offBits + stride * uint64_t(h);
    // The size field has 32 bits; checking before the first write means a refused picture leaves
    // the sink untouched.
    if (size > 0xFFFFFFFFull) return ORV_ERR_PARAM;
    LEWriter o(sink);
    o.Bytes("BM", 2);
    o.U32(uint32_t(size));
    o.U32(0);
    o.U32(uint32_t(offBits));
    o.U32(40);
    o.I32(w);
    o.I32(h);
    o.U16(1);
    o.U16(uint16_t(bpp));
    o.U32(img->biCompression);
    o.U32(uint32_t(stride * uint64_t(h)));
    o.I32(2835);  // 72 dpi
    o.I32(2835);
    o.U32(bpp <= 8 ? colors : 0);
    o.U32(0);
    // With bit fields the three colour masks lie right behind the 40-byte header in memory too,
    // and the palette comes after them.
    if (maskBytes) o.Bytes(reinterpret_cast<const uint8_t*>(img) + 40, 12);
    if (colors) o.Bytes(DibPalette(img), size_t(colors) * 4);
    // The height was written as positive, so the bottom row has to go first.
    for (int y = h - 1; y >= 0; --y) o.Bytes(DibRow(img, y), size_t(stride));
    return o.Ok() ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
