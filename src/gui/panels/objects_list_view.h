// The objects list of the objects panel: one row per placement of the shown frame, top of the
// stack first, with an eye, a lock, the kind's icon, a thumbnail and the name. Selecting rows
// selects the objects in the document and the other way round; clicks on the eye and the lock
// toggle them with one undo step.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "document/animotra_doc.h"

namespace animotra::gui {

class CCommandRouter;

// Row geometry for a thumbnail size index (0..6): s = 16 x index.
struct ObjectRowGeometry {
    explicit ObjectRowGeometry(int sizeIndex) : s(16 * sizeIndex) {}
    int Height() const { return s + 36; }
    QRect Thumbnail(const QRect& row) const;
    // Cell 0 the eye, 1 the lock, 2 the kind.
    QRect Cell(const QRect& row, int cell) const;
    int TextLeft(const QRect& row) const { return row.left() + s + 118; }
    int s;
};

// The icon index of an object kind: 0 eye, 1 lock, 2 image, 3 rectangle, 4 ellipse,
// 5 polygon, 6 text, 7 symbol.
int KindIconIndex(int kind);
// The kind cell's tooltip.
QString KindToolTip(int kind);

class CObjectsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    void SetRows(std::vector<CObjectInstance*> rows);
    CObjectInstance* Row(int row) const;
    int RowOf(const CObjectInstance* instance) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows are dragged to restack their objects; the view carries out the drop itself.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    std::vector<RefPtr<CObjectInstance>> m_rows;
};

class CObjectsListView : public QListView, public IDocObserver {
    Q_OBJECT
public:
    explicit CObjectsListView(QWidget* parent = nullptr);
    ~CObjectsListView() override;

    void AttachDocument(CAnimotraDoc* doc);
    CAnimotraDoc* Document() const { return m_pDoc; }
    void SetCommandRouter(CCommandRouter* router) { m_router = router; }
    // Refills the rows from the shown frame (all placements or the visible ones) and selects
    // the rows of the selected objects.
    void Fill(bool allItems);
    void FillAllObjects() { Fill(true); }
    void FillVisibleObjects() { Fill(false); }
    CObjectsListModel* Model() const { return m_model; }
    // The panel page's transparency edit follows the selected rows.
    std::function<void(int count, int common)> onTransparencyState;
    void UpdatePanelTransparency();
    // The rectangle of a row's cell (0 eye, 1 lock, 2 kind) in viewport coordinates.
    QRect CellRect(int row, int cell) const;
    // The drop of dragged rows at a viewport point: their objects go above the first unselected
    // row at or under it.
    bool DropSelectedRowsAt(QPoint pt);

    void OnUpdate(IDocObserver* sender, int hint, CAnimFrame* frame) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    CAnimotraDoc* m_pDoc = nullptr;
    CObjectsListModel* m_model;
    CCommandRouter* m_router = nullptr;
    bool m_syncing = false;
};

// Draws the rows.
class CObjectsListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CObjectsListDelegate(CObjectsListView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CObjectsListView* m_view;
};

}  // namespace animotra::gui
