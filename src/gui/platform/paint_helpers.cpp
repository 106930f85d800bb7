/*
 * Paints bevelled frames, checkerboards and masked pictures through the caller's QPainter, and
 * switches a window's direct children on or off. Both frame functions derive a light and a dark
 * shade from the face colour and hand them to DrawFrame, so raised and sunken differ only in the
 * order of the two. A picture goes through ConvertToBGRA and DibToQImage before it is stretched
 * into place.
 */
#include "gui/platform/paint_helpers.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "gui/platform/image_qt.h"
#include "raster/dib_convert.h"

namespace animotra::gui {
namespace {

// Clamping keeps the QColor valid: a face of 212,208,200 gives 255,255,255 for sign 1 and
// 130,123,118 for sign -1.
QColor Shifted(const QColor& c, int sign) {
    return QColor(std::clamp(c.red() + sign * 82, 0, 255),
                  std::clamp(c.green() + sign * 85, 0, 255),
                  std::clamp(c.blue() + sign * 82, 0, 255));
}

// One rectangle with its top and left edges in one colour, bottom and right in the other.
void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    // The inner rectangle of a frame 2 pixels wide or high is empty and ends here.
    if (r.width() <= 0 || r.height() <= 0) return;
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    // Drawn last and at full length, so the top-right and bottom-left corners take this colour.
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

void DrawFrame(QPainter& p, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
    Draw3dRect(p, rect, topLeft, bottomRight);
    Draw3dRect(p, rect.adjusted(1, 1, -1, -1), topLeft, bottomRight);
}

}  // namespace

QColor LightShade3D(const QColor& face) {
    return Shifted(face, 1);
}
QColor DarkShade3D(const QColor& face) {
    return Shifted(face, -1);
}

void Draw3DRaisedFrame(QPainter& painter, const QRect& rect, const QColor& face) {
    DrawFrame(painter, rect, LightShade3D(face), DarkShade3D(face));
}

void Draw3DSunkenFrame(QPainter& painter, const QRect& rect, const QColor& face) {
    DrawFrame(painter, rect, DarkShade3D(face), LightShade3D(face));
}

void FillCheckerboard(QPainter& painter, const QRect& rect, const QColor& colour1,
                      const QColor& colour2, int cell) {
    // A step of zero or less would never reach the far edge.
    if (cell <= 0) return;
    for (int y = rect.top(), band = 0; y <= rect.bottom(); y += cell, ++band) {
        const int h = std::min(cell, rect.bottom() + 1 - y);
        for (int x = rect.left(), col = 0; x <= rect.right(); x += cell, ++col) {
            // With cell 8, a row 20 pixels wide gets squares of 8, 8 and 4.
            const int w = std::min(cell, rect.right() + 1 - x);
            painter.fillRect(QRect(x, y, w, h), (band + col) % 2 == 0 ? colour1 : colour2);
        }
    }
}

void DrawDibMasked(QPainter& painter, const QRect& dest, const Image* image, const Image* mask) {
    if (!image || dest.isEmpty()) return;
    // Any depth becomes straight B,G,R,A with alpha 0 under the mask; a 32-bit picture without
    // a mask is drawn opaque, as the blit of its colour bits would.
    ImagePtr bgra = ConvertToBGRA(image, mask);
    if (!bgra) return;
    const QImage upright = DibToQImage(bgra.get());
    const auto hints = painter.renderHints();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(dest, upright);
    // setRenderHints only switches hints on, which suffices because smoothing was only switched
    // off.
    painter.setRenderHints(hints);
}

void EnableChildWindows(QWidget* window, bool enable) {
    if (!window) return;
    // Deeper widgets follow their parent's enabled state in Qt.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enable);
}

}  // namespace animotra::gui
