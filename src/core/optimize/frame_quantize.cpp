#include <algorithm>
#include <cstring>

#include "base/message_text.h"
#include "base/parallel.h"
#include "base/progress.h"
#include "model/animation.h"
#include "optimize/frame_pieces.h"
#include "optimize/optimize_messages.h"
#include "optimize/optimize_view_logic.h"
#include "optimize/optimized_frame_list.h"
#include "raster/dib_convert.h"
#include "raster/quantizer.h"

namespace animotra {

void COptimizedFrame::PickColors(COrvQColorQuantizer& quantizer, CProgressCallback* progress) {
    quantizer.PickColorBitmap(image.get(), mask.get(), progress);
}

int COptimizedFrame::Dither(COrvQColorQuantizer& quantizer, DitherMethod method, int amount,
                            CProgressCallback* progress) {
    ImagePtr out;
    if (!quantizer.DitherBitmap(image.get(), mask.get(), out, method, amount, progress) || !out)
        return 0;
    image = std::move(out);
    return 1;
}

namespace {

// Where a frame shows the same colour as the frame before it at the same place, it takes that
// frame's palette index too. Error diffusion otherwise lays a slightly different pattern over
// every frame, so areas that did not change would differ after dithering and the disposal
// choice would have to write them again.
void KeepUnchangedIndices(COptimizedFrame& cur, const Image* curSource, const COptimizedFrame& prev,
                          const Image* prevSource) {
    const Rect cr{cur.left, cur.top, cur.left + DibWidth(curSource),
                  cur.top + DibHeight(curSource)};
    const Rect pr{prev.left, prev.top, prev.left + DibWidth(prevSource),
                  prev.top + DibHeight(prevSource)};
    const Rect both = IntersectRects(cr, pr);
    if (both.IsEmpty() || cur.image->biBitCount != 8 || prev.image->biBitCount != 8) return;
    for (int y = both.top; y < both.bottom; ++y) {
        const int cy = y - cur.top, py = y - prev.top;
        const uint8_t* cs = DibRow(curSource, cy);
        const uint8_t* ps = DibRow(prevSource, py);
        uint8_t* ci = DibRow(cur.image.get(), cy);
        const uint8_t* pi = DibRow(prev.image.get(), py);
        const uint8_t* cm = cur.mask ? DibRow(cur.mask.get(), cy) : nullptr;
        const uint8_t* pm = prev.mask ? DibRow(prev.mask.get(), py) : nullptr;
        for (int x = both.left; x < both.right; ++x) {
            const int cx = x - cur.left, px = x - prev.left;
            if ((cm && GetPixel1Bit(cm, cx)) || (pm && GetPixel1Bit(pm, px))) continue;
            const uint8_t* c = cs + size_t(cx) * 3;
            const uint8_t* p = ps + size_t(px) * 3;
            if (c[0] == p[0] && c[1] == p[1] && c[2] == p[2]) ci[cx] = pi[px];
        }
    }
}

}  // namespace

int COptimizedFrameList::Quantize(int colorCount, DitherMethod ditherMethod, int ditherAmount,
                                  CProgressCallback* progress) {
    if (entries.empty()) return 0;
    colorCount = std::clamp(colorCount, 2, 256);
    // One index stays free for transparency, unless a single frame has nothing transparent.
    const bool useTransparent = !(entries.size() == 1 && !entries.front().mask);
    COrvQColorQuantizer quantizer(useTransparent ? colorCount - 1 : colorCount);
    quantizer.m_nLeafs = 0;
    CProgressCallback* inner = entries.size() == 1 ? progress : nullptr;
    const int n = int(entries.size());

    if (progress) progress->Begin(kCollectingPaletteText, 100, 0);
    for (int i = 0; i < n; ++i) {
        entries[size_t(i)].PickColors(quantizer, inner);
        if (progress) progress->SetPos((i + 1) * 100 / n);
    }
    if (progress) progress->End();
    quantizer.FillPalette();

    if (progress) progress->Begin(MessageText(IDS_CONVERTING_TO_GIF), 100, 0);
    int result = 1;
    // When every colour is in the palette, each maps to its own entry and nothing is diffused:
    // no dither pass, and no frame can differ from the one before where its colours did not.
    if (quantizer.AllColorsFit()) ditherMethod = DitherMethod::None;
    const bool diffusing = IsErrorDiffusion(ditherMethod) && ditherAmount > 0 && n > 1;
    ImagePtr prevSource;
    for (int i = 0; i < n && result; ++i) {
        COptimizedFrame& entry = entries[size_t(i)];
        ImagePtr source = diffusing ? DibCopy(entry.image.get()) : nullptr;
        result = entry.Dither(quantizer, ditherMethod, ditherAmount, inner);
        if (result && source && prevSource && source->biBitCount == 24 &&
            prevSource->biBitCount == 24)
            KeepUnchangedIndices(entry, source.get(), entries[size_t(i - 1)], prevSource.get());
        prevSource = std::move(source);
        if (progress) progress->SetPos((i + 1) * 100 / n);
    }
    if (progress) progress->End();
    if (!result) return 0;

    const int leafs = quantizer.m_nLeafs;
    paletteSize = PaletteSizeFor(leafs);
    transparentIndex = leafs;
    if (!useTransparent)
        transparentIndex = -1;
    else if (leafs == paletteSize)
        paletteSize *= 2;
    return 1;
}

namespace {

// Memory for frames being composed at the same time on several threads.
constexpr uint64_t kConcurrentFrameBytes = uint64_t(32) << 20;

uint64_t PictureBytes(const COptimizedFrame& e) {
    return (e.image ? DibBlockSize(e.image.get()) : 0) + (e.mask ? DibBlockSize(e.mask.get()) : 0);
}

}  // namespace

bool COptimizedFrameList::BuildGif(const CAnimation& animation, CProgressCallback* progress,
                                   const CGifBuildOptions& options) {
    RemoveAll();
    const int n = animation.GetFrameCount();
    const auto stop = [&] { return options.cancelled && options.cancelled(); };
    const auto framesDone = [&](int done) {
        if (options.framesDone) options.framesDone(done, 2 * n);
    };
    auto fail = [&] {
        if (progress) progress->End();
        RemoveAll();
        return false;
    };
    if (n < 2) {
        if (!Build(animation, progress) || stop()) return fail();
        framesDone(n);
        if (!Quantize(animation.m_nColorCount, animation.m_nDitherMethod, animation.m_nDitherAmount,
                      progress) ||
            stop())
            return fail();
        framesDone(2 * n);
        return true;
    }
    const int matte = IsNoColor(animation.m_clrMatte) ? -1 : int(animation.m_clrMatte);
    auto compose = [&](int i, COptimizedFrame& e) {
        return e.Render(animation.GetFrame(i), animation.m_nWidth, animation.m_nHeight, matte,
                        animation.m_clrBackground, nullptr);
    };

    // Frames are composed, and reduced, a batch at a time on several threads; counting,
    // merging and the disposal choice take them in order on this one.
    // Small animations are done before threads would pay for their start; large frames take
    // fewer threads, each holding about 7 bytes a pixel while it composes (the 32-bit
    // composition and its 24-bit form), so that the peak stays near the document's own size.
    const uint64_t framePixels =
        uint64_t(std::max(0, animation.m_nWidth)) * uint64_t(std::max(0, animation.m_nHeight));
    int threads = options.threads;
    if (threads <= 0) {
        threads = uint64_t(n) * framePixels < (uint64_t(1) << 20) ? 1 : WorkerThreads();
        const uint64_t byMemory = kConcurrentFrameBytes / std::max<uint64_t>(1, framePixels * 7);
        threads = int(std::clamp<uint64_t>(byMemory, 1, uint64_t(threads)));
    }
    // Small frames go in larger batches, as many as the same memory holds (up to 64): each
    // batch starts its threads anew, which costs as much for a small frame as for a large one.
    const uint64_t framesInMemory = kConcurrentFrameBytes / std::max<uint64_t>(1, framePixels * 7);
    const int batch = std::max({2, threads, int(std::min<uint64_t>(64, framesInMemory))});
    // False when a frame could not be composed or the build was cancelled meanwhile.
    auto composeBatch = [&](int start, std::vector<COptimizedFrame>& out) {
        std::vector<char> composed(out.size(), 0);
        ParallelFor(int(out.size()), threads, [&](int k) {
            composed[size_t(k)] =
                !stop() && (out[size_t(k)].image || compose(start + k, out[size_t(k)]));
        });
        return std::find(composed.begin(), composed.end(), 0) == composed.end();
    };

    // Colours: every frame composed and counted. With two frames or more an index always stays
    // free for transparency.
    COrvQColorQuantizer quantizer(std::clamp(animation.m_nColorCount, 2, 256) - 1);
    quantizer.m_nLeafs = 0;
    std::vector<COptimizedFrame> kept(static_cast<size_t>(n));
    uint64_t keepBytes = options.keepBytes;
    uint64_t keptBytes = 0;
    if (progress) progress->Begin(kCollectingPaletteText, 100, 0);
    for (int start = 0; start < n; start += batch) {
        std::vector<COptimizedFrame> frames(size_t(std::min(batch, n - start)));
        if (!composeBatch(start, frames)) return fail();
        for (size_t k = 0; k < frames.size(); ++k) {
            if (stop()) return fail();
            COptimizedFrame& e = frames[k];
            e.PickColors(quantizer, nullptr);
            // Frames are kept while they fit; once one does not, none are, since the ones
            // kept would only raise the peak that composing again avoids.
            if (keptBytes + PictureBytes(e) <= keepBytes) {
                keptBytes += PictureBytes(e);
                kept[size_t(start) + k] = std::move(e);
            } else if (keepBytes) {
                keepBytes = 0;
                for (COptimizedFrame& earlier : kept) earlier.FreeBitmaps();
            }
            framesDone(start + int(k) + 1);
        }
        if (progress) progress->SetPos(std::min(n, start + batch) * 100 / n);
    }
    if (progress) progress->End();
    if (stop()) return fail();
    quantizer.FillPalette();
    const int leafs = quantizer.m_nLeafs;
    paletteSize = PaletteSizeFor(leafs);
    transparentIndex = leafs;
    if (leafs == paletteSize) paletteSize *= 2;

    // Each frame reduced, then merged into the one before when it shows the same, or else
    // given its disposal against it: the pictures of frames already passed are the pieces to
    // be written, and only the last frame's full picture is held besides.
    // When the frames hold more colours than one table and each frame may carry its own,
    // they are first compared in true colour, every piece written exactly in a table of its
    // own colours: a GIF opened and saved again keeps its pixels. A frame whose piece would
    // hold more colours than a table is reduced to the one palette by itself, and the frames
    // after it are compared with what it shows; the others stay exact.
    DitherMethod method = animation.m_nDitherMethod;
    if (quantizer.AllColorsFit()) method = DitherMethod::None;
    const bool diffusing = IsErrorDiffusion(method) && animation.m_nDitherAmount > 0;
    if (progress) progress->Begin(MessageText(IDS_CONVERTING_TO_GIF), 100, 0);
    if (threads > 1 && !quantizer.PrepareConcurrentDither(threads)) return fail();
    enum class Placed { kDone, kFailed, kOverflowed };
    auto place = [&](bool exact) {
        entries.clear();
        ownTables = exact;
        ownTableColors = std::clamp(animation.m_nColorCount, 2, 256) - 1;
        CFrameDiffOptimizer opt;
        if (exact) {
            opt.reduce = [&](COptimizedFrame& e) {
                ImagePtr reduced;
                if (!quantizer.DitherBitmap(e.image.get(), e.mask.get(), reduced, method,
                                            animation.m_nDitherAmount, nullptr) ||
                    !reduced)
                    return false;
                ImagePtr shown = DibTo24Bit(reduced.get());
                if (!shown) return false;
                e.image = std::move(shown);
                return true;
            };
        }
        ImagePtr prevSource;
        for (int start = 0; start < n; start += batch) {
            std::vector<COptimizedFrame> frames(size_t(std::min(batch, n - start)));
            for (size_t k = 0; k < frames.size(); ++k)
                frames[k] = std::move(kept[size_t(start) + k]);
            if (!composeBatch(start, frames)) return Placed::kFailed;
            std::vector<ImagePtr> reduced(frames.size());
            if (!exact) {
                ParallelFor(int(frames.size()), threads, [&](int k) {
                    const COptimizedFrame& e = frames[size_t(k)];
                    if (stop()) return;
                    quantizer.DitherBitmap(e.image.get(), e.mask.get(), reduced[size_t(k)], method,
                                           animation.m_nDitherAmount, nullptr);
                });
            }
            for (size_t k = 0; k < frames.size(); ++k) {
                if (stop()) return Placed::kFailed;
                COptimizedFrame& e = frames[k];
                if (!exact) {
                    if (!reduced[k]) return Placed::kFailed;
                    ImagePtr source = std::move(e.image);
                    e.image = std::move(reduced[k]);
                    if (diffusing && prevSource && !entries.empty())
                        KeepUnchangedIndices(e, source.get(), entries.back(), prevSource.get());
                    prevSource = diffusing ? std::move(source) : nullptr;
                }
                const int done = n + start + int(k) + 1;
                if (!entries.empty()) {
                    COptimizedFrame& last = entries.back();
                    if (uint32_t(last.delay) + e.delay <= 0xFFFF && last.left == e.left &&
                        last.top == e.top &&
                        CompareFrame(last.image.get(), last.mask.get(), e.image.get(),
                                     e.mask.get())) {
                        last.delay = uint16_t(last.delay + e.delay);
                        framesDone(done);
                        continue;
                    }
                }
                entries.push_back(std::move(e));
                const size_t count = entries.size();
                if (count == 1)
                    opt.Start(*this, entries.front());
                else
                    opt.OptimizePair(*this, entries[count - 2], entries[count - 1],
                                     animation.m_bOldBrowser);
                if (opt.overflowed) return Placed::kOverflowed;
                framesDone(done);
            }
            if (progress) progress->SetPos(std::min(n, start + batch) * 100 / n);
        }
        // The last entry (or the only one) takes the piece written for it.
        if (!entries.empty()) opt.Finish(entries.back());
        return Placed::kDone;
    };
    Placed placed = Placed::kOverflowed;
    if (!options.globalPalette && !quantizer.AllColorsFit()) placed = place(true);
    if (placed == Placed::kOverflowed) placed = place(false);
    if (placed != Placed::kDone) return fail();
    if (ownTables && !entries.empty()) {
        const COptimizedFrame& first = entries.front();
        transparentIndex = TransparentIndexOf(first.image.get(), first.mask.get());
        paletteSize = PaletteSizeFor(int(DibPaletteEntries(first.image.get())) +
                                     (transparentIndex >= 0 ? 1 : 0));
    }
    if (progress) progress->End();
    return true;
}

}  // namespace animotra
