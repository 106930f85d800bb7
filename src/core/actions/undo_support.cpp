/*
 * Moves frames, placements and selected objects between the document and an action's stored lists,
 * and refreshes what shows them. The exchanges first set aside what the document holds, then
 * install the stored state, and overwrite the stored list last because it is read until then.
 * Running the same exchange again therefore goes back. The object selection is exchanged after the
 * object list, since it reads the restored list from the document.
 */
#include "actions/undo_support.h"

#include "model/frame_object.h"

namespace animotra {

// With frames A, B in the animation and B, C stored, the animation ends with B, C and stored with
// A, B, both in order.
void ExchangeFrames(CAnimation& animation, CAnimFrameList& stored) {
    CAnimFrameList aside;
    for (CAnimFrame* f : animation.Frames()) aside.AddTail(f);
    while (animation.GetFrameCount() > 0) animation.RemoveFrameAt(animation.GetFrameCount() - 1);
    for (CAnimFrame* f : stored) animation.AddFrame(f);
    stored.CopyFrom(aside);
}

namespace {
// One body serves both overloads: it only needs a range that yields frame pointers.
template <class Frames>
CFrameInstanceList Rebuild(const Frames& frames, const CFrameObjectList& objects,
                           const CFrameInstanceList& saved) {
    CFrameInstanceList left;
    for (CAnimFrame* frame : frames) {
        CObjectInstanceList rebuilt;
        for (CFrameObject* object : objects) {
            CObjectInstance* inst = frame->m_instances.GetByObject(object);
            if (inst) {
                rebuilt.AddTail(inst);
                // Taking each match out of the frame leaves just the placements whose objects are
                // not in the list.
                frame->m_instances.Remove(inst);
                continue;
            }
            inst = saved.Find(frame, object);
            if (!inst) {
                // The local reference ends with this block, so the code relies on rebuilt holding
                // its own.
                RefPtr<CObjectInstance> hidden(new CObjectInstance);
                hidden->SetObject(object);
                rebuilt.AddTail(hidden.get());
                continue;
            }
            rebuilt.AddTail(inst);
        }
        // The leftovers are recorded before the frame's list is emptied. For a frame with
        // placements of A and B, objects B, C and a saved placement of C, the frame ends with B, C
        // and A's placement is returned.
        for (CObjectInstance* rest : frame->m_instances) left.Add(rest, frame);
        frame->m_instances.ReleaseAll();
        for (CObjectInstance* inst : rebuilt) frame->m_instances.AddTail(inst);
    }
    return left;
}
}  // namespace

CFrameInstanceList RebuildPlacements(const CAnimFrameList& frames, const CFrameObjectList& objects,
                                     const CFrameInstanceList& saved) {
    return Rebuild(frames, objects, saved);
}

CFrameInstanceList RebuildPlacements(const std::vector<CAnimFrame*>& frames,
                                     const CFrameObjectList& objects,
                                     const CFrameInstanceList& saved) {
    return Rebuild(frames, objects, saved);
}

void ExchangeSelectedObjects(CAnimotraDoc& doc, const CFrameObjectList& leftAnimation,
                             CFrameObjectList& storedSelected) {
    // Collected before the selection changes. If A was selected in the list that left, and the
    // restored list B, C was stored with C selected, C becomes selected and storedSelected
    // receives A.
    CFrameObjectList nowSelected;
    for (CFrameObject* o : leftAnimation)
        if (doc.m_selectedObjects.Contains(o)) nowSelected.AddTail(o);
    for (CFrameObject* o : doc.m_objects) {
        if (storedSelected.Contains(o))
            doc.m_selectedObjects.AddUnique(o);
        else
            doc.m_selectedObjects.Remove(o);
    }
    // Objects that left the animation must not stay selected: the property bars and the
    // canvas would go on editing an object that no frame shows.
    for (int i = doc.m_selectedObjects.GetCount() - 1; i >= 0; --i)
        if (!doc.m_objects.Contains(doc.m_selectedObjects.GetAt(i)))
            doc.m_selectedObjects.RemoveAt(i);
    storedSelected.CopyFrom(nowSelected);
}

CAnimFrame* FrameToShow(const CAnimotraDoc& doc) {
    if (CAnimFrame* last = doc.m_session.selectedFrames.GetTail()) return last;
    CAnimFrame* current = doc.m_session.currentFrame.get();
    if (current && doc.GetFrameIndex(current) >= 0) return current;
    return doc.GetFrameCount() > 0 ? doc.GetFrame(0) : nullptr;
}

void UpdateViewsAndPages(CAnimotraDoc& doc, IDocObserver* sender, int hint, CAnimFrame* frame) {
    doc.UpdateAllViews(sender, hint, frame);
    doc.UpdateAllPages(nullptr, hint, frame);
}

void ReloadBarIfCurrent(CAnimotraDoc& doc, CObjectInstance* instance) {
    // Without the null test, a null instance would match an empty current placement and reload the
    // bar with nothing.
    if (instance && instance == doc.m_session.currentInstance.get() && doc.Windows())
        doc.Windows()->SetCurrentObject(instance);
}

void InvalidateIfShown(CAnimotraDoc& doc, DocView view) {
    if (doc.Windows() && doc.Windows()->HasView(view)) doc.Windows()->InvalidateView(view);
}

bool TakeRenderedImage(CFrameObject& object, ImagePtr image) {
    if (!image) return false;
    object.SetImage(std::move(image));
    // UpdateShadow also creates a shadow where there is none, as the attach-shadow field uses it,
    // so the test keeps a plain object plain. It runs once the new picture is in place.
    if (object.HasShadow()) object.UpdateShadow();
    return true;
}

}  // namespace animotra
