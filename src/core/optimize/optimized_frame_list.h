// The GIF optimiser: composes every frame, reduces all frames to one palette, merges repeated
// frames and chooses each frame's disposal method so that the next frame is written as the
// smallest piece, judged by the exact LZW size. Its result fills the image library's pack.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/anim_frame.h"
#include "raster/dib.h"
#include "raster/dither_method.h"
#include "raster/geometry.h"

namespace animotra {

class CAnimation;
class CAnimFrame;
class CProgressCallback;
class COrvQColorQuantizer;
class COrvImageInfoPack;
class CSpiltEmbededDIB;
struct COrvGifExportData;

// One entry: the picture that will be written for a frame and where.
struct COptimizedFrame {
    CAnimFrame* frame = nullptr;  // the document's frame shown; no reference is held
    ImagePtr image;               // 24-bit after Render, 8-bit after Dither, then the piece
    ImagePtr mask;                // 1-bit, set bit = transparent; none = opaque
    int left = 0;
    int top = 0;
    uint16_t delay = 0;

    // matte < 0: none. False when the frame cannot be composed.
    bool Render(CAnimFrame* frame, int width, int height, int matte, COLORREF background,
                CProgressCallback* progress);
    int CropToOpaque();
    void FreeBitmaps();
    void PickColors(COrvQColorQuantizer& quantizer, CProgressCallback* progress);
    int Dither(COrvQColorQuantizer& quantizer, DitherMethod method, int amount,
               CProgressCallback* progress);
    bool Interlaced() const;
};

// A piece to be written, or a candidate for one.
struct CFramePiece {
    ImagePtr image;
    ImagePtr mask;
    int left = 0;
    int top = 0;

    void Free() {
        image.reset();
        mask.reset();
    }
    void Assign(ImagePtr img, ImagePtr msk, int l, int t) {
        image = std::move(img);
        mask = std::move(msk);
        left = l;
        top = t;
    }
    bool Empty() const { return !image; }
};

// How the GIF builder is run beyond the animation's own output options.
struct CGifBuildOptions {
    static constexpr uint64_t kKeptComposedBytes = uint64_t(32) << 20;
    // One colour table for every frame; without it each frame carries its own table.
    bool globalPalette = true;
    // Composed frames up to this many bytes are kept between the two passes instead of being
    // composed again.
    uint64_t keepBytes = kKeptComposedBytes;
    // Threads that compose and reduce frames; 0: as many as pay for the animation's size.
    int threads = 0;
    // Called on the building thread after every frame of each pass: done of total, where total
    // is twice the frame count (each frame is composed for its colours, then reduced and
    // placed).
    std::function<void(int done, int total)> framesDone;
    // Asked at least once for every frame, from any of the build's threads; true ends the
    // build unfinished.
    std::function<bool()> cancelled;
};

class COptimizedFrameList {
public:
    void RemoveAll();
    // One entry per frame, composed and cropped. False when a frame cannot be composed (the list
    // is then emptied).
    bool Build(const CAnimation& animation, CProgressCallback* progress);
    // Non-zero when every frame was dithered into the one palette.
    int Quantize(int colorCount, DitherMethod ditherMethod, int ditherAmount,
                 CProgressCallback* progress);
    // The road of both the save and the Optimize page's estimate, with the same result as
    // Build, Quantize, MergeDuplicates and OptimizeDisposal (the old-browser flag and the
    // output options are the animation's) but holding only a few full pictures at a time: each
    // frame is composed for the colour count and let go, then composed again, reduced, and
    // merged into the frame before or given its disposal against it (a long recording would
    // otherwise be held twice over, as the document's pictures and as composed ones). False
    // when a frame cannot be composed or reduced, or when the build was cancelled (the list is
    // then emptied).
    bool BuildGif(const CAnimation& animation, CProgressCallback* progress,
                  const CGifBuildOptions& options = {});
    void MergeDuplicates(CProgressCallback* progress);
    int OptimizeDisposal(bool oldBrowser, CProgressCallback* progress);
    // With giveUp the pack takes the bitmaps; without it the pack only borrows them.
    void FillGifExportData(const CAnimation& animation, COrvImageInfoPack& pack,
                           COrvGifExportData& gifData, bool giveUp);

    // Estimated bytes of a piece's image data as the writer will compress it; the count stops
    // early once it exceeds stopAbove (the result is then just some value above it).
    uint64_t PieceSize(const Image* image, const Image* mask, bool interlaced,
                       uint64_t stopAbove = UINT64_MAX) const;
    // The transparent index a piece is written with: the list's, or with own tables the first
    // index after the piece's colours when it has a mask (-1 without).
    int TransparentIndexOf(const Image* image, const Image* mask) const;

    std::vector<COptimizedFrame> entries;
    int paletteSize = 256;
    int transparentIndex = -1;
    // Each piece carries its own colour table, holding exactly its colours: the frames are
    // compared in true colour and each chosen piece is indexed by itself (see IndexExactly).
    // A frame whose piece cannot fit one is reduced to the one palette (see
    // CFrameDiffOptimizer::reduce) and its piece then indexed the same way.
    // With own tables paletteSize and transparentIndex describe the first entry's table.
    bool ownTables = false;
    int ownTableColors = 255;  // most colours a piece may hold
};

// One walk of the disposal choice over a list.
class CFrameDiffOptimizer {
public:
    void Start(COptimizedFrameList& list, COptimizedFrame& first);
    int OptimizePair(COptimizedFrameList& list, COptimizedFrame& current, COptimizedFrame& next,
                     bool oldBrowser);
    void Finish(COptimizedFrame& last);

    bool TryLeaveInPlace(COptimizedFrameList& list, COptimizedFrame& c, COptimizedFrame& n);
    bool TryRestoreToPrevious(COptimizedFrameList& list, COptimizedFrame& c, COptimizedFrame& n);
    bool TryRestoreToBackground(COptimizedFrameList& list, COptimizedFrame& c, COptimizedFrame& n);
    void ApplyLeaveInPlace(COptimizedFrame& c, COptimizedFrame& n);
    void ApplyRestoreToPrevious(COptimizedFrame& c, COptimizedFrame& n);
    void ApplyRestoreToBackground(COptimizedFrame& c, COptimizedFrame& n);
    void UseWholeFrame(COptimizedFrameList& list, COptimizedFrame& c, COptimizedFrame& n);
    static void MakeEmptyPiece(const Image* nextImage, ImagePtr& outImage, ImagePtr& outMask);

    CFramePiece base;
    CFramePiece current;
    CFramePiece candidate;
    uint64_t bestSize = UINT64_MAX;
    int method = kDisposalUnspecified;
    // With own tables: gives a frame whose picture holds more colours than a table the colours
    // of the one palette instead, still in true colour, so that the frames after it are
    // compared with what it will show. False when it cannot.
    std::function<bool(COptimizedFrame&)> reduce;
    // With own tables: a picture that had to be written whole held more colours than a table
    // and could not be reduced.
    bool overflowed = false;

private:
    // The piece as it is written: indexed by itself with own tables (null when its colours do
    // not fit one), else unchanged.
    ImagePtr Written(const COptimizedFrameList& list, ImagePtr img, const Image* mask);
    // A frame's whole picture as it is written; a picture whose colours do not fit its own
    // table is reduced first (overflowed when it cannot be).
    ImagePtr WrittenWhole(const COptimizedFrameList& list, COptimizedFrame& e);
    // Offers the pieces of every disposal method for the pair; sets method to the one taken.
    void TryAll(COptimizedFrameList& list, COptimizedFrame& c, COptimizedFrame& n, bool oldBrowser);
    // Offers a piece: taken when its size is below (strict) or not above the best so far.
    bool Offer(COptimizedFrameList& list, const COptimizedFrame& n, ImagePtr img, ImagePtr mask,
               Point pos, bool strict);
    // Offers the piece that reaches the next frame from the split's screen, and its
    // transparency form when there is one.
    bool OfferSplit(COptimizedFrameList& list, const CSpiltEmbededDIB& split,
                    const COptimizedFrame& n, bool strict);
};

}  // namespace animotra
