/*
 * Draws one-pixel bevel frames and a two-colour checkerboard with the painter it is given, whose
 * pen and clip are restored afterwards. The raised and sunken frames are the same drawing with the
 * two shades swapped.
 */
#include "gui/controls/frame_drawing.h"

#include <QPainter>

namespace animotra::gui {

namespace {

void DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.save();
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The second pair of lines is drawn over the first, so the top-right and bottom-left corners
    // take the bottomRight colour.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

// Division rounding toward minus infinity, for b above 0: -1 / 8 gives -1 where plain division
// gives 0. Without it the checkerboard would miss the cells left of or above the origin.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

void DrawRaisedFrame(QPainter& p, const QRect& r, const QPalette& palette) {
    DrawFrame(p, r, palette.light().color(), palette.dark().color());
}

void DrawSunkenFrame(QPainter& p, const QRect& r, const QPalette& palette) {
    DrawFrame(p, r, palette.dark().color(), palette.light().color());
}

void FillCheckerboard(QPainter& p, const QRect& area, QPoint origin, int cell) {
    if (area.isEmpty() || cell <= 0) return;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.fillRect(area, Qt::white);
    const QColor grey(212, 212, 212);
    const int col0 = FloorDiv(area.left() - origin.x(), cell);
    const int row0 = FloorDiv(area.top() - origin.y(), cell);
    for (int row = row0; origin.y() + row * cell <= area.bottom(); ++row)
        for (int col = col0; origin.x() + col * cell <= area.right(); ++col)
            if (((row + col) & 1) != 0)
                p.fillRect(QRect(origin.x() + col * cell, origin.y() + row * cell, cell, cell),
                           grey);
    p.restore();
}

}  // namespace animotra::gui
