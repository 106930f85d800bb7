// The pure rules behind the Optimize page: which optimised entry shows a frame, what a GIF
// decoder has on screen after each entry, and which palette cell the mouse is over.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raster/dib.h"

namespace animotra {

// The smallest GIF colour-table size that holds count colours (2 for 0, 1 and 2).
int PaletteSizeFor(int count);

// entryFrames[i] is the animation index of the frame entry i shows, ascending. The entry of
// that frame; else the entry the frame was merged into (the one before the first entry that
// comes later); else the last entry. -1 for an empty list or a frame not in the animation
// (frameIndex < 0).
int FindEntryForFrame(std::span<const int> entryFrames, int frameIndex);

// For each entry, the entries to draw bottom first, replaying the disposal method in bits 2-4 of
// each entry's graphic-control flags: 0 or 1 keeps the entry on screen, 2 clears it, 3 and above
// bring back what was there before.
std::vector<std::vector<int>> BuildDrawLists(std::span<const uint8_t> graphicControlFlags);

struct OptimizedPieceView {
    const Image* image = nullptr;  // 8-bit palette picture (1- and 4-bit are read too)
    const Image* mask = nullptr;   // 1-bit, set = transparent; none = opaque
    Point pos;
};

// The palette index under a canvas point for the current entry's draw list: the topmost piece
// that is opaque there gives its pixel; where no piece covers the point the GIF shows the
// transparent index (-1 when the list has none); outside the canvas -1.
int HoveredPaletteIndex(std::span<const OptimizedPieceView> pieces, std::span<const int> drawList,
                        Point canvasPoint, Size canvas, int transparentIndex);

}  // namespace animotra
