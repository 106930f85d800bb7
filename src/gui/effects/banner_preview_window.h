// The banner dialog's preview window.
#pragma once

#include <QAbstractScrollArea>

#include "effects/banner.h"
#include "gui/effects/banner_rules.h"

namespace animotra::gui {

class CBannerTextDialog;

// The preview window: the banner frame at a zoom over a checkerboard, the banner area with its
// eight handles, dragged and resized with the mouse.
class CRectPreviewWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CRectPreviewWnd(CBannerTextDialog& dialog, QWidget* parent);
    void SetCanvasSize(Size canvas);
    Size CanvasSize() const { return m_canvas; }
    void SetArea(const Rect& area);
    const Rect& Area() const { return m_area; }
    void SetZoom(int zoom);
    int Zoom() const { return m_nZoom; }
    void SetBannerFrame(const CBannerFrame* frame);
    const CBannerFrame* BannerFrame() const { return m_pFrame; }
    void SetAreaShown(bool shown);
    // Where the canvas stands in the window now.
    PreviewTransform Transform() const;
    int HitTest(QPoint pt) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    void UpdateCursor(int handle);

    CBannerTextDialog& m_dialog;
    Rect m_area;
    Rect m_saved;
    QPoint m_down;
    int m_nHandle = -1;
    Size m_canvas;
    bool m_bAreaShown = true;
    const CBannerFrame* m_pFrame = nullptr;
    int m_nZoom = 1;
};

}  // namespace animotra::gui
