// Steps that many actions share: exchanging the frame array, the object list and the selected
// objects between the document and an action, rebuilding every frame's placements to match an
// object list, and naming.
#pragma once

#include <string>

#include "actions/frame_instance_list.h"
#include "actions/undo_names.h"
#include "document/animotra_doc.h"
#include "undo/undo_action.h"

namespace animotra {

// Exchanges the animation's frames with the stored list; references stay as they were.
void ExchangeFrames(CAnimation& animation, CAnimFrameList& stored);
// Exchanges the contents of two reference-counted lists.
template <class T>
void ExchangeLists(CRefCountedList<T>& a, CRefCountedList<T>& b) {
    CRefCountedList<T> aside;
    aside.CopyFrom(a);
    a.CopyFrom(b);
    b.CopyFrom(aside);
}

// Gives each frame exactly one placement of every object of the list, in the list's order: a
// frame's own placement when it has one, else the one kept for it in saved. A frame that has
// neither (it was added after the placements were kept) gets a new hidden placement at 0,0, so
// the model's central rule holds whatever the history did. The placements of objects that are
// not in the list leave their frames and are returned as pairs.
CFrameInstanceList RebuildPlacements(const CAnimFrameList& frames, const CFrameObjectList& objects,
                                     const CFrameInstanceList& saved);
CFrameInstanceList RebuildPlacements(const std::vector<CAnimFrame*>& frames,
                                     const CFrameObjectList& objects,
                                     const CFrameInstanceList& saved);

// The document's selected objects after an exchange of the object list: the objects of the
// restored list that were selected when the list was stored are selected again, the others
// not, and an object that is no longer in the animation is never left selected. storedSelected
// receives the selected objects of the list that just left the animation.
void ExchangeSelectedObjects(CAnimotraDoc& doc, const CFrameObjectList& leftAnimation,
                             CFrameObjectList& storedSelected);

// The frame an update after a change of the frame list shows: the last selected frame, else the
// current frame while it is still in the animation, else the first frame (null without frames).
CAnimFrame* FrameToShow(const CAnimotraDoc& doc);

// Sends a hint to the views (but the sender) and to every attached page.
void UpdateViewsAndPages(CAnimotraDoc& doc, IDocObserver* sender, int hint, CAnimFrame* frame);

// The properties bar reloads the placement when it is the one it shows.
void ReloadBarIfCurrent(CAnimotraDoc& doc, CObjectInstance* instance);

// Invalidates a view when it exists.
void InvalidateIfShown(CAnimotraDoc& doc, DocView view);

// The picture and shadow of an object after its shape changed: takes the image and rebuilds a
// present shadow. False (nothing changed) for a null image.
bool TakeRenderedImage(CFrameObject& object, ImagePtr image);

inline void SetNameIf(CUndoAction& action, const char* name) {
    if (name) action.SetName(name);
}

}  // namespace animotra
