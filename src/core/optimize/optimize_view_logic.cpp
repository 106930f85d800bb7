/*
 * Stateless helpers that turn a list of written GIF entries into what is visible. Entry indices
 * are what they share: a draw list holds them bottom first, and the hover test reads such a list
 * backwards against the pieces.
 */
#include "optimize/optimize_view_logic.h"

#include <algorithm>

#include "model/anim_frame.h"
#include "optimize/frame_pieces.h"

namespace animotra {

int PaletteSizeFor(int count) {
    // Doubling gives 8 for a count of 5; for counts above 256 the result stays 256.
    int size = 2;
    while (size < count && size < 256) size *= 2;
    return size;
}

int FindEntryForFrame(std::span<const int> entryFrames, int frameIndex) {
    if (entryFrames.empty() || frameIndex < 0) return -1;
    for (size_t i = 0; i < entryFrames.size(); ++i) {
        if (entryFrames[i] == frameIndex) return int(i);
        // With entries for frames 0, 3 and 4, frame 2 stops at the 3 and yields entry 0.
        if (entryFrames[i] > frameIndex) return i == 0 ? 0 : int(i) - 1;
    }
    return int(entryFrames.size()) - 1;
}

std::vector<std::vector<int>> BuildDrawLists(std::span<const uint8_t> graphicControlFlags) {
    std::vector<std::vector<int>> lists;
    std::vector<int> onScreen;
    auto addUnique = [](std::vector<int>& v, int i) {
        if (std::find(v.begin(), v.end(), i) == v.end()) v.push_back(i);
    };
    for (size_t i = 0; i < graphicControlFlags.size(); ++i) {
        // An entry's own disposal acts only after it was shown, so it affects later lists: methods
        // 1, 3, 1 give {0}, {0, 1}, {0, 2}.
        std::vector<int> list = onScreen;
        addUnique(list, int(i));
        lists.push_back(std::move(list));
        int method = (graphicControlFlags[i] >> 2) & 7;
        if (method <= kDisposalLeaveInPlace)
            addUnique(onScreen, int(i));
        else if (method == kDisposalRestoreBackground)
            onScreen.clear();
    }
    return lists;
}

int HoveredPaletteIndex(std::span<const OptimizedPieceView> pieces, std::span<const int> drawList,
                        Point p, Size canvas, int transparentIndex) {
    if (p.x < 0 || p.y < 0 || p.x >= canvas.cx || p.y >= canvas.cy) return -1;
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it) {
        if (*it < 0 || size_t(*it) >= pieces.size()) continue;
        const OptimizedPieceView& piece = pieces[size_t(*it)];
        if (!piece.image) continue;
        const int x = p.x - piece.pos.x, y = p.y - piece.pos.y;
        if (x < 0 || y < 0 || x >= DibWidth(piece.image) || y >= DibHeight(piece.image)) continue;
        if (MaskIsTransparent(piece.mask, x, y)) continue;
        return int(FramePixelValue(piece.image, x, y));
    }
    return transparentIndex;
}

}  // namespace animotra
