/*
 * Carries out the editing commands on objects and their placements: creating, copying, deleting,
 * trimming, merging, reordering, showing, locking and fading. A command reads the selection, often
 * through the rows of the shown frame, prepares an undo action, changes the document, then pushes
 * the action and refreshes the views. The action copies the object list and selection as they
 * stand, so it must be filled before those two change. The document's object list and the
 * placements in a frame both run from bottom to top, and the edits here keep the two orders in
 * step.
 */
#include "actions/object_list_commands.h"

#include <algorithm>
#include <memory>

#include "actions/move_actions.h"
#include "actions/object_commands.h"
#include "actions/object_list_actions.h"
#include "actions/undo_support.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/refresh.h"
#include "model/name_counters.h"
#include "raster/compositing.h"
#include "raster/dib_trim.h"

namespace animotra {

namespace {

// The session can hold a frame that is not in the document's frame list. Such a frame counts as
// none shown, so callers must handle null.
CAnimFrame* ShownFrame(const CAnimotraDoc& doc) {
    CAnimFrame* f = doc.m_session.currentFrame.get();
    return f && doc.GetFrameIndex(f) >= 0 ? f : nullptr;
}

// A hidden placement has a row only while the ShowAllItems setting is on.
bool Listed(const CAnimotraDoc& doc, const CObjectInstance* i) {
    return doc.Settings().ShowAllItems != 0 || i->m_bVisible;
}

void Message(CAnimotraDoc& doc, int id) {
    if (doc.Windows()) doc.Windows()->ShowMessage(id, {});
}

// Called once the edit is complete. The action passes to the undo manager, so callers must not
// touch it afterwards.
void Push(CAnimotraDoc& doc, std::unique_ptr<CUndoAction> action) {
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag(true);
}

// After objects came or went: the list refills, the canvas repaints everything, and the
// properties bar shows a placement that is still in the frame (or none).
void RefillAndErase(CAnimotraDoc& doc) {
    ReattachTransformTracker(doc);
    RefreshPropertiesBar(doc);
    RefreshFrameViewsAndObjectList(doc);
}

RefPtr<CObjectInstance> NewPlacement(CFrameObject* object, int left, int top, bool visible) {
    RefPtr<CObjectInstance> i(new CObjectInstance);
    i->SetObject(object);
    i->m_nLeft = left;
    i->m_nTop = top;
    i->m_bVisible = visible;
    return i;
}

// A plain image object named by the application's counter.
RefPtr<CFrameObject> PlainObject(CAnimotraDoc& doc, ImagePtr image) {
    RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
    o->SetImage(std::move(image));
    o->SetName(doc.Counters().NextObjectName());
    return o;
}

// The selected objects in object-list order.
std::vector<CFrameObject*> SelectedInListOrder(const CAnimotraDoc& doc) {
    std::vector<CFrameObject*> out;
    for (CFrameObject* o : doc.m_objects)
        if (doc.m_selectedObjects.Contains(o)) out.push_back(o);
    return out;
}

// Brings the placements of the frames into the order of the object list. Call it after reordering
// that list, or the frames would keep drawing in the old order.
void RebuildInObjectOrder(CAnimotraDoc& doc) {
    CFrameInstanceList none;
    RebuildPlacements(doc.Frames(), doc.m_objects, none);
}

// Moves the selected objects one place, or repeatedly until the topmost of them is at the front.
// Nothing happens, apart from a message, when the object at the end they move towards is already
// selected. Only BringToFront passes untilTop, together with forward, which is why the repeat loop
// tests the last place.
bool Arrange(CAnimotraDoc& doc, int kind, bool forward, bool untilTop) {
    CFrameObjectList& list = doc.m_objects;
    const int n = list.GetCount();
    if (n == 0 || doc.m_selectedObjects.IsEmpty()) return false;
    const auto selected = [&](int i) { return doc.m_selectedObjects.Contains(list.GetAt(i)); };
    if (forward ? selected(n - 1) : selected(0)) {
        Message(doc, forward ? IDS_ALREADY_IN_FRONT : IDS_ALREADY_AT_BACK);
        return false;
    }
    // The selection may hold objects that are not in the list. Without this test an action that
    // moves nothing could be pushed.
    if (!std::any_of(list.begin(), list.end(),
                     [&](CFrameObject* o) { return doc.m_selectedObjects.Contains(o); }))
        return false;
    // The order is copied before the first pass, because the passes swap entries in the document's
    // own list.
    auto action = std::make_unique<CArrangeObjectsAction>(doc, kind);
    action->SetObjectOrder(list);
    // Walking from the end the objects move towards, each selected object changes places with
    // its neighbour; a run of selected objects thus moves one place as a whole.
    const auto pass = [&] {
        if (forward) {
            for (int i = n - 2; i >= 0; --i)
                if (selected(i)) list.Swap(i, i + 1);
        } else {
            for (int i = 1; i < n; ++i)
                if (selected(i)) list.Swap(i, i - 1);
        }
    };
    // With A, B, C, D and B and C selected, a forward pass swaps C with D, then B with D, giving
    // A, D, B, C. Walking the other way would carry B past C and on to the top in a single pass.
    pass();
    // Each pass lifts the topmost selected object by one place, so at most n passes reach
    // the top.
    for (int guard = 0; untilTop && !selected(n - 1) && guard < n; ++guard) pass();
    RebuildInObjectOrder(doc);
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, ShownFrame(doc));
    return true;
}

// The clicked placement decides the new value for the whole group: if it is visible and another
// selected row is hidden, both end up hidden rather than trading states. The group is the selected
// rows when the clicked one is among them, otherwise the clicked one alone. With no shown frame or
// no clicked placement, the action is dropped unused.
template <class Action, class Flag>
void ToggleRows(CAnimotraDoc& doc, CObjectInstance* clicked, std::unique_ptr<Action> action,
                Flag flag, bool visibleFlag) {
    CAnimFrame* frame = ShownFrame(doc);
    if (!frame || !clicked) return;
    const bool value = !(clicked->*flag);
    // The rows are collected before any flag changes, since hiding a row can take its object out
    // of the selection that SelectedRows reads.
    std::vector<CObjectInstance*> rows;
    if (clicked->GetObject() && doc.m_selectedObjects.Contains(clicked->GetObject()) &&
        Listed(doc, clicked))
        rows = SelectedRows(doc, frame);
    else
        rows = {clicked};
    for (CObjectInstance* i : rows) {
        // The old flag is stored before it is overwritten, row by row, so an undo can restore a
        // mixed group.
        action->AddItem(i, (i->*flag) ? 1 : 0);
        i->*flag = value;
        // A hidden row leaves a list of visible objects, and its object the selection.
        if (visibleFlag && !value && doc.Settings().ShowAllItems == 0 && i->GetObject())
            doc.m_selectedObjects.Remove(i->GetObject());
    }
    Push(doc, std::move(action));
}

}  // namespace

// Walks the placements backwards, so the topmost object comes first, as opposed to SelectedRows,
// which returns them from bottom to top.
std::vector<CObjectInstance*> ListedInstances(const CAnimotraDoc& doc, const CAnimFrame* frame) {
    std::vector<CObjectInstance*> out;
    if (!frame) return out;
    for (auto it = frame->m_instances.rbegin(); it != frame->m_instances.rend(); ++it)
        if (Listed(doc, *it)) out.push_back(*it);
    return out;
}

// Rows come back from bottom to top. DuplicateSelectedObjects relies on this when it takes the
// last one as the topmost. A null frame gives an empty result, so callers can pass ShownFrame
// straight in.
std::vector<CObjectInstance*> SelectedRows(const CAnimotraDoc& doc, const CAnimFrame* frame) {
    std::vector<CObjectInstance*> out;
    if (!frame) return out;
    for (CObjectInstance* i : frame->m_instances)
        if (Listed(doc, i) && i->GetObject() && doc.m_selectedObjects.Contains(i->GetObject()))
            out.push_back(i);
    return out;
}

bool HasSelectedRows(const CAnimotraDoc& doc) {
    return !SelectedRows(doc, ShownFrame(doc)).empty();
}

// Counts listed rows, so hidden placements count while ShowAllItems is on. The merge itself draws
// visible ones only, and CombineSelectedObjects reports when it finds nothing to draw.
bool CanCombineObjects(const CAnimotraDoc& doc) {
    return SelectedRows(doc, ShownFrame(doc)).size() >= 2;
}

bool CanMakeFrameSingleObject(const CAnimotraDoc& doc) {
    const CAnimFrame* f = ShownFrame(doc);
    return f && f->CountVisibleInstances() >= 2;
}

bool CanArrangeObjects(const CAnimotraDoc& doc) {
    return !doc.m_selectedObjects.IsEmpty();
}

// Adds a transparent object the size of the canvas, at least 1 by 1. The image is made first, so
// running out of memory changes nothing and uses up no object name. Returns null in that case.
CFrameObject* NewObject(CAnimotraDoc& doc) {
    ImagePtr image = CreateTransparentDIB(std::max(doc.m_nWidth, 1), std::max(doc.m_nHeight, 1));
    if (!image) {
        Message(doc, IDS_OUT_OF_MEMORY);
        return nullptr;
    }
    RefPtr<CFrameObject> object = PlainObject(doc, std::move(image));
    auto action = std::make_unique<CObjectListAction>(doc, kNewObject);
    action->RecordObjects(doc.m_objects);
    doc.AddObject(object.get(), false);
    CAnimFrame* shown = ShownFrame(doc);
    // Each frame gets its own placement to keep one placement per object, but only the shown
    // frame's is visible. The selection moves to the new object only when a frame is shown.
    for (CAnimFrame* f : doc.Frames()) {
        const bool here = f == shown;
        if (here) doc.m_selectedObjects.ReleaseAll();
        f->m_instances.AddTail(NewPlacement(object.get(), 0, 0, here).get());
        if (here) doc.m_selectedObjects.AddTail(object.get());
    }
    Push(doc, std::move(action));
    RefillAndErase(doc);
    return object.get();
}

// Copies the selected rows of the shown frame and puts the copies, in the same order, just above
// the topmost original. With A, B, C in the list and A and B selected, the result is A, B, copy of
// A, copy of B, C. The copies become the selection.
bool DuplicateSelectedObjects(CAnimotraDoc& doc) {
    CAnimFrame* shown = ShownFrame(doc);
    const std::vector<CObjectInstance*> rows = SelectedRows(doc, shown);
    if (rows.empty()) return false;
    std::vector<RefPtr<CObjectInstance>> copies;
    for (CObjectInstance* row : rows) {
        RefPtr<CFrameObject> copy(new CFrameObject(*row->GetObject()));
        copy->SetDefaultName();
        // The copy is made visible in the shown frame even if its original is a hidden row.
        RefPtr<CObjectInstance> p = NewPlacement(copy.get(), row->m_nLeft, row->m_nTop, true);
        p->m_nFallbackWidth = row->m_nFallbackWidth;
        p->m_nFallbackHeight = row->m_nFallbackHeight;
        p->m_nTransparency = row->m_nTransparency;
        p->m_bLocked = row->m_bLocked;
        copies.push_back(p);
    }
    CFrameObject* reference = rows.back()->GetObject();
    for (CAnimFrame* f : doc.Frames()) {
        // A frame without the reference object gives -1 + 1 = 0, which the next line turns into
        // the end of the frame. Found at index 2, the copies start at 3, and at++ keeps them in
        // order.
        int at = f->m_instances.FindByObject(reference) + 1;
        if (at <= 0) at = f->m_instances.GetCount();
        for (const RefPtr<CObjectInstance>& c : copies) {
            if (f == shown) {
                f->m_instances.InsertBefore(at++, c.get());
                continue;
            }
            // Other frames need a placement of their own for the same copied object. It starts
            // hidden and without transparency, whatever the original has there.
            RefPtr<CObjectInstance> hidden(new CObjectInstance(*c));
            hidden->m_bVisible = false;
            hidden->m_nTransparency = 0;
            f->m_instances.InsertBefore(at++, hidden.get());
        }
    }
    auto action = std::make_unique<CObjectListAction>(doc, kDuplicateObjects);
    // The frames already hold the copies, but the object list and the selection are still the old
    // ones, and those are what this call stores.
    action->RecordObjects(doc.m_objects);
    doc.m_selectedObjects.ReleaseAll();
    int at = doc.m_objects.IndexOf(reference) + 1;
    for (const RefPtr<CObjectInstance>& c : copies) {
        doc.m_objects.InsertBefore(at++, c->GetObject());
        doc.m_selectedObjects.AddTail(c->GetObject());
    }
    Push(doc, std::move(action));
    RefillAndErase(doc);
    return true;
}

// The listed rows of the shown frame decide which objects go, but their placements are removed
// from all frames. A selected object without a listed row there is kept.
bool DeleteSelectedObjects(CAnimotraDoc& doc) {
    const std::vector<CObjectInstance*> rows = SelectedRows(doc, ShownFrame(doc));
    if (rows.empty()) return false;
    // Holds a reference to each object, so the pointers stay valid while the frames, the selection
    // and the list let go of them.
    std::vector<RefPtr<CFrameObject>> gone;
    for (CObjectInstance* row : rows) gone.emplace_back(row->GetObject());
    auto action = std::make_unique<CObjectListAction>(doc, kDeleteObjects);
    action->RecordObjects(doc.m_objects);
    for (CAnimFrame* f : doc.Frames())
        for (const RefPtr<CFrameObject>& o : gone) {
            CObjectInstance* i = f->m_instances.GetByObject(o.get());
            if (!i) continue;
            // The tracker is detached before its placement leaves the frame, so it does not stay
            // attached to something no longer shown.
            if (doc.m_session.trackerTarget.get() == i) {
                doc.m_session.trackerTarget.reset();
                if (doc.Windows()) doc.Windows()->AttachTracker(nullptr);
            }
            // Stored together with its frame before removal: an undo takes the placement from
            // here, with its position and flags.
            action->AddInstance(f, i);
            f->m_instances.Remove(i);
            doc.m_selectedObjects.Remove(o.get());
        }
    for (const RefPtr<CFrameObject>& o : gone) {
        doc.m_selectedObjects.Remove(o.get());
        doc.m_objects.Remove(o.get());
    }
    Push(doc, std::move(action));
    RefillAndErase(doc);
    return true;
}

// Works on the selection in list order, whether or not the objects are visible in the shown frame.
// Shape objects are passed over. CropObjectByMargins trims at once and returns the command that
// reverses it, so the action is built up while the objects change.
bool TrimSelectedObjects(CAnimotraDoc& doc) {
    auto action = std::make_unique<CImageChangeAction>(doc, kTrimObjects);
    for (CFrameObject* o : SelectedInListOrder(doc)) {
        if (o->m_nKind != kObjImage && o->m_nKind != kObjTransformableImage) continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!GetTransparentMargins(o->GetImage(), left, top, right, bottom)) continue;
        // A left margin as wide as the image, such as 40 in a 40 pixel wide picture, means no
        // column holds anything visible. Trimming would leave no image, so the object is reported
        // and skipped.
        if (left == DibWidth(o->GetImage())) {
            if (doc.Windows())
                doc.Windows()->ShowInformation("The object \"" + o->GetName() +
                                               "\" can not be trimmed as it is empty!");
            continue;
        }
        if (left <= 0 && top <= 0 && right <= 0 && bottom <= 0) continue;
        action->AddCommand(CropObjectByMargins(o, doc, left, top, right, bottom));
        // Trimming changes the object's size and moves its placements, so a tracker on this object
        // is attached again to follow it.
        CObjectInstance* tracked = doc.m_session.trackerTarget.get();
        if (tracked && tracked->GetObject() == o && doc.Windows())
            doc.Windows()->AttachTracker(tracked);
    }
    if (action->IsEmpty()) {
        Message(doc, IDS_NO_TRANSPARENT_BORDER);
        return false;
    }
    Push(doc, std::move(action));
    RefreshFrameViews(doc);
    RefreshPropertiesBar(doc);
    return true;
}

// Draws the visible selected objects of the shown frame into one new image, from bottom to top,
// and gives its position on the canvas. Returns false both when nothing was drawn and when a step
// failed; position has a meaning only after true.
bool MergeSelectedObjects(const CAnimotraDoc& doc, ImagePtr& image, Point& position) {
    image.reset();
    const CAnimFrame* frame = ShownFrame(doc);
    if (!frame) return false;
    // The first piece is only copied, and its transparency waits here until ComposeDIBs joins it
    // with the next one. The joined image then counts as 0, so that the transparency is not
    // applied a second time.
    int heldTransparency = 0;
    const auto add = [&](const Image* piece, Point pos, int transparency) {
        if (!image) {
            image = DibCopy(piece);
            position = pos;
            heldTransparency = transparency;
            return image != nullptr;
        }
        ImagePtr out;
        Point outPos;
        if (!ComposeDIBs(image.get(), position, heldTransparency, piece, pos, transparency, out,
                         outPos))
            return false;
        image = std::move(out);
        position = outPos;
        heldTransparency = 0;
        return true;
    };
    for (CObjectInstance* i : frame->m_instances) {
        CFrameObject* o = i->GetObject();
        if (!i->m_bVisible || !o || !o->GetImage() || !doc.m_selectedObjects.Contains(o)) continue;
        const Point at{i->m_nLeft, i->m_nTop};
        // The shadow goes in before its object, so it lies beneath the object but above everything
        // drawn earlier.
        if (const Image* shadow = o->GetShadowImage()) {
            const Rect r = o->GetShadowRect(at);
            if (!add(shadow, {r.left, r.top}, o->GetShadowTransparency(i->m_nTransparency))) {
                image.reset();
                return false;
            }
        }
        if (!add(o->GetImage(), at, i->m_nTransparency)) {
            image.reset();
            return false;
        }
    }
    return image != nullptr;
}

// Replaces the selected objects with a single one holding their merged picture. The merge runs
// first, so a failure leaves the document unchanged.
bool CombineSelectedObjects(CAnimotraDoc& doc) {
    ImagePtr merged;
    Point pos;
    if (!MergeSelectedObjects(doc, merged, pos)) {
        Message(doc, IDS_MERGE_NOTHING_VISIBLE);
        return false;
    }
    // The old selection is taken before anything is released, so the action records it and
    // the loops below see every object that leaves.
    const std::vector<CFrameObject*> chosen = SelectedInListOrder(doc);
    std::vector<RefPtr<CFrameObject>> hold(chosen.begin(), chosen.end());
    RefPtr<CFrameObject> object(new CFrameObject(kObjImage));
    object->SetImage(std::move(merged));
    auto action = std::make_unique<CObjectListAction>(doc, kCombineObjects);
    action->RecordObjects(doc.m_objects);
    // The new placement goes where the topmost removed one stood. With A, B, C, D and A and C
    // chosen, A leaves index 0, then C leaves index 1, and inserting at 1 gives B, new, D. This
    // needs chosen to be in stacking order, so that the last index found is the topmost. The new
    // placement is visible where at least one of the removed ones was, and a frame that had none
    // gets a hidden one on top.
    for (CAnimFrame* f : doc.Frames()) {
        int insertAt = -1;
        bool visible = false;
        for (CFrameObject* o : chosen) {
            const int k = f->m_instances.FindByObject(o);
            if (k < 0) continue;
            CObjectInstance* i = f->m_instances.GetAt(k);
            visible = visible || i->m_bVisible;
            action->AddInstance(f, i);
            f->m_instances.RemoveAt(k);
            insertAt = k;  // the topmost removed one stood here; what followed it is here now
        }
        if (insertAt < 0) insertAt = f->m_instances.GetCount();
        f->m_instances.InsertBefore(insertAt,
                                    NewPlacement(object.get(), pos.x, pos.y, visible).get());
    }
    // The object list follows the same index rule as the frames, which keeps both orders alike.
    int listAt = -1;
    for (CFrameObject* o : chosen) {
        const int k = doc.m_objects.IndexOf(o);
        if (k < 0) continue;
        doc.m_objects.RemoveAt(k);
        listAt = k;
        doc.m_selectedObjects.Remove(o);
    }
    doc.m_selectedObjects.ReleaseAll();
    doc.m_selectedObjects.AddTail(object.get());
    object->SetName(doc.Counters().NextObjectName());
    doc.m_objects.InsertBefore(listAt < 0 ? doc.m_objects.GetCount() : listAt, object.get());
    Push(doc, std::move(action));
    ReattachTransformTracker(doc);
    RefreshPropertiesBar(doc);
    doc.UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, ShownFrame(doc));
    return true;
}

// Renders the shown frame at canvas size into a new object on top. The old objects stay in the
// document: their visible placements in this frame are only hidden, and other frames look as
// before, because their placement of the new object is hidden.
bool MakeFrameSingleObject(CAnimotraDoc& doc) {
    CAnimFrame* shown = ShownFrame(doc);
    if (!shown) return false;
    ImagePtr image = shown->RenderToDib(doc.m_nWidth, doc.m_nHeight);
    if (!image) return false;
    auto action = std::make_unique<CMakeFrameSingleObjectAction>(doc);
    action->RecordObjects(doc.m_objects);
    RefPtr<CFrameObject> object = PlainObject(doc, std::move(image));
    for (CAnimFrame* f : doc.Frames()) {
        if (f == shown) {
            for (CObjectInstance* i : f->m_instances) {
                if (i->m_bVisible) {
                    // Only placements that were visible are recorded, so an undo shows exactly
                    // those again and leaves the ones already hidden alone.
                    action->AddItem(i, 1);
                    i->m_bVisible = false;
                }
                if (i->GetObject()) doc.m_selectedObjects.Remove(i->GetObject());
            }
        }
        f->m_instances.AddTail(NewPlacement(object.get(), 0, 0, f == shown).get());
    }
    doc.m_selectedObjects.AddTail(object.get());
    doc.AddObject(object.get(), false);
    Push(doc, std::move(action));
    RefillAndErase(doc);
    return true;
}

bool BringForward(CAnimotraDoc& doc) {
    return Arrange(doc, kBringForward, true, false);
}

bool BringToFront(CAnimotraDoc& doc) {
    return Arrange(doc, kBringToFront, true, true);
}

bool SendBackward(CAnimotraDoc& doc) {
    return Arrange(doc, kSendBackward, false, false);
}

// Moves the selected objects as one block directly above the given object, or to the bottom when
// it is null. The target must be in the list and not selected itself. Returns false, with no
// action pushed, when the order would not change.
bool MoveSelectedObjectsAbove(CAnimotraDoc& doc, CFrameObject* below) {
    CFrameObjectList& list = doc.m_objects;
    if (below && (!list.Contains(below) || doc.m_selectedObjects.Contains(below))) return false;
    std::vector<CFrameObject*> order, block;
    int firstBefore = -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        CFrameObject* o = list.GetAt(i);
        if (doc.m_selectedObjects.Contains(o)) {
            if (firstBefore < 0) firstBefore = i;
            block.push_back(o);
        } else {
            order.push_back(o);
        }
    }
    if (block.empty()) return false;
    const auto at = below ? std::find(order.begin(), order.end(), below) + 1 : order.begin();
    // With A, B, C, D, A and C selected and D as target, order is B, D and the block A, C goes
    // after D, giving B, D, A, C. Gaps between the selected objects close.
    order.insert(at, block.begin(), block.end());
    if (std::equal(order.begin(), order.end(), list.begin())) return false;
    // Named by where the lowest moved object went.
    const int firstAfter =
        int(std::find(order.begin(), order.end(), block.front()) - order.begin());
    // The kind affects only the action's name. In the example above A goes from 0 to 2, so it
    // counts as forward; an unchanged index counts as backward.
    auto action = std::make_unique<CArrangeObjectsAction>(
        doc, firstAfter > firstBefore ? kBringForward : kSendBackward);
    action->SetObjectOrder(list);
    // SetAt overwrites the slots one by one, so an object can be missing from the list until its
    // new slot is written. This copy keeps the objects listed somewhere meanwhile, as order holds
    // plain pointers.
    CFrameObjectList keep;
    keep.CopyFrom(list);
    for (int i = 0; i < int(order.size()); ++i) list.SetAt(i, order[size_t(i)]);
    RebuildInObjectOrder(doc);
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, ShownFrame(doc));
    return true;
}

// Passes true for visibleFlag, so hiding rows can also deselect their objects. The picture view
// and the frame's row in the frames list are redrawn too, since both show the visible content.
void ToggleVisible(CAnimotraDoc& doc, CObjectInstance* clicked) {
    ToggleRows(doc, clicked,
               std::make_unique<CMultiObjectVisibleAction>(doc, "Show/Hide Object(s)"),
               &CObjectInstance::m_bVisible, true);
    if (IDocWindows* w = doc.Windows()) {
        if (w->HasView(DocView::EditPicture)) w->InvalidateView(DocView::EditPicture);
        if (CAnimFrame* f = ShownFrame(doc)) w->InvalidateFramesListRow(doc.GetFrameIndex(f));
    }
    RefreshPropertiesBar(doc);
    RefreshFrameViewsAndObjectList(doc);
}

// Locking does not take rows out of the list, so the selection is left alone and only the frame
// views are refreshed.
void ToggleLock(CAnimotraDoc& doc, CObjectInstance* clicked) {
    ToggleRows(doc, clicked, std::make_unique<CMultiObjectLockAction>(doc, "Lock/Unlock Object(s)"),
               &CObjectInstance::m_bLocked, false);
    RefreshFrameViews(doc);
}

// Gives the transparency shared by the selected rows, or -1 when they differ. Once set, -1 stays,
// as no transparency from 0 to 255 equals it: 0, 128, 128 gives -1 with a count of 3. Check the
// count first, since common is not set here when there are no rows.
RowsTransparency GetSelectionTransparency(const CAnimotraDoc& doc) {
    RowsTransparency t;
    for (CObjectInstance* i : SelectedRows(doc, ShownFrame(doc))) {
        if (t.count == 0)
            t.common = i->m_nTransparency;
        else if (t.common != i->m_nTransparency)
            t.common = -1;
        ++t.count;
    }
    return t;
}

bool SetSelectionTransparency(CAnimotraDoc& doc, int value, IDocObserver* sender) {
    const std::vector<CObjectInstance*> rows = SelectedRows(doc, ShownFrame(doc));
    if (rows.empty()) return false;
    // Clamped before the narrowing to uint8_t below, where 300 would otherwise wrap round to 44
    // instead of stopping at 255.
    value = std::clamp(value, 0, 255);
    auto action = std::make_unique<CMultiObjectTransparencyAction>(doc, "Modify Transparency");
    for (CObjectInstance* i : rows) {
        // Each row's own old value is stored, so an undo restores differing transparencies and not
        // one common value.
        action->AddItem(i, i->m_nTransparency);
        i->m_nTransparency = uint8_t(value);
    }
    Push(doc, std::move(action));
    doc.UpdateAllViews(sender, HINT_FRAME_OBJECTS_CHANGED, ShownFrame(doc));
    return true;
}

}  // namespace animotra
