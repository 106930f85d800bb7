// The refresh sequences that undo actions run after they changed the model. Views that do not
// exist are skipped.
#pragma once

namespace animotra {

class CAnimotraDoc;
class CObjectInstance;

// Repaints the frames list, the canvas and the objects list, and lets the objects list
// recompute the transparency of its selected rows.
void RefreshFrameViews(CAnimotraDoc& doc);
// The same, refilling the objects list (all placements or the visible ones, by ShowAllItems).
void RefreshFrameViewsAndObjectList(CAnimotraDoc& doc);
// Shows the current object's placement in the current frame in the properties bar (or none).
void RefreshPropertiesBar(CAnimotraDoc& doc);
// Re-attaches the tracker to its placement while that placement's object is still in the
// animation, else detaches it.
void ReattachTransformTracker(CAnimotraDoc& doc);
// RefreshFrameViews and ReattachTransformTracker; when the changed placement is the one the
// properties bar shows, the bar reloads it.
void RefreshObjectViews(CAnimotraDoc& doc, CObjectInstance* changed);

}  // namespace animotra
