// The roads from the model to the image library's GIF pack: the whole animation through the
// optimiser, and one frame as a still picture.
#pragma once

#include "optimize/optimized_frame_list.h"
#include "raster/geometry.h"

namespace animotra {

class CAnimation;
class CAnimFrame;
class CProgressCallback;
class COrvImageInfoPack;
struct COrvGifExportData;

// Composes, reduces, merges and chooses disposal for every frame and fills the pack, which takes
// the bitmaps. False, with nothing in the pack, when a frame cannot be composed or reduced.
// The export data's global-palette choice is the options'.
bool BuildGifExportData(const CAnimation& animation, COrvImageInfoPack& pack,
                        COrvGifExportData& gifData, CProgressCallback* progress,
                        const CGifBuildOptions& options = {});

// One frame as a still GIF: no merging and no disposal choice.
struct CGifFrameBuilder {
    bool RenderFrame(CAnimFrame* frame, int matte, COLORREF background, int width, int height);
    bool Quantize();
    void FillSubImageBlock(COrvImageInfoPack& pack, COrvGifExportData& gifData);

    COptimizedFrame entry;
    int transparentIndex = -1;
    int paletteSize = 0;
};

// matte < 0: none. False when the frame cannot be composed or reduced.
bool MakeGifFrameData(CAnimFrame& frame, COrvImageInfoPack& pack, COrvGifExportData& gifData,
                      int matte, COLORREF background, int width, int height);

}  // namespace animotra
