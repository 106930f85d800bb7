// JPEG through libjpeg-turbo: grey, colour and CMYK (Adobe's inverted CMYK included) read;
// grey or colour written at the pack's quality. libjpeg reports errors by longjmp, so its
// calls sit in functions with plain locals and the buffers live in the caller's state record.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// libjpeg's headers need size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "imageio/codecs.h"

namespace animotra {
namespace {

// The callbacks get a pointer to mgr and cast it back to JpegErr, so mgr must stay the first
// member.
struct JpegErr {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated = false;
    bool unsupported = false;
};

void JpegErrorExit(j_common_ptr cinfo) {
    // 12- and 16-bit samples are valid JPEG that this 8-bit decoder cannot read.
    if (cinfo->err->msg_code == JERR_BAD_PRECISION)
        reinterpret_cast<JpegErr*>(cinfo->err)->unsupported = true;
    // libjpeg requires that error_exit does not return. The jump lands in the setjmp of DecodeJpeg
    // or EncodeJpeg, which must still be running.
    longjmp(reinterpret_cast<JpegErr*>(cinfo->err)->jump, 1);
}
// Negative levels are warnings, the others trace messages. Apart from the early end of data, all
// are dropped without output.
void JpegMessage(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<JpegErr*>(cinfo->err);
    // A file that ends early decodes as grey; call that what it is, a damaged file.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

// The orientation tag (0x0112) of an EXIF block's first directory: 1 (as stored) when the
// block is short, damaged or has none. Every offset is checked against the block's length.
int ExifOrientation(const uint8_t* p, size_t n) {
    // 14 bytes are the 6-byte identifier plus the 8-byte TIFF header, so the fixed reads below
    // stay inside the block.
    if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0) return 1;
    // Offsets in the directory count from the TIFF header, so the identifier is stepped over.
    p += 6, n -= 6;
    bool le = p[0] == 'I' && p[1] == 'I';
    if (!le && !(p[0] == 'M' && p[1] == 'M')) return 1;
    auto u16 = [&](size_t at) {
        return le ? unsigned(p[at] | (p[at + 1] << 8)) : unsigned((p[at] << 8) | p[at + 1]);
    };
    auto u32 = [&](size_t at) {
        return le ? uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16)
                  : (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2));
    };
    if (u16(2) != 42) return 1;
    uint32_t ifd = u32(4);
    // Written as a subtraction so that a huge offset cannot wrap around and pass.
    if (ifd > n || n - ifd < 2) return 1;
    unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Entries are 12 bytes each after the 2-byte count: with the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        size_t at = size_t(ifd) + 2 + size_t(i) * 12;
        if (at + 12 > n) break;
        // Type 3 is a 16-bit value, which sits in the entry itself, at byte 8.
        if (u16(at) == 0x0112 && u16(at + 2) == 3) {
            unsigned v = u16(at + 8);
            return v >= 1 && v <= 8 ? int(v) : 1;
        }
    }
    return 1;
}

// The result starts as a format error, so an early return or a jump out of libjpeg needs no code
// of its own to report failure.
struct JpegReadState {
    const std::vector<uint8_t>* data;
    LoadContext* ctx;
    int w = 0, h = 0, comps = 0;
    bool cmyk = false, inverted = false;
    int orientation = 1;
    std::vector<uint8_t> pixels;  // rows from the top
    ORVRESULT result = ORV_ERR_FORMAT;
};

// Even a flat picture costs a few bits per 8 x 8 block and component.
constexpr uint64_t kMaxPixelsPerByte = 4096;

// Fills s with the pixels and their layout. The caller sets up the error manager before and
// destroys cinfo after, whichever way this function ends.
void DecodeJpeg(jpeg_decompress_struct& cinfo, JpegErr& err, JpegReadState& s) {
    if (setjmp(err.jump)) return;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, s.data->data(), static_cast<unsigned long>(s.data->size()));
    cinfo.mem->max_memory_to_use = 512L << 20;
    // Must come before jpeg_read_header, which otherwise skips these markers.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return;
    // APP1 segments also carry other metadata such as XMP, hence the identifier test; the first
    // EXIF block decides.
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            s.orientation = ExifOrientation(m->data, m->data_length);
            break;
        }
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > unsigned(kMaxImageSide) || cinfo.image_height > unsigned(kMaxImageSide))
        return;
    // Refuses a small file that claims a huge picture before its pixels are allocated: 1000 bytes
    // allow 1001 * 4096 = 4100096 pixels, so 2000 x 2000 passes and 3000 x 3000 does not.
    if (uint64_t(cinfo.image_width) * cinfo.image_height > (s.data->size() + 1) * kMaxPixelsPerByte)
        return;
    // libjpeg turns YCCK into CMYK but offers no RGB output for either, so ReadJpeg does the last
    // step itself.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        cinfo.out_color_space = JCS_CMYK;
        s.cmyk = true;
        s.inverted = cinfo.saw_Adobe_marker;
    } else if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else {
        cinfo.out_color_space = JCS_RGB;
    }
    // The output size and component count are read only after this call, which settles them.
    jpeg_start_decompress(&cinfo);
    s.w = int(cinfo.output_width);
    s.h = int(cinfo.output_height);
    s.comps = cinfo.output_components;
    uint64_t total = uint64_t(s.w) * s.h * s.comps;
    // Charged before the resize, so a picture over the budget is refused before its buffer exists.
    if (!s.ctx->Charge(total)) {
        s.result = ORV_ERR_MEMORY;
        return;
    }
    s.pixels.resize(size_t(total));
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out afresh
        // each time.
        JSAMPROW row = s.pixels.data() + size_t(cinfo.output_scanline) * s.w * s.comps;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (err.truncated) return;
    }
    jpeg_finish_decompress(&cinfo);
    // Finishing reads on to the end marker and can itself meet the end of the data, so the flag is
    // tested once more.
    if (!err.truncated) s.result = ORV_OK;
}

}  // namespace

ORVRESULT ReadJpeg(ByteSource& src, LoadContext& ctx) {
    LEReader r(src);
    std::vector<uint8_t> data;
    // The compressed bytes count against the memory budget as well as the pixels.
    if (!ctx.Charge(src.Size()) || !r.Bytes(data, src.Remaining())) return ORV_ERR_FORMAT;
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return ORV_ERR_FORMAT;
    JpegReadState s;
    s.data = &data;
    s.ctx = &ctx;
    jpeg_decompress_struct cinfo;
    JpegErr err;
    // jpeg_std_error fills in every handler, so the two replacements must follow it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegMessage;
    DecodeJpeg(cinfo, err, s);
    // Stands outside DecodeJpeg so that libjpeg's memory is released after an error jump as well
    // as after success.
    jpeg_destroy_decompress(&cinfo);
    // Tested first, because the result still says format error in this case.
    if (err.unsupported) return ORV_ERR_UNSUPPORTED;
    if (s.result != ORV_OK) return s.result;

    ImagePtr img;
    if (s.comps == 1) {
        img = ctx.NewImage(s.w, s.h, 8, 256);
        if (!img) return ORV_ERR_MEMORY;
        RGBQUAD* pal = DibPalette(img.get());
        // With a grey ramp as palette, each sample serves directly as its colour index.
        for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        for (int y = 0; y < s.h; ++y)
            std::memcpy(DibRow(img.get(), y), s.pixels.data() + size_t(y) * s.w, size_t(s.w));
    } else {
        img = ctx.NewImage(s.w, s.h, 24, 0);
        if (!img) return ORV_ERR_MEMORY;
        for (int y = 0; y < s.h; ++y) {
            const uint8_t* sp = s.pixels.data() + size_t(y) * s.w * s.comps;
            uint8_t* d = DibRow(img.get(), y);
            for (int x = 0; x < s.w; ++x, d += 3, sp += s.comps) {
                if (s.cmyk) {
                    int c = sp[0], m = sp[1], yy = sp[2], k = sp[3];
                    // After this step 255 means no ink in both variants, so a single formula
                    // serves them. Inverted c = 200, k = 128 gives 200 * 128 / 255 = 100, and so
                    // does the plain c = 55, k = 127.
                    if (!s.inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
                    d[2] = uint8_t(c * k / 255);
                    d[1] = uint8_t(m * k / 255);
                    d[0] = uint8_t(yy * k / 255);
                } else {
                    // libjpeg delivers red first, while DIB rows hold blue first.
                    d[0] = sp[2], d[1] = sp[1], d[2] = sp[0];
                }
            }
        }
    }
    // Cameras store the picture as the sensor saw it and say in EXIF how to turn it.
    if (s.orientation != 1) {
        img = OrientImage(ctx, img.get(), s.orientation);
        if (!img) return ORV_ERR_MEMORY;
    }
    // The block is requested only once the picture is complete, so a failed read adds none.
    ctx.NextBlock().image = std::move(img);
    return ORV_OK;
}

namespace {

// The first four fields have no defaults and must be set before EncodeJpeg. The out buffer belongs
// to libjpeg's malloc and is released with free.
struct JpegWriteState {
    int w, h, quality;
    bool gray;
    std::vector<uint8_t> pixels;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    bool ok = false;
};

void EncodeJpeg(jpeg_compress_struct& cinfo, JpegErr& err, JpegWriteState& s) {
    if (setjmp(err.jump)) return;
    jpeg_create_compress(&cinfo);
    // Given a null buffer, libjpeg allocates one and enlarges it as needed.
    jpeg_mem_dest(&cinfo, &s.out, &s.outSize);
    cinfo.image_width = JDIMENSION(s.w);
    cinfo.image_height = JDIMENSION(s.h);
    cinfo.input_components = s.gray ? 1 : 3;
    cinfo.in_color_space = s.gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; they also set a quality, so
    // jpeg_set_quality comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, s.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    int ch = s.gray ? 1 : 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = s.pixels.data() + size_t(cinfo.next_scanline) * s.w * ch;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Reached only when no call jumped out; finishing also stores the final buffer pointer and
    // size.
    s.ok = true;
}

}  // namespace

bool EncodeJpegToMemory(const Image* img, int quality, std::vector<uint8_t>& out) {
    out.clear();
    if (!img || !DibIsSane(img)) return false;
    JpegWriteState s;
    s.w = DibWidth(img);
    s.h = DibHeight(img);
    // An option left at 0 falls outside the range and gives quality 75.
    s.quality = quality >= 1 && quality <= 100 ? quality : 75;
    // A palette of greys only makes a one-component file.
    s.gray = IsPaletteImage(img);
    if (s.gray) {
        const RGBQUAD* pal = DibPalette(img);
        // The palette is judged, not the pixels: one coloured entry makes a three-component file
        // even if no pixel uses it.
        for (uint32_t i = 0; i < DibPaletteEntries(img); ++i)
            if (pal[i].rgbRed != pal[i].rgbGreen || pal[i].rgbGreen != pal[i].rgbBlue)
                s.gray = false;
    }
    int ch = s.gray ? 1 : 3;
    s.pixels.resize(size_t(s.w) * s.h * ch);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            uint8_t p[4];
            DibPixelBGRA(img, x, y, p);
            // For w = 10, x = 3, y = 2 and three channels the offset is (20 + 3) * 3 = 69.
            uint8_t* d = &s.pixels[(size_t(y) * s.w + x) * ch];
            if (s.gray) {
                // Red, green and blue are equal in this case, so any one of them is the grey
                // value.
                d[0] = p[0];
            } else {
                d[0] = p[2], d[1] = p[1], d[2] = p[0];
            }
        }
    jpeg_compress_struct cinfo;
    JpegErr err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    EncodeJpeg(cinfo, err, s);
    jpeg_destroy_compress(&cinfo);
    if (s.ok) out.assign(s.out, s.out + s.outSize);
    // Runs after the copy and on failure too; freeing a null pointer does nothing.
    std::free(s.out);
    return s.ok;
}

ORVRESULT WriteJpeg(const COrvImageInfoPack& pack, ByteSink& sink) {
    std::vector<uint8_t> data;
    // The whole picture is encoded in memory first, so a failed encoding writes nothing to the
    // sink.
    if (!EncodeJpegToMemory(pack.GetImage(), pack.option, data)) return ORV_ERR_PARAM;
    return sink.Write(data.data(), data.size()) ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
