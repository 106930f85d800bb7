// TIFF through libtiff on an in-memory file: every page is a frame on load; every block a
// page on save, compressed as the option word asks.
#include <tiffio.h>

#include <algorithm>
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

}  // namespace

ORVRESULT ReadTiff(ByteSource& src, LoadContext& ctx) {
    MemFile f;
    LEReader r(src);
    if (!ctx.Charge(src.Size()) || !r.Bytes(f.data, src.Remaining())) return ORV_ERR_FORMAT;
    TIFF* t = OpenMem(f, "rm");
    if (!t) return ORV_ERR_FORMAT;
    ORVRESULT result = ORV_OK;
    int pages = 0;
    do {
        uint32_t w = 0, h = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) {
            result = ORV_ERR_FORMAT;
            break;
        }
        uint16_t extra = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        uint64_t bytes = uint64_t(w) * h * 4;
        if (!ctx.Charge(bytes)) {
            result = ORV_ERR_MEMORY;
            break;
        }
        bool alpha = extra > 0;
        ImagePtr img = ctx.NewImage(int(w), int(h), alpha ? 32 : 24, 0);
        if (!img) {
            result = ORV_ERR_MEMORY;
            break;
        }
        uint16_t photometric = 0, bps = 0, spp = 0, planar = PLANARCONFIG_CONTIG,
                 orientation = ORIENTATION_TOPLEFT;
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
        if (photometric == PHOTOMETRIC_RGB && bps == 8 && (spp == 3 || spp == 4) &&
            spp == 3 + (alpha ? 1 : 0) && planar == PLANARCONFIG_CONTIG &&
            orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(t) &&
            !(alpha && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA)) {
            // Plain RGB(A) rows are taken as they are: the general RGBA path would
            // premultiply unassociated alpha and lose colour under it.
            std::vector<uint8_t> line(size_t(TIFFScanlineSize(t)));
            bool ok = line.size() >= size_t(w) * spp;
            for (uint32_t y = 0; y < h && ok; ++y) {
                if (TIFFReadScanline(t, line.data(), y, 0) < 0) ok = false;
                uint8_t* d = DibRow(img.get(), int(y));
                for (uint32_t x = 0; x < w && ok; ++x, d += spp) {
                    const uint8_t* sp = &line[size_t(x) * spp];
                    d[0] = sp[2], d[1] = sp[1], d[2] = sp[0];
                    if (alpha) d[3] = sp[3];
                }
            }
            if (!ok) {
                result = ORV_ERR_FORMAT;
                break;
            }
            ctx.NextBlock().image = std::move(img);
            ++pages;
            if (ctx.Pack().firstImageOnly) break;
            continue;
        }
        std::vector<uint32_t> raster(size_t(w) * h);
        if (!TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            result = ORV_ERR_FORMAT;
            break;
        }
        // This path hands back premultiplied colour whatever the file held.
        bool premultiplied = alpha;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* d = DibRow(img.get(), int(y));
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t p = raster[size_t(y) * w + x];
                uint8_t rr = uint8_t(TIFFGetR(p)), gg = uint8_t(TIFFGetG(p)),
                        bb = uint8_t(TIFFGetB(p)), aa = uint8_t(TIFFGetA(p));
                if (premultiplied && aa && aa != 255) {
                    rr = uint8_t(std::min(255, rr * 255 / aa));
                    gg = uint8_t(std::min(255, gg * 255 / aa));
                    bb = uint8_t(std::min(255, bb * 255 / aa));
                }
                d[0] = bb, d[1] = gg, d[2] = rr;
                if (alpha) d[3] = aa;
                d += alpha ? 4 : 3;
            }
        }
        ctx.NextBlock().image = std::move(img);
        ++pages;
        ctx.Progress(std::min(99, pages));
        if (ctx.Pack().firstImageOnly) break;
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
    if (result == ORV_OK && pages == 0) result = ORV_ERR_FORMAT;
    return result;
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
