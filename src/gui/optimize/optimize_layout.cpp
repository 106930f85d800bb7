/*
 * Computes rectangles and texts for the Optimize page from plain sizes and numbers, keeping no
 * state between calls. The palette functions share PaletteCellsLeft, so drawing and hit testing
 * agree on where the cells start.
 */
#include "gui/optimize/optimize_layout.h"

#include <algorithm>

namespace animotra::gui {

QRect OptimizePaneImageRect(QSize client, QSize displayed, bool alignRight) {
    const int top = std::max(2, (client.height() - displayed.height()) / 2);
    int left = 2;
    // With a client 300 wide and a picture 100 wide the right edge is 298 and the left 198. At a
    // client width of 90 there is no room for both margins, so the right edge becomes 102 and the
    // picture starts at 2.
    if (alignRight) {
        const int right =
            client.width() < displayed.width() + 4 ? displayed.width() + 2 : client.width() - 2;
        left = right - displayed.width();
    }
    return QRect(left, top, displayed.width(), displayed.height());
}

OptimizePageLayout LayOutOptimizePage(QSize client, bool onlyOptimized) {
    OptimizePageLayout l;
    constexpr int labelTop = 6, labelHeight = kOptimizeLabelsBottom - labelTop;
    const int paneTop = kOptimizeLabelsBottom + 6;
    // What is left for the panes under the labels: a client 400 high leaves 333, so the panes span
    // 27 to 360 and the buttons 368 to 392.
    const int spare = client.height() - kOptimizeLabelsBottom - 46;
    int optimizedLeft = 3;
    if (onlyOptimized) {
        l.optimizedPane =
            QRect(3, paneTop, std::max(452, client.width() - 6), std::max(308, spare));
    } else {
        const int w = std::max(226, (client.width() - 8) / 2), h = std::max(154, spare);
        l.originalPane = QRect(3, paneTop, w, h);
        // QRect::right() is the last pixel inside, so 1 is added before the gap of 5.
        optimizedLeft = l.originalPane.right() + 1 + 5;
        l.optimizedPane = QRect(optimizedLeft, paneTop, w, h);
        l.originalLabel = QRect(3, labelTop, kOptimizeLabelWidth, labelHeight);
        l.originalSize = l.originalLabel.translated(kOptimizeLabelWidth, 0);
    }
    l.optimizedLabel = QRect(optimizedLeft, labelTop, kOptimizeLabelWidth, labelHeight);
    l.optimizedSize = l.optimizedLabel.translated(kOptimizeLabelWidth, 0);
    const int buttonsTop = l.optimizedPane.bottom() + 1 + 8;
    const int right = l.optimizedPane.right() + 1;
    l.onlyOptimized = QRect(3, buttonsTop, 170, 24);
    l.save = QRect(right - 70, buttonsTop, 70, 24);
    l.preview = QRect(right - 225, buttonsTop, 140, 24);
    return l;
}

int PaletteCellsLeft(int clientWidth, int textWidth) {
    constexpr int cellsWidth = kPaletteColumns * 11 + 1;
    // The cells take 32 * 11 + 1 = 353 pixels. With a text of 100, a client of 500 puts them at
    // 147, while one of 400 lacks the needed 453 and they start at 100.
    return clientWidth >= textWidth + cellsWidth ? clientWidth - cellsWidth : textWidth;
}

QRect PaletteCellRect(int index, int clientWidth, int textWidth) {
    const int col = index % kPaletteColumns, row = index / kPaletteColumns;
    // Neighbours share their one-pixel border, so each cell is drawn a pixel larger.
    return QRect(PaletteCellsLeft(clientWidth, textWidth) + col * 11, row * 10, 12, 11);
}

int PaletteCellAt(QPoint point, int clientWidth, int count, int textWidth) {
    const int x = point.x() - PaletteCellsLeft(clientWidth, textWidth);
    // Negative offsets are refused before dividing, because integer division rounds toward zero
    // and -5 / 11 would count as column 0.
    if (x < 0 || point.y() < 0 || count <= 0) return -1;
    // Dividing by the spacing gives a shared border to the right or lower cell.
    const int col = x / 11, row = point.y() / 10;
    if (col >= kPaletteColumns) return -1;
    const int index = row * kPaletteColumns + col;
    return index < count ? index : -1;
}

QList<PaletteTextRow> PaletteTextRows(int total, int hovered, bool transparent, int r, int g,
                                      int b) {
    const auto number = [](int n) { return QString::number(n); };
    QList<PaletteTextRow> rows{{QStringLiteral("Total Colors:"), number(total)}};
    if (hovered < 0) return rows;
    rows.append({QStringLiteral("Index:"), number(hovered)});
    if (transparent) {
        rows.append({QStringLiteral("Transparency"), {}});
    } else {
        rows.append({QStringLiteral("Red:"), number(r)});
        rows.append({QStringLiteral("Green:"), number(g)});
        rows.append({QStringLiteral("Blue:"), number(b)});
    }
    return rows;
}

QStringList PaletteTextLines(int total, int hovered, bool transparent, int r, int g, int b) {
    QStringList lines;
    // The transparency row has no value and gets no trailing space.
    for (const PaletteTextRow& row : PaletteTextRows(total, hovered, transparent, r, g, b))
        lines << (row.value.isEmpty() ? row.label : row.label + ' ' + row.value);
    return lines;
}

}  // namespace animotra::gui
