// The frames list: every frame as a 100-pixel row with its number, a thumbnail and its delay.
// Selecting with the mouse (click, Ctrl+click, Shift+click) and the frame commands run through
// the headless controller and the document's frame commands; this widget paints, keeps the
// thumbnails, drags selected frames to another place and offers the commands on a context menu.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <vector>

#include "actions/frames_list_controller.h"
#include "document/animotra_doc.h"

class QMenu;

namespace animotra::gui {

class CCommandRouter;

class CFramesListView : public QAbstractScrollArea, public IDocObserver {
    Q_OBJECT
public:
    explicit CFramesListView(QWidget* parent = nullptr);
    ~CFramesListView() override;

    void AttachDocument(CAnimotraDoc* doc);
    CAnimotraDoc* Document() const { return m_ctl.Document(); }
    CFramesListController& Controller() { return m_ctl; }
    // The commands of the context menu and the Delete key run through the router.
    void SetCommandRouter(CCommandRouter* router) { m_router = router; }

    void OnUpdate(IDocObserver* sender, int hint, CAnimFrame* frame) override;
    // Repaints one row (its delay changed).
    void InvalidateRow(int index);
    void InvalidateFrame(CAnimFrame* frame);
    // Forgets every thumbnail and repaints (the frames' pictures changed).
    void InvalidateAll();

    // The row's rectangle in viewport coordinates.
    QRect RowRect(int index) const;
    // The cell's rectangle in viewport coordinates (86 pixels wide, centred).
    QRect CellRect(int index) const;
    // The menu the right button opens, with the frame commands as the main window has them.
    QMenu* BuildContextMenu();

    // What painting did, for tests and the benchmark: the rows drawn since the last reset and
    // the thumbnails rendered (the rest came from the cache).
    const std::vector<int>& PaintedRows() const { return m_paintedRows; }
    int ThumbnailsRendered() const { return m_thumbnailsRendered; }
    void ResetPaintRecord() {
        m_paintedRows.clear();
        m_thumbnailsRendered = 0;
    }
    // The thumbnail of a frame, from the cache or rendered now.
    QImage Thumbnail(CAnimFrame* frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct CachedThumbnail {
        RefPtr<CAnimFrame> frame;  // kept alive so the key is never reused by another frame
        QImage image;
    };
    void UpdateScrollSize();
    void DrawCell(QPainter& painter, int index, const QRect& cell);
    void Repaint(const CFramesListController::ClickResult& result);
    int ContentY(int viewportY) const;
    void EndDrag();

    CFramesListController m_ctl{this};
    QPointer<CCommandRouter> m_router;
    QHash<const CAnimFrame*, CachedThumbnail> m_thumbnails;
    qreal m_thumbnailsDpr = 1;
    QIcon m_clock;
    std::vector<int> m_paintedRows;
    int m_thumbnailsRendered = 0;
    // A press on a frame that was already selected waits for the release: it either starts a
    // drag of the whole selection or, without moving, selects the frame alone.
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_pressDeferred = false;
    bool m_dragging = false;
    int m_dropIndex = -1;
};

}  // namespace animotra::gui
