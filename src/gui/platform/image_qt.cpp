/*
 * Converts between the program's 32-bit bitmaps and QImage, and draws such bitmaps. Drawing and
 * reading both start from WrapDibRows, which keeps the rows in memory order, so each then handles
 * bottom-up images itself.
 */
#include "gui/platform/image_qt.h"

#include <QPainter>
#include <cstring>

namespace animotra::gui {

// The result borrows the bitmap's pixels without copying them, so img must outlive it.
QImage WrapDibRows(const Image* img) {
    if (!Is32Bit(img) || DibWidth(img) <= 0 || DibHeight(img) <= 0) return {};
    return QImage(DibGetBits(img), DibWidth(img), DibHeight(img), qsizetype(DibStride(img)),
                  QImage::Format_ARGB32);
}

void DrawDib(QPainter& painter, QPoint topLeft, const Image* img) {
    const QImage rows = WrapDibRows(img);
    if (rows.isNull()) return;
    if (img->biHeight < 0) {  // already top-down
        painter.drawImage(topLeft, rows);
        return;
    }
    painter.save();
    // Row 0 in memory is the bottom row: mirror vertically about the target rectangle.
    painter.translate(topLeft.x(), topLeft.y() + rows.height());
    painter.scale(1, -1);
    painter.drawImage(0, 0, rows);
    painter.restore();
}

QImage DibToQImage(const Image* img) {
    const QImage rows = WrapDibRows(img);
    if (rows.isNull()) return {};
    QImage out(rows.width(), rows.height(), QImage::Format_ARGB32);
    if (out.isNull()) return {};
    const size_t bytes = size_t(rows.width()) * 4;
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(out.scanLine(y),
                    rows.constScanLine(img->biHeight < 0 ? y : rows.height() - 1 - y), bytes);
    return out;
}

ImagePtr QImageToDib(const QImage& image) {
    if (image.isNull()) return nullptr;
    // The row copy below assumes 4 bytes per pixel, so other formats are converted first.
    const QImage src = image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    ImagePtr dib = DibCreate(src.width(), src.height(), 32, 0);
    if (!dib) return nullptr;
    const size_t bytes = size_t(src.width()) * 4;
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(DibRow(dib.get(), y), src.constScanLine(y), bytes);
    return dib;
}

}  // namespace animotra::gui
