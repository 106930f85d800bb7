#include <algorithm>

#include "model/message_text.h"
#include "model/progress.h"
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
    for (int i = 0; i < n && result; ++i) {
        result = entries[size_t(i)].Dither(quantizer, ditherMethod, ditherAmount, inner);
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
