/*
 * Draws a push button whose face is a well with the present matte colour and a small arrow.
 * SetColor changes the colour without emitting anything; opening the menu is left to whoever
 * handles the click.
 */
#include "gui/optimize/matte_color_button.h"

#include <QPainter>

#include "gui/controls/frame_drawing.h"

namespace animotra::gui {

CMatteColorButton::CMatteColorButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void CMatteColorButton::SetColor(unsigned color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void CMatteColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    p.fillRect(r, pal.color(QPalette::Button));
    if (isDown())
        DrawSunkenFrame(p, r, pal);
    else
        DrawRaisedFrame(p, r, pal);
    // At the preferred size of 36 x 22 the well is 29 x 15 pixels, starting at (3, 3).
    const QRect well = r.adjusted(3, 3, -4, -4);
    if (!isEnabled())
        p.fillRect(well, pal.color(QPalette::Disabled, QPalette::Button));
    else if (IsNoColor(m_color))
        FillCheckerboard(p, well, well.topLeft(), 4);
    else
        p.fillRect(well, ColorFromRef(m_color));
    DrawSunkenFrame(p, well.adjusted(-1, -1, 0, 0), pal);
    // The notch with the arrow that says a menu opens.
    const QRect notch(r.right() - 9, r.bottom() - 7, 7, 5);
    p.fillRect(notch, pal.color(QPalette::Button));
    p.setPen(Qt::black);
    // The rows shrink by a pixel at each end, 5, 3 and then 1 wide, which makes a triangle
    // pointing down.
    for (int i = 0; i < 3; ++i)
        p.drawLine(notch.left() + 1 + i, notch.top() + 1 + i, notch.right() - 1 - i,
                   notch.top() + 1 + i);
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

}  // namespace animotra::gui
