#include "gui/canvas/edit_picture_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "gui/canvas/zoom.h"
#include "gui/platform/image_qt.h"
#include "raster/compositing.h"

namespace animotra::gui {

Point CheckerPhase(const Rect& imageRect, const Rect& visible) {
    return {visible.left - imageRect.left, visible.top - imageRect.top};
}

CEditPictureView::CEditPictureView(QWidget* parent) : COriginalView(parent) {
    setFrameShape(QFrame::Box);
    viewport()->setMouseTracking(true);
    m_markerTimer.start(kMarkerTimerMs, this);
}

bool CEditPictureView::SetZoom(int zoom) {
    return COriginalView::SetZoom(zoom);
}

int CEditPictureView::ZoomInStepOf() const {
    return ZoomInStep(m_zoom);
}

void CEditPictureView::OnZoomOut() {
    SetZoom(ZoomOutStep(m_zoom));
}

Point CEditPictureView::ClientToImage(QPoint client) const {
    const Point scroll = ScrollPosition();
    return gui::ClientToImage({client.x() + scroll.x, client.y() + scroll.y},
                              {m_rcImage.left, m_rcImage.top}, m_zoom);
}

void CEditPictureView::paintEvent(QPaintEvent* event) {
    const QRect clip = event->rect();
    if (clip.isEmpty()) return;
    QPainter p(viewport());
    p.fillRect(clip, palette().button());
    if (!CanvasSize()) return;
    const Point scroll = ScrollPosition();
    // The image box in viewport coordinates.
    const Rect box = m_rcImage.Offset(-scroll.x, -scroll.y);
    const QRect qbox(box.left, box.top, box.Width(), box.Height());
    // A sunken frame round the canvas, 2 px outside it.
    const QRect frame = qbox.adjusted(-2, -2, 1, 1);
    p.setPen(palette().dark().color());
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(palette().light().color());
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());

    const Rect visible =
        IntersectRects(box, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    if (visible.IsEmpty()) return;
    // Only the visible part of the canvas is composed.
    ImagePtr img = DibCreate(visible.Width(), visible.Height(), 32, 0);
    if (!img) return;
    const Point phase = CheckerPhase(box, visible);
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, phase.x, phase.y);
    SetAlphaInRect(img.get(), {0, 0, visible.Width(), visible.Height()}, 255);
    if (m_painter) m_painter(img.get(), phase, m_zoom);
    DrawDib(p, QPoint(visible.left, visible.top), img.get());
}

void CEditPictureView::mouseMoveEvent(QMouseEvent* event) {
    COriginalView::mouseMoveEvent(event);
    if (!m_status || !CanvasSize()) return;
    const Point pt = ClientToImage(event->position().toPoint());
    m_status(QString::asprintf(" x=%d y=%d", pt.x, pt.y));
}

void CEditPictureView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_markerTimer.timerId()) return COriginalView::timerEvent(event);
    if (m_tick && m_tick()) viewport()->update();
}

}  // namespace animotra::gui
