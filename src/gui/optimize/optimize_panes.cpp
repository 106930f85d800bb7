/*
 * Paints two scrollable pictures, one from a live frame and one from an optimiser result, and maps
 * mouse points back to canvas pixels. The base class keeps zoom, canvas size, scroll ranges and
 * the picture's place, and UpdateGeometry must run after zoom, canvas or viewport changes so that
 * ImageRect holds. Painting prepares a checkerboard for the visible part and passes it to
 * DrawContent, which the derived panes fill. The optimised pane also turns mouse moves into
 * palette indices for onHover.
 */
#include "gui/optimize/optimize_panes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "gui/controls/frame_drawing.h"
#include "gui/controls/zoom.h"
#include "gui/optimize/optimize_layout.h"
#include "gui/platform/image_qt.h"
#include "model/anim_frame.h"
#include "optimize/optimize_run.h"
#include "optimize/optimize_view_logic.h"
#include "raster/compositing.h"

namespace animotra::gui {

COptimizePaneWnd::COptimizePaneWnd(int id, bool alignRight, QWidget* parent)
    : QAbstractScrollArea(parent), m_id(id), m_alignRight(alignRight) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill the exposed area
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held and hovering would report
    // nothing.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
}

// An invalid zoom is ignored and the previous one stays.
void COptimizePaneWnd::SetZoom(int zoom) {
    if (!IsValidZoom(zoom)) return;
    m_zoom = zoom;
    UpdateGeometry();
    viewport()->update();
}

void COptimizePaneWnd::SetCanvasSize(Size canvas) {
    if (canvas.cx == m_canvas.cx && canvas.cy == m_canvas.cy) return;
    m_canvas = canvas;
    UpdateGeometry();
    viewport()->update();
}

void COptimizePaneWnd::UpdateGeometry() {
    const Size z = ZoomedSize(m_canvas, m_zoom);
    const QSize page = viewport()->size();
    // The extra 4 pixels leave room for the sunken frame: a zoomed width of 300 in a 200 pixel
    // page scrolls from 0 to 104, while 196 just fits.
    horizontalScrollBar()->setRange(0, std::max(0, z.cx + 4 - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, z.cy + 4 - page.height()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    // This is the place at scroll position zero; ImageRect applies the scroll afterwards.
    m_image = OptimizePaneImageRect(page, QSize(z.cx, z.cy), m_alignRight);
}

QRect COptimizePaneWnd::ImageRect() const {
    return m_image.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// ImageRect already includes the scroll, so the conversion gets a zero offset. The result can lie
// outside the canvas, and callers must check.
Point COptimizePaneWnd::ViewportToCanvas(QPoint point) const {
    const QRect r = ImageRect();
    return ClientToImage({point.x() - r.left(), point.y() - r.top()}, {0, 0}, m_zoom);
}

// Blocked signals keep scrollContentsBy from running, so scrolled is not emitted and linked panes
// cannot answer each other endlessly. The repaint must therefore be requested here.
void COptimizePaneWnd::SetScroll(int x, int y) {
    const QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    viewport()->update();
}

void COptimizePaneWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateGeometry();
}

// The deltas are not needed, since a full repaint reads the scroll bars' current values.
void COptimizePaneWnd::scrollContentsBy(int, int) {
    viewport()->update();
    emit scrolled(m_id);
}

namespace {
// The checkerboard of white and grey 212 under the picture, fixed to the picture's corner.
ImagePtr CheckerImage(int w, int h, Point phase) {
    ImagePtr dib = DibCreate(w, h, 32, 0);
    if (!dib) return nullptr;
    FillDIB(dib.get(), 255, 255, 255);
    DrawCheckerboard(dib.get(), 255, 255, 255, 212, 212, 212, phase.x, phase.y);
    return dib;
}
}  // namespace

void COptimizePaneWnd::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Button));
    if (m_canvas.cx <= 0 || m_canvas.cy <= 0) return;
    const QRect image = ImageRect();
    DrawSunkenFrame(p, image.adjusted(-2, -2, 1, 1), palette());
    const QRect visible = image.intersected(viewport()->rect());
    if (visible.isEmpty()) return;
    // Offset of the visible part within the zoomed picture: with the picture's left edge at -28
    // and the viewport starting at 0, x is 28. It keeps checkerboard and content aligned while
    // scrolling.
    const Point origin{visible.left() - image.left(), visible.top() - image.top()};
    ImagePtr dib = CheckerImage(visible.width(), visible.height(), origin);
    if (!dib) return;
    // A false return is ignored here, so a pane without content still shows the checkerboard.
    DrawContent(dib.get(), origin, m_zoom);
    DrawDib(p, visible.topLeft(), dib.get());
}

// Composes the whole canvas at zoom 1, whatever the pane's zoom and scroll. Unlike painting, it
// returns null when there is no content.
ImagePtr COptimizePaneWnd::ComposeActualSize() {
    ImagePtr dib = CheckerImage(m_canvas.cx, m_canvas.cy, {0, 0});
    if (dib && !DrawContent(dib.get(), {0, 0}, 1)) return nullptr;
    return dib;
}

COriginalViewWnd::COriginalViewWnd(QWidget* parent)
    : COptimizePaneWnd(IDC_ORIGINAL_PANE, true, parent) {
    setObjectName(QStringLiteral("OriginalPane"));
}

// The frame is asked for at each draw, so a change of current frame needs only a repaint.
bool COriginalViewWnd::DrawContent(Image* dib, Point origin, int zoom) {
    CAnimFrame* frame = currentFrame ? currentFrame() : nullptr;
    if (!frame) return false;
    frame->DrawWithShadowAt(dib, origin, zoom, nullptr, {});
    return true;
}

COptimizedViewWnd::COptimizedViewWnd(QWidget* parent)
    : COptimizePaneWnd(IDC_OPTIMIZED_PANE, false, parent) {
    setObjectName(QStringLiteral("OptimizedPane"));
}

bool COptimizedViewWnd::DrawContent(Image* dib, Point origin, int zoom) {
    if (!m_result || m_entry < 0 || size_t(m_entry) >= m_result->drawLists.size()) return false;
    const auto& entries = m_result->list.entries;
    const Point at = origin;
    // Pieces are drawn in list order, later ones over earlier ones; indices outside the entries
    // are skipped.
    for (int index : m_result->drawLists[size_t(m_entry)]) {
        if (index < 0 || size_t(index) >= entries.size()) continue;
        const auto& e = entries[size_t(index)];
        const Point pos{e.left, e.top};
        // Zoom above 1 enlarges and negative zoom shrinks, so -2 is passed on as a factor of 2.
        if (zoom == 1)
            DrawPalettedDIB(dib, at, e.image.get(), e.mask.get(), pos);
        else if (zoom > 1)
            DrawPalettedDIBZoomIn(dib, at, e.image.get(), e.mask.get(), pos, zoom);
        else
            DrawPalettedDIBZoomOut(dib, at, e.image.get(), e.mask.get(), pos, -zoom);
    }
    return true;
}

int COptimizedViewWnd::PaletteIndexAt(QPoint point) const {
    if (!m_result || m_entry < 0 || size_t(m_entry) >= m_result->drawLists.size()) return -1;
    // Every entry is copied in order, because the draw list refers to pieces by their position.
    std::vector<OptimizedPieceView> pieces;
    for (const auto& e : m_result->list.entries)
        pieces.push_back({e.image.get(), e.mask.get(), {e.left, e.top}});
    const auto& list = m_result->drawLists[size_t(m_entry)];
    // Where no piece covers the point the decoder shows the list's transparency.
    const int uncovered = m_result->list.transparentIndex;
    return HoveredPaletteIndex(pieces, list, ViewportToCanvas(point), CanvasSize(), uncovered);
}

void COptimizedViewWnd::mouseMoveEvent(QMouseEvent* event) {
    const Point c = ViewportToCanvas(event->position().toPoint());
    const bool over = c.x >= 0 && c.y >= 0 && c.x < CanvasSize().cx && c.y < CanvasSize().cy;
    viewport()->setCursor(over ? Qt::CrossCursor : Qt::ArrowCursor);
    if (onHover) onHover(PaletteIndexAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void COptimizedViewWnd::leaveEvent(QEvent* event) {
    // No move event follows once the mouse has left, so -1 clears the last hovered index.
    if (onHover) onHover(-1);
    QAbstractScrollArea::leaveEvent(event);
}

}  // namespace animotra::gui
