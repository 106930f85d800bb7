#include <algorithm>
#include <cstring>

#include "base/message_text.h"
#include "base/progress.h"
#include "optimize/frame_pieces.h"
#include "optimize/optimize_messages.h"
#include "optimize/optimize_view_logic.h"
#include "optimize/optimized_frame_list.h"
#include "raster/quantizer.h"

namespace animotra {

void COptimizedFrame::PickColors(COrvQColorQuantizer& quantizer, CProgressCallback* progress) {
    quantizer.PickColorBitmap(image.get(), mask.get(), progress);
}

int COptimizedFrame::Dither(COrvQColorQuantizer& quantizer, int method, int amount,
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
        for (int x = both.left; x < both.right; ++x) {
            const int cx = x - cur.left, px = x - prev.left;
            if (MaskIsTransparent(cur.mask.get(), cx, cy) ||
                MaskIsTransparent(prev.mask.get(), px, py))
                continue;
            if (std::memcmp(cs + size_t(cx) * 3, ps + size_t(px) * 3, 3) == 0) ci[cx] = pi[px];
        }
    }
}

}  // namespace

int COptimizedFrameList::Quantize(int colorCount, int ditherMethod, int ditherAmount,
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
    if (quantizer.AllColorsFit()) ditherMethod = DITHER_NONE;
    const bool diffusing = ditherMethod >= 0 && ditherMethod <= 4 && ditherAmount > 0 && n > 1;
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

}  // namespace animotra
