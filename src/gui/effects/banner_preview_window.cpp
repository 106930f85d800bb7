/*
 * Draws a banner frame zoomed and scrolled over a checkerboard, and lets the mouse move or resize
 * the banner area on it. Painting, hit testing and dragging go through Transform, which is
 * computed afresh from the canvas, zoom, viewport size and scroll positions, so they agree on
 * where a pixel lies. A press saves the area and picks a handle, moves derive a new area from the
 * saved one, and the release ends the drag; the dialog hears of changes through AreaDragged.
 */
#include "gui/effects/banner_preview_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "gui/effects/banner_dialog.h"
#include "gui/platform/image_qt.h"
#include "raster/compositing.h"

namespace animotra::gui {

CRectPreviewWnd::CRectPreviewWnd(CBannerTextDialog& dialog, QWidget* parent)
    : QAbstractScrollArea(parent), m_dialog(dialog) {
    setObjectName(QStringLiteral("Banner_1014"));
    setMinimumSize(320, 140);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CRectPreviewWnd::SetCanvasSize(Size canvas) {
    m_canvas = canvas;
    // Room for the whole canvas at actual size with its frame and the area's handles, so
    // nothing scrolls at 1x, but never more than a screen holds beside the dialog's other
    // controls: there it scrolls.
    const int around = 4 + 2 * 6 + 2 * frameWidth();
    // With a frame width of 1, an 800 x 600 canvas asks for 818 x 618. A screen with 1920 x 1040
    // available allows 1536 x 520, so the result is 818 x 520 and the height scrolls.
    QSize wanted(canvas.cx + around, canvas.cy + around);
    if (const QScreen* s = screen()) {
        const QSize avail = s->availableGeometry().size();
        wanted = wanted.boundedTo(QSize(avail.width() * 4 / 5, avail.height() / 2));
    }
    setMinimumSize(wanted.expandedTo(QSize(320, 140)));
    // A new minimum need not resize the widget, so resizeEvent cannot be relied on to update the
    // ranges.
    UpdateScrollBars();
    viewport()->update();
}

// Does not call back into the dialog, so the dialog can set the area while it handles a drag
// without starting a loop.
void CRectPreviewWnd::SetArea(const Rect& area) {
    m_area = area;
    viewport()->update();
}

void CRectPreviewWnd::SetZoom(int zoom) {
    m_nZoom = zoom;
    UpdateScrollBars();
    viewport()->update();
}

void CRectPreviewWnd::SetBannerFrame(const CBannerFrame* frame) {
    // The pointer is kept and the frame is not copied, so it must stay alive until another frame
    // or null is set. With null, paintEvent fills just the background.
    m_pFrame = frame;
    viewport()->update();
}

void CRectPreviewWnd::SetAreaShown(bool shown) {
    m_bAreaShown = shown;
    viewport()->update();
}

PreviewTransform CRectPreviewWnd::Transform() const {
    return PreviewTransform::Make(m_canvas, m_nZoom, {viewport()->width(), viewport()->height()},
                                  {horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

int CRectPreviewWnd::HitTest(QPoint pt) const {
    return BannerAreaHitTest(Transform(), m_area, m_canvas, {pt.x(), pt.y()});
}

void CRectPreviewWnd::UpdateScrollBars() {
    const PreviewTransform t = Transform();
    // The image and its 2-pixel frame must fit; what does not can be scrolled to.
    horizontalScrollBar()->setRange(0, std::max(0, t.image.cx + 4 - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, t.image.cy + 4 - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void CRectPreviewWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// The distances are ignored because the next paint reads the new positions from the scroll bars
// through Transform.
void CRectPreviewWnd::scrollContentsBy(int, int) {
    viewport()->update();
}

void CRectPreviewWnd::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Button));
    const PreviewTransform t = Transform();
    if (!m_pFrame || t.image.cx <= 0 || t.image.cy <= 0) return;
    const QRect box(t.origin.x, t.origin.y, t.image.cx, t.image.cy);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws a rectangle's right and bottom lines one pixel past its size. For an
    // image on pixels 10 to 109, this line runs from 8 to 111 and the light one from 9 to 110, so
    // neither covers the image.
    p.drawRect(box.adjusted(-2, -2, 1, 1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(box.adjusted(-1, -1, 0, 0));
    // Only the visible part of the zoomed canvas is drawn.
    const QRect visible = box.intersected(viewport()->rect());
    if (visible.isEmpty()) return;
    ImagePtr img = CreateTransparentDIB(visible.width(), visible.height());
    if (!img) return;
    // The offset of the visible part within the zoomed image: with the origin at -50 it is 50. The
    // checkerboard takes it too, so its squares move with the image when scrolling.
    const Point at{visible.left() - t.origin.x, visible.top() - t.origin.y};
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, at.x, at.y);
    m_pFrame->Draw(img.get(), at, m_nZoom);
    p.drawImage(visible.topLeft(), DibToQImage(img.get()));
    if (!m_bAreaShown) return;
    const Point tl = t.ToWindow(Point{m_area.left, m_area.top});
    const Point br = t.ToWindow(Point{m_area.right, m_area.bottom});
    QPen dots(Qt::black, 1, Qt::DotLine);
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    // The 1 taken off makes up for QRect's inclusive corner, so the dotted lines fall exactly on
    // tl and br, where the handles are centred.
    p.drawRect(QRect(QPoint(tl.x, tl.y), QPoint(br.x - 1, br.y - 1)));
    const int mx = (tl.x + br.x) / 2, my = (tl.y + br.y) / 2;
    // Clockwise from the top left, the same order as the first eight cursors in UpdateCursor.
    const QPoint handles[8] = {{tl.x, tl.y}, {mx, tl.y}, {br.x, tl.y}, {br.x, my},
                               {br.x, br.y}, {mx, br.y}, {tl.x, br.y}, {tl.x, my}};
    for (const QPoint& h : handles)
        p.fillRect(QRect(h - QPoint(2, 2), QSize(5, 5)), QColor(0, 0, 255));
}

void CRectPreviewWnd::UpdateCursor(int handle) {
    static const Qt::CursorShape shapes[9] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
        Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor};
    if (m_bAreaShown && handle >= 0 && handle <= 8)
        viewport()->setCursor(shapes[handle]);
    else
        viewport()->unsetCursor();
}

void CRectPreviewWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bAreaShown || m_dialog.IsPreviewing()) return;
    // The starting area and point stay fixed for the whole drag. A hit test below 0 starts none.
    m_saved = m_area;
    m_down = event->position().toPoint();
    m_nHandle = HitTest(m_down);
}

void CRectPreviewWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    // Mouse tracking also delivers moves with no button down; those just update the cursor.
    if (m_nHandle < 0 || !(event->buttons() & Qt::LeftButton)) {
        UpdateCursor(HitTest(pt));
        return;
    }
    const QPoint d = pt - m_down;
    // Works from the saved area and the total distance, so rounding at a zoom does not add up from
    // move to move.
    m_area = DragBannerArea(m_saved, m_nHandle, {d.x(), d.y()}, Transform(), m_canvas);
    m_dialog.AreaDragged(false);
    viewport()->update();
}

void CRectPreviewWnd::mouseReleaseEvent(QMouseEvent*) {
    if (m_nHandle < 0) return;
    // The drag is over before the dialog is told. A click that leaves the area as it was reports
    // nothing.
    m_nHandle = -1;
    if (!(m_area == m_saved)) m_dialog.AreaDragged(true);
}

}  // namespace animotra::gui
