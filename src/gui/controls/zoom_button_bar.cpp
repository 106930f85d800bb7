/*
 * Draws the three-cell strip and turns mouse positions into button states. Painting, tooltips and
 * mouse handling share one division into thirds: HitTest maps a point to an index, and CellRect
 * maps an index back to its rectangle. Moves and presses only set the hot and pressed indexes and
 * repaint; the click signal comes from the release.
 */
#include "gui/controls/zoom_button_bar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "gui/controls/frame_drawing.h"
#include "gui/controls/theme_icon.h"

namespace animotra::gui {

int ZoomButtonHitTest(QSize size, bool horizontal, QPoint pt) {
    if (pt.x() < 0 || pt.y() < 0 || pt.x() >= size.width() || pt.y() >= size.height()) return -1;
    // A strip 67 pixels wide has cells of 22, so x = 66 divides to index 3 and is rejected below.
    const int cell = (horizontal ? size.width() : size.height()) / 3;
    if (cell <= 0) return -1;
    const int index = (horizontal ? pt.x() : pt.y()) / cell;
    return index < 3 ? index : -1;
}

CZoomButtonBar::CZoomButtonBar(bool horizontal, QWidget* parent)
    : QWidget(parent), m_bHorizontal(horizontal) {
    setMouseTracking(true);
    m_icons[0] = ThemeIcon("zoom-in");
    m_icons[1] = ThemeIcon("zoom-out");
    m_icons[2] = ThemeIcon("zoom-original");
}

QSize CZoomButtonBar::sizeHint() const {
    return m_bHorizontal ? QSize(3 * 22, 22) : QSize(22, 3 * 22);
}

void CZoomButtonBar::EnableButton(int index, bool enable) {
    if (index < 0 || index > 2) return;
    if (enable)
        m_disabled &= ~(1u << index);
    else
        m_disabled |= 1u << index;
    update();
}

void CZoomButtonBar::EnableForZoom(int zoom) {
    EnableButton(kZoomIn, zoom != 16);
    EnableButton(kZoomOut, zoom != -8);
    EnableButton(kActualSize, zoom != 1);
}

bool CZoomButtonBar::IsButtonEnabled(int index) const {
    // The range test comes first because a shift by a negative index is undefined.
    return index >= 0 && index <= 2 && !(m_disabled & (1u << index));
}

QRect CZoomButtonBar::CellRect(int index) const {
    if (m_bHorizontal) {
        const int cell = width() / 3;
        return {index * cell, 0, cell, height()};
    }
    const int cell = height() / 3;
    return {0, index * cell, width(), cell};
}

bool CZoomButtonBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        static const char* const kTips[] = {"Zoom In", "Zoom Out", "Actual Size"};
        const int index = HitTest(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), tr(kTips[index]), this, CellRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CZoomButtonBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    for (int i = 0; i < 3; ++i) {
        const QRect cell = CellRect(i);
        const bool enabled = IsButtonEnabled(i) && isEnabled();
        // In a 22-pixel cell center() is 10, so the icon covers 3 to 18 and leaves 3 pixels on
        // both sides.
        const QRect iconRect(cell.center() - QPoint(7, 7), QSize(16, 16));
        m_icons[i].paint(&p, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        // The hot and pressed indexes may name a disabled cell; skipping it here is what keeps it
        // without a frame.
        if (!enabled) continue;
        if (i == m_nPressed)
            DrawSunkenFrame(p, cell, palette());
        else if (i == m_nHot)
            DrawRaisedFrame(p, cell, palette());
    }
}

void CZoomButtonBar::mouseMoveEvent(QMouseEvent* event) {
    const int index = HitTest(event->position().toPoint());
    int hot = index, pressed = -1;
    // While the left button is held, the cell under the pointer counts as pressed instead of hot,
    // so the sunken frame follows a drag from cell to cell.
    if (event->buttons() & Qt::LeftButton) std::swap(hot, pressed);
    if (hot != m_nHot || pressed != m_nPressed) {
        m_nHot = hot;
        m_nPressed = pressed;
        update();
    }
}

void CZoomButtonBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_nPressed = HitTest(event->position().toPoint());
    m_nHot = -1;
    update();
}

void CZoomButtonBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The release position alone picks the button, even if the press began in another cell.
    const int index = HitTest(event->position().toPoint());
    m_nPressed = -1;
    update();
    if (index >= 0 && IsButtonEnabled(index)) emit zoomButtonClicked(index);
}

void CZoomButtonBar::leaveEvent(QEvent*) {
    m_nHot = m_nPressed = -1;
    update();
}

}  // namespace animotra::gui
