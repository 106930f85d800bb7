// The pieces the Effects page previews and adds to the animation. The preview and the
// generator both ask GetPiece, so what plays is what gets inserted.
#pragma once

#include <vector>

#include "effects/transition_effect.h"
#include "model/anim_frame.h"
#include "model/frame_object.h"

namespace animotra {

class CProgressCallback;

class CEffectPieceSource {
public:
    // The frame composed at the canvas size as one placement at 0, 0, opaque; false (the old
    // composite kept) when it cannot be rendered.
    bool BuildFrameComposite(const CAnimFrame& frame, int width, int height);
    void ReleaseComposite() { m_composite.reset(); }
    CObjectInstance* Composite() const { return m_composite.get(); }

    // The placement an effect starts from: with TF_APPLY_TO_OBJECT the visible placement of the
    // selected object in the frame, else the whole-frame composite.
    CObjectInstance* BaseInstance(const CAnimFrame* frame, const CFrameObject* selected) const;

    // Step 0..n of the preview loop. Entry: steps 0..n-1 are pieces, step n the base itself.
    // Exit: step 0 is the base itself, steps 1..n pieces 0..n-1. Null without an effect or base.
    RefPtr<CObjectInstance> GetPiece(const CAnimFrame* frame, const CFrameObject* selected,
                                     int step, int n) const;

    CTransitionEffect* m_pEffect = nullptr;

private:
    RefPtr<CObjectInstance> m_composite;
};

// Cuts the fully transparent margins off a piece's image, moving the placement so the picture
// stays where it was and rebuilding the object's shadow; a piece with nothing left is dropped.
void TrimPiece(RefPtr<CObjectInstance>& piece);

// The n pieces a generation inserts, trimmed, in order; an empty piece stays as null so its frame
// is still made. For an exit the last piece is always empty. The progress goes 0..100.
std::vector<RefPtr<CObjectInstance>> BuildEffectPieces(const CEffectPieceSource& source,
                                                       const CAnimFrame* frame,
                                                       const CFrameObject* selected, int n,
                                                       CProgressCallback* progress);

}  // namespace animotra
