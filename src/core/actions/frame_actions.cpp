/*
 * Undo actions that keep the other state of the document and swap it with the live one. After a
 * swap the action holds what it just replaced, so the same exchange serves undo and redo, and only
 * the menu name differs. The state must therefore be recorded before the document changes. Views
 * are refreshed after the swaps, so that they read the restored data.
 */
#include "actions/frame_actions.h"

#include "actions/undo_support.h"
#include "document/refresh.h"
#include "model/frame_object.h"

namespace animotra {

namespace {
// Null when the document has no windows, so the exchanges also work without a user interface.
IDocObserver* Canvas(CAnimotraDoc& doc) {
    return doc.Windows() ? doc.Windows()->CanvasObserver() : nullptr;
}
void RecordFrameArray(const CAnimotraDoc& doc, CAnimFrameList& out) {
    // Appends, so the target has to be empty for the list to match the animation.
    for (CAnimFrame* f : doc.Frames()) out.AddTail(f);
}
}  // namespace

// Add, delete, duplicate.

CFrameListAction::CFrameListAction(CAnimotraDoc& doc, int kind)
    : m_pDoc(&doc), m_nGifVersion(doc.m_nGifVersion), m_nKind(kind) {
    // The initializers above have already read the GIF version, so the action must be built before
    // the change. A kind without names leaves the name unset.
    if (const UndoNames* n = FrameListNames(kind)) SetName(n->built);
}

// Call once, before the change: both lists are appended to, and a second call would double them.
void CFrameListAction::RecordFrames() {
    for (CAnimFrame* f : m_pDoc->m_session.selectedFrames) AddSelectedFrame(f);
    RecordFrameArray(*m_pDoc, m_frames);
}

bool CFrameListAction::Undo() {
    ExchangeFrames(*m_pDoc, m_frames);
    std::swap(m_pDoc->m_nGifVersion, m_nGifVersion);
    // Swapped before the refresh, which picks the frame to show from the document as it is then.
    ExchangeLists(m_pDoc->m_session.selectedFrames, m_selection);
    UpdateViewsAndPages(*m_pDoc, nullptr, HINT_FRAMES_CHANGED, FrameToShow(*m_pDoc));
    if (const UndoNames* n = FrameListNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CFrameListAction::Redo() {
    // Undo is a pure swap, so running it again brings the change back. It also sets the name for
    // the undone state, which is why the redo name is set afterwards.
    Undo();
    if (const UndoNames* n = FrameListNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

// Reverse.

CReverseFramesAction::CReverseFramesAction(CAnimotraDoc& doc, bool selectedOnly)
    : CExchangeAction("Reverse Order"), m_pDoc(&doc), m_bSelectedOnly(selectedOnly) {
    // Taken in the constructor, so the action has to exist before the frames are reversed.
    RecordFrameArray(doc, m_frames);
}

bool CReverseFramesAction::Exchange() {
    ExchangeFrames(*m_pDoc, m_frames);
    UpdateViewsAndPages(*m_pDoc, Canvas(*m_pDoc), HINT_FRAMES_CHANGED,
                        m_pDoc->m_session.currentFrame.get());
    return true;
}

// Move.

CMoveFrameAction::CMoveFrameAction(CAnimotraDoc& doc, int kind) : m_pDoc(&doc), m_nKind(kind) {
    if (const UndoNames* n = MoveFrameNames(kind)) SetName(n->built);
}

void CMoveFrameAction::RecordFrames() {
    // Keeps the whole order rather than the one move, so undo needs no index of where the frame
    // came from.
    RecordFrameArray(*m_pDoc, m_frames);
}

bool CMoveFrameAction::Undo() {
    ExchangeFrames(*m_pDoc, m_frames);
    UpdateViewsAndPages(*m_pDoc, Canvas(*m_pDoc), HINT_FRAMES_CHANGED,
                        m_pDoc->m_session.currentFrame.get());
    if (const UndoNames* n = MoveFrameNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CMoveFrameAction::Redo() {
    Undo();
    if (const UndoNames* n = MoveFrameNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

// Same delay.

CMakeSameDelayAction::CMakeSameDelayAction(CAnimotraDoc& doc) : m_pDoc(&doc) {
    SetName("&Undo Make Same Delay");
}

bool CMakeSameDelayAction::Exchange() {
    // With 50 in the frame and 10 in the item, undo leaves 10 in the frame and 50 in the item,
    // ready for redo.
    for (auto& [frame, delay] : m_items) std::swap(frame->m_nDelay, delay);
    InvalidateIfShown(*m_pDoc, DocView::FramesList);
    // The Frame page shows a delay too; without a reload it would show the old one.
    if (IDocWindows* w = m_pDoc->Windows())
        for (auto& item : m_items) w->ReloadFramePage(item.first.get());
    return true;
}

bool CMakeSameDelayAction::Undo() {
    Exchange();
    SetName("&Redo Make Same Delay");
    return true;
}

bool CMakeSameDelayAction::Redo() {
    Exchange();
    SetName("&Undo Make Same Delay");
    return true;
}

// Inserted frames and objects.

CInsertFramesAction::CInsertFramesAction(CAnimotraDoc& doc, int kind)
    : m_pDoc(&doc), m_nKind(kind) {
    if (const UndoNames* n = InsertFramesNames(kind)) SetName(n->built);
}

void CInsertFramesAction::RecordObjects(const CFrameObjectList& objects) {
    m_objects.CopyFrom(objects);
    m_selectedObjects.ReleaseAll();
    // Walks the objects, not the selection, so the noted ones are in object list order and all
    // belong to the recorded list.
    for (CFrameObject* o : m_objects)
        if (m_pDoc->m_selectedObjects.Contains(o)) m_selectedObjects.AddTail(o);
}

void CInsertFramesAction::AddFrames(const std::vector<CAnimFrame*>& frames) {
    for (CAnimFrame* f : frames) m_frames.AddTail(f);
}

// Call once, before the insertion, as the frames are appended. Placements are not copied here;
// ExchangeStructure works them out from the object list.
void CInsertFramesAction::RecordState() {
    RecordObjects(m_pDoc->m_objects);
    AddFrames(m_pDoc->Frames());
    SetFrameSelection(m_pDoc->m_session.selectedFrames);
}

// The order of the steps matters, since each one reads lists that a later one swaps. Undoing three
// inserted frames in an animation of five first takes the new objects' placements out of the five
// that stay, then swaps the object list, the selection and the frames. Redo starts from eight
// frames and puts the kept placements back.
bool CInsertFramesAction::ExchangeStructure() {
    CAnimotraDoc& doc = *m_pDoc;
    // The frames that come back get the placements of the objects that come back.
    CFrameInstanceList left = RebuildPlacements(m_frames, m_objects, m_removedInstances);
    ExchangeLists(doc.m_objects, m_objects);
    CObjectInstance* tracked = doc.m_session.trackerTarget.get();
    // Tested against the list just swapped in: a tracker must not stay on an object that has left
    // the document.
    if (tracked && (!tracked->GetObject() || !doc.m_objects.Contains(tracked->GetObject()))) {
        doc.m_session.trackerTarget.reset();
        if (doc.Windows() && doc.Windows()->HasView(DocView::EditPicture))
            doc.Windows()->AttachTracker(nullptr);
    }
    ExchangeSelectedObjects(doc, m_objects, m_selectedObjects);
    // Only now may the old set be replaced, as RebuildPlacements needed it for the objects coming
    // back.
    m_removedInstances.Swap(left);
    ExchangeFrames(doc, m_frames);
    ExchangeLists(doc.m_session.selectedFrames, m_frameSelection);
    UpdateViewsAndPages(doc, nullptr, HINT_FRAMES_CHANGED, FrameToShow(doc));
    return true;
}

bool CInsertFramesAction::Undo() {
    ExchangeStructure();
    if (const UndoNames* n = InsertFramesNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CInsertFramesAction::Redo() {
    Undo();  // the effect variant exchanges its base delay here too
    if (const UndoNames* n = InsertFramesNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

bool CInsertEffectFramesAction::Undo() {
    // Swapped before the base class runs, because its refresh should already find the right delay.
    // The action starts with the old delay, and holds the generated one after the first undo.
    if (m_baseFrame) std::swap(m_baseFrame->m_nDelay, m_nBaseDelay);
    return CInsertFramesAction::Undo();
}

// Canvas and animation size.

CResizeCanvasAction::CResizeCanvasAction(CAnimotraDoc& doc, std::string text)
    : CExchangeAction(std::move(text)), m_pDoc(&doc) {}

bool CResizeCanvasAction::Exchange() {
    // Whoever builds the action must fill width and height with the old size, as they start at 0
    // and are swapped in as they are.
    std::swap(m_pDoc->m_nWidth, width);
    std::swap(m_pDoc->m_nHeight, height);
    ExchangeItems(m_items);
    UpdateViewsAndPages(*m_pDoc, nullptr, HINT_FRAMES_CHANGED,
                        m_pDoc->m_session.currentFrame.get());
    return true;
}

CResizeAnimationAction::CResizeAnimationAction(CAnimotraDoc& doc)
    : CResizeCanvasAction(doc, "Resize animation") {}

bool CResizeAnimationAction::Undo() {
    // The objects are unscaled before the canvas and the positions go back.
    if (!UndoCommands(m_commands, *m_pDoc)) return false;
    Exchange();
    SetName("Redo " + m_strText);
    return true;
}

bool CResizeAnimationAction::Redo() {
    // The same order as in Undo: the objects are scaled first, and a failure leaves canvas and
    // positions alone.
    if (!RedoCommands(m_commands, *m_pDoc)) return false;
    Exchange();
    SetName("Undo " + m_strText);
    return true;
}

// Frame values.

void CModifyFrameDelayAction::Refresh() {
    // The base class reloads the Frame page; the frames list shows the delay as well, so its row
    // is redrawn too.
    CFrameValueChangeAction::Refresh();
    if (IDocWindows* w = m_pDoc->Windows())
        w->InvalidateFramesListRow(m_pDoc->GetFrameIndex(m_frame.get()));
}

}  // namespace animotra
