// GIF: read with giflib record by record (so a preview can stop after the first image and a
// damaged stream fails where it breaks), written by our own encoder on the shared LZW core.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imageio/codecs.h"
#include "imageio/gif_blocks.h"
#include "imageio/gif_lzw.h"

namespace animotra {
namespace {

int ReadFromSource(GifFileType* gif, GifByteType* buf, int n) {
    auto* src = static_cast<ByteSource*>(gif->UserData);
    return n <= 0 ? 0 : int(src->Read(buf, size_t(n)));
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};

// An LZW code of at most 12 bits never yields more than 4096 pixels, so the bytes left bound
// the pixels a frame can really carry; a header claiming more is not worth allocating for.
constexpr uint64_t kMaxPixelsPerByte = 4096;

bool SkipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

}  // namespace

ORVRESULT ReadGif(ByteSource& src, LoadContext& ctx) {
    COrvImageInfoPack& pack = ctx.Pack();
    char sig[6] = {};
    if (src.Read(sig, 6) != 6 || std::memcmp(sig, "GIF", 3) != 0) return ORV_ERR_FORMAT;
    int version = std::memcmp(sig + 3, "87a", 3) == 0 ? 1 : 2;
    if (!src.Seek(0)) return ORV_ERR_FORMAT;

    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, ReadFromSource, &err));
    if (!gif) return ORV_ERR_FORMAT;
    pack.gifVersion = version;
    pack.width = gif->SWidth;
    pack.height = gif->SHeight;
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
        pack.backgroundColor = RGB(c.Red, c.Green, c.Blue);
    }

    uint8_t gceFlags = 0;
    int gceDelay = 0, gceIndex = -1;
    int frames = 0;
    std::vector<GifPixelType> line;
    GifRecordType rt = UNDEFINED_RECORD_TYPE;
    // Damage after a whole frame ends the file there: the frames before it are kept, as
    // browsers show them, and the pack says where it broke off. Before the first whole frame
    // there is nothing to show and the file is refused.
    bool cutOff = false;
    const auto damaged = [&] {
        cutOff = frames > 0;
        return cutOff;
    };
    for (;;) {
        if (DGifGetRecordType(gif.get(), &rt) == GIF_ERROR) {
            // A stream that ends cleanly after a frame but lacks the trailer is common and
            // harmless; anything else is damage.
            if (frames > 0 && src.Remaining() == 0) break;
            if (damaged()) break;
            return ORV_ERR_FORMAT;
        }
        if (rt == TERMINATE_RECORD_TYPE) break;
        if (rt == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) {
                if (damaged()) break;
                return ORV_ERR_FORMAT;
            }
            bool netscape = false;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                gceFlags = ext[1];
                gceDelay = ext[2] | (ext[3] << 8);
                gceIndex = (ext[1] & 1) ? ext[4] : -1;
            } else if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] >= 11 &&
                       std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0) {
                netscape = true;
            }
            bool read = true;
            while (ext && read) {
                read = DGifGetExtensionNext(gif.get(), &ext) != GIF_ERROR;
                if (read && netscape && ext && ext[0] >= 3 && ext[1] == 1) {
                    pack.loopCount = ext[2] | (ext[3] << 8);
                    netscape = false;
                }
            }
            if (!read) {
                if (damaged()) break;
                return ORV_ERR_FORMAT;
            }
            continue;
        }
        if (rt != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            if (damaged()) break;
            return ORV_ERR_FORMAT;
        }
        const GifImageDesc& d = gif->Image;
        int w = d.Width, h = d.Height;
        if (w <= 0 || h <= 0) {
            // Nothing to show; skip its data and its control block.
            if (!SkipImageData(gif.get())) {
                if (damaged()) break;
                return ORV_ERR_FORMAT;
            }
            gceFlags = 0, gceDelay = 0, gceIndex = -1;
            continue;
        }
        if (uint64_t(w) * uint64_t(h) > (src.Remaining() + 1) * kMaxPixelsPerByte) {
            if (damaged()) break;
            return ORV_ERR_FORMAT;
        }
        const ColorMapObject* cmap = d.ColorMap ? d.ColorMap : gif->SColorMap;
        ImagePtr img = ctx.NewImage(w, h, 8, 256);
        if (!img) return ORV_ERR_MEMORY;
        RGBQUAD* pal = DibPalette(img.get());
        if (cmap) {
            for (int i = 0; i < cmap->ColorCount && i < 256; ++i)
                pal[i] = {cmap->Colors[i].Blue, cmap->Colors[i].Green, cmap->Colors[i].Red, 0};
        } else {
            // No colour table at all: show the indices as greys rather than refuse the file.
            for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        }
        line.resize(size_t(w));
        bool whole = true;
        for (int i = 0; i < h && whole; ++i) {
            whole = DGifGetLine(gif.get(), line.data(), w) != GIF_ERROR;
            int y = d.Interlace ? GifInterlacedRow(i, h) : i;
            if (whole) std::memcpy(DibRow(img.get(), y), line.data(), size_t(w));
        }
        if (!whole) {
            if (damaged()) break;
            return ORV_ERR_FORMAT;
        }
        ImagePtr mask;
        if (gceIndex >= 0) {
            mask = ctx.NewMask(w, h);
            if (!mask) return ORV_ERR_MEMORY;
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = DibRow(img.get(), y);
                for (int x = 0; x < w; ++x)
                    if (row[x] == gceIndex) SetMaskBit(mask.get(), x, y);
            }
        }
        COrvSubImageBlock& b = ctx.NextBlock();
        b.left = d.Left;
        b.top = d.Top;
        uint8_t desc = d.Interlace ? kGifInterlaceFlag : 0;
        if (d.ColorMap)
            desc |=
                uint8_t(kGifLocalTableFlag | ((d.ColorMap->BitsPerPixel - 1) & kGifTableSizeMask));
        b.imageDescFlags = desc;
        b.graphicCtrlFlags = gceFlags;
        b.delay = gceDelay;
        b.transparentIndex = gceIndex;
        b.image = std::move(img);
        b.mask = std::move(mask);
        if (frames == 0) {
            pack.packTransparentIndex = gceIndex;
            pack.fileColorCount = cmap ? cmap->ColorCount : 0;
        }
        ++frames;
        gceFlags = 0, gceDelay = 0, gceIndex = -1;
        ctx.Progress(
            int(std::min<uint64_t>(99, 100 * src.Tell() / std::max<uint64_t>(1, src.Size()))));
        if (pack.firstImageOnly) break;
    }
    if (frames == 0) return ORV_ERR_FORMAT;
    if (cutOff) pack.cutOffAfterFrame = frames;
    if (pack.width <= 0 || pack.height <= 0) {
        // A zero logical screen: the canvas is what the frames cover.
        int cw = 0, ch = 0;
        ForEachBlock(pack, [&](const COrvSubImageBlock& b) {
            cw = std::max(cw, b.left + DibWidth(b.GetImage()));
            ch = std::max(ch, b.top + DibHeight(b.GetImage()));
        });
        pack.width = cw, pack.height = ch;
    }
    pack.frameCount = frames;
    return ORV_OK;
}

namespace {

void PutU16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

int HighestIndex(const Image* img) {
    if (img->biBitCount < 8) return (1 << img->biBitCount) - 1;
    int w = DibWidth(img), h = DibHeight(img), hi = 0;
    for (int y = 0; y < h && hi < 255; ++y) {
        const uint8_t* row = DibRow(img, y);
        for (int x = 0; x < w; ++x) hi = std::max<int>(hi, row[x]);
    }
    return hi;
}

void AppendTable(std::vector<uint8_t>& out, const Image* img, int entries) {
    uint32_t n = DibPaletteEntries(img);
    const RGBQUAD* pal = DibPalette(img);
    for (int i = 0; i < entries; ++i) {
        if (uint32_t(i) < n) {
            out.push_back(pal[i].rgbRed);
            out.push_back(pal[i].rgbGreen);
            out.push_back(pal[i].rgbBlue);
        } else {
            out.insert(out.end(), 3, 0);
        }
    }
}

// Header and logical screen descriptor, with a global table of 2^bits entries.
void PutScreenDescriptor(std::vector<uint8_t>& out, int width, int height, int bits,
                         bool globalTable) {
    const char* sig = "GIF89a";
    out.insert(out.end(), sig, sig + 6);
    PutU16(out, unsigned(width));
    PutU16(out, unsigned(height));
    out.push_back(uint8_t(globalTable ? kGifGlobalTableFlag | kGifColorResolutionMask | (bits - 1)
                                      : kGifColorResolutionMask));
    out.push_back(0);  // background index
    out.push_back(0);  // aspect
}

// The looping application extension; a loop count of 0 repeats forever.
void PutLoopExtension(std::vector<uint8_t>& out, int loopCount) {
    // The application identifier and authentication code browsers look for, 11 bytes.
    const char* id = "NETSCAPE2.0";
    out.insert(out.end(), {kGifExtensionIntroducer, kGifApplicationLabel, 11});
    out.insert(out.end(), id, id + 11);
    out.insert(out.end(), {3, 1});  // a 3-byte sub-block: the looping sub-block's id, 1
    PutU16(out, unsigned(std::clamp(loopCount, 0, 0xFFFF)));
    out.push_back(kGifBlockTerminator);
}

// Delay, disposal and transparent index of the image that follows (index -1: none).
void PutGraphicControl(std::vector<uint8_t>& out, uint8_t disposal, int delay, int tindex) {
    out.insert(out.end(),
               {kGifExtensionIntroducer, kGifGraphicControlLabel, kGifGraphicControlSize});
    out.push_back(uint8_t(disposal | (tindex >= 0 ? kGifTransparentFlag : 0)));
    PutU16(out, unsigned(delay));
    out.push_back(uint8_t(tindex >= 0 ? tindex : 0));
    out.push_back(kGifBlockTerminator);
}

// The image descriptor; a local table of 2^bits entries follows when useLocal.
void PutImageDescriptor(std::vector<uint8_t>& out, const COrvSubImageBlock& b, bool interlaced,
                        bool useLocal, int bits) {
    const Image* img = b.GetImage();
    out.push_back(kGifImageSeparator);
    PutU16(out, unsigned(b.left));
    PutU16(out, unsigned(b.top));
    PutU16(out, unsigned(DibWidth(img)));
    PutU16(out, unsigned(DibHeight(img)));
    out.push_back(uint8_t((interlaced ? kGifInterlaceFlag : 0) |
                          (useLocal ? kGifLocalTableFlag | (bits - 1) : 0)));
}

}  // namespace

ORVRESULT WriteGif(const COrvImageInfoPack& pack, ByteSink& sink, COrvImageIOProgress* progress) {
    std::vector<const COrvSubImageBlock*> blocks;
    ForEachBlock(pack, [&](const COrvSubImageBlock& b) { blocks.push_back(&b); });
    for (const COrvSubImageBlock* b : blocks) {
        const Image* img = b->GetImage();
        if (!IsPaletteImage(img) || !DibIsSane(img) || !MaskFits(b->GetMask(), img))
            return ORV_ERR_PARAM;
        if (b->left < 0 || b->top < 0 || b->left > 0xFFFF || b->top > 0xFFFF) return ORV_ERR_PARAM;
    }
    COrvGifExportData defaults;
    defaults.isAnimation = blocks.size() > 1 ? 1 : 0;
    const COrvGifExportData& ex = pack.gifExportData ? *pack.gifExportData : defaults;

    int cw = pack.width, ch = pack.height;
    if (cw <= 0 || ch <= 0) {
        cw = ch = 0;
        for (const COrvSubImageBlock* b : blocks) {
            cw = std::max(cw, b->left + DibWidth(b->GetImage()));
            ch = std::max(ch, b->top + DibHeight(b->GetImage()));
        }
    }
    if (cw > 0xFFFF || ch > 0xFFFF) return ORV_ERR_PARAM;

    // A table must hold every index that is written, whatever the stated palette size says.
    // One global table serves every frame; a frame with its own table needs only its own
    // indices, so each is sized by what its frame writes.
    const bool withGlobal = ex.globalPalette != 0;
    auto neededBy = [](const COrvSubImageBlock& b) {
        int needed = HighestIndex(b.GetImage()) + 1;
        if (b.transparentIndex >= 0 && b.transparentIndex < 256)
            needed = std::max(needed, b.transparentIndex + 1);
        return needed;
    };
    auto bitsFor = [](int needed) {
        int bits = 1;
        while (bits < 8 && (1 << bits) < needed) ++bits;
        return bits;
    };
    std::vector<int> frameNeeds;
    int needed = std::max(2, ex.paletteSize);
    for (const COrvSubImageBlock* b : blocks) {
        frameNeeds.push_back(neededBy(*b));
        needed = std::max(needed, frameNeeds.back());
    }
    const int bits = bitsFor(needed);
    const int entries = 1 << bits;

    std::vector<uint8_t> out;
    out.reserve(1024);
    PutScreenDescriptor(out, cw, ch, bits, withGlobal);
    std::vector<uint8_t> global;
    if (withGlobal) {
        AppendTable(global, blocks.front()->GetImage(), entries);
        out.insert(out.end(), global.begin(), global.end());
    }
    if (ex.isAnimation) PutLoopExtension(out, ex.loopCount);
    if (!sink.Write(out.data(), out.size())) return ORV_ERR_WRITE;

    std::vector<uint8_t> local;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const COrvSubImageBlock& b = *blocks[i];
        const Image* img = b.GetImage();
        out.clear();
        int tindex =
            (b.transparentIndex >= 0 && b.transparentIndex < 256) ? b.transparentIndex : -1;
        int delay = std::clamp(b.delay, 0, 0xFFFF);
        uint8_t disposal = b.graphicCtrlFlags & kGifDisposalMask;
        if (ex.isAnimation || tindex >= 0 || delay || disposal)
            PutGraphicControl(out, disposal, delay, tindex);
        local.clear();
        int frameBits = bits;
        if (withGlobal) {
            AppendTable(local, img, entries);
        } else {
            frameBits = bitsFor(std::max(2, frameNeeds[i]));
            AppendTable(local, img, 1 << frameBits);
        }
        const bool useLocal = !withGlobal || local != global;
        const bool interlaced = (b.imageDescFlags & kGifInterlaceFlag) != 0;
        PutImageDescriptor(out, b, interlaced, useLocal, frameBits);
        if (useLocal) out.insert(out.end(), local.begin(), local.end());
        const int codeSize = GifLzwCodeSize(1 << frameBits);
        out.push_back(uint8_t(codeSize));
        if (!sink.Write(out.data(), out.size())) return ORV_ERR_WRITE;
        GifLzwEncoder enc(codeSize, sink);
        if (!GifEncodeFrame(img, b.GetMask(), tindex, interlaced, enc)) return ORV_ERR_PARAM;
        if (!enc.Finish()) return ORV_ERR_WRITE;
        if (!sink.Write(&kGifBlockTerminator, 1)) return ORV_ERR_WRITE;
        if (progress) progress->SetPos(int(100 * (i + 1) / blocks.size()));
    }
    return sink.Write(&kGifTrailer, 1) ? ORV_OK : ORV_ERR_WRITE;
}

}  // namespace animotra
