/*
 * Moves a text or symbol object in and out of the document together with its placements, one per
 * frame. BuildPendingInstances prepares the placements, InsertPendingInstances checks that they
 * still match the frames before putting them in, and DeleteTextObject removes the object again.
 * Both edits record the object list before changing it, and both keep the session's selection and
 * current placement in step with the result.
 */
#include "actions/text_object_commands.h"

#include <algorithm>

#include "actions/object_list_actions.h"
#include "actions/undo_names.h"
#include "document/refresh.h"
#include "model/frame_object.h"

namespace animotra {

void BuildPendingInstances(CAnimotraDoc& doc, CPendingTextObject& pending, CObjectInstance* shown) {
    pending.instances.ReleaseAll();
    pending.shown.reset(shown);
    CAnimFrame* current = doc.m_session.currentFrame.get();
    for (CAnimFrame* frame : doc.Frames()) {
        if (frame == current) {
            pending.instances.AddTail(shown);
            continue;
        }
        RefPtr<CObjectInstance> hidden(new CObjectInstance(*shown));
        hidden->m_bVisible = false;
        pending.instances.AddTail(hidden.get());
    }
}

CObjectInstance* InsertPendingInstances(CAnimotraDoc& doc, CPendingTextObject& pending,
                                        bool symbol) {
    if (!pending.shown || !pending.shown->GetObject()) return nullptr;
    // Frames added, removed or moved since the placements were prepared would put them in the
    // wrong frames; the current frame is the one the user now types in.
    const auto& frames = doc.Frames();
    // The placements match when there is one per frame and the shown one sits exactly at the
    // current frame's index. With three frames, a shown placement at index 1 and the current frame
    // at index 2, the two tests differ at i = 1 and the set is rebuilt.
    bool same = pending.instances.GetCount() == int(frames.size());
    for (size_t i = 0; same && i < frames.size(); ++i)
        if ((pending.instances.GetAt(int(i)) == pending.shown.get()) !=
            (frames[i] == doc.m_session.currentFrame.get()))
            same = false;
    if (!same) {
        // This reference keeps the placement alive while BuildPendingInstances empties the list
        // and resets pending.shown, which may be its other owners.
        RefPtr<CObjectInstance> shown = pending.shown;
        shown->m_bVisible = true;
        BuildPendingInstances(doc, pending, shown.get());
    }
    CFrameObject* object = pending.shown->GetObject();
    auto action = std::make_unique<CObjectListAction>(doc, symbol ? kAddSymbol : kAddText);
    action->RecordObjects(doc.m_objects);
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();

    const int index = pending.insertIndex;
    for (size_t i = 0; i < frames.size(); ++i) {
        CObjectInstanceList& list = frames[i]->m_instances;
        CObjectInstance* inst = pending.instances.GetAt(int(i));
        // A placement already in its frame is skipped, so it is not listed there twice.
        if (!inst || list.Contains(inst)) continue;
        if (index < 0) {
            list.AddTail(inst);
        } else {
            // The index is clamped for each frame separately, since frames can hold different
            // numbers of placements: index 5 in a list of 3 inserts at 3, the end.
            list.InsertAt(inst, std::min(index, list.GetCount()));
        }
    }
    if (index < 0) {
        doc.m_objects.AddUnique(object);
    } else {
        doc.m_objects.InsertAt(object, std::min(index, doc.m_objects.GetCount()));
    }
    doc.m_selectedObjects.ReleaseAll();
    doc.m_selectedObjects.AddTail(object);
    doc.m_session.currentInstance = pending.shown;
    return pending.shown.get();
}

void DeleteTextObject(CAnimotraDoc& doc, CObjectInstance* instance) {
    if (!instance || !instance->GetObject()) return;
    // Both references hold the placement and its object through the removals below, which could
    // otherwise release them while they are still in use.
    RefPtr<CObjectInstance> keep(instance);
    RefPtr<CFrameObject> object(instance->GetObject());
    auto action = std::make_unique<CObjectListAction>(doc, kDeleteObjects);
    action->RecordObjects(doc.m_objects);
    doc.m_objects.Remove(object.get());
    for (CAnimFrame* frame : doc.Frames()) {
        // Looked up by object, because each frame has its own placement and the one passed in
        // belongs to at most some of them; frames without one are skipped.
        CObjectInstance* shown = frame->m_instances.GetByObject(object.get());
        if (!shown) continue;
        // The action is given the placement before the list lets go of it.
        action->AddInstance(frame, shown);
        frame->m_instances.Remove(shown);
    }
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
    doc.m_selectedObjects.Remove(object.get());
    doc.m_session.currentInstance.reset();
    // The tracker would otherwise keep a box around an object no frame shows.
    ReattachTransformTracker(doc);
}

CObjectInstance* CurrentEditInstance(const CAnimotraDoc& doc) {
    CObjectInstance* inst = doc.m_session.currentInstance.get();
    CAnimFrame* frame = doc.m_session.currentFrame.get();
    // The session's placement can belong to a frame that is no longer current; the membership test
    // turns that case into null.
    if (!inst || !frame || !frame->m_instances.Contains(inst)) return nullptr;
    return inst;
}

}  // namespace animotra
