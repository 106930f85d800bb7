// TIFF through libtiff on an in-memory file: every page is a frame on load; every block a
// page on save, compressed as the option word asks.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"

namespace animotra {
namespace {

struct MemFile {
    std::vector<uint8_t> data;
    uint64_t pos = 0;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemFile*>(h);
    if (n <= 0 || f->pos >= f->data.size()) return 0;
    size_t take = std::min<uint64_t>(uint64_t(n), f->data.size() - f->pos);
    std::memcpy(buf, f->data.data() + f->pos, take);
    f->pos += take;
    return tmsize_t(take);
}
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemFile*>(h);
    if (n <= 0) return 0;
    uint64_t end = f->pos + uint64_t(n);
    if (end > (uint64_t(1) << 31)) return 0;
    if (end > f->data.size()) f->data.resize(size_t(end));
    std::memcpy(f->data.data() + f->pos, buf, size_t(n));
    f->pos = end;
    return n;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemFile*>(h);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(f->pos)
                                        : int64_t(f->data.size());
    int64_t p = base + int64_t(off);
    if (p < 0) return toff_t(-1);
    f->pos = uint64_t(p);
    return toff_t(p);
}
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t h) {
    return static_cast<MemFile*>(h)->data.size();
}
int MemMap(thandle_t, void**, toff_t*) {
    return 0;
}
void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff's messages would go to the terminal; a failure shows in the result instead.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

TIFF* OpenMem(MemFile& f, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, 256 << 20);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
    TIFF* t = TIFFClientOpenExt("memory", mode, &f, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                                MemMap, MemUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return t;
}

// Samples the readers below can turn into colour: unsigned integers of 1 to 16 bits and signed
// ones of 8 or 16 bits. Floats, 32-bit integers and depths such as 12 bits are valid TIFF that
// this library does not handle.
bool SamplesSupported(TIFF* t) {
    uint16_t bps = 1, format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    if (format == SAMPLEFORMAT_INT && bps != 8 && bps != 16) return false;
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID && format != SAMPLEFORMAT_INT)
        return false;
    if (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 16) return false;
    // libtiff's JPEG codec decodes 8-bit samples only.
    if ((compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) && bps != 8)
        return false;
    return true;
}

// The samples of a chunky page of 8- or 16-bit samples (16-bit ones in the machine's order,
// as libtiff hands them) as rows from the top, from strips or tiles; pixel = spp samples of
// `bytes` bytes.
bool ReadChunky(TIFF* t, uint32_t w, uint32_t h, int spp, int bytes, std::vector<uint8_t>& out) {
    const size_t pixel = size_t(spp) * size_t(bytes);
    out.assign(size_t(w) * h * pixel, 0);
    const size_t rowBytes = size_t(w) * pixel;
    if (!TIFFIsTiled(t)) {
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(t)));
        if (line.size() < rowBytes) return false;
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t, line.data(), y, 0) < 0) return false;
            std::memcpy(out.data() + y * rowBytes, line.data(), rowBytes);
        }
        return true;
    }
    uint32_t tw = 0, th = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
    if (tw == 0 || th == 0) return false;
    std::vector<uint8_t> tile(size_t(TIFFTileSize(t)));
    if (tile.size() < size_t(tw) * th * pixel) return false;
    for (uint32_t ty = 0; ty < h; ty += th)
        for (uint32_t tx = 0; tx < w; tx += tw) {
            if (TIFFReadTile(t, tile.data(), tx, ty, 0, 0) < 0) return false;
            uint32_t cw = std::min(tw, w - tx), ch = std::min(th, h - ty);
            for (uint32_t y = 0; y < ch; ++y)
                std::memcpy(out.data() + (ty + y) * rowBytes + size_t(tx) * pixel,
                            tile.data() + size_t(y) * tw * pixel, size_t(cw) * pixel);
        }
    return true;
}

// The samples of a page of separate planes, interleaved as a chunky page's would be: every
// plane is read from top to bottom in turn, so compressed strips are decoded once each.
bool ReadSeparate(TIFF* t, uint32_t w, uint32_t h, int spp, int bytes, std::vector<uint8_t>& out) {
    const size_t pixel = size_t(spp) * size_t(bytes);
    out.assign(size_t(w) * h * pixel, 0);
    const auto put = [&](const uint8_t* samples, uint32_t x0, uint32_t y, uint32_t n, int s) {
        uint8_t* d = out.data() + (size_t(y) * w + x0) * pixel + size_t(s) * bytes;
        for (uint32_t x = 0; x < n; ++x, d += pixel, samples += bytes)
            std::memcpy(d, samples, size_t(bytes));
    };
    if (!TIFFIsTiled(t)) {
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(t)));
        if (line.size() < size_t(w) * bytes) return false;
        for (int s = 0; s < spp; ++s)
            for (uint32_t y = 0; y < h; ++y) {
                if (TIFFReadScanline(t, line.data(), y, uint16_t(s)) < 0) return false;
                put(line.data(), 0, y, w, s);
            }
        return true;
    }
    uint32_t tw = 0, th = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
    if (tw == 0 || th == 0) return false;
    std::vector<uint8_t> tile(size_t(TIFFTileSize(t)));
    if (tile.size() < size_t(tw) * th * bytes) return false;
    for (int s = 0; s < spp; ++s)
        for (uint32_t ty = 0; ty < h; ty += th)
            for (uint32_t tx = 0; tx < w; tx += tw) {
                if (TIFFReadTile(t, tile.data(), tx, ty, 0, uint16_t(s)) < 0) return false;
                const uint32_t cw = std::min(tw, w - tx), ch = std::min(th, h - ty);
                for (uint32_t y = 0; y < ch; ++y)
                    put(tile.data() + size_t(y) * tw * bytes, tx, ty + y, cw, s);
            }
    return true;
}

// One sample as 8 bits. Signed 16-bit samples are shifted by half their range, so the
// smallest shows black and the largest white; signed 8-bit ones show their bits as they
// stand, as other viewers show them.
uint8_t Sample8(const uint8_t* p, int bytes, bool isSigned) {
    if (bytes == 1) return p[0];
    uint16_t v;
    std::memcpy(&v, p, 2);
    if (isSigned) v ^= 0x8000;
    return uint8_t((uint32_t(v) * 255 + 32767) / 65535);
}

// Grey and RGB pages of 8- or 16-bit samples, signed or not, chunky or in separate planes,
// with any number of extra samples (the first is the alpha when one is declared: then img has
// 32 bits, else 24).
ORVRESULT ReadSampled(TIFF* t, LoadContext& ctx, uint32_t w, uint32_t h, uint16_t photometric,
                      int spp, int bytes, bool separate, bool isSigned, bool alpha, bool associated,
                      Image* img) {
    std::vector<uint8_t> px;
    if (!ctx.Charge(uint64_t(w) * h * spp * bytes)) return ORV_ERR_MEMORY;
    if (!(separate ? ReadSeparate(t, w, h, spp, bytes, px) : ReadChunky(t, w, h, spp, bytes, px)))
        return ORV_ERR_FORMAT;
    const int colours = photometric == PHOTOMETRIC_RGB ? 3 : 1;
    const size_t pixel = size_t(spp) * size_t(bytes), step = alpha ? 4 : 3;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* sp = px.data() + size_t(y) * w * pixel;
        uint8_t* d = DibRow(img, int(y));
        for (uint32_t x = 0; x < w; ++x, sp += pixel, d += step) {
            uint8_t c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = Sample8(sp + (colours == 3 ? i : 0) * bytes, bytes, isSigned);
            if (photometric == PHOTOMETRIC_MINISWHITE)
                for (uint8_t& v : c) v = uint8_t(255 - v);
            uint8_t a = alpha ? Sample8(sp + size_t(colours) * bytes, bytes, isSigned) : 255;
            if (associated && a && a != 255)
                for (uint8_t& v : c) v = uint8_t(std::min(255, v * 255 / a));
            d[0] = c[2], d[1] = c[1], d[2] = c[0];
            if (alpha) d[3] = a;
        }
    }
    return ORV_OK;
}

// CIE L*a*b* (L 0..100) to sRGB relative to the file's white (X, Z for Y = 1).
void LabToBgr(double L, double a, double b, const double white[2], uint8_t out[3]) {
    auto finv = [](double f) {
        constexpr double d = 6.0 / 29.0;
        return f > d ? f * f * f : 3 * d * d * (f - 4.0 / 29.0);
    };
    double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    double X = white[0] * finv(fx), Y = finv(fy), Z = white[1] * finv(fz);
    double rgb[3] = {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z,
                     -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
                     0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
    for (int i = 0; i < 3; ++i) {
        double v = std::clamp(rgb[i], 0.0, 1.0);
        v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        out[2 - i] = uint8_t(std::lround(v * 255));
    }
}

// The white of an L*a*b* page: its WhitePoint chromaticity, else sRGB's own D65.
void LabWhite(TIFF* t, double white[2]) {
    white[0] = 0.95047, white[1] = 1.08883;
    float* xy = nullptr;
    if (TIFFGetField(t, TIFFTAG_WHITEPOINT, &xy) && xy && xy[0] > 0 && xy[1] > 0 &&
        xy[0] + xy[1] < 1) {
        white[0] = xy[0] / xy[1];
        white[1] = (1 - xy[0] - xy[1]) / xy[1];
    }
}

// One page as stored (rows from the top, before its orientation), 24- or 32-bit.
ORVRESULT ReadPage(TIFF* t, LoadContext& ctx, uint32_t w, uint32_t h, ImagePtr& img) {
    uint16_t photometric = 0, bps = 0, spp = 0, planar = PLANARCONFIG_CONTIG;
    uint16_t extra = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    if (spp == 0) return ORV_ERR_FORMAT;
    if (!SamplesSupported(t)) return ORV_ERR_UNSUPPORTED;
    // A fourth sample of an RGB page without ExtraSamples is its alpha, as writers that leave
    // the tag out mean it; libtiff would otherwise drop it.
    uint16_t assumed = EXTRASAMPLE_UNASSALPHA;
    if (photometric == PHOTOMETRIC_RGB && spp == 4 && extra == 0 &&
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &assumed)) {
        extra = 1;
        extraTypes = &assumed;
    }
    const bool alpha = extra > 0;
    const bool associated = alpha && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    const bool isSigned = format == SAMPLEFORMAT_INT;
    const bool separate = planar == PLANARCONFIG_SEPARATE;
    // libtiff's RGBA reader takes signed samples for unsigned ones, and of separate planes it
    // handles an alpha plane only when no other extra plane comes with it.
    const bool sampled = (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_MINISBLACK ||
                          photometric == PHOTOMETRIC_MINISWHITE) &&
                         (bps == 8 || bps == 16) && (isSigned || (separate && extra > 0)) &&
                         spp >= (photometric == PHOTOMETRIC_RGB ? 3 : 1);
    if (isSigned && !sampled) return ORV_ERR_UNSUPPORTED;
    // An extra sample declared as alpha is the alpha; one of no declared meaning is left out.
    const int alphaType = extra > 0 && extraTypes ? extraTypes[0] : EXTRASAMPLE_UNSPECIFIED;
    const bool sampledAlpha =
        alphaType != EXTRASAMPLE_UNSPECIFIED && spp > (photometric == PHOTOMETRIC_RGB ? 3 : 1);
    if (!ctx.Charge(uint64_t(w) * h * 4)) return ORV_ERR_MEMORY;
    img = ctx.NewImage(int(w), int(h), (sampled ? sampledAlpha : alpha) ? 32 : 24, 0);
    if (!img) return ORV_ERR_MEMORY;
    if (sampled)
        return ReadSampled(t, ctx, w, h, photometric, spp, bps / 8, separate, isSigned,
                           sampledAlpha, associated, img.get());
    const size_t step = alpha ? 4 : 3;

    // Taken from the samples: libtiff's RGBA reader premultiplies unassociated alpha (losing
    // colour under it) and converts L*a*b* for another white and at 8 bits only.
    const bool lab = photometric == PHOTOMETRIC_CIELAB && (bps == 8 || bps == 16);
    if (planar == PLANARCONFIG_CONTIG && spp >= 3 && !associated &&
        (lab || (photometric == PHOTOMETRIC_RGB && bps == 8))) {
        const int bytes = bps / 8;
        std::vector<uint8_t> px;
        if (!ctx.Charge(uint64_t(w) * h * spp * bytes) || !ReadChunky(t, w, h, spp, bytes, px))
            return ORV_ERR_FORMAT;
        double white[2];
        LabWhite(t, white);
        const size_t pixel = size_t(spp) * size_t(bytes);
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* sp = px.data() + size_t(y) * w * pixel;
            uint8_t* d = DibRow(img.get(), int(y));
            for (uint32_t x = 0; x < w; ++x, sp += pixel, d += step) {
                uint16_t v[4];
                for (int i = 0; i < std::min(4, int(spp)); ++i) {
                    if (bytes == 2)
                        std::memcpy(&v[i], sp + 2 * i, 2);
                    else
                        v[i] = sp[i];
                }
                // L spans the sample's range; a and b are signed, 1 unit = 1 (8-bit) or 1/256.
                if (lab && bytes == 2)
                    LabToBgr(v[0] * 100.0 / 65535, int16_t(v[1]) / 256.0, int16_t(v[2]) / 256.0,
                             white, d);
                else if (lab)
                    LabToBgr(v[0] * 100.0 / 255, int8_t(v[1]), int8_t(v[2]), white, d);
                else
                    d[0] = uint8_t(v[2]), d[1] = uint8_t(v[1]), d[2] = uint8_t(v[0]);
                if (alpha) d[3] = bytes == 2 ? uint8_t(v[3] >> 8) : uint8_t(v[3]);
            }
        }
        return ORV_OK;
    }

    char message[1024] = "";
    if (!TIFFRGBAImageOK(t, message)) return ORV_ERR_UNSUPPORTED;
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, t, 0, message)) return ORV_ERR_FORMAT;
    // The page comes as stored; its orientation is applied afterwards, transposes included.
    reader.req_orientation = ORIENTATION_TOPLEFT;
    reader.orientation = ORIENTATION_TOPLEFT;
    std::vector<uint32_t> raster(size_t(w) * h);
    int got = TIFFRGBAImageGet(&reader, raster.data(), w, h);
    TIFFRGBAImageEnd(&reader);
    if (!got) return ORV_ERR_FORMAT;
    // This path hands back premultiplied colour whatever the file held.
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = DibRow(img.get(), int(y));
        for (uint32_t x = 0; x < w; ++x, d += step) {
            uint32_t p = raster[size_t(y) * w + x];
            uint8_t rr = uint8_t(TIFFGetR(p)), gg = uint8_t(TIFFGetG(p)), bb = uint8_t(TIFFGetB(p)),
                    aa = uint8_t(TIFFGetA(p));
            if (alpha && aa && aa != 255) {
                rr = uint8_t(std::min(255, rr * 255 / aa));
                gg = uint8_t(std::min(255, gg * 255 / aa));
                bb = uint8_t(std::min(255, bb * 255 / aa));
            }
            d[0] = bb, d[1] = gg, d[2] = rr;
            if (alpha) d[3] = aa;
        }
    }
    return ORV_OK;
}

}  // namespace

// Every page that decodes becomes a frame; the numbers of those that do not are listed in
// the pack, so a file with one bad page still opens. Only when no page decodes is the load
// refused, with the first page's reason.
ORVRESULT ReadTiff(ByteSource& src, LoadContext& ctx) {
    MemFile f;
    LEReader r(src);
    if (!ctx.Charge(src.Size()) || !r.Bytes(f.data, src.Remaining())) return ORV_ERR_FORMAT;
    TIFF* t = OpenMem(f, "rm");
    if (!t) return ORV_ERR_FORMAT;
    ORVRESULT first = ORV_OK;
    int pages = 0, page = 0;
    do {
        ++page;
        uint32_t w = 0, h = 0;
        uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
        ImagePtr stored;
        ORVRESULT result = ORV_ERR_FORMAT;
        if (w > 0 && h > 0 && w <= uint32_t(kMaxImageSide) && h <= uint32_t(kMaxImageSide))
            result = ReadPage(t, ctx, w, h, stored);
        if (result == ORV_OK && orientation != ORIENTATION_TOPLEFT) {
            stored = OrientImage(ctx, stored.get(), orientation);
            if (!stored) result = ORV_ERR_MEMORY;
        }
        if (result == ORV_ERR_MEMORY) {
            // Past the budget the rest cannot be held either.
            TIFFClose(t);
            return result;
        }
        if (result != ORV_OK) {
            if (first == ORV_OK) first = result;
            ctx.Pack().unreadPages.push_back(page);
            continue;
        }
        if (pages == 0) {
            // Palette and grey pages are read as colour; the preview tells what the file holds.
            uint16_t photometric = 0, bps = 0, spp = 1;
            TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
            TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
            if (spp == 1 && bps <= 8 &&
                (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
                 photometric == PHOTOMETRIC_MINISWHITE))
                ctx.Pack().fileBitCount = bps;
        }
        ctx.NextBlock().image = std::move(stored);
        ++pages;
        ctx.Progress(std::min(99, pages));
        if (ctx.Pack().firstImageOnly) break;
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
    if (pages == 0) {
        ctx.Pack().unreadPages.clear();
        return first == ORV_OK ? ORV_ERR_FORMAT : first;
    }
    return ORV_OK;
}

ORVRESULT WriteTiff(const COrvImageInfoPack& pack, ByteSink& sink) {
    MemFile f;
    TIFF* t = OpenMem(f, "w");
    if (!t) return ORV_ERR_MEMORY;
    uint16_t compression = COMPRESSION_NONE;
    if (pack.option > 0 && pack.option <= 0xFFFF && TIFFIsCODECConfigured(uint16_t(pack.option)))
        compression = uint16_t(pack.option);
    int pages = pack.BlockCount();
    bool ok = true;
    int page = 0;
    ForEachBlock(pack, [&](const COrvSubImageBlock& b) {
        if (!ok) return;
        const Image* img = b.GetImage();
        const Image* mask = b.GetMask();
        if (!img || !DibIsSane(img) || !MaskFits(mask, img)) {
            ok = false;
            return;
        }
        int w = DibWidth(img), h = DibHeight(img);
        bool palette = IsPaletteImage(img) && !mask && img->biBitCount == 8;
        bool alpha = !palette && (mask || img->biBitCount == 32);
        int spp = palette ? 1 : alpha ? 4 : 3;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        if (pages > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
        }
        std::vector<uint16_t> cmap;
        if (palette) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            cmap.assign(768, 0);
            const RGBQUAD* pal = DibPalette(img);
            for (uint32_t i = 0; i < std::min<uint32_t>(256, DibPaletteEntries(img)); ++i) {
                cmap[i] = uint16_t(pal[i].rgbRed * 257);
                cmap[256 + i] = uint16_t(pal[i].rgbGreen * 257);
                cmap[512 + i] = uint16_t(pal[i].rgbBlue * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, cmap.data(), cmap.data() + 256, cmap.data() + 512);
        } else {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            if (alpha) {
                uint16_t type = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &type);
            }
        }
        std::vector<uint8_t> row(size_t(w) * spp);
        for (int y = 0; y < h && ok; ++y) {
            if (palette) {
                std::memcpy(row.data(), DibRow(img, y), size_t(w));
            } else {
                for (int x = 0; x < w; ++x) {
                    uint8_t p[4];
                    DibPixelBGRA(img, x, y, p);
                    uint8_t* d = &row[size_t(x) * spp];
                    d[0] = p[2], d[1] = p[1], d[2] = p[0];
                    if (alpha) d[3] = (mask && MaskBit(mask, x, y)) ? 0 : p[3];
                }
            }
            if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0) ok = false;
        }
        if (ok && !TIFFWriteDirectory(t)) ok = false;
        ++page;
    });
    TIFFClose(t);
    if (!ok) return ORV_ERR_PARAM;
    return sink.Write(f.data.data(), f.data.size()) ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
