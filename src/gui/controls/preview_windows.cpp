/*
 * Lays out and paints a zoomed picture, with an optional mask over a checkerboard, and a framed
 * colour swatch. A new image, zoom or window size runs UpdateScrollBars, which computes the layout
 * in a function free of widgets and copies it to Qt's bars; paintEvent then places the picture
 * from the bars' values. Image and mask are borrowed pointers read again at each paint, so they
 * must stay alive until SetImage replaces them.
 */
#include "gui/controls/preview_windows.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "gui/controls/frame_drawing.h"
#include "gui/platform/image_qt.h"

namespace animotra::gui {

// Shrinking truncates: zoom -3 makes 100 x 50 into 33 x 16. Zoom 0 and -1 leave the size as it is.
QSize ZoomedImageSize(QSize image, int zoom) {
    if (zoom >= 1) return image * zoom;
    if (zoom <= -2) return {image.width() / -zoom, image.height() / -zoom};
    return image;
}

PreviewScrollLayout LayoutPreviewScrollBars(QSize zoomed, QSize window, int barExtent) {
    PreviewScrollLayout l;
    l.horizontal = window.width() < zoomed.width() + 4;
    l.vertical = window.height() < zoomed.height() + 4;
    // A bar that appears takes room from the other direction, which may then need one too.
    if (l.horizontal && !l.vertical) l.vertical = window.height() - barExtent < zoomed.height() + 4;
    // Two checks are enough, since a second bar leaves nothing more to decide. A 100 x 100 picture
    // in a 103 x 110 window with 16 pixel bars needs the horizontal one (103 < 104), which leaves
    // a height of 94 < 104, so the vertical one shows too.
    if (l.vertical && !l.horizontal) l.horizontal = window.width() - barExtent < zoomed.width() + 4;
    if (l.horizontal) {
        l.hRange = zoomed.width() + 3;
        l.hPage = window.width() - (l.vertical ? barExtent : 0);
    }
    if (l.vertical) {
        l.vRange = zoomed.height() + 3;
        l.vPage = window.height() - (l.horizontal ? barExtent : 0);
    }
    return l;
}

CImagePreviewWnd::CImagePreviewWnd(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CImagePreviewWnd::SetImage(const Image* image, const Image* mask) {
    m_pImage = image;
    m_pMask = mask;
    UpdateScrollBars();
    viewport()->update();
}

void CImagePreviewWnd::SetZoom(int zoom) {
    m_nZoom = zoom;
    UpdateScrollBars();
    viewport()->update();
}

QSize CImagePreviewWnd::GetImageSize() const {
    if (!m_pImage) return {0, 0};
    return {DibWidth(m_pImage), DibHeight(m_pImage)};
}

void CImagePreviewWnd::UpdateScrollBars() {
    // The layout starts from the whole widget's size, not the viewport's. Switching a bar resizes
    // the viewport and can bring another call here, which then reaches the same answer instead of
    // flipping the bars back and forth.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const PreviewScrollLayout l =
        LayoutPreviewScrollBars(ZoomedImageSize(GetImageSize(), m_nZoom), size(), bar);
    setHorizontalScrollBarPolicy(l.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(l.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Qt's range ends where the page's start can go, the window's at the last position.
    h->setRange(0, l.horizontal ? std::max(0, l.hRange - l.hPage) : 0);
    h->setPageStep(std::max(1, l.hPage));
    h->setSingleStep(1);
    v->setRange(0, l.vertical ? std::max(0, l.vRange - l.vPage) : 0);
    v->setPageStep(std::max(1, l.vPage));
    v->setSingleStep(1);
}

void CImagePreviewWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CImagePreviewWnd::scrollContentsBy(int, int) {
    viewport()->update();
}

namespace {

// A 1-bit mask keeps its leftmost pixel in the high bit: x = 10 reads byte 1, bit 5. Other depths
// are read as one byte per pixel.
bool MaskShows(const Image* mask, int x, int y) {
    const uint8_t* row = DibRow(mask, y);
    if (mask->biBitCount == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return row[x] != 0;
}

}  // namespace

void CImagePreviewWnd::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().button());
    if (!m_pImage) return;
    QImage picture = DibToQImage(m_pImage);
    if (picture.isNull()) return;
    const QSize zoomed = ZoomedImageSize(picture.size(), m_nZoom);
    const QSize area = viewport()->size();
    const QSize shown = zoomed.boundedTo(area);
    // A picture smaller than the area is centred; for a larger one shown equals the area, the
    // centring term is 0 and only the scroll position moves it.
    const QPoint origin((area.width() - shown.width()) / 2 - horizontalScrollBar()->value(),
                        (area.height() - shown.height()) / 2 - verticalScrollBar()->value());
    p.translate(origin);
    // Both corner points belong to the rectangle, so it is 4 pixels wider and higher than the
    // picture: 2 for the frame on each side.
    DrawSunkenFrame(p, QRect(QPoint(-2, -2), QPoint(zoomed.width() + 1, zoomed.height() + 1)),
                    palette());
    // A mask of another size is ignored and the whole picture is drawn.
    if (m_pMask && DibWidth(m_pMask) == picture.width() && DibHeight(m_pMask) == picture.height()) {
        // The checkerboard's cells start on multiples of 16 so it stays put while scrolling.
        const QRect visible = QRect(-origin, area) & QRect(QPoint(0, 0), zoomed);
        FillCheckerboard(p, visible, QPoint(visible.left() & ~15, visible.top() & ~15));
        for (int y = 0; y < picture.height(); ++y) {
            // Pixels are accessed as QRgb, so the rows must be 32 bits per pixel. Masking happens
            // at the picture's own size, before drawImage scales it.
            auto* px = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (!MaskShows(m_pMask, x, y)) px[x] = 0;
        }
    }
    p.drawImage(QRect(QPoint(0, 0), zoomed), picture);
}

void CColorSwatchWnd::SetColor(unsigned color) {
    m_color = color;
    update();
}

void CColorSwatchWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawSunkenFrame(p, rect(), palette());
    // The two pixels left out on each side keep the fill off the sunken frame.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    if (!IsNoColor(m_color)) {
        p.fillRect(inner, ColorFromRef(m_color));
        return;
    }
    p.fillRect(inner, palette().button());
    p.setFont(parentWidget() ? parentWidget()->font() : font());
    p.setPen(palette().buttonText().color());
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, tr("No Color"));
}

}  // namespace animotra::gui
