/*
 * Draws one animation frame at a zoom inside a scroll area and turns left clicks into a hot spot,
 * a pixel of the picture. PrepareImage renders the frame into a stored image and paintEvent only
 * draws that image, so a changed frame or fill colour needs PrepareImage before it shows. Painting
 * and clicks both go through ImageOrigin, which keeps them agreeing on where the picture lies. The
 * derived picker replaces the rendering and drawing steps and inherits zoom, scrolling and the
 * marker.
 */
#include "gui/io/hot_spot_picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

#include "gui/io/hot_spot_rules.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/paint_helpers.h"
#include "model/animation.h"
#include "raster/dib_convert.h"

namespace animotra::gui {
namespace {

constexpr int kBorder = 2;

// How far a picture pixel lies from the picture's left or top edge on the screen.
int ZoomedOffset(int pixel, int zoom) {
    if (zoom > 1) return pixel * zoom;
    // Shrinking drops the remainder: at zoom -4 the pixels 8 to 11 all give offset 2.
    if (zoom < 0) return pixel / -zoom;
    return pixel;
}

}  // namespace

CHotSpotPickerWnd::CHotSpotPickerWnd(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::CrossCursor);
}

void CHotSpotPickerWnd::SetFrame(CAnimFrame* frame) {
    m_frame.reset(frame);
}

void CHotSpotPickerWnd::SetMarker(bool on) {
    m_marker = on;
    if (!on) m_timer.stop();
    // A hidden window runs no timer; showEvent starts it later if the marker is still on.
    if (on && isVisible()) m_timer.start(kBlinkMs, this);
    viewport()->update();
}

void CHotSpotPickerWnd::SetZoom(int zoom) {
    m_zoom = zoom;
    // The ranges must be renewed first, since a scroll bar cuts a value to its current range and
    // the hot spot could stay out of view.
    UpdateScrollBars();
    EnsureHotSpotVisible();
    viewport()->update();
}

void CHotSpotPickerWnd::SetHotSpot(Point hotSpot) {
    // Without an animation the size is 0 x 0, so the hot spot becomes (0, 0). No signal is sent
    // from here; only mousePressEvent emits hotSpotChanged.
    const Point clamped = ClampHotSpot(hotSpot, GetImageSize());
    if (clamped == m_hotSpot) return;
    m_hotSpot = clamped;
    viewport()->update();
}

Size CHotSpotPickerWnd::GetImageSize() const {
    return m_animation ? Size{m_animation->m_nWidth, m_animation->m_nHeight} : Size{};
}

QPoint CHotSpotPickerWnd::ImageOrigin() const {
    const Size shown = PickerDisplayedSize(GetImageSize(), m_zoom);
    const QSize client = viewport()->size();
    // The spare room is halved: a 100 pixel picture in a 200 pixel viewport gives (200 - 100 - 4)
    // / 2 = 48, and the origin is 50 with the border. A larger picture gives 0 here and is moved
    // by the scroll bar alone.
    const int x = std::max(0, (client.width() - shown.cx - 2 * kBorder) / 2);
    const int y = std::max(0, (client.height() - shown.cy - 2 * kBorder) / 2);
    return {x + kBorder - horizontalScrollBar()->value(),
            y + kBorder - verticalScrollBar()->value()};
}

void CHotSpotPickerWnd::UpdateScrollBars() {
    const Size shown = PickerDisplayedSize(GetImageSize(), m_zoom);
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.cx + 2 * kBorder - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, shown.cy + 2 * kBorder - client.height()));
    verticalScrollBar()->setPageStep(client.height());
}

void CHotSpotPickerWnd::EnsureHotSpotVisible() {
    const int block = std::max(m_zoom, 1);
    // Scrolling right or down leaves one extra block past the pixel: with pos 300, block 8 and a
    // 200 pixel viewport at value 0, the new value is 0 + 108 + 8 = 116.
    const auto keep = [block](QScrollBar* bar, int pos, int client) {
        // pos is the pixel's place in the scrolled area, border included.
        const int first = bar->value();
        if (pos < first)
            bar->setValue(pos - kBorder);
        else if (pos + block > first + client)
            bar->setValue(first + (pos + block - (first + client)) + block);
    };
    keep(horizontalScrollBar(), kBorder + ZoomedOffset(m_hotSpot.x, m_zoom), viewport()->width());
    keep(verticalScrollBar(), kBorder + ZoomedOffset(m_hotSpot.y, m_zoom), viewport()->height());
}

void CHotSpotPickerWnd::PrepareImage() {
    // Dropped first, so a missing frame or an empty size leaves nothing to draw instead of the
    // last picture.
    m_composed.reset();
    const Size size = GetImageSize();
    if (!m_frame || size.cx <= 0 || size.cy <= 0) return;
    m_composed = CreateSolidDIB(size.cx, size.cy, m_fill, 255);
    if (m_composed) m_frame->Draw(m_composed.get(), {0, 0}, 1);
}

void CHotSpotPickerWnd::DrawImage(QPainter& painter, const QRect& rect) {
    if (m_composed) DrawDibMasked(painter, rect, m_composed.get(), nullptr);
}

void CHotSpotPickerWnd::paintEvent(QPaintEvent*) {
    // Drawn off screen first: the marker takes the inverse of what is under it.
    QImage screen(viewport()->size(), QImage::Format_RGB32);
    const QColor face = palette().color(QPalette::Button);
    {
        QPainter p(&screen);
        p.fillRect(screen.rect(), face);
        const Size shown = PickerDisplayedSize(GetImageSize(), m_zoom);
        const QRect image(ImageOrigin(), QSize(shown.cx, shown.cy));
        if (shown.cx > 0 && shown.cy > 0) {
            Draw3DSunkenFrame(p, image.adjusted(-kBorder, -kBorder, kBorder, kBorder), face);
            DrawImage(p, image);
            // After DrawImage, because the marker reads the colour it inverts from the finished
            // picture.
            if (m_marker && m_blink) DrawMarker(p, screen, image);
        }
    }
    QPainter(viewport()).drawImage(0, 0, screen);
}

void CHotSpotPickerWnd::DrawMarker(QPainter& painter, const QImage& screen, const QRect& image) {
    const QPoint corner(image.left() + ZoomedOffset(m_hotSpot.x, m_zoom),
                        image.top() + ZoomedOffset(m_hotSpot.y, m_zoom));
    if (!screen.rect().contains(corner)) return;
    const QRgb under = screen.pixel(corner);
    const int side = std::max(m_zoom, 1);
    painter.fillRect(QRect(corner, QSize(side, side)),
                     QColor(255 - qRed(under), 255 - qGreen(under), 255 - qBlue(under)));
}

void CHotSpotPickerWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // ImageOrigin already contains the scroll position, so rel counts from the picture's corner. A
    // click beside the picture is held to its edge and still emits the signal.
    const QPoint rel = event->position().toPoint() - ImageOrigin();
    SetHotSpot(PickerPixelAt({rel.x(), rel.y()}, m_zoom, GetImageSize()));
    emit hotSpotChanged();
}

void CHotSpotPickerWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CHotSpotPickerWnd::scrollContentsBy(int, int) {
    // Nothing is shifted; a full repaint places the picture anew from the scroll bars' values.
    viewport()->update();
}

void CHotSpotPickerWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) return QAbstractScrollArea::timerEvent(event);
    m_blink = !m_blink;
    viewport()->update();
}

void CHotSpotPickerWnd::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (m_marker) m_timer.start(kBlinkMs, this);
}

void CHotSpotPickerWnd::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QAbstractScrollArea::hideEvent(event);
}

CFrameHotSpotPickerWnd::CFrameHotSpotPickerWnd(QWidget* parent) : CHotSpotPickerWnd(parent) {
    SetMarker(false);
}

void CFrameHotSpotPickerWnd::PrepareImage() {
    m_image.reset();
    m_mask.reset();
    const Size size = GetImageSize();
    if (!m_frame || size.cx <= 0 || size.cy <= 0) return;
    // As the cursor file will hold it: partial transparency over white, the rest keyed out.
    m_frame->RenderPalettized(size.cx, size.cy, 0xFFFFFF, 0, m_image, m_mask, nullptr);
}

void CFrameHotSpotPickerWnd::SelectFrame(int index) {
    // A bad index keeps the frame selected so far. A good one only stores the frame; PrepareImage
    // has to follow before it is drawn.
    if (!m_animation || index < 0 || index >= m_animation->GetFrameCount()) return;
    m_frameIndex = index;
    SetFrame(m_animation->GetFrame(index));
}

void CFrameHotSpotPickerWnd::DrawImage(QPainter& painter, const QRect& rect) {
    if (m_image) DrawDibMasked(painter, rect, m_image.get(), m_mask.get());
}

}  // namespace animotra::gui
