// The commands of the objects list: new, duplicate, delete, trim, combine, make the frame one
// object, the stacking order, and the eye, lock and transparency of its rows. Each records one
// undo action, marks the document modified and refreshes the views; the rows are the shown
// frame's placements (the session's current frame), all of them or only the visible ones by
// the ShowAllItems setting.
#pragma once

#include <vector>

#include "document/animotra_doc.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// The listed placements of the frame, top of the stack first.
std::vector<CObjectInstance*> ListedInstances(const CAnimotraDoc& doc, const CAnimFrame* frame);
// The listed placements whose objects are selected, bottom of the stack first.
std::vector<CObjectInstance*> SelectedRows(const CAnimotraDoc& doc, const CAnimFrame* frame);

// Enabling rules (the Edit page is the caller's part).
bool HasSelectedRows(const CAnimotraDoc& doc);
bool CanCombineObjects(const CAnimotraDoc& doc);
bool CanMakeFrameSingleObject(const CAnimotraDoc& doc);
bool CanArrangeObjects(const CAnimotraDoc& doc);

// A transparent image object of the canvas size on top of every frame, shown and alone
// selected in the shown frame, hidden elsewhere. Null when the image cannot be made.
CFrameObject* NewObject(CAnimotraDoc& doc);
// A copy of each selected row's object, put directly above the topmost of them in every frame
// and in the object list; the copies become the selection. False without selected rows.
bool DuplicateSelectedObjects(CAnimotraDoc& doc);
// Takes the objects of the selected rows out of every frame and the animation.
bool DeleteSelectedObjects(CAnimotraDoc& doc);
// Trims the transparent border of every selected image object; an empty one is reported by
// name and left. False (message 61540) when nothing had a border.
bool TrimSelectedObjects(CAnimotraDoc& doc);
// The shown frame's visible selected placements composed bottom to top (each shadow, then
// its image), with its position. False when nothing was composed or a composition failed.
bool MergeSelectedObjects(const CAnimotraDoc& doc, ImagePtr& image, Point& position);
// Replaces the selected objects with one plain object holding their merged picture, where the
// topmost of them was. False (message 61541) when nothing could be merged.
bool CombineSelectedObjects(CAnimotraDoc& doc);
// The shown frame composed into one new object on top; its former visible placements are
// hidden. False when the frame cannot be composed.
bool MakeFrameSingleObject(CAnimotraDoc& doc);
// The stacking order: refused with message 61546 (already in front) or 61547 (already at the
// back) when the object at that end is selected.
bool BringForward(CAnimotraDoc& doc);
bool BringToFront(CAnimotraDoc& doc);
bool SendBackward(CAnimotraDoc& doc);
// Dragging rows: the selected objects, keeping their order, are put directly above the object
// (null: at the bottom of the stack), which must not be selected. False when the order stays.
bool MoveSelectedObjectsAbove(CAnimotraDoc& doc, CFrameObject* below);

// Clicking a row's eye or lock: every selected row when the clicked row is selected, else only
// the clicked one. A placement hidden while only visible ones are listed leaves the selection.
void ToggleVisible(CAnimotraDoc& doc, CObjectInstance* clicked);
void ToggleLock(CAnimotraDoc& doc, CObjectInstance* clicked);

struct RowsTransparency {
    int count = 0;    // selected rows
    int common = -1;  // their common transparency, -1 when they differ (or none)
};
RowsTransparency GetSelectionTransparency(const CAnimotraDoc& doc);
// Gives every selected row the transparency (0..255). False when no row is selected.
bool SetSelectionTransparency(CAnimotraDoc& doc, int value, IDocObserver* sender = nullptr);

}  // namespace animotra
