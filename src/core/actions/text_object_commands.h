// The text and symbol objects the properties bar makes while the user types: the object comes
// into being with the first character, in every frame at once, and leaves again when its text
// is emptied. Each of the two is one undo step.
#pragma once

#include "document/animotra_doc.h"
#include "model/object_instance.h"

namespace animotra {

// The placements prepared for a new text or symbol object, kept after the object is emptied so
// that typing again brings the same object back.
struct CPendingTextObject {
    // One per frame, in frame order; the one of the frame it was typed in is visible.
    CObjectInstanceList instances;
    // That visible one.
    RefPtr<CObjectInstance> shown;
    // Position in the animation's object list; -1 puts the object on top.
    int insertIndex = -1;

    void Reset() {
        instances.ReleaseAll();
        shown.reset();
        insertIndex = -1;
    }
};

// The placement of the current frame becomes shown; every other frame gets a hidden copy.
void BuildPendingInstances(CAnimotraDoc& doc, CPendingTextObject& pending, CObjectInstance* shown);

// Pushes "Add Text" (or "Add Symbol"), puts the pending placements into their frames and the
// object into the object list, selects it alone and makes it current. The placements are made
// again when the frames changed since they were prepared, and the insertion index is held to
// the object list. Returns the current frame's placement.
CObjectInstance* InsertPendingInstances(CAnimotraDoc& doc, CPendingTextObject& pending,
                                        bool symbol);

// Takes the placement's object out of the animation and every frame with one "Delete
// Object(s)" step; it is no longer selected, current or under the transform tracker.
void DeleteTextObject(CAnimotraDoc& doc, CObjectInstance* instance);

// The placement the property bars edit: the session's current one, while the current frame
// lists it.
CObjectInstance* CurrentEditInstance(const CAnimotraDoc& doc);

}  // namespace animotra
