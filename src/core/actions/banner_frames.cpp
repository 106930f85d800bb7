/*
 * Turns prepared banner frames into document frames placed after a base frame. InsertBannerFrames
 * records the state for undo, registers the new layer objects with hidden placements in the
 * existing frames, then builds and inserts one new frame per banner frame. Both passes create
 * placements through AddPlacement. The action is pushed once the insertions are done, and the
 * views are told last.
 */
#include "actions/banner_frames.h"

#include <algorithm>
#include <memory>

#include "actions/frame_actions.h"
#include "actions/undo_names.h"
#include "model/name_counters.h"

namespace animotra {

CAnimFrame* BannerBaseFrame(const CAnimotraDoc& doc) {
    CAnimFrame* frame = doc.m_session.selectedFrames.GetTail();
    return frame ? frame : doc.m_session.currentFrame.get();
}

namespace {

// A placement of the object on top of the frame's stack.
CObjectInstance* AddPlacement(CAnimFrame& frame, CFrameObject* object, const BannerLayer& layer,
                              bool visible) {
    RefPtr<CObjectInstance> inst(new CObjectInstance);
    inst->SetObject(object);
    inst->m_nLeft = layer.x;
    inst->m_nTop = layer.y;
    // Clamped before narrowing, so a transparency of 300 becomes 255 instead of wrapping to 44.
    inst->m_nTransparency = uint8_t(std::clamp(layer.transparency, 0, 255));
    inst->m_bVisible = visible;
    frame.m_instances.AddTail(inst.get());
    return inst.get();
}

}  // namespace

bool InsertBannerFrames(CAnimotraDoc& doc, CBannerFrameArray& frames,
                        const CBannerSettings& settings) {
    CAnimFrame* base = BannerBaseFrame(doc);
    const int at = base ? doc.GetFrameIndex(base) : -1;
    if (frames.empty() || at < 0) return false;
    RefPtr<CAnimFrame> keep(base);
    const int keyIndex =
        settings.bEnterOn ? std::clamp(settings.nEnterFrames, 1, kBannerMaxFrames) - 1 : 0;
    auto action = std::make_unique<CInsertFramesAction>(doc, kInsertBanner);
    action->RecordState();

    doc.m_selectedObjects.ReleaseAll();
    // The frame list is taken before the insertions, so this pass reaches only the old frames; the
    // new ones get their placements further down.
    const std::vector<CAnimFrame*> existing = doc.Frames();
    for (const CBannerFrame& bf : frames)
        for (const BannerLayer& layer : bf.m_layers) {
            CFrameObject* object = layer.object.get();
            // A layer object may recur in several banner frames. Once added it is found here, so
            // it is named, listed and selected a single time.
            if (!object || doc.m_objects.Contains(object)) continue;
            object->m_strName = object->m_nKind == kObjText ? doc.Counters().NextTextName()
                                                            : doc.Counters().NextObjectName();
            doc.m_selectedObjects.AddTail(object);
            doc.m_objects.AddTail(object);
            for (CAnimFrame* frame : existing) AddPlacement(*frame, object, layer, false);
        }

    doc.m_session.selectedFrames.ReleaseAll();
    for (size_t j = 0; j < frames.size(); ++j) {
        // With the enter run on and 5 enter frames, keyIndex is 4 and the fifth frame gets the key
        // delay.
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(std::clamp(
            int(j) == keyIndex ? settings.nKeyFrameDelay : settings.nFrameDelay, 0, 65535))));
        if (const CAnimFrame* bg = frames[j].m_pBackground)
            for (CObjectInstance* inst : bg->m_instances) {
                RefPtr<CObjectInstance> copy(new CObjectInstance(*inst));
                frame->m_instances.AddTail(copy.get());
            }
        // Every new frame receives a placement of every banner object, not just its own. With
        // three frames and an object only in the second, frames one and three hold it hidden. Own
        // layers overwrite the position of a placement made earlier in the loop or copied from the
        // background, so no object is placed twice.
        for (size_t k = 0; k < frames.size(); ++k)
            for (const BannerLayer& layer : frames[k].m_layers) {
                CFrameObject* object = layer.object.get();
                if (!object) continue;
                CObjectInstance* inst = frame->FindInstance(object, false);
                if (k == j) {
                    if (!inst) inst = AddPlacement(*frame, object, layer, true);
                    inst->m_nLeft = layer.x;
                    inst->m_nTop = layer.y;
                    inst->m_nTransparency = uint8_t(std::clamp(layer.transparency, 0, 255));
                    inst->m_bVisible = true;
                } else if (!inst) {
                    AddPlacement(*frame, object, layer, false);
                }
            }
        // With the base at index 4, the new frames land at 5, 6, 7 and so on, in banner order.
        doc.InsertFrame(at + 1 + int(j), frame.get());
        doc.m_session.selectedFrames.AddTail(frame.get());
    }
    frames.clear();
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
    CAnimFrame* last = doc.m_session.selectedFrames.GetTail();
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, last);
    doc.UpdateAllPages(nullptr, HINT_FRAMES_CHANGED, last);
    return true;
}

}  // namespace animotra
