/*
 * Turns composed frames into the pieces a GIF stores: frames are rendered and cropped, equal
 * neighbours are joined, and a walk over neighbouring pairs picks the disposal that makes the
 * following piece smallest. During the walk the entries ahead still hold full pictures, current
 * holds the piece chosen for the entry at hand, and base holds the picture that a restore to
 * previous brings back. The calls must run as Start, OptimizePair for each pair in order, then
 * Finish, because the piece for the next entry waits in current until the following step.
 */
#include "optimize/optimized_frame_list.h"

#include <algorithm>

#include "base/progress.h"
#include "imageio/gif_lzw.h"
#include "imageio/image_io.h"
#include "model/anim_frame.h"
#include "model/animation.h"
#include "optimize/frame_pieces.h"
#include "optimize/optimize_view_logic.h"
#include "raster/dib_trim.h"

namespace animotra {
namespace {

void Step(CProgressCallback* progress, double fraction) {
    if (progress) progress->Step(fraction);
}

Point PosOf(const COptimizedFrame& e) {
    return {e.left, e.top};
}

}  // namespace

bool COptimizedFrame::Render(CAnimFrame* f, int width, int height, int matte, COLORREF background,
                             CProgressCallback* progress) {
    FreeBitmaps();
    frame = f;
    // Rendering covers the whole canvas, so the offset starts at zero and CropToOpaque adds the
    // margins it cuts.
    left = top = 0;
    delay = f->m_nDelay;
    const COLORREF matteColor = matte < 0 ? COLORREF(0xFFFFFFFF) : COLORREF(matte);
    if (!f->RenderToRgbAndMask(width, height, matteColor, background, image, mask, progress))
        return false;
    // The result can be ignored: when cropping fails, picture, mask and offset stay as rendered,
    // only larger than needed.
    CropToOpaque();
    return true;
}

int COptimizedFrame::CropToOpaque() {
    if (!mask) return 1;
    int l, t, r, b;
    // The four values are margins, not coordinates. In a mask 100 wide, l = 10 and r = 30 keep
    // columns 10 to 69, and left grows by 10. A left margin equal to the width means that nothing
    // is opaque.
    CaclOpaqueBoundary(mask.get(), l, t, r, b);
    const int w = DibWidth(mask.get()), h = DibHeight(mask.get());
    if (l == w) {
        // Nothing opaque: keep a single pixel at the top-left corner.
        l = 0;
        t = 0;
        // Margins of w - 1 and h - 1 leave the rectangle 0, 0, 1, 1; a picture that is already one
        // pixel needs no crop.
        r = w - 1;
        b = h - 1;
        if (r <= 0 && b <= 0) return 1;
    } else if (l <= 0 && t <= 0 && r <= 0 && b <= 0) {
        return 1;
    }
    ImagePtr img, msk;
    if (!CropFrame(image.get(), mask.get(), {l, t, w - r, h - b}, img, msk)) return 0;
    image = std::move(img);
    mask = std::move(msk);
    left += l;
    top += t;
    return 1;
}

void COptimizedFrame::FreeBitmaps() {
    image.reset();
    mask.reset();
}

bool COptimizedFrame::Interlaced() const {
    return frame && (frame->m_nIDFlags & 0x40);
}

void COptimizedFrameList::RemoveAll() {
    entries.clear();
    transparentIndex = -1;
    ownTables = false;
}

bool COptimizedFrameList::Build(const CAnimation& animation, CProgressCallback* progress) {
    RemoveAll();
    const int n = animation.GetFrameCount();
    const int matte = IsNoColor(animation.m_clrMatte) ? -1 : int(animation.m_clrMatte);
    for (int i = 0; i < n; ++i) {
        COptimizedFrame entry;
        // The renderer reports its own progress only for a single frame; with more, its steps
        // would clash with the per-frame fractions below. An animation without frames gives an
        // empty list and true.
        if (!entry.Render(animation.GetFrame(i), animation.m_nWidth, animation.m_nHeight, matte,
                          animation.m_clrBackground, n == 1 ? progress : nullptr)) {
            RemoveAll();
            return false;
        }
        entries.push_back(std::move(entry));
        Step(progress, double(i + 1) / n);
    }
    Step(progress, 1.0);
    return true;
}

void COptimizedFrameList::MergeDuplicates(CProgressCallback* progress) {
    const size_t before = entries.size();
    size_t i = 0;
    size_t compared = 0;
    while (i + 1 < entries.size()) {
        COptimizedFrame& cur = entries[i];
        COptimizedFrame& next = entries[i + 1];
        ++compared;
        // Delays are 16-bit: a run too long to add up stops merging rather than wrapping.
        const bool fits = uint32_t(cur.delay) + next.delay <= 0xFFFF;
        if (fits && cur.left == next.left && cur.top == next.top &&
            CompareFrame(cur.image.get(), cur.mask.get(), next.image.get(), next.mask.get())) {
            // The index stays put after a merge, so the longer entry meets the next neighbour too:
            // three equal frames with delay 10 end as one entry with delay 30. Each turn either
            // erases or advances, which is why the turns add up to before - 1 for the progress.
            cur.delay = uint16_t(cur.delay + next.delay);
            entries.erase(entries.begin() + long(i) + 1);
        } else {
            ++i;
        }
        if (before > 1) Step(progress, double(compared) / double(before - 1));
    }
    Step(progress, 1.0);
}

uint64_t COptimizedFrameList::PieceSize(const Image* image, const Image* mask, bool interlaced,
                                        uint64_t stopAbove) const {
    if (!ownTables)
        return CountGifLzwBytes(image, mask, transparentIndex, paletteSize, interlaced, stopAbove);
    // The compressed size depends on the table size, so the transparent index must be counted as
    // well: 4 colours with a mask make 5 and need a table of 8, without a mask 4 is enough.
    const int tindex = TransparentIndexOf(image, mask);
    const int colors = int(DibPaletteEntries(image)) + (tindex >= 0 ? 1 : 0);
    return CountGifLzwBytes(image, mask, tindex, PaletteSizeFor(colors), interlaced, stopAbove);
}

int COptimizedFrameList::TransparentIndexOf(const Image* image, const Image* mask) const {
    if (!ownTables) return transparentIndex;
    return mask && image ? int(DibPaletteEntries(image)) : -1;
}

int COptimizedFrameList::OptimizeDisposal(bool oldBrowser, CProgressCallback* progress) {
    if (entries.size() < 2) {
        Step(progress, 1.0);
        return 1;
    }
    CFrameDiffOptimizer opt;
    opt.Start(*this, entries.front());
    const size_t pairs = entries.size() - 1;
    for (size_t i = 0; i < pairs; ++i) {
        // When a pair is done its first entry holds its final piece, while the second keeps its
        // full picture for comparison in the next turn.
        opt.OptimizePair(*this, entries[i], entries[i + 1], oldBrowser);
        Step(progress, double(i + 1) / double(pairs));
    }
    opt.Finish(entries.back());
    Step(progress, 1.0);
    return 1;
}

void COptimizedFrameList::FillGifExportData(const CAnimation& animation, COrvImageInfoPack& pack,
                                            COrvGifExportData& gifData, bool giveUp) {
    gifData.isAnimation = 1;
    // In the GIF loop extension a count of 0 means repeat without end.
    gifData.loopCount = animation.m_bLoopForever ? 0 : animation.m_nRepeatCount;
    gifData.paletteSize = paletteSize;
    pack.gifExportData = &gifData;
    pack.packTransparentIndex = transparentIndex;
    pack.width = animation.m_nWidth;
    pack.height = animation.m_nHeight;
    for (size_t i = 0; i < entries.size(); ++i) {
        COptimizedFrame& e = entries[i];
        COrvSubImageBlock* block = &pack;
        // The pack is itself the first block, so three entries append only two.
        if (i > 0) block = pack.AppendBlock(std::make_unique<COrvSubImageBlock>());
        block->left = e.left;
        block->top = e.top;
        block->imageDescFlags = e.frame ? e.frame->m_nIDFlags : 0;
        block->graphicCtrlFlags = e.frame ? e.frame->m_nGCFlags : 0;
        // This must be read before the bitmaps are moved below, since with own tables it is worked
        // out from the picture and mask.
        block->transparentIndex = TransparentIndexOf(e.image.get(), e.mask.get());
        block->delay = e.delay;
        if (giveUp) {
            block->image = std::move(e.image);
            block->mask = std::move(e.mask);
        } else {
            // Borrowed pointers stay good only while this list keeps its entries unchanged.
            block->borrowedImage = e.image.get();
            block->borrowedMask = e.mask.get();
        }
    }
    pack.frameCount = int(entries.size());
}

// ---- disposal choice ----

void CFrameDiffOptimizer::MakeEmptyPiece(const Image* nextImage, ImagePtr& outImage,
                                         ImagePtr& outMask) {
    animotra::MakeEmptyPiece(nextImage, outImage, outMask);
}

ImagePtr CFrameDiffOptimizer::Written(const COptimizedFrameList& list, ImagePtr img,
                                      const Image* mask) {
    if (!list.ownTables || !img) return img;
    return IndexExactly(img.get(), mask, list.ownTableColors);
}

ImagePtr CFrameDiffOptimizer::WrittenWhole(const COptimizedFrameList& list, COptimizedFrame& e) {
    // A copy is needed because the entry's own picture is still compared with its neighbour later.
    if (!list.ownTables) return DibCopy(e.image.get());
    ImagePtr whole = IndexExactly(e.image.get(), e.mask.get(), list.ownTableColors);
    // The reduction changes the entry itself, so later comparisons see the colours that are really
    // written, and indexing is then tried once more.
    if (!whole && reduce && reduce(e))
        whole = IndexExactly(e.image.get(), e.mask.get(), list.ownTableColors);
    if (!whole) overflowed = true;
    return whole;
}

// The first frame has nothing under it, so its piece is the whole picture. With base empty, the
// first pair cannot choose restore to previous.
void CFrameDiffOptimizer::Start(COptimizedFrameList& list, COptimizedFrame& first) {
    base.Free();
    candidate.Free();
    ImagePtr whole = WrittenWhole(list, first);
    current.Assign(std::move(whole), first.mask ? DibCopy(first.mask.get()) : nullptr, first.left,
                   first.top);
}

bool CFrameDiffOptimizer::Offer(COptimizedFrameList& list, const COptimizedFrame& n, ImagePtr img,
                                ImagePtr mask, Point pos, bool strict) {
    // A piece whose colours do not fit its own table is no candidate.
    img = Written(list, std::move(img), mask.get());
    if (!img) return false;
    // The count can stop as soon as it passes what would still be taken.
    const uint64_t limit = bestSize == UINT64_MAX ? UINT64_MAX : (strict ? bestSize - 1 : bestSize);
    // With a best size of 100, a strict offer counts up to 99 and a tie loses; otherwise it counts
    // up to 100 and a tie wins. UINT64_MAX stands for no candidate yet, so the first piece is
    // taken at whatever size.
    const uint64_t size = list.PieceSize(img.get(), mask.get(), n.Interlaced(), limit);
    if (bestSize != UINT64_MAX && (strict ? size >= bestSize : size > bestSize)) return false;
    candidate.Assign(std::move(img), std::move(mask), pos.x, pos.y);
    bestSize = size;
    return true;
}

bool CFrameDiffOptimizer::OfferSplit(COptimizedFrameList& list, const CSpiltEmbededDIB& split,
                                     const COptimizedFrame& n, bool strict) {
    ImagePtr img, mask;
    Point pos;
    bool flag = false;
    if (split.IsEqual()) {
        // The screen already shows the next frame: one transparent pixel carries its delay.
        MakeEmptyPiece(n.image.get(), img, mask);
        return Offer(list, n, std::move(img), std::move(mask), PosOf(n), strict);
    }
    if (!split.SplitOpacity(img, mask, pos, flag)) return false;
    bool taken = Offer(list, n, std::move(img), std::move(mask), pos, strict);
    // The first offer moved img and mask away, and this split fills them anew. The results are
    // joined with |= so that a refused second form does not hide that the first was taken.
    if (flag && split.SplitTransparency(img, mask, pos))
        taken |= Offer(list, n, std::move(img), std::move(mask), pos, strict);
    return taken;
}

// Measures the next frame against the full picture of c, which is what stays on screen when c is
// not disposed of.
bool CFrameDiffOptimizer::TryLeaveInPlace(COptimizedFrameList& list, COptimizedFrame& c,
                                          COptimizedFrame& n) {
    CSpiltEmbededDIB split;
    split.Reset(c.image.get(), c.mask.get(), PosOf(c), n.image.get(), n.mask.get(), PosOf(n));
    if (!split.IsCanSpilt()) return false;
    ImagePtr img, mask;
    Point pos;
    bool flag = false;
    if (!split.SplitOpacity(img, mask, pos, flag)) return false;
    // This piece is taken whatever its size: it is the first candidate of the pair (unless
    // its colours do not fit its own table).
    bestSize = UINT64_MAX;
    bool taken = Offer(list, n, std::move(img), std::move(mask), pos, false);
    if (flag && split.SplitTransparency(img, mask, pos))
        taken |= Offer(list, n, std::move(img), std::move(mask), pos, true);
    return taken;
}

bool CFrameDiffOptimizer::TryRestoreToPrevious(COptimizedFrameList& list, COptimizedFrame&,
                                               COptimizedFrame& n) {
    // There is nothing to go back to in the first pair, nor right after a pair that cleared to
    // background or was written whole.
    if (base.Empty()) return false;
    CSpiltEmbededDIB split;
    split.Reset(base.image.get(), base.mask.get(), {base.left, base.top}, n.image.get(),
                n.mask.get(), PosOf(n));
    if (!split.IsCanSpilt()) return false;
    return OfferSplit(list, split, n, false);
}

bool CFrameDiffOptimizer::TryRestoreToBackground(COptimizedFrameList& list, COptimizedFrame& c,
                                                 COptimizedFrame& n) {
    if (current.Empty()) return false;
    const int cw = DibWidth(c.image.get()), ch = DibHeight(c.image.get());
    const int pw = DibWidth(current.image.get()), ph = DibHeight(current.image.get());
    if (pw >= cw && ph >= ch) return false;  // the piece covers the frame whole
    // Models the screen after the clear: c's full picture with the rectangle of its written piece
    // made transparent. Only what earlier entries drew outside that rectangle is left to build on.
    ImagePtr cleared = c.mask ? DibCopy(c.mask.get()) : CreateFrameMask(cw, ch);
    if (!cleared) return false;
    // The rectangle is relative to c: with c at 10 and a piece 20 wide at 30, columns 20 to 39 are
    // cleared, then clipped to c's size.
    const int x0 = std::max(0, current.left - c.left), y0 = std::max(0, current.top - c.top);
    const int x1 = std::min(x0 + pw, cw), y1 = std::min(y0 + ph, ch);
    if (x1 > x0 && y1 > y0) DibMaskSetRect(cleared.get(), Rect{x0, y0, x1, y1});
    CSpiltEmbededDIB split;
    split.Reset(c.image.get(), cleared.get(), PosOf(c), n.image.get(), n.mask.get(), PosOf(n));
    if (!split.IsCanSpilt()) return false;
    return OfferSplit(list, split, n, true);
}

void CFrameDiffOptimizer::ApplyLeaveInPlace(COptimizedFrame& c, COptimizedFrame& n) {
    // C's full picture stays on screen under the next frame: restoring to previous brings it back.
    base.Assign(std::move(c.image), std::move(c.mask), c.left, c.top);
    ApplyRestoreToPrevious(c, n);
}

// Settles c with the waiting piece and promotes the candidate to be the next one. It leaves base
// alone, so if A stays in place and B and C are both restored, each of them gives way to A.
void CFrameDiffOptimizer::ApplyRestoreToPrevious(COptimizedFrame& c, COptimizedFrame&) {
    c.image = std::move(current.image);
    c.mask = std::move(current.mask);
    c.left = current.left;
    c.top = current.top;
    current = std::move(candidate);
    candidate = {};
}

void CFrameDiffOptimizer::ApplyRestoreToBackground(COptimizedFrame& c, COptimizedFrame& n) {
    // After a clear the old base no longer matches the screen, so the next pair must not build on
    // it.
    base.Free();
    ApplyRestoreToPrevious(c, n);
}

void CFrameDiffOptimizer::UseWholeFrame(COptimizedFrameList& list, COptimizedFrame& c,
                                        COptimizedFrame& n) {
    // Written whole: the entry keeps its own full picture.
    if (list.ownTables) c.image = WrittenWhole(list, c);
    base.Free();
    candidate.Free();
    ImagePtr whole = WrittenWhole(list, n);
    current.Assign(std::move(whole), n.mask ? DibCopy(n.mask.get()) : nullptr, n.left, n.top);
}

void CFrameDiffOptimizer::TryAll(COptimizedFrameList& list, COptimizedFrame& c, COptimizedFrame& n,
                                 bool oldBrowser) {
    // Starting from scratch lets this run twice for one pair. If no piece is accepted, the method
    // stays unspecified and the caller writes the frames whole.
    method = kDisposalUnspecified;
    bestSize = UINT64_MAX;
    candidate.Free();
    // The order settles ties. If all three offer 120 bytes, leave in place is taken first, restore
    // to previous replaces it because it wins ties, and restore to background loses because it
    // must be strictly smaller.
    if (TryLeaveInPlace(list, c, n)) method = kDisposalLeaveInPlace;
    if (!oldBrowser && TryRestoreToPrevious(list, c, n)) method = kDisposalRestorePrevious;
    if (TryRestoreToBackground(list, c, n)) method = kDisposalRestoreBackground;
}

int CFrameDiffOptimizer::OptimizePair(COptimizedFrameList& list, COptimizedFrame& c,
                                      COptimizedFrame& n, bool oldBrowser) {
    TryAll(list, c, n, oldBrowser);
    // No piece of the next frame fits its own table, nor would the whole frame: that frame
    // alone is reduced to the one palette, and its pieces are offered again in those colours.
    if (method == kDisposalUnspecified && list.ownTables && reduce &&
        !IndexExactly(n.image.get(), n.mask.get(), list.ownTableColors)) {
        if (!reduce(n)) {
            // Returning here leaves c without its piece, so the walk cannot go on from this pair.
            overflowed = true;
            return 0;
        }
        TryAll(list, c, n, oldBrowser);
    }
    switch (method) {
        case kDisposalLeaveInPlace:
            ApplyLeaveInPlace(c, n);
            break;
        case kDisposalRestorePrevious:
            ApplyRestoreToPrevious(c, n);
            break;
        case kDisposalRestoreBackground:
            ApplyRestoreToBackground(c, n);
            break;
        default:
            UseWholeFrame(list, c, n);
            // The next frame was prepared as a full picture for an empty screen, so c has to be
            // cleared.
            method = kDisposalRestoreBackground;
            break;
    }
    // The choice is kept on the frame, not in the entry, so it changes the animation the entries
    // point to. FillGifExportData later copies that frame's control flags into the pack.
    if (c.frame) c.frame->SetDisposalMethod(method);
    return 1;
}

// The last entry has no following pair to settle it, so its waiting piece is put in place here.
// Its disposal method is left as it was.
void CFrameDiffOptimizer::Finish(COptimizedFrame& last) {
    last.image = std::move(current.image);
    last.mask = std::move(current.mask);
    last.left = current.left;
    last.top = current.top;
    current = {};
    base.Free();
}

}  // namespace animotra
