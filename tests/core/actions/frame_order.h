// The frame order of an animation told as indices into the frames it had at the start (-1 for
// a frame that was not there), so a table can say where every frame went.
#pragma once

#include <algorithm>
#include <vector>

#include "model/animation.h"

namespace animotra::test {

inline std::vector<int> FrameOrder(const CAnimation& animation,
                                   const std::vector<CAnimFrame*>& start) {
    std::vector<int> out;
    for (CAnimFrame* f : animation.Frames()) {
        auto it = std::find(start.begin(), start.end(), f);
        out.push_back(it == start.end() ? -1 : int(it - start.begin()));
    }
    return out;
}

}  // namespace animotra::test
