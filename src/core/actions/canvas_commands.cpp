/*
 * Carries out the canvas's edit commands on the document's current frame, object list and pixel
 * selection. Most object commands start from SelectedVisibleInstances, change the placements or
 * objects while filling an undo action, then push it and notify the views. Copies go through
 * CObjectCopyRecord and ContentOf, which produce both the private records and a joint picture.
 * Cutting pixels is split in two: PixelRemovalOf decides what goes and asks the questions,
 * RemovePixels does the work. Undo data has to be captured before the state it describes is
 * changed.
 */
#include "actions/canvas_commands.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "actions/move_actions.h"
#include "actions/object_commands.h"
#include "actions/object_list_actions.h"
#include "actions/undo_support.h"
#include "base/resource_ids.h"
#include "document/refresh.h"
#include "raster/compositing.h"
#include "raster/selection.h"

namespace animotra {
namespace {

// May be null, so code here that dereferences the result tests it first.
CAnimFrame* Current(const CAnimotraDoc& doc) {
    return doc.m_session.currentFrame.get();
}

// Ends the edits that change objects or placements. Selection changes use PushSelectionAction
// instead, which does not call SetModifiedFlag.
void Push(CAnimotraDoc& doc, std::unique_ptr<CUndoAction> action) {
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag(true);
}

bool IsImageKind(const CFrameObject& o) {
    return o.m_nKind == kObjImage || o.m_nKind == kObjTransformableImage;
}

// The placements whose pixels may be cut: image objects, and vector objects the user agreed to
// convert.
std::vector<CObjectInstance*> CuttableInstances(const CAnimotraDoc& doc,
                                                const ConvertQuestion& ask) {
    std::vector<CObjectInstance*> result;
    for (CObjectInstance* inst : SelectedVisibleInstances(doc)) {
        const CFrameObject& o = *inst->GetObject();
        // Image objects pass without a question. A vector object needs a yes, and with an empty
        // callback it is left out.
        if (IsImageKind(o) || (ask && ask(o))) result.push_back(inst);
    }
    return result;
}

// Called after an object's picture was changed, so a tracker sitting on that placement is attached
// anew. Other placements leave the tracker alone, and a document without windows is allowed.
void ReattachIfTracked(CAnimotraDoc& doc, CObjectInstance* inst) {
    if (doc.m_session.trackerTarget.get() != inst) return;
    if (doc.Windows()) doc.Windows()->AttachTracker(inst);
}

// Call it before touching the selection: the action is given the selection as it stands at that
// moment, which may be null.
void PushSelectionAction(CAnimotraDoc& doc, int kind) {
    doc.m_undoManager.PushAction(
        std::make_unique<CSelectionAction>(doc, doc.m_session.pixelSelection.get(), kind));
}

void ShowNewSelection(CAnimotraDoc& doc, COrvObjSelection selection) {
    auto& sel = doc.m_session.pixelSelection;
    sel = std::make_shared<COrvObjSelection>(std::move(selection));
    // The edge is worked out for the current zoom, and only when there is a region; inverting a
    // full selection leaves none.
    if (sel->HasRegion()) sel->RecalculateEdge(doc.m_session.zoom, true);
    InvalidateIfShown(doc, DocView::EditPicture);
}

// The records' pictures together over their union, each with its transparency; a whole copy
// brings its shadow, as the canvas shows it.
ImagePtr PictureOf(const std::vector<std::unique_ptr<CObjectCopyRecord>>& records,
                   const std::vector<const CFrameObject*>& objects) {
    // The union starts inside out, so the first real rectangle replaces all four sides. A 20 by 20
    // picture at (10, 10) and a 10 by 10 one at (25, 5) give left 10, top 5, right 35, bottom 30,
    // a picture of 25 by 25. If nothing grows it, the left side stays beyond the right and the
    // function returns null.
    Rect u{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const auto grow = [&u](const Rect& r) {
        // An empty rectangle must not count, or its coordinates could stretch the union towards a
        // place where nothing is drawn.
        if (r.IsEmpty()) return;
        u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
    };
    for (size_t k = 0; k < records.size(); ++k) {
        const CObjectCopyRecord& r = *records[k];
        const Point p = r.CopiedPosition();
        grow({p.x, p.y, p.x + DibWidth(r.CopiedImage()), p.y + DibHeight(r.CopiedImage())});
        // The shadow belongs to the complete outline, so a record clipped to part of its object
        // neither reserves room for it here nor draws it below.
        if (r.IsWhole()) grow(objects[k]->GetShadowRect(p));
    }
    if (u.left >= u.right || u.top >= u.bottom) return nullptr;
    ImagePtr picture = CreateTransparentDIB(u.right - u.left, u.bottom - u.top);
    if (!picture) return nullptr;
    const Point origin{u.left, u.top};
    // Records are drawn in order, later ones on top. Each shadow goes down just before its own
    // picture, so it falls on the objects beneath but never covers its owner.
    for (size_t k = 0; k < records.size(); ++k) {
        const CObjectCopyRecord& r = *records[k];
        const CFrameObject& o = *objects[k];
        const Point p = r.CopiedPosition();
        if (r.IsWhole() && o.HasShadow())
            CompositeDIBOver(picture.get(), origin, o.GetShadowImage(),
                             {p.x + o.m_nShadowX, p.y + o.m_nShadowY},
                             o.GetShadowTransparency(r.CopiedTransparency()));
        CompositeDIBOver(picture.get(), origin, r.CopiedImage(), p, r.CopiedTransparency());
    }
    return picture;
}

std::optional<ClipboardContent> ContentOf(std::vector<std::unique_ptr<CObjectCopyRecord>> records,
                                          const std::vector<const CFrameObject*>& objects) {
    // Both lists run in parallel: objects[k] is the object records[k] was made from. No records
    // means no content at all, while a null picture still lets the records through.
    if (records.empty()) return std::nullopt;
    ClipboardContent content;
    content.objects = WriteClipboardObjects(records);
    content.picture = PictureOf(records, objects);
    return content;
}

}  // namespace

std::string ConvertQuestionText(const CFrameObject& object) {
    return "The Object \"" + object.GetName() +
           "\" is not an image object.\r\nIf you want to delete/cut its portion, it must be "
           "converted to an image object.\r\nConvert it now?";
}

// Walks the frame's stack rather than the selection list, which is what gives the bottom to top
// order. Placements without an object are dropped, so callers use GetObject() without testing it.
std::vector<CObjectInstance*> SelectedVisibleInstances(const CAnimotraDoc& doc) {
    std::vector<CObjectInstance*> result;
    if (CAnimFrame* frame = Current(doc))
        for (CObjectInstance* inst : frame->m_instances)
            if (inst->m_bVisible && inst->GetObject() &&
                doc.m_selectedObjects.Contains(inst->GetObject()))
                result.push_back(inst);
    return result;
}

bool HasPixelSelection(const CAnimotraDoc& doc) {
    const auto& sel = doc.m_session.pixelSelection;
    // A missing selection object and one with an empty region both count as no selection.
    return sel && sel->HasRegion();
}

int SelectedObjectsGuard(const CAnimotraDoc& doc) {
    CAnimFrame* frame = Current(doc);
    // Tested first, so a frame that shows nothing gives this message even when objects are
    // selected.
    if (!frame || frame->CountVisibleInstances() == 0) return IDS_OBJECT_MUST_EXIST;
    if (frame->CountSelectedInstances(doc.m_selectedObjects) == 0) return IDS_CLICK_OBJECT_FIRST;
    return 0;
}

void SelectAllPixels(CAnimotraDoc& doc) {
    PushSelectionAction(doc, 4);
    COrvObjSelection all;
    all.CreateRectanleSelection(0, 0, doc.m_nWidth, doc.m_nHeight, 0);
    ShowNewSelection(doc, std::move(all));
}

void SelectNoPixels(CAnimotraDoc& doc) {
    PushSelectionAction(doc, 5);
    // The selection object is emptied in place and kept, unlike the other two selection commands,
    // which install a new one.
    if (auto& sel = doc.m_session.pixelSelection) sel->SetSelectionEmpty();
    InvalidateIfShown(doc, DocView::EditPicture);
}

void InvertPixelSelection(CAnimotraDoc& doc) {
    PushSelectionAction(doc, 6);
    // The old selection is still needed for the subtraction and is replaced only at the end. On a
    // canvas 100 wide with the left 30 columns selected, the right 70 remain.
    COrvObjSelection inverted;
    inverted.CreateRectanleSelection(0, 0, doc.m_nWidth, doc.m_nHeight, 0);
    if (HasPixelSelection(doc)) inverted.SubSelection(*doc.m_session.pixelSelection);
    ShowNewSelection(doc, std::move(inverted));
}

bool CropObjectsToSelection(CAnimotraDoc& doc, const ConvertQuestion& ask) {
    if (!HasPixelSelection(doc)) return false;
    const COrvObjSelection& sel = *doc.m_session.pixelSelection;
    auto action = std::make_unique<CImageChangeAction>(doc, 3);
    // The list is complete before the loop body runs, so all conversion questions are answered
    // before the first object is cropped.
    for (CObjectInstance* inst : CuttableInstances(doc, ask)) {
        // The selection is in canvas coordinates, so the placement's position goes along to relate
        // it to the object's own pixels.
        action->AddCommand(
            CropObjectToSelection(inst->GetObject(), doc, {inst->m_nLeft, inst->m_nTop}, sel));
        ReattachIfTracked(doc, inst);
    }
    // An action without commands means no object was cropped; it is discarded here and never
    // reaches the undo list.
    if (action->IsEmpty()) return false;
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, Current(doc));
    return true;
}

std::optional<ClipboardContent> CopyMerged(const CAnimotraDoc& doc) {
    CAnimFrame* frame = Current(doc);
    if (!frame) return std::nullopt;
    ImagePtr flat = frame->RenderToDib(doc.m_nWidth, doc.m_nHeight);
    if (!flat) return std::nullopt;
    // The flattened frame is wrapped in a temporary object that never joins the document. Placed
    // at (0, 0), its pixels line up with canvas coordinates, so the selection clips it directly.
    RefPtr<CFrameObject> merged(new CFrameObject(kObjImage));
    merged->SetImage(std::move(flat));
    std::vector<std::unique_ptr<CObjectCopyRecord>> records;
    auto record = std::make_unique<CObjectCopyRecord>(merged.get(), Point{0, 0}, 0);
    if (!record->ClipToSelection(doc.m_session.pixelSelection.get())) return std::nullopt;
    records.push_back(std::move(record));
    return ContentOf(std::move(records), {merged.get()});
}

namespace {

// The placements a removal of the selected pixels works on, asked about once: those wholly
// inside the selection leave whatever their kind; of the others, the image objects and the
// vector objects the user agreed to convert lose their selected pixels.
struct PixelRemoval {
    // A placement in neither list was kept by the user and stays untouched. Having the decision as
    // a value lets CutSelection copy and remove the same placements without asking twice.
    std::vector<CObjectInstance*> whole;
    std::vector<CObjectInstance*> erased;
};

PixelRemoval PixelRemovalOf(const CAnimotraDoc& doc, const ConvertQuestion& ask) {
    PixelRemoval r;
    // Dereferenced without a test, here and in RemovePixels: callers must have checked
    // HasPixelSelection.
    const COrvObjSelection& sel = *doc.m_session.pixelSelection;
    for (CObjectInstance* inst : SelectedVisibleInstances(doc)) {
        const CFrameObject* o = inst->GetObject();
        // Tested before the kind, so a vector object lying wholly inside is removed without a
        // conversion question.
        if (o->IsInSelection(sel, false, {inst->m_nLeft, inst->m_nTop}))
            r.whole.push_back(inst);
        else if (IsImageKind(*o) || (ask && ask(*o)))
            r.erased.push_back(inst);
    }
    return r;
}

bool RemovePixels(CAnimotraDoc& doc, RemoveKind kind, const PixelRemoval& r) {
    const COrvObjSelection& sel = *doc.m_session.pixelSelection;
    auto action = std::make_unique<CDeleteCutSelectionAction>(doc, int(kind));
    for (CObjectInstance* inst : r.erased) {
        action->AddEraseCommand(
            EraseObjectSelection(inst->GetObject(), doc, {inst->m_nLeft, inst->m_nTop}, sel));
        ReattachIfTracked(doc, inst);
    }
    std::vector<CFrameObject*> whole;
    for (CObjectInstance* inst : r.whole) whole.push_back(inst->GetObject());
    // The indices are taken from the object list before any object leaves it, so an undo puts
    // each back where it stood.
    RemoveObjects(doc, whole, action->Commands());
    // Erasures and removed objects are held separately in the action, so both must be absent
    // before it counts as having done nothing.
    if (action->IsEmpty() && !action->HasErased()) return false;
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, Current(doc));
    return true;
}

// The placements cut to the pixel selection (all of each without one).
std::optional<ClipboardContent> CopyInstances(const CAnimotraDoc& doc,
                                              const std::vector<CObjectInstance*>& instances) {
    const COrvObjSelection* sel = doc.m_session.pixelSelection.get();
    std::vector<std::unique_ptr<CObjectCopyRecord>> records;
    std::vector<const CFrameObject*> objects;
    for (CObjectInstance* inst : instances) {
        auto record = std::make_unique<CObjectCopyRecord>(
            inst->GetObject(), Point{inst->m_nLeft, inst->m_nTop}, inst->m_nTransparency);
        // A record that keeps nothing after clipping is skipped along with its object, which keeps
        // the two lists in step for PictureOf.
        if (!record->ClipToSelection(sel)) continue;
        records.push_back(std::move(record));
        objects.push_back(inst->GetObject());
    }
    return ContentOf(std::move(records), objects);
}

}  // namespace

std::optional<ClipboardContent> CopySelection(const CAnimotraDoc& doc) {
    return CopyInstances(doc, SelectedVisibleInstances(doc));
}

bool RemoveSelectedPixels(CAnimotraDoc& doc, RemoveKind kind, const ConvertQuestion& ask) {
    if (!HasPixelSelection(doc)) return false;
    return RemovePixels(doc, kind, PixelRemovalOf(doc, ask));
}

void RemoveSelectedObjects(CAnimotraDoc& doc, RemoveKind kind) {
    auto action = std::make_unique<CDeleteCutAction>(doc, int(kind));
    std::vector<CFrameObject*> objects;
    // Collected before the removal, because the list depends on the frame and the selection that
    // the removal then changes. Selected objects hidden in the current frame are not collected, so
    // they stay in the animation and stay selected.
    for (CObjectInstance* inst : SelectedVisibleInstances(doc))
        objects.push_back(inst->GetObject());
    RemoveObjects(doc, objects, action->Commands());
    for (CFrameObject* o : objects) doc.m_selectedObjects.Remove(o);
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, Current(doc));
}

bool RemoveSelection(CAnimotraDoc& doc, RemoveKind kind, const ConvertQuestion& ask) {
    if (HasPixelSelection(doc)) return RemoveSelectedPixels(doc, kind, ask);
    RemoveSelectedObjects(doc, kind);
    return true;
}

std::optional<ClipboardContent> CutSelection(CAnimotraDoc& doc, const ConvertQuestion& ask) {
    if (!HasPixelSelection(doc)) {
        // The copy comes first, since it reads the objects that the removal takes out. If it
        // yields nothing, nothing is removed.
        std::optional<ClipboardContent> copied = CopySelection(doc);
        if (copied) RemoveSelectedObjects(doc, kRemoveCut);
        return copied;
    }
    // The questions come first: an object the user keeps as it is (No to its conversion) is
    // neither removed nor copied, so the clipboard gets only what the cut takes away.
    const PixelRemoval removal = PixelRemovalOf(doc, ask);
    std::vector<CObjectInstance*> taken;  // in stacking order, as a copy has them
    // Joining the two lists would lose the stacking order. With A and C erased and B wholly
    // inside, whole followed by erased gives B, A, C; this walk gives A, B, C.
    for (CObjectInstance* inst : SelectedVisibleInstances(doc))
        if (std::ranges::count(removal.whole, inst) || std::ranges::count(removal.erased, inst))
            taken.push_back(inst);
    // Copied before RemovePixels runs, because erasing alters the very pixels the records need. If
    // the removal then changes nothing, the copy is dropped too.
    std::optional<ClipboardContent> copied = CopyInstances(doc, taken);
    if (copied && !RemovePixels(doc, kRemoveCut, removal)) return std::nullopt;
    return copied;
}

void PasteObjects(CAnimotraDoc& doc, std::vector<CObjectPasteRecord> records) {
    // Records without an object are dropped up front, so the loops below can use r.object freely.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const CObjectPasteRecord& r) { return !r.object; }),
                  records.end());
    if (records.empty()) return;
    auto action = std::make_unique<CObjectListAction>(doc, 5);
    // The object list is recorded before anything is inserted, giving undo the old order.
    action->RecordObjects(doc.m_objects);
    // The last selected object in stacking order is where the pasted objects go in.
    int after = -1;
    // The selection list need not follow stacking order, hence the maximum. It stays -1 when
    // nothing is selected.
    for (CFrameObject* o : doc.m_selectedObjects) after = std::max(after, doc.m_objects.IndexOf(o));
    CFrameObject* anchor = doc.m_objects.GetAt(after);
    doc.m_selectedObjects.ReleaseAll();
    // With objects A, B, C and only A selected, after is 0 and at is 1, so pasting P and Q gives
    // A, P, Q, B, C.
    int at = after >= 0 ? after + 1 : doc.m_objects.GetCount();
    // What was pasted becomes the selection, so the next Cut or Delete acts on it.
    for (const CObjectPasteRecord& r : records) {
        doc.m_objects.InsertBefore(at++, r.object.get());
        doc.m_selectedObjects.AddTail(r.object.get());
    }
    CAnimFrame* current = Current(doc);
    for (CAnimFrame* frame : doc.Frames()) {
        CObjectInstanceList& stack = frame->m_instances;
        // The slot is looked up in each frame, as the stacks may differ from each other and from
        // the object list. A frame without a placement of the anchor arrives at 0 and takes the
        // pasted objects on top.
        int slot = anchor ? stack.IndexOf(stack.GetByObject(anchor)) + 1 : stack.GetCount();
        if (slot <= 0) slot = stack.GetCount();
        for (const CObjectPasteRecord& r : records) {
            RefPtr<CObjectInstance> inst(new CObjectInstance);
            inst->SetObject(r.object.get());
            inst->m_nLeft = r.position.x;
            inst->m_nTop = r.position.y;
            inst->m_nTransparency = uint8_t(r.transparency);
            inst->m_bVisible = frame == current;
            // Advancing the slot keeps the pasted objects in record order; a fixed slot would
            // reverse them.
            stack.InsertBefore(slot++, inst.get());
        }
    }
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, current);
}

void NudgeSelectedObjects(CAnimotraDoc& doc, int dx, int dy) {
    auto action = std::make_unique<CMoveObjectsAction>(doc, "Move Object(s)");
    for (CObjectInstance* inst : SelectedVisibleInstances(doc)) {
        // The old position is recorded before the offset is added; the other way round, undo would
        // have nothing to go back to.
        action->AddItem(inst, inst->m_nLeft, inst->m_nTop);
        inst->m_nLeft += dx;
        inst->m_nTop += dy;
    }
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, Current(doc));
}

const char* AlignText(AlignMode mode) {
    // Indexed by the enumerator's value, so the texts must stay in the order of AlignMode.
    // AlignSelectedObjects also passes the text to its undo action.
    static const char* const kTexts[] = {"Align Left",
                                         "Align Right",
                                         "Align Top",
                                         "Align Bottom",
                                         "Center Horizontally",
                                         "Center Vertically",
                                         "Center Vertically and Horizontally"};
    return kTexts[int(mode)];
}

bool CanAlign(const CAnimotraDoc& doc) {
    return !SelectedVisibleInstances(doc).empty();
}

bool AlignSelectedObjects(CAnimotraDoc& doc, AlignMode mode) {
    const std::vector<CObjectInstance*> instances = SelectedVisibleInstances(doc);
    if (instances.empty()) return false;
    std::vector<Rect> boxes;
    // All boxes are measured before any placement moves, so the common extremes do not shift
    // during the loop.
    for (CObjectInstance* inst : instances) boxes.push_back(inst->GetBoundingRect());
    // One placement aligns to the canvas's edge, several to their common extreme.
    const bool one = instances.size() == 1;
    Rect target{0, 0, doc.m_nWidth, doc.m_nHeight};
    if (!one) {
        // Starts inside out, so the first box sets all four sides. Lefts of 10 and 40 give a
        // target of 10: the first placement stays and the second moves by -30.
        target = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const Rect& r : boxes)
            target = {std::min(target.left, r.left), std::min(target.top, r.top),
                      std::max(target.right, r.right), std::max(target.bottom, r.bottom)};
    }
    // Centring uses the canvas even for several placements, each on its own, so they end up
    // sharing a centre. On a canvas 200 wide, a box from 30 to 70 moves by 100 - 50 = 50.
    const Point centre{doc.m_nWidth / 2, doc.m_nHeight / 2};
    auto action = std::make_unique<CMoveObjectsAction>(doc, AlignText(mode));
    bool moved = false;
    for (size_t k = 0; k < instances.size(); ++k) {
        const Rect& r = boxes[k];
        int dx = 0, dy = 0;
        switch (mode) {
            case AlignMode::Left:
                dx = target.left - r.left;
                break;
            case AlignMode::Right:
                dx = target.right - r.right;
                break;
            case AlignMode::Top:
                dy = target.top - r.top;
                break;
            case AlignMode::Bottom:
                dy = target.bottom - r.bottom;
                break;
            case AlignMode::CenterHorizontally:
                dx = centre.x - (r.left + r.right) / 2;
                break;
            case AlignMode::CenterVertically:
                dy = centre.y - (r.top + r.bottom) / 2;
                break;
            case AlignMode::Center:
                dx = centre.x - (r.left + r.right) / 2;
                dy = centre.y - (r.top + r.bottom) / 2;
                break;
        }
        // Placements already in line are not recorded. If that holds for all of them, no action is
        // pushed.
        if (dx == 0 && dy == 0) continue;
        CObjectInstance* inst = instances[k];
        action->AddItem(inst, inst->m_nLeft, inst->m_nTop);
        // The shift is added to the position instead of assigning a side, so it also holds when
        // the bounding box does not start at the placement's own left and top.
        inst->m_nLeft += dx;
        inst->m_nTop += dy;
        moved = true;
    }
    if (!moved) return false;
    Push(doc, std::move(action));
    // Every view is told, the canvas too, so its tracker follows the moved placement.
    doc.UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, Current(doc));
    return true;
}

}  // namespace animotra
