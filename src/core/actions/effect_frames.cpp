/*
 * Turns the pieces built from a transition effect into new frames and new objects of the
 * animation, as one undo step. AddEffectToAnimation builds the pieces from the current frame and
 * hands them to the object or the frame variant, depending on the effect's flags. Both variants
 * record the old state first, then insert the frames, and only then place the pieces, because
 * placement walks the frames of the document and finds a piece's own frame by index. The undo
 * action is pushed last, once the document is complete.
 */
#include "actions/effect_frames.h"

#include <functional>
#include <memory>

#include "actions/frame_actions.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "effects/effect_pieces.h"
#include "model/name_counters.h"

namespace animotra {
namespace {

// The new frames at the key frame: what is common to both kinds of insertion. Returns the action
// with the state before the change, or null when the insertion is refused.
std::unique_ptr<CInsertEffectFramesAction> BeginInsertion(CAnimotraDoc& doc,
                                                          const EffectPieces& pieces, int keyIndex,
                                                          int effectId) {
    // Refused before anything is touched, so the callers can return false with the document
    // unchanged.
    if (pieces.empty() || keyIndex < 0 || keyIndex >= doc.GetFrameCount()) return nullptr;
    auto action = std::make_unique<CInsertEffectFramesAction>(doc, effectId);
    // Has to come before any change to frames, objects or selections: the action can only give
    // back what it copied here.
    action->RecordState();
    CAnimFrame* key = doc.GetFrame(keyIndex);
    // Stores the old delay, which the next line overwrites; undo swaps the two.
    action->SetBaseFrame(key, key->m_nDelay);
    key->m_nDelay = uint16_t(doc.Settings().GeneratedKeyFrameDelay);
    return action;
}

// Inserts the new frames and selects them in the frames list; returns the index of the frame
// that shows piece 0.
int InsertNewFrames(CAnimotraDoc& doc, int keyIndex, bool entry, int n,
                    const std::function<CAnimFrame*()>& make) {
    doc.m_session.selectedFrames.ReleaseAll();
    // An entry inserts at the same index each time, so each new frame pushes the earlier ones and
    // the key frame down. With keyIndex 2 and n 3 the new frames end at 2, 3, 4 and the key frame
    // at 5. An exit moves on instead: the new frames are 3, 4, 5 and the key frame stays at 2.
    int at = entry ? keyIndex : keyIndex + 1;
    for (int k = 0; k < n; ++k) {
        RefPtr<CAnimFrame> frame(make());
        // Overwrites whatever delay make gave the frame, including one cloned from the key frame.
        frame->m_nDelay = uint16_t(doc.Settings().GeneratedFramesDelay);
        doc.InsertFrame(at, frame.get());
        doc.m_session.selectedFrames.AddTail(frame.get());
        if (!entry) ++at;
    }
    return entry ? keyIndex : keyIndex + 1;
}

// Places a piece in every frame: itself, visible, in its own frame, hidden copies elsewhere.
// after is the object whose placement the piece's goes above (null: the top of the stack).
void PlacePiece(CAnimotraDoc& doc, CObjectInstance* piece, int ownFrame,
                const CFrameObject* after) {
    // Set before the loop, since the piece itself goes into its own frame unchanged; the copies
    // are hidden one by one.
    piece->m_bVisible = true;
    for (int j = 0; j < doc.GetFrameCount(); ++j) {
        CAnimFrame* frame = doc.GetFrame(j);
        RefPtr<CObjectInstance> inst(piece);
        if (j != ownFrame) {
            inst = RefPtr<CObjectInstance>(new CObjectInstance(*piece));
            inst->m_bVisible = false;
        }
        // Looked up anew in each frame, because the same object may sit at a different height
        // there. Found at 2, the piece goes in at 3, directly above; not found, it goes on top.
        const int below = after ? frame->m_instances.FindByObject(after) : -1;
        if (below >= 0)
            frame->m_instances.InsertBefore(below + 1, inst.get());
        else
            frame->m_instances.AddTail(inst.get());
    }
}

// Adds to the selection without clearing it, so callers empty it once before their first piece.
// The name comes from the document's counter.
void AdoptPieceObject(CAnimotraDoc& doc, CFrameObject* object) {
    doc.m_selectedObjects.AddTail(object);
    object->m_strName = doc.Counters().NextObjectName();
}

void FinishInsertion(CAnimotraDoc& doc, std::unique_ptr<CInsertEffectFramesAction> action) {
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
}

}  // namespace

// The pieces form a chain above the object, in the object list and in every frame alike: with the
// object at index 1, three pieces take 2, 3 and 4. Each piece goes above the previous one because
// after moves along with the loop.
bool InsertObjectEffectFrames(CAnimotraDoc& doc, const EffectPieces& pieces, CFrameObject* object,
                              int keyIndex, int effectId, bool entry) {
    if (!object) return false;
    auto action = BeginInsertion(doc, pieces, keyIndex, effectId);
    if (!action) return false;
    // Held by pointer because an entry shifts the key frame's index while the lambda is still
    // cloning it.
    CAnimFrame* key = doc.GetFrame(keyIndex);
    const int n = int(pieces.size());
    const int first = InsertNewFrames(doc, keyIndex, entry, n, [&] {
        CAnimFrame* clone = key->Clone();
        // Null when the key frame does not place the object; the clone then needs no change.
        if (CObjectInstance* inst = clone->m_instances.GetByObject(object))
            inst->m_bVisible = false;
        return clone;
    });
    doc.m_selectedObjects.ReleaseAll();
    const CFrameObject* after = object;
    for (int i = 0; i < n; ++i) {
        CObjectInstance* piece = pieces[size_t(i)].get();
        // An empty piece still keeps its frame, since first + i counts it; that frame just shows
        // no piece. The next piece goes above the last one that was placed.
        if (!piece || !piece->GetObject()) continue;
        CFrameObject* pieceObject = piece->GetObject();
        const int below = after ? doc.m_objects.IndexOf(after) : -1;
        // An object that is not in the list sends its piece to the end.
        doc.m_objects.InsertBefore(below >= 0 ? below + 1 : doc.m_objects.GetCount(), pieceObject);
        AdoptPieceObject(doc, pieceObject);
        PlacePiece(doc, piece, first + i, after);
        after = pieceObject;
    }
    FinishInsertion(doc, std::move(action));
    return true;
}

// Unlike the object variant, pieces go to the top of the list and of each frame's stack, with no
// object to follow.
bool InsertFrameEffectFrames(CAnimotraDoc& doc, const EffectPieces& pieces, int keyIndex,
                             int effectId, bool entry) {
    auto action = BeginInsertion(doc, pieces, keyIndex, effectId);
    if (!action) return false;
    CAnimFrame* key = doc.GetFrame(keyIndex);
    const int n = int(pieces.size());
    // Every frame places every object once; the new frames place the existing ones hidden.
    const int first = InsertNewFrames(doc, keyIndex, entry, n, [&] {
        auto* frame = new CAnimFrame(0);
        for (CObjectInstance* inst : key->m_instances) {
            // A copy, so that hiding it leaves the key frame's own placement as it was.
            RefPtr<CObjectInstance> hidden(new CObjectInstance(*inst));
            hidden->m_bVisible = false;
            frame->m_instances.AddTail(hidden.get());
        }
        return frame;
    });
    doc.m_selectedObjects.ReleaseAll();
    for (int i = 0; i < n; ++i) {
        CObjectInstance* piece = pieces[size_t(i)].get();
        if (!piece || !piece->GetObject()) continue;
        doc.m_objects.AddUnique(piece->GetObject());
        AdoptPieceObject(doc, piece->GetObject());
        PlacePiece(doc, piece, first + i, nullptr);
    }
    FinishInsertion(doc, std::move(action));
    return true;
}

bool AddEffectToAnimation(CAnimotraDoc& doc, const CEffectPieceSource& source) {
    CTransitionEffect* effect = source.m_pEffect;
    CAnimFrame* frame = doc.m_session.currentFrame.get();
    if (!effect || !frame) return false;
    const int keyIndex = doc.GetFrameIndex(frame);
    // The current frame may be set and yet not belong to the document's frames.
    if (keyIndex < 0) return false;
    const bool entry = effect->IsEntry();
    const int n = doc.Settings().GeneratedFramesCount;
    CFrameObject* selected = doc.m_selectedObjects.GetHead();
    // The selected object must stay alive while its pieces are inserted after it.
    RefPtr<CFrameObject> keep(selected);

    CProgressCallback* progress = doc.Windows() ? doc.Windows()->StatusProgress() : nullptr;
    if (progress) progress->Begin(MessageText(IDS_EFFECT_BUILDING_FRAMES), 100, 0);
    EffectPieces pieces = BuildEffectPieces(source, frame, selected, n, progress);
    bool inserted = false;
    if (!pieces.empty()) {
        // With an object effect and nothing selected, the insertion gets a null object and
        // refuses.
        if (effect->Has(TF_APPLY_TO_OBJECT))
            inserted = InsertObjectEffectFrames(doc, pieces, selected, keyIndex,
                                                effect->m_nEffectId, entry);
        else
            inserted = InsertFrameEffectFrames(doc, pieces, keyIndex, effect->m_nEffectId, entry);
    }
    // Reached with or without pieces, so a progress display that was begun is also ended.
    if (progress) progress->End();
    pieces.clear();
    if (!inserted) return false;

    // The frame inserted last: the end of the run for an exit, but its start for an entry, where
    // insertion runs backwards.
    CAnimFrame* show = doc.m_session.selectedFrames.GetTail();
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, show);
    doc.UpdateAllPages(nullptr, HINT_FRAMES_CHANGED, show);
    if (doc.Windows()) doc.Windows()->ActivateEditPage();
    return true;
}

}  // namespace animotra
