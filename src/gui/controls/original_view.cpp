/*
 * Turns the canvas size and the zoom into scroll bar ranges and a centred image box. The size is
 * asked of the source callback on every recomputation and never cached, so a canvas that changes
 * size needs UpdateScrollSizes and UpdateImageRect called again; here only SetZoom and a resize do
 * that. Scrolling leaves the image box alone and just repaints.
 */
#include "gui/controls/original_view.h"

#include <QScrollBar>

#include "gui/controls/zoom.h"

namespace animotra::gui {

COriginalView::COriginalView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Derived views fill the whole viewport themselves.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

std::optional<Size> COriginalView::CanvasSize() const {
    if (!m_canvasSize) return std::nullopt;
    return m_canvasSize();
}

bool COriginalView::SetZoom(int zoom) {
    if (!IsValidZoom(zoom)) return false;
    m_zoom = zoom;
    UpdateScrollSizes();
    UpdateImageRect();
    viewport()->update();
    return true;
}

bool COriginalView::UpdateScrollSizes() {
    const auto canvas = CanvasSize();
    if (!canvas) return false;
    const Size z = ZoomedSize(*canvas, m_zoom);
    // Two pixels of margin on every side when the image is larger than the window.
    const QSize page = viewport()->size();
    // A zoomed width of 800 in a 500 pixel viewport gives 800 + 4 - 500 = 304 positions; an image
    // that fits gives the range 0..0.
    horizontalScrollBar()->setRange(0, std::max(0, z.cx + 4 - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, z.cy + 4 - page.height()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
    return true;
}

bool COriginalView::UpdateImageRect() {
    const auto canvas = CanvasSize();
    // Without a canvas size the previous box stays as it was; it is not emptied.
    if (!canvas) return false;
    const QSize client = viewport()->size();
    m_rcImage = CenteredImageRect({client.width(), client.height()}, ZoomedSize(*canvas, m_zoom));
    return true;
}

Point COriginalView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void COriginalView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
    UpdateImageRect();
}

void COriginalView::scrollContentsBy(int, int) {
    viewport()->update();
}

}  // namespace animotra::gui
