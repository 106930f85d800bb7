/*
 * Paints small buttons by hand from a few state flags: hot, checked, enabled and pressed. Enter
 * and leave events or setters change a flag and call update(), and the paint handlers read the
 * flags when the repaint comes. The checkable buttons share PaintState for background and frame
 * and then draw their arrow or icon on top, while the fill buttons share PaintPreview in the same
 * way. The link label paints nothing itself and turns an activated link into its command signal.
 */
#include "gui/controls/hover_buttons.h"

#include <QEnterEvent>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "gui/controls/frame_drawing.h"
#include "gui/controls/theme_icon.h"
#include "raster/gradient.h"

namespace animotra::gui {

CHoverButton::CHoverButton(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

// Switching the effects off also drops the hot state, since leaveEvent ignores the flag while they
// are off and it would otherwise stay set. Switching them on under a resting pointer does not
// light the button until the pointer enters again.
void CHoverButton::SetHoverEffects(bool on) {
    m_bHoverEffects = on;
    if (on) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
        m_bHot = false;
    }
    update();
}

void CHoverButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    if (m_bHoverEffects && !m_bHot) {
        m_bHot = true;
        update();
    }
}

void CHoverButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    if (m_bHoverEffects) {
        m_bHot = false;
        update();
    }
}

void CBitmapCheckButton::Toggle() {
    m_bChecked = !m_bChecked;
    update();
}

// Goes through Toggle only on a real change, so setting the same state again causes no repaint.
void CBitmapCheckButton::SetCheck(bool checked) {
    if (checked != m_bChecked) Toggle();
}

void CBitmapCheckButton::PaintState(QPainter& p, bool raised) {
    const QRect r = rect();
    const QPalette& pal = palette();
    if (m_bChecked) {
        p.fillRect(r, isEnabled() ? pal.highlight().color().lighter(170) : pal.light().color());
        DrawSunkenFrame(p, r, pal);
    } else {
        p.fillRect(r, pal.button());
        if (raised) DrawRaisedFrame(p, r, pal);
    }
}

CAnchorButton::CAnchorButton(int index, QWidget* parent)
    : CBitmapCheckButton(parent), m_nIndex(index) {}

void CAnchorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintState(p, true);
    // Switched on only after PaintState, so the frame's straight one-pixel lines are drawn without
    // smoothing.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isEnabled() ? palette().buttonText().color() : palette().mid().color();
    const QPointF c = QRectF(rect()).center();
    // Column and row of the 3 x 3 grid, shifted to -1, 0 or 1: index 5 gives dx 1 and dy 0, an
    // arrow to the right; index 4 gives 0 and 0, the centre square.
    const int dx = m_nIndex % 3 - 1;
    const int dy = m_nIndex / 3 - 1;
    if (dx == 0 && dy == 0) {
        p.fillRect(QRectF(c.x() - 3, c.y() - 3, 6, 6), ink);
        return;
    }
    // An arrow from the middle toward the anchor's side or corner, 16 pixels overall.
    const QPointF dir(dx, dy);
    // Dividing by the length makes diagonal arrows as long as straight ones; it cannot be zero
    // here because the centre has already returned.
    const double len = std::hypot(dx, dy);
    const QPointF unit = dir / len;
    const QPointF tip = c + unit * 6.5;
    const QPointF tail = c - unit * 5.5;
    p.setPen(QPen(ink, 1.6));
    p.drawLine(tail, tip);
    // The direction turned by a quarter, used to spread the two back corners of the arrow head
    // evenly to both sides of the shaft.
    const QPointF normal(-unit.y(), unit.x());
    QPainterPath head;
    head.moveTo(tip + unit * 1.5);
    head.lineTo(tip - unit * 3.5 + normal * 3.5);
    head.lineTo(tip - unit * 3.5 - normal * 3.5);
    head.closeSubpath();
    p.fillPath(head, ink);
}

CIconToggleButton::CIconToggleButton(int index, QWidget* parent)
    : CBitmapCheckButton(parent), m_nIndex(index) {
    setIcon(OptionIcon(index));
}

QIcon CIconToggleButton::OptionIcon(int index) {
    // The index is padded to two digits, so 7 asks for option-07.svg.
    const QString path = QString(":/res/icons/option-%1.svg").arg(index, 2, 10, QChar('0'));
    return ResourceIcon(path);
}

void CIconToggleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintState(p, IsHot());
    const QSize s(16, 15);
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    icon().paint(&p, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

CFillPreviewButton::CFillPreviewButton(QWidget* parent) : QPushButton(parent) {}

void CFillPreviewButton::SetFill(int style, unsigned color1, unsigned color2, unsigned solid) {
    m_nStyle = style;
    m_color1 = color1;
    m_color2 = color2;
    m_solid = solid;
    update();
}

QImage CFillPreviewButton::PreviewImage(QSize size) const {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Styles count from 1 and gradients from 0, hence the minus one. The style is not
            // checked here; PaintPreview calls this only for styles 1 to 5.
            const COLORREF c = GradientColorAt(m_color1, m_color2, size.width(), size.height(),
                                               m_nStyle - 1, x, y);
            img.setPixelColor(x, y, ColorFromRef(c));
        }
    return img;
}

void CFillPreviewButton::PaintPreview(QPainter& p, int inset) {
    // The inset keeps the fill off the frame: at 2, a one-pixel ring of button face remains
    // between the two. A button too small for its inset gets no preview.
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    if (inner.isEmpty()) return;
    if (!isEnabled())
        p.fillRect(inner, palette().color(QPalette::Disabled, QPalette::WindowText));
    else if (m_nStyle <= 0 || m_nStyle > 5)
        p.fillRect(inner, ColorFromRef(m_solid));
    else
        p.drawImage(inner.topLeft(), PreviewImage(inner.size()));
}

void CFillPreviewButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    DrawSunkenFrame(p, rect(), palette());
    PaintPreview(p, 2);
}

// The hot flag is kept here because this class descends from the preview button, not from
// CHoverButton.
void CHoverFillButton::enterEvent(QEnterEvent* event) {
    CFillPreviewButton::enterEvent(event);
    m_bHot = true;
    update();
}

void CHoverFillButton::leaveEvent(QEvent* event) {
    CFillPreviewButton::leaveEvent(event);
    m_bHot = false;
    update();
}

void CHoverFillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // Pressed wins over hot, so the frame sinks during a click and no frame is drawn when neither
    // holds.
    if (isDown())
        DrawSunkenFrame(p, rect(), palette());
    else if (m_bHot)
        DrawRaisedFrame(p, rect(), palette());
    PaintPreview(p, 4);
}

CCommandHyperLink::CCommandHyperLink(int commandId, const QString& text, QWidget* parent)
    : QLabel(parent), m_nId(commandId) {
    // The label is rich text, so the caption is escaped to show characters such as & and <
    // literally. The target is only there to make a link; activating it leads to the signal below.
    setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, [this] { emit command(m_nId); });
}

}  // namespace animotra::gui
