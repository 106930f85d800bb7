// Banner frames added to the document after the current frame, as one undoable edit.
#pragma once

#include "document/animotra_doc.h"
#include "effects/banner.h"

namespace animotra {

// The frame a banner starts from: the last frame of the frames list's selection, or the
// current frame when nothing is selected there; null without frames.
CAnimFrame* BannerBaseFrame(const CAnimotraDoc& doc);

// Every layer object not yet in the animation becomes a new selected object, placed hidden in
// every frame; then each banner frame becomes a new frame after the base frame: a copy of its
// background's placements with its own layers shown. The enter run's last frame (the first
// frame when enter is off) takes the key frame delay, the others the frame delay; the new
// frames become the frames list's selection. The banner frames are emptied. False, with
// nothing changed, without banner frames or a base frame.
bool InsertBannerFrames(CAnimotraDoc& doc, CBannerFrameArray& frames,
                        const CBannerSettings& settings);

}  // namespace animotra
