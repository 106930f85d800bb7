// Window-held state that undo actions exchange, kept with the document so actions work without
// windows: the frames list's selection, the canvas's pixel selection and its zoom, the transform
// tracker's placement and the current frame and placement.
#pragma once

#include <memory>

#include "model/anim_frame.h"
#include "model/object_instance.h"
#include "model/ref_list.h"

namespace animotra {

class COrvObjSelection;

struct CEditSession {
    CAnimFrameList selectedFrames;
    std::shared_ptr<COrvObjSelection> pixelSelection;
    int zoom = 1;
    RefPtr<CObjectInstance> trackerTarget;
    RefPtr<CAnimFrame> currentFrame;
    RefPtr<CObjectInstance> currentInstance;

    void Reset() {
        selectedFrames.ReleaseAll();
        pixelSelection.reset();
        trackerTarget.reset();
        currentFrame.reset();
        currentInstance.reset();
    }
};

}  // namespace animotra
