/*
 * Hands a pack to the codec that its format field selects and keeps the pack consistent around
 * that call. A load clears the pack, lets the reader fill blocks through a LoadContext, then
 * derives the frame count and a missing canvas, or clears the pack again on failure. A save goes
 * through one switch whether the bytes end in a file, a caller's sink or a counter. The pack is
 * itself the first block, so walks start at the pack while deletion starts at its next pointer.
 */
#include "imageio/image_io.h"

#include <algorithm>

#include "imageio/codecs.h"

namespace animotra {

COrvImageInfoPack::~COrvImageInfoPack() {
    DestroyBlocks();
}

// The new block goes behind the pack even when the pack holds no picture yet. It must not be null,
// because its links are set without a test.
COrvSubImageBlock* COrvImageInfoPack::AppendBlock(std::unique_ptr<COrvSubImageBlock> block) {
    COrvSubImageBlock* last = this;
    while (last->next) last = last->next;
    COrvSubImageBlock* b = block.release();
    b->prev = last;
    b->next = nullptr;
    last->next = b;
    return b;
}

void COrvImageInfoPack::DestroyBlocks() {
    COrvSubImageBlock* b = next;
    // The chain is detached first, so the pack never points at a block being deleted.
    next = nullptr;
    while (b) {
        // The successor is read before the delete, since the link lives inside the block.
        COrvSubImageBlock* n = b->next;
        delete b;
        b = n;
    }
}

// The blocks stay linked and keep their other fields, so BlockCount gives the same number
// afterwards.
void COrvImageInfoPack::DestroyAllDibs() {
    for (COrvSubImageBlock* b = this; b; b = b->next) {
        b->image.reset();
        b->mask.reset();
        b->borrowedImage = nullptr;
        b->borrowedMask = nullptr;
    }
}

// Counts the pack too: the result is 1 even for a pack without pictures.
int COrvImageInfoPack::BlockCount() const {
    int n = 0;
    for (const COrvSubImageBlock* b = this; b; b = b->next) ++n;
    return n;
}

namespace {

// The format comes from the pack and is not detected from the bytes, so the caller must set it
// before loading.
ORVRESULT Dispatch(ByteSource& src, LoadContext& ctx) {
    switch (ctx.Pack().format) {
        case kFormatGIF:
            return ReadGif(src, ctx);
        case kFormatBMP:
            return ReadBmp(src, ctx);
        case kFormatPNG:
            return ReadPng(src, ctx);
        case kFormatJPEG:
            return ReadJpeg(src, ctx);
        case kFormatTIFF:
            return ReadTiff(src, ctx);
        case kFormatICO:
            return ReadIco(src, ctx, false);
        case kFormatCUR:
            return ReadIco(src, ctx, true);
        case kFormatANI:
            return ReadAni(src, ctx);
        case kFormatPCX:
            return ReadPcx(src, ctx);
        case kFormatTGA:
            return ReadTga(src, ctx);
        case kFormatPSD:
            return ReadPsd(src, ctx);
        case kFormatWMF:
            return ReadWmf(src, ctx);
        case kFormatEMF:
            return ReadEmf(src, ctx);
        default:
            return ORV_ERR_UNSUPPORTED;
    }
}

// The progress protocol of one library call: begun, ranged 0..100, ended on every path.
class ProgressScope {
public:
    explicit ProgressScope(COrvImageIOProgress* p) : p_(p) {
        if (p_) {
            p_->Begin();
            p_->SetRange(0, 100);
            p_->SetPos(0);
        }
    }
    // Position 100 is reported after a failure too; it means finished, not successful.
    ~ProgressScope() {
        if (p_) {
            p_->SetPos(100);
            p_->End();
        }
    }

private:
    COrvImageIOProgress* p_;
};

// Leaves the caller's inputs alone, such as format, path, option, firstImageOnly and memoryBudget,
// because the load that follows still needs them. After DestroyBlocks, DestroyAllDibs has only the
// pack's own pictures left to drop.
void ResetLoaded(COrvImageInfoPack& pack) {
    pack.DestroyBlocks();
    pack.DestroyAllDibs();
    pack.left = pack.top = 0;
    pack.imageDescFlags = pack.graphicCtrlFlags = 0;
    // Zero is a valid colour index, so "none" has to be -1; likewise loopCount below, where 0
    // means forever.
    pack.transparentIndex = -1;
    pack.delay = 0;
    pack.name.clear();
    pack.width = pack.height = 0;
    pack.packTransparentIndex = -1;
    pack.backgroundColor = 0;
    pack.gifVersion = 0;
    pack.frameCount = 0;
    pack.loopCount = -1;
    pack.unreadPages.clear();
    pack.cutOffAfterFrame = 0;
}

}  // namespace

ORVRESULT LoadImageFromSource(COrvImageInfoPack* pack, ByteSource& src,
                              COrvImageIOProgress* progress) {
    if (!pack) return ORV_ERR_PARAM;
    ResetLoaded(*pack);
    ProgressScope scope(progress);
    LoadContext ctx(*pack, progress);
    ORVRESULT r = Dispatch(src, ctx);
    // A reader that reports success without giving the first block a picture counts as a failure.
    if (r == ORV_OK && !pack->GetImage()) r = ORV_ERR_FORMAT;
    if (r != ORV_OK) {
        // Frames read before the failure are freed here, so the caller never sees half a file.
        ResetLoaded(*pack);
        return r;
    }
    pack->frameCount = pack->BlockCount();
    // Formats without a canvas of their own get the extent of their images.
    if (pack->width <= 0 || pack->height <= 0) {
        int w = 0, h = 0;
        for (const COrvSubImageBlock* b = pack; b; b = b->next)
            if (const Image* img = b->GetImage()) {
                // A negative position counts as 0. Images of 32 x 32 at (0, 0) and 16 x 16 at (20,
                // 24) give a canvas of max(32, 36) = 36 by max(32, 40) = 40.
                w = std::max(w, std::max(b->left, 0) + DibWidth(img));
                h = std::max(h, std::max(b->top, 0) + DibHeight(img));
            }
        pack->width = w, pack->height = h;
    }
    return ORV_OK;
}

ORVRESULT LoadImageA(COrvImageInfoPack* pack, COrvImageIOProgress* progress) {
    if (!pack) return ORV_ERR_PARAM;
    FileSource src(pack->path);
    if (!src.IsOpen()) {
        // LoadImageFromSource is not reached on this path, so pictures of an earlier load are
        // dropped here.
        ResetLoaded(*pack);
        return ORV_ERR_OPEN;
    }
    return LoadImageFromSource(pack, src, progress);
}

namespace {

ORVRESULT WriteFormat(const COrvImageInfoPack& pack, ByteSink& sink,
                      COrvImageIOProgress* progress) {
    // Only the first block is tested here; later frames are left to the writers.
    if (!pack.GetImage() || !DibIsSane(pack.GetImage())) return ORV_ERR_PARAM;
    switch (pack.format) {
        case kFormatGIF:
            return WriteGif(pack, sink, progress);
        case kFormatBMP:
            return WriteBmp(pack, sink);
        case kFormatPNG:
            return WritePng(pack, sink);
        case kFormatJPEG:
            return WriteJpeg(pack, sink);
        case kFormatTIFF:
            return WriteTiff(pack, sink);
        case kFormatICO:
            return WriteIco(pack, sink, false);
        case kFormatCUR:
            return WriteIco(pack, sink, true);
        case kFormatANI:
            return WriteAni(pack, sink);
        case kFormatPCX:
            return WritePcx(pack, sink);
        case kFormatTGA:
            return WriteTga(pack, sink);
        case kFormatPSD:
            return WritePsd(pack, sink);
        default:
            return ORV_ERR_UNSUPPORTED;
    }
}

}  // namespace

ORVRESULT SaveImageToSink(COrvImageInfoPack* pack, ByteSink& sink, COrvImageIOProgress* progress) {
    if (!pack) return ORV_ERR_PARAM;
    ProgressScope scope(progress);
    return WriteFormat(*pack, sink, progress);
}

ORVRESULT SaveImage(COrvImageInfoPack* pack, COrvImageIOProgress* progress) {
    if (!pack || pack->path.empty()) return ORV_ERR_PARAM;
    ProgressScope scope(progress);
    AtomicFileWriter file(pack->path);
    if (!file.IsOpen()) return ORV_ERR_OPEN;
    ORVRESULT r = WriteFormat(*pack, file.Sink(), progress);
    // Returning before Commit leaves the existing target file as it was.
    if (r != ORV_OK) return r;
    return file.Commit() ? ORV_OK : ORV_ERR_WRITE;
}

// Runs the real GIF writer into a sink that only counts, so the size follows the same choices as a
// save. The pack's format field is not consulted.
uint64_t CCalcuGifModule::CalcuGifImgLength(COrvImageInfoPack* pack,
                                            COrvImageIOProgress* progress) {
    if (!pack || !pack->GetImage()) return 0;
    ProgressScope scope(progress);
    CountingSink counter;
    if (WriteGif(*pack, counter, progress) != ORV_OK) return 0;
    return counter.Tell();
}

}  // namespace animotra
