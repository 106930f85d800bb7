// ICO and CUR: a directory of images, each a bottom-up DIB of twice its height (colour rows,
// then the 1-bit AND mask) or an embedded PNG. Cursors keep their hot spot per image.
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

COrvSubImageBlock* LastBlock(COrvImageInfoPack& pack) {
    COrvSubImageBlock* b = &pack;
    while (b->next) b = b->next;
    return b;
}

uint32_t U32At(const std::vector<uint8_t>& v, size_t off) {
    return uint32_t(v[off]) | (uint32_t(v[off + 1]) << 8) | (uint32_t(v[off + 2]) << 16) |
           (uint32_t(v[off + 3]) << 24);
}

// One directory entry's picture: the colour rows through the BMP reader (as a bare DIB of the
// real height), then the AND mask that follows them.
ORVRESULT ReadEntry(std::vector<uint8_t>& data, LoadContext& ctx) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0) {
        MemorySource src(data);
        return ReadPng(src, ctx);
    }
    if (data.size() < 40 || U32At(data, 0) != 40) return ORV_ERR_FORMAT;
    int32_t w = int32_t(U32At(data, 4));
    int32_t h2 = int32_t(U32At(data, 8));
    uint16_t bpp = uint16_t(data[14] | (data[15] << 8));
    if (w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048) return ORV_ERR_FORMAT;
    int h = h2 / 2;
    if (h == 0) return ORV_ERR_FORMAT;
    uint32_t clrUsed = U32At(data, 32);
    // The stored height counts the mask rows too; the colour part alone is a plain DIB.
    uint32_t hh = uint32_t(h);
    std::memcpy(&data[8], &hh, 4);
    uint32_t zero = 0;
    std::memcpy(&data[20], &zero, 4);  // the image size field often counts the mask
    MemorySource src(data);
    ORVRESULT r = ReadBmp(src, ctx);
    if (r != ORV_OK) return r;
    uint64_t colors = bpp <= 8 ? (clrUsed ? std::min<uint32_t>(clrUsed, 256) : (1u << bpp)) : 0;
    uint64_t maskOff = 40 + colors * 4 + DibStrideFor(w, bpp) * uint64_t(h);
    uint64_t maskStride = DibStrideFor(w, 1);
    COrvSubImageBlock* b = LastBlock(ctx.Pack());
    if (maskOff + maskStride * uint64_t(h) <= data.size()) {
        ImagePtr mask = ctx.NewMask(w, h);
        if (!mask) return ORV_ERR_MEMORY;
        for (int y = 0; y < h; ++y)
            std::memcpy(DibRow(mask.get(), h - 1 - y),
                        &data[size_t(maskOff + maskStride * uint64_t(y))], size_t(maskStride));
        b->mask = std::move(mask);
    }
    return ORV_OK;
}

}  // namespace

ORVRESULT ReadIco(ByteSource& src, LoadContext& ctx, bool isCursor) {
    LEReader r(src);
    uint16_t reserved = 0, type = 0, count = 0;
    r.U16(reserved), r.U16(type), r.U16(count);
    if (!r.Ok() || reserved != 0 || (type != 1 && type != 2) || count == 0) return ORV_ERR_FORMAT;
    if (!r.Fits(count, 16)) return ORV_ERR_FORMAT;
    struct Entry {
        uint16_t hotX, hotY;
        uint32_t size, offset;
    };
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
        uint8_t dims[4];
        r.Bytes(dims, 4), r.U16(e.hotX), r.U16(e.hotY), r.U32(e.size), r.U32(e.offset);
    }
    if (!r.Ok()) return ORV_ERR_FORMAT;
    std::vector<uint8_t> data;
    int read = 0;
    for (const Entry& e : entries) {
        // An image cut off or damaged after whole ones ends the file there; the images before
        // it are kept.
        const bool fits = uint64_t(e.offset) + e.size <= src.Size() && e.size >= 8;
        if (!fits && read > 0) {
            ctx.Pack().cutOffAfterFrame = read;
            break;
        }
        if (!fits) return ORV_ERR_FORMAT;
        if (!ctx.Charge(e.size) || !r.Seek(e.offset) || !r.Bytes(data, e.size))
            return ORV_ERR_FORMAT;
        ORVRESULT res = ReadEntry(data, ctx);
        if (res == ORV_ERR_FORMAT && read > 0) {
            ctx.Pack().cutOffAfterFrame = read;
            break;
        }
        if (res != ORV_OK) return res;
        ++read;
        COrvSubImageBlock* b = LastBlock(ctx.Pack());
        // Frames are placed at the origin; the hot spot is remembered for saving.
        b->left = b->top = 0;
        if (isCursor || type == 2) b->hotSpot = {e.hotX, e.hotY};
        if (ctx.Pack().firstImageOnly) break;
    }
    return ORV_OK;
}

namespace {

// The entry bytes of one image: a DIB of twice the height with the AND mask after the rows.
bool EntryBytes(const COrvSubImageBlock& b, std::vector<uint8_t>& out) {
    const Image* img = b.GetImage();
    const Image* mask = b.GetMask();
    if (!img || !DibIsSane(img) || !MaskFits(mask, img)) return false;
    int w = DibWidth(img), h = DibHeight(img);
    if (w > 256 || h > 256) return false;
    bool palette = IsPaletteImage(img);
    int bpp = palette ? img->biBitCount : (img->biBitCount == 32 ? 32 : 24);
    uint32_t colors = palette ? std::min<uint32_t>(DibPaletteEntries(img), 1u << bpp) : 0;
    uint64_t stride = DibStrideFor(w, bpp), maskStride = DibStrideFor(w, 1);
    MemorySink sink;
    LEWriter o(sink);
    o.U32(40), o.I32(w), o.I32(h * 2), o.U16(1), o.U16(uint16_t(bpp)), o.U32(BI_RGB);
    o.U32(uint32_t((stride + maskStride) * uint64_t(h))), o.I32(0), o.I32(0);
    o.U32(palette ? colors : 0), o.U32(0);
    if (palette) o.Bytes(DibPalette(img), size_t(colors) * 4);
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int y = h - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        if (palette || img->biBitCount == bpp) {
            std::memcpy(row.data(), DibRow(img, y),
                        std::min<size_t>(row.size(), size_t(DibStride(img))));
        } else {
            for (int x = 0; x < w; ++x) {
                uint8_t p[4];
                DibPixelBGRA(img, x, y, p);
                std::memcpy(&row[size_t(x) * 3], p, 3);
            }
        }
        if (bpp == 32 && mask)
            for (int x = 0; x < w; ++x)
                if (MaskBit(mask, x, y)) row[size_t(x) * 4 + 3] = 0;
        o.Bytes(row.data(), row.size());
    }
    std::vector<uint8_t> mrow(static_cast<size_t>(maskStride));
    for (int y = h - 1; y >= 0; --y) {
        std::fill(mrow.begin(), mrow.end(), 0);
        if (mask) std::memcpy(mrow.data(), DibRow(mask, y), mrow.size());
        o.Bytes(mrow.data(), mrow.size());
    }
    out = std::move(sink.Data());
    return o.Ok();
}

}  // namespace

ORVRESULT WriteIco(const COrvImageInfoPack& pack, ByteSink& sink, bool isCursor) {
    std::vector<const COrvSubImageBlock*> blocks;
    ForEachBlock(pack, [&](const COrvSubImageBlock& b) { blocks.push_back(&b); });
    if (blocks.size() > 0xFFFF) return ORV_ERR_PARAM;
    std::vector<std::vector<uint8_t>> data(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (!EntryBytes(*blocks[i], data[i])) return ORV_ERR_PARAM;
    LEWriter o(sink);
    o.U16(0), o.U16(isCursor ? 2 : 1), o.U16(uint16_t(blocks.size()));
    uint64_t offset = 6 + 16 * uint64_t(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Image* img = blocks[i]->GetImage();
        int w = DibWidth(img), h = DibHeight(img);
        int bpp = IsPaletteImage(img) ? img->biBitCount : (img->biBitCount == 32 ? 32 : 24);
        o.U8(uint8_t(w == 256 ? 0 : w)), o.U8(uint8_t(h == 256 ? 0 : h));
        o.U8(uint8_t(bpp < 8 ? (1 << bpp) : 0)), o.U8(0);
        if (isCursor) {
            o.U16(uint16_t(std::clamp(blocks[i]->left, 0, w - 1)));
            o.U16(uint16_t(std::clamp(blocks[i]->top, 0, h - 1)));
        } else {
            o.U16(1), o.U16(uint16_t(bpp));
        }
        o.U32(uint32_t(data[i].size())), o.U32(uint32_t(offset));
        offset += data[i].size();
    }
    for (const auto& d : data) o.Bytes(d.data(), d.size());
    return o.Ok() ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
