/*
 * Undoes and redoes edits by exchange: an action holds one state while the document holds the
 * other, and both directions swap them. List and order actions swap a stored object list with the
 * document's and rebuild the frames' placements to match it, while image, delete and cut actions
 * replay lists of object commands. A replay that fails returns false, and a successful one
 * refreshes the views and switches the action's name between its Undo and Redo wording. Actions
 * keep a plain pointer to the document, so it has to outlive them.
 */
#include "actions/object_list_actions.h"

#include "actions/undo_support.h"
#include "document/refresh.h"
#include "model/frame_object.h"

namespace animotra {

namespace {
// Runs after a replay has succeeded. Image commands can move placements as well as swap pictures,
// so the tracker is attached again. The object list is not refilled, because the set of objects
// stays the same.
void RefreshAfterImages(CAnimotraDoc& doc) {
    RefreshFrameViews(doc);
    ReattachTransformTracker(doc);
    RefreshPropertiesBar(doc);
}
}  // namespace

// Object list.

CObjectListAction::CObjectListAction(CAnimotraDoc& doc, int kind) : m_pDoc(&doc), m_nKind(kind) {
    if (const UndoNames* n = ObjectListNames(kind)) SetName(n->built);
}

// Call this before the edit changes the document's selection: the selected objects are picked out
// by asking the document at this moment, and that is the selection the first undo brings back.
void CObjectListAction::RecordObjects(const CFrameObjectList& objects) {
    m_objects.CopyFrom(objects);
    m_selectedObjects.ReleaseAll();
    for (CFrameObject* o : m_objects)
        if (m_pDoc->m_selectedObjects.Contains(o)) m_selectedObjects.AddTail(o);
}

// RebuildPlacements has to run first, while m_objects is still the incoming list: it fits the
// frames to that list, drawing on the stored placements, and returns those that no longer belong.
// Only then do the object lists and the selection change places. The refreshes come last so that
// they see the finished state.
void CObjectListAction::Exchange() {
    CAnimotraDoc& doc = *m_pDoc;
    CFrameInstanceList left = RebuildPlacements(doc.Frames(), m_objects, m_removedInstances);
    ExchangeLists(doc.m_objects, m_objects);
    ExchangeSelectedObjects(doc, m_objects, m_selectedObjects);
    // The placements just taken out become the stored ones, ready for the exchange in the other
    // direction.
    m_removedInstances.Swap(left);
    ReattachTransformTracker(doc);
    RefreshPropertiesBar(doc);
    RefreshFrameViewsAndObjectList(doc);
}

bool CObjectListAction::Undo() {
    Exchange();
    if (const UndoNames* n = ObjectListNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CObjectListAction::Redo() {
    Exchange();
    if (const UndoNames* n = ObjectListNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

CMakeFrameSingleObjectAction::CMakeFrameSingleObjectAction(CAnimotraDoc& doc)
    : CObjectListAction(doc, 4) {
    SetName("Undo Make Frame as Single Object");
}

// The visible flags go back before Exchange, whose refresh then already draws them. Exchange is
// called directly rather than through the base Undo, so the name is set only here.
bool CMakeFrameSingleObjectAction::Undo() {
    ExchangeItems(m_items);
    Exchange();
    SetName("Redo Make Frame as Single Object");
    return true;
}

bool CMakeFrameSingleObjectAction::Redo() {
    ExchangeItems(m_items);
    Exchange();
    SetName("Undo Make Frame as Single Object");
    return true;
}

// Arrange.

CArrangeObjectsAction::CArrangeObjectsAction(CAnimotraDoc& doc, int kind)
    : m_pDoc(&doc), m_nKind(kind) {
    if (const UndoNames* n = ArrangeObjectsNames(kind)) SetName(n->built);
}

// Unlike the object list action, this one leaves the selection, the tracker and the properties bar
// alone, since only the order changes.
void CArrangeObjectsAction::Exchange() {
    // Every object is in both orders, so no placement is left over; a frame that lacks one
    // gets a hidden placement rather than breaking the one-placement-per-object rule.
    CFrameInstanceList none;
    RebuildPlacements(m_pDoc->Frames(), m_objects, none);
    ExchangeLists(m_pDoc->m_objects, m_objects);
    RefreshFrameViewsAndObjectList(*m_pDoc);
}

bool CArrangeObjectsAction::Undo() {
    Exchange();
    if (const UndoNames* n = ArrangeObjectsNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CArrangeObjectsAction::Redo() {
    Exchange();
    if (const UndoNames* n = ArrangeObjectsNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

// Image edits.

CImageChangeAction::CImageChangeAction(CAnimotraDoc& doc, int kind)
    : CCommandListAction(doc), m_nKind(kind) {
    if (const UndoNames* n = ImageChangeNames(kind)) SetName(n->built);
}

// UndoCommands is all or nothing, so on failure the objects are as they were, and the name still
// offers the same undo.
bool CImageChangeAction::Undo() {
    if (!UndoCommands(m_commands, *m_pDoc)) return false;
    RefreshAfterImages(*m_pDoc);
    if (const UndoNames* n = ImageChangeNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CImageChangeAction::Redo() {
    if (!RedoCommands(m_commands, *m_pDoc)) return false;
    RefreshAfterImages(*m_pDoc);
    if (const UndoNames* n = ImageChangeNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

CImageProcessAction::CImageProcessAction(CAnimotraDoc& doc, int kind)
    : CCommandListAction(doc), m_nKind(kind) {
    if (const char* t = ImageProcessText(kind)) SetName(std::string("Undo ") + t);
}

bool CImageProcessAction::Undo() {
    if (!UndoCommands(m_commands, *m_pDoc)) return false;
    RefreshAfterImages(*m_pDoc);
    if (const char* t = ImageProcessText(m_nKind)) SetName(std::string("Redo ") + t);
    return true;
}

bool CImageProcessAction::Redo() {
    if (!RedoCommands(m_commands, *m_pDoc)) return false;
    RefreshAfterImages(*m_pDoc);
    if (const char* t = ImageProcessText(m_nKind)) SetName(std::string("Undo ") + t);
    return true;
}

// Delete and cut.

CDeleteCutAction::CDeleteCutAction(CAnimotraDoc& doc, int kind)
    : CCommandListAction(doc), m_nKind(kind) {
    SetName(std::string("Undo ") + Text());
}

bool CDeleteCutAction::Undo() {
    CFrameObjectList selected;
    selected.CopyFrom(m_pDoc->m_selectedObjects);
    // Each command that puts an object back selects it, so the selection becomes exactly the
    // objects that come back.
    m_pDoc->m_selectedObjects.ReleaseAll();
    // A failed replay takes back the commands it ran, so the earlier selection is copied back to
    // match.
    if (!UndoCommands(m_commands, *m_pDoc)) {
        m_pDoc->m_selectedObjects.CopyFrom(selected);
        return false;
    }
    SetName(std::string("Redo ") + Text());
    RefreshFrameViewsAndObjectList(*m_pDoc);
    ReattachTransformTracker(*m_pDoc);
    RefreshPropertiesBar(*m_pDoc);
    return true;
}

bool CDeleteCutAction::Redo() {
    if (!RedoCommands(m_commands, *m_pDoc)) return false;
    SetName(std::string("Undo ") + Text());
    RefreshFrameViewsAndObjectList(*m_pDoc);
    ReattachTransformTracker(*m_pDoc);
    RefreshPropertiesBar(*m_pDoc);
    return true;
}

// Brings back the removed objects first, then the erased pixels. If the second list fails, the
// first is redone, so the two lists act as one step. The refresh is repeated because the base
// method drew the views before the erased pixels returned.
bool CDeleteCutSelectionAction::Undo() {
    if (!CDeleteCutAction::Undo()) return false;
    if (!UndoCommands(m_erased, *m_pDoc)) {
        CDeleteCutAction::Redo();
        SetName(std::string("Undo ") + Text());
        return false;
    }
    RefreshFrameViewsAndObjectList(*m_pDoc);
    ReattachTransformTracker(*m_pDoc);
    RefreshPropertiesBar(*m_pDoc);
    return true;
}

// Mirrors Undo: when the erasures cannot be redone, the base Undo returns the objects just removed
// and sets the name back to its Redo wording.
bool CDeleteCutSelectionAction::Redo() {
    if (!CDeleteCutAction::Redo()) return false;
    if (!RedoCommands(m_erased, *m_pDoc)) {
        CDeleteCutAction::Undo();
        return false;
    }
    RefreshFrameViewsAndObjectList(*m_pDoc);
    ReattachTransformTracker(*m_pDoc);
    RefreshPropertiesBar(*m_pDoc);
    return true;
}

// Erase and flood.

CEraseFloodAction::CEraseFloodAction(CAnimotraDoc& doc, int kind) : m_pDoc(&doc), m_nKind(kind) {
    SetName(std::string("Undo ") + Text());
}

bool CEraseFloodAction::Undo() {
    // The single command swaps its stored picture with the object's, so the same call serves both
    // directions.
    if (!m_command.Undo(*m_pDoc)) return false;
    RefreshAfterImages(*m_pDoc);
    SetName(std::string("Redo ") + Text());
    return true;
}

bool CEraseFloodAction::Redo() {
    if (!m_command.Redo(*m_pDoc)) return false;
    RefreshAfterImages(*m_pDoc);
    SetName(std::string("Undo ") + Text());
    return true;
}

// Convert to image.

CConvertToImageAction::CConvertToImageAction(CAnimotraDoc& doc, CFrameObject* object, CShape* shape,
                                             int kind)
    : m_pDoc(&doc), m_object(object), m_shape(shape), m_nKind(kind) {
    SetName("Undo Convert to image object");
}

// Trades shape and kind with the object, so a second call restores both. The local reference keeps
// the object's present shape alive while SetShape replaces it. When both sides already hold the
// same shape, only the kinds change places.
void CConvertToImageAction::Exchange() {
    if (m_object->GetShape() != m_shape.get()) {
        RefPtr<CShape> former(m_object->GetShape());
        m_object->SetShape(m_shape.get());
        m_shape = former;
    }
    std::swap(m_object->m_nKind, m_nKind);
    InvalidateIfShown(*m_pDoc, DocView::ObjectsList);
    ReattachTransformTracker(*m_pDoc);
    RefreshPropertiesBar(*m_pDoc);
}

bool CConvertToImageAction::Undo() {
    Exchange();
    SetName("Redo Convert to image object(s)");
    return true;
}

bool CConvertToImageAction::Redo() {
    Exchange();
    SetName("Undo Convert to image object(s)");
    return true;
}

}  // namespace animotra
