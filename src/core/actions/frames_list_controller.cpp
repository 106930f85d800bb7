/*
 * Translates points and clicks in the frames list into rows, selection changes and drops. The
 * selection it edits belongs to the document, while the anchor for Shift+click is its own. After a
 * click the tail of the selection is announced as the current frame, so the order in which frames
 * are added matters.
 */
#include "actions/frames_list_controller.h"

#include <algorithm>

#include "actions/frame_commands.h"

namespace animotra {

void CFramesListController::SetDocument(CAnimotraDoc* doc) {
    m_doc = doc;
    // A row number from the previous document means nothing in the new one.
    m_anchor = -1;
}

int CFramesListController::HitTest(int x, int y, int scrollY, int clientWidth,
                                   int clientHeight) const {
    if (x < 0 || y < 0 || x >= clientWidth || y >= clientHeight) return -1;
    const int row = (y + scrollY) / kRowHeight;
    return row < FrameCount() ? row : -1;
}

int CFramesListController::DropIndexAt(int contentY) const {
    // Adding half a row rounds to the nearest boundary: 149 gives 1 and 150 gives 2.
    const int at = (std::max(contentY, 0) + kRowHeight / 2) / kRowHeight;
    return std::min(at, FrameCount());
}

bool CFramesListController::IsSelected(int row) const {
    if (!m_doc || row < 0 || row >= FrameCount()) return false;
    return m_doc->m_session.selectedFrames.Contains(m_doc->GetFrame(row));
}

CFramesListController::ClickResult CFramesListController::Click(int row, bool ctrl, bool shift) {
    ClickResult result;
    if (!m_doc) return result;
    CAnimFrameList& selection = m_doc->m_session.selectedFrames;
    const int count = FrameCount();
    if (row >= 0 && row < count) {
        CAnimFrame* frame = m_doc->GetFrame(row);
        if (ctrl) {
            if (selection.Contains(frame))
                selection.Remove(frame);
            else
                selection.AddTail(frame);
            result = {Repaint::Row, row};
        } else if (shift) {
            // The anchor may lie past the end after frames were removed; the range then starts at
            // the clicked row.
            const int a = m_anchor >= 0 && m_anchor < count ? m_anchor : row;
            // The range must be grown before ReleaseAll, since IsSelected reads the same list.
            // Anchor 2 and row 4 with rows 1 and 5 selected give 1..5.
            int lo = std::min(a, row), hi = std::max(a, row);
            while (lo > 0 && IsSelected(lo - 1)) --lo;
            while (hi + 1 < count && IsSelected(hi + 1)) ++hi;
            selection.ReleaseAll();
            for (int i = lo; i <= hi; ++i) selection.AddTail(m_doc->GetFrame(i));
            result = {Repaint::All, row};
        } else {
            selection.ReleaseAll();
            selection.AddTail(frame);
            result = {Repaint::All, row};
        }
    }
    // A click on no row clears the anchor but leaves the selection alone.
    m_anchor = result.row;
    if (result.row < 0) return result;
    // Null when Ctrl has just removed the last selected frame; nothing is announced then.
    if (CAnimFrame* current = selection.GetTail()) {
        m_doc->UpdateAllViews(m_view, HINT_FRAME_OBJECTS_CHANGED, current);
        m_doc->UpdateAllPages(nullptr, HINT_FRAME_OBJECTS_CHANGED, current);
    }
    return result;
}

bool CFramesListController::DropSelectionAt(int contentY) {
    return m_doc && MoveSelectedFramesTo(*m_doc, DropIndexAt(contentY));
}

}  // namespace animotra
