// What the frames list does apart from painting: its geometry (one 100-pixel row per frame, an
// 86-pixel cell centred in the width), the selection by click, Ctrl+click and Shift+click with
// its anchor, and where a dragged selection lands. The selection itself is the document's
// (its edit session), so undo actions exchange it without a window.
#pragma once

#include "document/animotra_doc.h"

namespace animotra {

class CFramesListController {
public:
    static constexpr int kRowHeight = 100;
    static constexpr int kCellWidth = 86;
    // The thumbnail box inside a cell: 3 pixels in from the sides and 23 from top and bottom,
    // less two pixels of sunken border all round.
    static constexpr int kWellInsetX = 3;
    static constexpr int kWellInsetY = 23;
    static constexpr int kBoxWidth = kCellWidth - 2 * kWellInsetX - 4;   // 76
    static constexpr int kBoxHeight = kRowHeight - 2 * kWellInsetY - 4;  // 50

    enum class Repaint { Nothing, Row, All };
    struct ClickResult {
        Repaint repaint = Repaint::Nothing;
        int row = -1;
    };

    // view is the list as a view of the document: the update after a click is kept from it.
    explicit CFramesListController(IDocObserver* view) : m_view(view) {}

    void SetDocument(CAnimotraDoc* doc);
    CAnimotraDoc* Document() const { return m_doc; }
    int FrameCount() const { return m_doc ? m_doc->GetFrameCount() : 0; }
    int Anchor() const { return m_anchor; }

    static int CellLeft(int clientWidth) {
        return clientWidth > kCellWidth ? (clientWidth - kCellWidth) / 2 : 0;
    }
    int ContentHeight() const { return FrameCount() * kRowHeight; }
    // The row under a point of the client area (y from the client's top, scrollY the offset of
    // the content), or -1 outside the client area or below the last row.
    int HitTest(int x, int y, int scrollY, int clientWidth, int clientHeight) const;
    // Where frames dropped at a content y go: before the row whose upper half holds it, after
    // it for its lower half (0..count).
    int DropIndexAt(int contentY) const;
    bool IsSelected(int row) const;

    // A press of the left button on a row (-1: no row). Ctrl toggles the frame; Shift selects
    // from the anchor (or the row) to the row, grown over neighbours already selected; a plain
    // click selects the frame alone. When frames remain selected, the last one becomes
    // current and every other view and page is told.
    ClickResult Click(int row, bool ctrl, bool shift);

    // The dragged selection dropped at a content y: moves it there with one undo action.
    bool DropSelectionAt(int contentY);

private:
    CAnimotraDoc* m_doc = nullptr;
    IDocObserver* m_view;
    int m_anchor = -1;
};

}  // namespace animotra
