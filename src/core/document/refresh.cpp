/*
 * Brings the windows in line with the model by repainting views, refilling the objects list and
 * correcting the session's current placement and tracker target. Both session pointers are updated
 * even when the document has no windows. RefreshObjectViews chains the repaint, the tracker check
 * and the properties bar.
 */
#include "document/refresh.h"

#include "base/settings.h"
#include "document/animotra_doc.h"

namespace animotra {

namespace {
void InvalidateFrameViews(IDocWindows& w) {
    for (DocView v : {DocView::FramesList, DocView::EditPicture, DocView::ObjectsList})
        if (w.HasView(v)) w.InvalidateView(v);
}
}  // namespace

void RefreshFrameViews(CAnimotraDoc& doc) {
    IDocWindows* w = doc.Windows();
    if (!w) return;
    InvalidateFrameViews(*w);
    if (w->HasView(DocView::ObjectsList)) w->UpdatePanelTransparency();
}

void RefreshFrameViewsAndObjectList(CAnimotraDoc& doc) {
    IDocWindows* w = doc.Windows();
    if (!w) return;
    InvalidateFrameViews(*w);
    if (!w->HasView(DocView::ObjectsList)) return;
    w->FillObjectsList(doc.Settings().ShowAllItems != 0);
    w->UpdatePanelTransparency();
}

// Takes the tail of the selection as the current object. Without a selection, a current frame or a
// placement in it, null is stored and shown.
void RefreshPropertiesBar(CAnimotraDoc& doc) {
    CObjectInstance* instance = nullptr;
    CFrameObject* current = doc.m_selectedObjects.GetTail();
    if (current && doc.m_session.currentFrame)
        instance = doc.m_session.currentFrame->m_instances.GetByObject(current);
    doc.m_session.currentInstance.reset(instance);
    if (doc.Windows()) doc.Windows()->SetCurrentObject(instance);
}

void ReattachTransformTracker(CAnimotraDoc& doc) {
    CObjectInstance* target = doc.m_session.trackerTarget.get();
    if (!target) return;
    // A target whose object has left the document is dropped first, so AttachTracker then gets
    // null.
    if (!target->GetObject() || !doc.m_objects.Contains(target->GetObject())) {
        doc.m_session.trackerTarget.reset();
        target = nullptr;
    }
    if (doc.Windows() && doc.Windows()->HasView(DocView::EditPicture))
        doc.Windows()->AttachTracker(target);
}

void RefreshObjectViews(CAnimotraDoc& doc, CObjectInstance* changed) {
    RefreshFrameViews(doc);
    ReattachTransformTracker(doc);
    if (changed && changed == doc.m_session.currentInstance.get() && doc.Windows())
        doc.Windows()->SetCurrentObject(changed);
}

}  // namespace animotra
