/*
 * Fills an image library GIF pack from a whole animation or from a single frame. For an animation,
 * COptimizedFrameList does the work and then hands its bitmaps to the pack. For a still, the steps
 * run as render, quantise, fill, each reading what the one before left in the builder. Either way
 * the pack keeps a pointer to the caller's gifData, so that structure must outlive the use of the
 * pack.
 */
#include "optimize/gif_export.h"

#include "base/message_text.h"
#include "base/progress.h"
#include "imageio/image_io.h"
#include "model/anim_frame.h"
#include "model/animation.h"
#include "optimize/optimize_messages.h"
#include "optimize/optimize_view_logic.h"
#include "optimize/optimized_frame_list.h"
#include "raster/quantizer.h"

namespace animotra {

bool BuildGifExportData(const CAnimation& animation, COrvImageInfoPack& pack,
                        COrvGifExportData& gifData, CProgressCallback* progress,
                        const CGifBuildOptions& options) {
    COptimizedFrameList list;
    if (progress) {
        progress->End();
        progress->Begin(MessageText(IDS_INITIALISING), 100, 0);
        progress->End();
    }
    // A frame that cannot be composed, or a palette that cannot be made, must not end in a file
    // reported as written.
    if (!list.BuildGif(animation, progress, options)) {
        list.RemoveAll();
        return false;
    }
    // The bitmaps are moved rather than borrowed, because the list is local and borrowed pointers
    // would dangle after the return.
    list.FillGifExportData(animation, pack, gifData, true);
    gifData.globalPalette = options.globalPalette ? 1 : 0;
    list.RemoveAll();
    return true;
}

bool CGifFrameBuilder::RenderFrame(CAnimFrame* frame, int matte, COLORREF background, int width,
                                   int height) {
    return entry.Render(frame, width, height, matte, background, nullptr);
}

bool CGifFrameBuilder::Quantize() {
    const bool masked = entry.mask != nullptr;
    COrvQColorQuantizer quantizer(masked ? 255 : 256);
    quantizer.m_nLeafs = 0;
    entry.PickColors(quantizer, nullptr);
    quantizer.FillPalette();
    if (!entry.Dither(quantizer, DitherMethod::FloydSteinberg, 100, nullptr)) return false;
    const int leafs = quantizer.m_nLeafs;
    // A picture without transparent pixels writes no transparent index.
    transparentIndex = masked ? leafs : -1;
    paletteSize = PaletteSizeFor(leafs);
    // The transparent index follows the last colour, so it can fall just outside the table: 16
    // colours give size 16 and index 16, and the table doubles to 32. With 15 colours index 15
    // already fits.
    if (paletteSize == transparentIndex) paletteSize *= 2;
    return true;
}

void CGifFrameBuilder::FillSubImageBlock(COrvImageInfoPack& pack, COrvGifExportData& gifData) {
    // Moving leaves the builder without pictures, so one render can fill only one pack.
    pack.image = std::move(entry.image);
    pack.mask = std::move(entry.mask);
    pack.left = entry.left;
    pack.top = entry.top;
    pack.delay = entry.delay;
    pack.transparentIndex = transparentIndex;
    pack.packTransparentIndex = transparentIndex;
    pack.imageDescFlags = entry.frame->m_nIDFlags;
    pack.graphicCtrlFlags = entry.frame->m_nGCFlags;
    pack.frameCount = 1;
    gifData.isAnimation = 0;
    gifData.loopCount = 0;
    gifData.paletteSize = paletteSize;
    pack.gifExportData = &gifData;
}

bool MakeGifFrameData(CAnimFrame& frame, COrvImageInfoPack& pack, COrvGifExportData& gifData,
                      int matte, COLORREF background, int width, int height) {
    CGifFrameBuilder builder;
    if (!builder.RenderFrame(&frame, matte, background, width, height)) return false;
    if (!builder.Quantize()) return false;
    builder.FillSubImageBlock(pack, gifData);
    pack.width = width;
    pack.height = height;
    return true;
}

}  // namespace animotra
