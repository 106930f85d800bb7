// One whole run of the optimiser for the Optimize page, on a copy of the animation that no
// window touches, so the run can go on another thread while the document is edited.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/animation.h"
#include "optimize/optimized_frame_list.h"

namespace animotra {

// A self-contained copy of the animation: canvas, output options, and every frame with its
// visible placements, each showing its object's picture and shadow as they stand. The pictures
// are the original's own, shared and never written (an edit of the original replaces them), so
// the copy costs no pixels; nothing else is shared. Null when a picture went missing.
std::unique_ptr<CAnimation> SnapshotAnimation(const CAnimation& animation);

struct COptimizeRunResult {
    std::unique_ptr<CAnimation> snapshot;  // the entries' frames are its frames
    COptimizedFrameList list;
    std::vector<int> entryFrames;             // the snapshot's index of each entry's frame
    std::vector<std::vector<int>> drawLists;  // what a decoder shows after each entry
    std::vector<int> disposals;               // the disposal method of every frame afterwards
    uint64_t size = 0;                        // bytes of the GIF the save writes
    std::shared_ptr<const std::vector<uint8_t>> gif;  // that file's bytes
    bool ok = false;
};

// Builds the GIF as the save does (the same builder, with the snapshot's own output options and
// the options' global-palette choice), then writes into memory the bytes the save would write;
// their length is the size. The options' progress and cancel questions are passed on; a
// cancelled run ends with ok false.
std::unique_ptr<COptimizeRunResult> RunOptimizer(std::unique_ptr<CAnimation> snapshot,
                                                 const CGifBuildOptions& options = {});

}  // namespace animotra
