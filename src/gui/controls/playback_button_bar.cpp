/*
 * Splits the widget into six equal cells and turns mouse events into a hot cell, a pressed cell
 * and a click. Painting, tool tips and hit testing share one cell geometry, and the cell index
 * also picks the icon, the tip, the bit in the disabled mask and the number sent with
 * buttonClicked. After each mouse handler at most one of m_hot and m_pressed is other than -1.
 */
#include "gui/controls/playback_button_bar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "gui/platform/paint_helpers.h"

namespace animotra::gui {
namespace {

// The order must follow the Button enum, as must the icons in the constructor. The texts are only
// marked here; event() translates them when a tip is shown.
const char* const kTips[CPlaybackButtonBar::kButtonCount] = {
    QT_TRANSLATE_NOOP("CPlaybackButtonBar", "Play"),
    QT_TRANSLATE_NOOP("CPlaybackButtonBar", "Stop"),
    QT_TRANSLATE_NOOP("CPlaybackButtonBar", "First Frame"),
    QT_TRANSLATE_NOOP("CPlaybackButtonBar", "Previous Frame"),
    QT_TRANSLATE_NOOP("CPlaybackButtonBar", "Next Frame"),
    QT_TRANSLATE_NOOP("CPlaybackButtonBar", "Last Frame"),
};

}  // namespace

CPlaybackButtonBar::CPlaybackButtonBar(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held, and no cell would turn hot.
    setMouseTracking(true);
    const QStyle::StandardPixmap pixmaps[kButtonCount] = {
        QStyle::SP_MediaPlay,         QStyle::SP_MediaStop,        QStyle::SP_MediaSkipBackward,
        QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (int i = 0; i < kButtonCount; ++i) m_icons[i] = style()->standardIcon(pixmaps[i]);
}

void CPlaybackButtonBar::EnableButton(int index, bool enable) {
    if (index < 0 || index >= kButtonCount) return;
    // One bit per button, set when disabled: with Stop and Last disabled the mask is 2 + 32 = 34.
    if (enable)
        m_disabledMask &= ~(1u << index);
    else
        m_disabledMask |= 1u << index;
    update();
}

bool CPlaybackButtonBar::IsButtonEnabled(int index) const {
    return index >= 0 && index < kButtonCount && !(m_disabledMask & (1u << index));
}

QRect CPlaybackButtonBar::CellRect(int index) const {
    // The division drops the remainder: 147 pixels give six cells of 24 and leave 3 pixels at the
    // right that belong to no cell.
    const int w = width() / kButtonCount;
    return QRect(index * w, 0, w, height());
}

int CPlaybackButtonBar::HitTest(QPoint point) const {
    const int w = width() / kButtonCount;
    // A strip narrower than six pixels has cells of width 0, which must not reach the division
    // below.
    if (w <= 0 || !rect().contains(point)) return -1;
    const int i = point.x() / w;
    return i < kButtonCount ? i : -1;
}

void CPlaybackButtonBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    for (int i = 0; i < kButtonCount; ++i) {
        const QRect cell = CellRect(i);
        const bool enabled = IsButtonEnabled(i) && isEnabled();
        const QPixmap pm =
            m_icons[i].pixmap(QSize(16, 16), enabled ? QIcon::Normal : QIcon::Disabled);
        QRect iconRect(QPoint(0, 0), QSize(16, 16));
        iconRect.moveCenter(cell.center());
        if (enabled && i == m_pressed) iconRect.translate(1, 1);
        p.drawPixmap(iconRect, pm);
        if (!enabled) continue;
        if (i == m_pressed)
            Draw3DSunkenFrame(p, cell, face);
        else if (i == m_hot)
            Draw3DRaisedFrame(p, cell, face);
    }
}

void CPlaybackButtonBar::mouseMoveEvent(QMouseEvent* event) {
    const int cell = HitTest(event->position().toPoint());
    // While the left button is held the sunken cell follows the pointer, so a drag moves the press
    // from cell to cell.
    if (event->buttons() & Qt::LeftButton) {
        m_pressed = cell;
        m_hot = -1;
    } else {
        m_hot = cell;
        m_pressed = -1;
    }
    update();
}

void CPlaybackButtonBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = HitTest(event->position().toPoint());
    m_hot = -1;
    update();
}

void CPlaybackButtonBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The click goes to the cell under the pointer at release, whichever cell was pressed first.
    // Off the cells this is -1, which IsButtonEnabled refuses.
    const int cell = HitTest(event->position().toPoint());
    m_pressed = -1;
    update();
    if (IsButtonEnabled(cell)) emit buttonClicked(cell);
}

void CPlaybackButtonBar::leaveEvent(QEvent*) {
    m_hot = m_pressed = -1;
    update();
}

bool CPlaybackButtonBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = HitTest(help->pos());
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), tr(kTips[cell]), this, CellRect(cell));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace animotra::gui
