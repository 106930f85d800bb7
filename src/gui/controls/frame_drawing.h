// The 3-D frames and the transparency checkerboard the small controls draw with.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace animotra::gui {

// One-pixel frames on the rectangle's edge: light top-left and dark bottom-right (raised), or
// the reverse (sunken), in the shades of the palette's button face.
void DrawRaisedFrame(QPainter& p, const QRect& r, const QPalette& palette);
void DrawSunkenFrame(QPainter& p, const QRect& r, const QPalette& palette);
// Cells of the given size alternating white and light grey, counted from origin so the
// pattern stays put when the area scrolls.
void FillCheckerboard(QPainter& p, const QRect& area, QPoint origin, int cell = 8);
// 0x00BBGGRR to a colour.
inline QColor ColorFromRef(unsigned ref) {
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}
inline unsigned RefFromColor(const QColor& c) {
    return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
}

}  // namespace animotra::gui
