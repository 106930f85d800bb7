/*
 * Undo and redo of the canvas's pixel selection work by exchange: the state kept in the action and
 * the one in the session trade places, so one step serves both directions. One action trades the
 * whole selection, the other its offset alone.
 */
#include "actions/move_actions.h"

#include <memory>

#include "actions/undo_names.h"
#include "actions/undo_support.h"

namespace animotra {

CSelectionAction::CSelectionAction(CAnimotraDoc& doc, const COrvObjSelection* selection, int kind)
    : m_pDoc(&doc), m_nKind(kind) {
    if (selection) m_selection = *selection;
    m_selection.ClearEdges();
    if (const UndoNames* n = SelectionNames(kind)) SetName(n->built);
}

void CSelectionAction::Exchange() {
    CEditSession& s = m_pDoc->m_session;
    COrvObjSelection current;
    if (s.pixelSelection) current = *s.pixelSelection;
    current.ClearEdges();
    // A new object is installed instead of overwriting the old one, so another holder of the
    // shared pointer keeps its selection unchanged.
    s.pixelSelection = std::make_shared<COrvObjSelection>(std::move(m_selection));
    m_selection = std::move(current);
    // Stored selections carry no edges, so they are built here for the zoom in use now.
    if (s.pixelSelection->HasRegion()) s.pixelSelection->RecalculateEdge(s.zoom, true);
    InvalidateIfShown(*m_pDoc, DocView::EditPicture);
}

bool CSelectionAction::Undo() {
    Exchange();
    if (const UndoNames* n = SelectionNames(m_nKind)) SetName(n->afterUndo);
    return true;
}

bool CSelectionAction::Redo() {
    Exchange();
    if (const UndoNames* n = SelectionNames(m_nKind)) SetName(n->afterRedo);
    return true;
}

CMoveSelectionAction::CMoveSelectionAction(CAnimotraDoc& doc, Point offset)
    : CExchangeAction("Move Selection"), m_pDoc(&doc), m_offset(offset) {}

bool CMoveSelectionAction::Exchange() {
    COrvObjSelection* selection = m_pDoc->m_session.pixelSelection.get();
    if (!selection) return false;
    const Point current = selection->GetOffset();
    selection->SetOffset(m_offset);
    m_offset = current;
    InvalidateIfShown(*m_pDoc, DocView::EditPicture);
    return true;
}

}  // namespace animotra
