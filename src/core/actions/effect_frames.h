// Frames made by a transition effect, inserted into the document as one undoable edit.
#pragma once

#include <vector>

#include "document/animotra_doc.h"

namespace animotra {

class CEffectPieceSource;

using EffectPieces = std::vector<RefPtr<CObjectInstance>>;

// n = pieces.size() clones of the key frame with the object hidden, before the key frame for an
// entry and after it for an exit; each non-empty piece becomes a new selected object shown in
// its own new frame only. The key frame takes the GeneratedKeyFrameDelay setting, the new
// frames GeneratedFramesDelay. False, with nothing changed, for a key index outside the frames
// or no pieces.
bool InsertObjectEffectFrames(CAnimotraDoc& doc, const EffectPieces& pieces, CFrameObject* object,
                              int keyIndex, int effectId, bool entry);
// As above with new frames that show nothing but their piece (every other object is placed in
// them hidden).
bool InsertFrameEffectFrames(CAnimotraDoc& doc, const EffectPieces& pieces, int keyIndex,
                             int effectId, bool entry);

// The Effects page's Add to Animation: the GeneratedFramesCount pieces of the source's effect
// from the current frame, with status-bar progress, inserted at the current frame, then the
// views told and the Edit page shown. False when there is no effect or current frame.
bool AddEffectToAnimation(CAnimotraDoc& doc, const CEffectPieceSource& source);

}  // namespace animotra
