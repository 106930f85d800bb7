// Whole frames made by the ripple and diamond transitions, added after the current frame as one
// undoable edit.
#pragma once

#include <vector>

#include "document/animotra_doc.h"

namespace animotra {

// The picture a run starts from: the frame drawn at actual size over the opaque fill colour, at
// the canvas size; null without memory.
ImagePtr RenderFillImage(const CAnimFrame& frame, int width, int height, COLORREF fill);

// The count pictures of a ripple of the fill picture, with progress 0..100. Empty when one of
// them cannot be made; the progress is ended either way.
std::vector<ImagePtr> MakeRippleFrames(const Image* fill, int count, CProgressCallback* progress);
// The count pictures of the target appearing through diamonds over the source (or the colour):
// picture k (from 1) at 100 k / (count + 1) percent.
std::vector<ImagePtr> MakeDiamondFrames(const Image* target, const Image* source, COLORREF color,
                                        bool useColor, int count, CProgressCallback* progress);

// Each picture becomes a new selected object placed hidden at 0, 0 on top of every frame, and a
// new frame after the current one (the last selected frame) that shows it alone, with the
// DefaultDelay setting. The new frames are then the selected frames. False, with nothing
// changed, without pictures or a current frame.
bool InsertGeneratedFrames(CAnimotraDoc& doc, std::vector<ImagePtr> images, int kind);

}  // namespace animotra
