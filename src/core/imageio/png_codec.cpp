// PNG through libpng. libpng reports errors by longjmp, so every libpng call sits in a function
// whose locals are plain values; the buffers live in a state record owned by the caller.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

// libpng requires an error handler that never returns. The jump lands at the setjmp armed in
// ReadPngRows or WritePngRows and drops the message; C++ destructors of the frames it skips do not
// run.
void PngError(png_structp png, png_const_charp) {
    longjmp(png_jmpbuf(png), 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Installed by png_set_read_fn. libpng expects exactly n bytes, so a truncated file must end in
// png_error, which leaves through PngError and never comes back here.
void PngRead(png_structp png, png_bytep data, png_size_t n) {
    auto* src = static_cast<ByteSource*>(png_get_io_ptr(png));
    if (src->Read(data, n) != n) png_error(png, "short read");
}

// Carries what ReadPngRows learns back to ReadPng. The result starts as a format error and becomes
// OK only after the last libpng call, so a longjmp from any point reports a bad file.
struct PngReadState {
    ByteSource* src;
    LoadContext* ctx;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    std::vector<uint8_t> pixels;  // rows from the top, as libpng delivers them
    std::vector<png_bytep> rows;
    size_t rowBytes = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
    // Set only while transparency still has to be applied by ReadPng; cleared once libpng has been
    // told to turn the key into alpha.
    bool hasTrns = false;
    png_color_16 trnsColor{};
    ORVRESULT result = ORV_ERR_FORMAT;
};

// zlib does not expand data more than about 1032 to 1.
constexpr uint64_t kMaxInflate = 1100;

// Runs the libpng reading sequence: header and chunks, then the transforms, then the size checks,
// then the pixels. Errors come back to the setjmp, which just returns and leaves s.result as it
// was. Destroying the png structs stays with the caller, on success and failure alike.
void ReadPngRows(png_structp png, png_infop info, PngReadState& s) {
    if (setjmp(png_jmpbuf(png))) return;
    png_set_read_fn(png, s.src, PngRead);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_get_IHDR(png, info, &s.width, &s.height, &s.bitDepth, &s.colorType, &s.interlace, nullptr,
                 nullptr);
    png_colorp pal = nullptr;
    int npal = 0;
    if (png_get_PLTE(png, info, &pal, &npal)) s.palette.assign(pal, pal + npal);
    png_bytep trans = nullptr;
    int ntrans = 0;
    png_color_16p tcolor = nullptr;
    if (png_get_tRNS(png, info, &trans, &ntrans, &tcolor)) {
        s.hasTrns = true;
        // tRNS may list fewer entries than the palette has; the palette entries past its end are
        // opaque, which later lookups handle by checking the size.
        if (trans && ntrans > 0) s.paletteAlpha.assign(trans, trans + ntrans);
        if (tcolor) s.trnsColor = *tcolor;
    }
    // A 16-bit colour key must match all 16 bits of a sample: libpng turns the key into
    // alpha before it cuts samples to 8 bits, so such pictures arrive with an alpha channel.
    if (s.hasTrns && s.bitDepth == 16 &&
        (s.colorType == PNG_COLOR_TYPE_GRAY || s.colorType == PNG_COLOR_TYPE_RGB)) {
        png_set_tRNS_to_alpha(png);
        // ReadPng picks its conversion by s.colorType, so it has to be changed by hand to match
        // the added channel. Example: key 0x1234 and sample 0x1256 both strip to 0x12, and
        // comparing after stripping would wrongly clear the second.
        s.colorType |= PNG_COLOR_MASK_ALPHA;
        s.hasTrns = false;
    }
    // Everything arrives as one byte per sample: 16 bits stripped, low depths unpacked.
    png_set_strip_16(png);
    // Packed samples are spread to one per byte without scaling: a 2-bit sample stays 0..3, so it
    // still serves as a palette index and compares directly with the grey key.
    png_set_packing(png);
    png_set_interlace_handling(png);
    // Has to come after all the transform requests and before png_get_rowbytes, which otherwise
    // gives the row size as stored in the file instead of as delivered.
    png_read_update_info(png, info);
    s.rowBytes = png_get_rowbytes(png, info);
    uint64_t total = uint64_t(s.rowBytes) * s.height;
    // Refuses a header whose picture could not come from the bytes left, before memory is taken. A
    // 1000 x 1000 RGBA picture needs 4,000,000 bytes, so at least 3,636 must remain: (3636 + 1) *
    // 1100 = 4,000,700.
    if (total > (s.src->Remaining() + 1) * kMaxInflate) {
        s.result = ORV_ERR_FORMAT;
        return;
    }
    if (!s.ctx->Charge(total)) {
        s.result = ORV_ERR_MEMORY;
        return;
    }
    s.pixels.resize(size_t(total));
    s.rows.resize(s.height);
    // The row pointers point into s.pixels, so that vector must not be resized from here until the
    // image is read.
    for (png_uint_32 y = 0; y < s.height; ++y) s.rows[y] = s.pixels.data() + size_t(y) * s.rowBytes;
    png_read_image(png, s.rows.data());
    // Reads the chunks after the image data and discards them. Damage there still fails the load,
    // although the pixels are complete.
    png_read_end(png, nullptr);
    s.result = ORV_OK;
}

}  // namespace

// Checks the signature, has ReadPngRows fill a state record, then converts its byte samples by
// colour type. Palette and grey pictures stay indexed, with a mask for fully clear pixels, unless
// palette alpha is graded; pictures with an alpha channel become 32-bit.
ORVRESULT ReadPng(ByteSource& src, LoadContext& ctx) {
    uint8_t sig[8];
    if (src.Read(sig, 8) != 8 || png_sig_cmp(sig, 0, 8) != 0) return ORV_ERR_FORMAT;
    // libpng is not told that the signature was consumed, so it must find those eight bytes again.
    if (!src.Seek(0)) return ORV_ERR_FORMAT;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return ORV_ERR_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return ORV_ERR_MEMORY;
    }
    // Limits the memory libpng may allocate for a single chunk to 8 MiB, so a chunk's claimed
    // length cannot demand more.
    png_set_chunk_malloc_max(png, 8 << 20);
    PngReadState s;
    s.src = &src;
    s.ctx = &ctx;
    ReadPngRows(png, info, s);
    // Reached after success and after a longjmp. The pixels and palette belong to s, so they
    // outlive the libpng structs.
    png_destroy_read_struct(&png, &info, nullptr);
    if (s.result != ORV_OK) return s.result;

    int w = int(s.width), h = int(s.height);
    const uint8_t* px = s.pixels.data();
    ImagePtr img, mask;
    bool partialAlpha = std::any_of(s.paletteAlpha.begin(), s.paletteAlpha.end(),
                                    [](uint8_t a) { return a != 0 && a != 255; });
    switch (s.colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            if (partialAlpha) {
                // Graded palette alpha does not fit a mask: give real alpha.
                img = ctx.NewImage(w, h, 32, 0);
                if (!img) return ORV_ERR_MEMORY;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        uint8_t i = px[size_t(y) * s.rowBytes + x];
                        uint8_t* p = DibPixel32(img.get(), x, y);
                        // An index past the end of the palette is drawn black instead of reading
                        // outside the vector.
                        png_color c = i < s.palette.size() ? s.palette[i] : png_color{0, 0, 0};
                        p[0] = c.blue, p[1] = c.green, p[2] = c.red;
                        p[3] = i < s.paletteAlpha.size() ? s.paletteAlpha[i] : 255;
                    }
                break;
            }
            [[fallthrough]];
        case PNG_COLOR_TYPE_GRAY: {
            bool gray = s.colorType == PNG_COLOR_TYPE_GRAY;
            int depth = s.bitDepth > 8 ? 8 : s.bitDepth;
            // Two-bit samples are stored in a 4-bit image: a 2-bit grey picture gets bits = 4 and
            // colors = 4.
            int bits = depth == 1 ? 1 : depth <= 4 ? 4 : 8;
            int colors = gray ? (1 << depth) : std::max<int>(1, int(s.palette.size()));
            img = ctx.NewImage(w, h, bits, colors);
            if (!img) return ORV_ERR_MEMORY;
            RGBQUAD* pal = DibPalette(img.get());
            for (int i = 0; i < colors; ++i) {
                if (gray) {
                    // Spreads the levels over 0..255: depth 2 gives 0, 85, 170, 255, and depth 4
                    // goes in steps of 17.
                    uint8_t v = uint8_t(i * 255 / std::max(1, (1 << depth) - 1));
                    pal[i] = {v, v, v, 0};
                } else if (size_t(i) < s.palette.size()) {
                    pal[i] = {s.palette[size_t(i)].blue, s.palette[size_t(i)].green,
                              s.palette[size_t(i)].red, 0};
                }
            }
            // -1 means no key; samples are 0..255, so none can equal it.
            int grayKey = -1;
            if (gray && s.hasTrns) grayKey = s.trnsColor.gray;
            bool anyMask = (gray && grayKey >= 0) || (!gray && !s.paletteAlpha.empty());
            if (anyMask) {
                mask = ctx.NewMask(w, h);
                if (!mask) return ORV_ERR_MEMORY;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t v = px[size_t(y) * s.rowBytes + x];
                    DibSetIndex(img.get(), x, y, v);
                    if (!mask) continue;
                    // A set mask bit means transparent. Palette alpha here is only 0 or 255, since
                    // graded alpha was handled above, so one bit loses nothing.
                    bool clear =
                        gray ? v == grayKey : (v < s.paletteAlpha.size() && s.paletteAlpha[v] == 0);
                    if (clear) SetMaskBit(mask.get(), x, y);
                }
            break;
        }
        case PNG_COLOR_TYPE_RGB: {
            img = ctx.NewImage(w, h, 24, 0);
            if (!img) return ORV_ERR_MEMORY;
            if (s.hasTrns) {
                mask = ctx.NewMask(w, h);
                if (!mask) return ORV_ERR_MEMORY;
            }
            for (int y = 0; y < h; ++y) {
                const uint8_t* sp = px + size_t(y) * s.rowBytes;
                uint8_t* d = DibRow(img.get(), y);
                for (int x = 0; x < w; ++x, sp += 3, d += 3) {
                    d[0] = sp[2], d[1] = sp[1], d[2] = sp[0];
                    // Only 8-bit keys get this far, because 16-bit ones were turned into alpha, so
                    // comparing bytes is exact.
                    if (mask && sp[0] == s.trnsColor.red && sp[1] == s.trnsColor.green &&
                        sp[2] == s.trnsColor.blue)
                        SetMaskBit(mask.get(), x, y);
                }
            }
            break;
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
        case PNG_COLOR_TYPE_RGB_ALPHA: {
            bool gray = s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
            img = ctx.NewImage(w, h, 32, 0);
            if (!img) return ORV_ERR_MEMORY;
            for (int y = 0; y < h; ++y) {
                const uint8_t* sp = px + size_t(y) * s.rowBytes;
                uint8_t* d = DibRow(img.get(), y);
                for (int x = 0; x < w; ++x, d += 4) {
                    if (gray) {
                        d[0] = d[1] = d[2] = sp[0];
                        d[3] = sp[1];
                        sp += 2;
                    } else {
                        d[0] = sp[2], d[1] = sp[1], d[2] = sp[0], d[3] = sp[3];
                        sp += 4;
                    }
                }
            }
            break;
        }
        default:
            return ORV_ERR_UNSUPPORTED;
    }
    // The block is requested only once the conversion has succeeded, so an early return adds none.
    // The mask stays null when the picture has no colour key or palette alpha to apply.
    COrvSubImageBlock& b = ctx.NextBlock();
    b.image = std::move(img);
    b.mask = std::move(mask);
    return ORV_OK;
}

namespace {

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
    if (!sink->Write(data, n)) png_error(png, "write failed");
}
// Deliberately empty: given a null flush function, libpng may fall back to its own, which treats
// the io pointer as a C FILE.
void PngFlush(png_structp) {}

struct PngWriteState {
    ByteSink* sink;
    int w, h, bitDepth, colorType;
    std::vector<png_color> palette;
    std::vector<uint8_t> alpha;  // tRNS entries of a palette
    // Rows are packed in full before libpng starts, so no pixel conversion happens under the
    // setjmp.
    std::vector<std::vector<uint8_t>> rows;
    bool ok = false;
};

// The palette and its transparency must be set before png_write_info, which writes them ahead of
// the image data. s.ok is set last, so any longjmp leaves it false.
void WritePngRows(png_structp png, png_infop info, PngWriteState& s) {
    if (setjmp(png_jmpbuf(png))) return;
    png_set_write_fn(png, s.sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), s.bitDepth, s.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.alpha.empty()) png_set_tRNS(png, info, s.alpha.data(), int(s.alpha.size()), nullptr);
    png_write_info(png, info);
    for (auto& row : s.rows) png_write_row(png, row.data());
    png_write_end(png, info);
    s.ok = true;
}

}  // namespace

ORVRESULT WritePng(const COrvImageInfoPack& pack, ByteSink& sink) {
    const Image* img = pack.GetImage();
    const Image* mask = pack.GetMask();
    if (!MaskFits(mask, img)) return ORV_ERR_PARAM;
    PngWriteState s;
    s.sink = &sink;
    s.w = DibWidth(img);
    s.h = DibHeight(img);
    // A masked palette picture keeps its palette when one more entry fits for transparency.
    uint32_t entries = IsPaletteImage(img) ? std::min<uint32_t>(DibPaletteEntries(img), 256) : 0;
    // With a mask, all 256 entries in use leave no free index, so such a picture is written as
    // RGBA instead.
    bool palette = IsPaletteImage(img) && (!mask || entries < 256);
    bool alpha = !palette && (mask || img->biBitCount == 32);
    s.rows.resize(size_t(s.h));
    if (palette) {
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        int depth = img->biBitCount;
        uint32_t clearIndex = entries;
        for (uint32_t i = 0; i < entries; ++i) {
            const RGBQUAD& q = DibPalette(img)[i];
            s.palette.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue});
        }
        if (mask) {
            s.palette.push_back({0, 0, 0});
            // Every real colour is opaque and only the added last entry is clear. The index may
            // then outgrow the depth: a 1-bit picture with 2 colours needs 3 entries and goes to 4
            // bits, a 4-bit one with 16 needs 17 and goes to 8.
            s.alpha.assign(entries + 1, 255);
            s.alpha[entries] = 0;
            while ((1u << depth) < entries + 1) depth = depth == 1 ? 4 : 8;
        }
        s.bitDepth = depth;
        for (int y = 0; y < s.h; ++y) {
            auto& row = s.rows[size_t(y)];
            // Zero filling matters because the 4-bit and 1-bit cases below OR samples in, leftmost
            // pixel in the highest bits. At 4 bits x = 5 goes to the low half of byte 2; at 1 bit
            // x = 10 goes to bit 5 of byte 1.
            row.assign((size_t(s.w) * depth + 7) / 8, 0);
            for (int x = 0; x < s.w; ++x) {
                uint32_t v =
                    (mask && MaskBit(mask, x, y)) ? clearIndex : uint32_t(DibIndexAt(img, x, y));
                if (depth == 8)
                    row[size_t(x)] = uint8_t(v);
                else if (depth == 4)
                    row[size_t(x) / 2] |= uint8_t((v & 15) << ((x & 1) ? 0 : 4));
                else
                    row[size_t(x) / 8] |= uint8_t((v & 1) << (7 - (x & 7)));
            }
        }
    } else {
        s.bitDepth = 8;
        s.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        int ch = alpha ? 4 : 3;
        for (int y = 0; y < s.h; ++y) {
            auto& row = s.rows[size_t(y)];
            row.resize(size_t(s.w) * ch);
            for (int x = 0; x < s.w; ++x) {
                uint8_t p[4];
                DibPixelBGRA(img, x, y, p);
                uint8_t* d = &row[size_t(x) * ch];
                d[0] = p[2], d[1] = p[1], d[2] = p[0];
                // A masked pixel keeps its colour and only its alpha becomes 0; elsewhere the
                // alpha from DibPixelBGRA is written.
                if (alpha) d[3] = (mask && MaskBit(mask, x, y)) ? 0 : p[3];
            }
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return ORV_ERR_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ORV_ERR_MEMORY;
    }
    WritePngRows(png, info, s);
    png_destroy_write_struct(&png, &info);
    // Any libpng failure while writing, a refused sink write included, is reported as a write
    // error; the sink may already hold part of the file.
    return s.ok ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
