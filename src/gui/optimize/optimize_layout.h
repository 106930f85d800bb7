// The geometry of the Optimize page, without windows: where each pane puts the picture, how the
// page lays out its panes, labels and buttons, and the cells of the palette bar.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include "raster/geometry.h"

namespace animotra::gui {

// The picture's box in a pane's scrolled area for the displayed (zoomed) size. Both panes
// centre it vertically (at least 2 from the top); the optimised pane puts its left edge at 2,
// the original pane its right edge 2 from the client's right, so the two pictures meet at the
// divider (at 2 + width when the client is too narrow for that).
QRect OptimizePaneImageRect(QSize client, QSize displayed, bool alignRight);

struct OptimizePageLayout {
    QRect originalLabel, originalSize, optimizedLabel, optimizedSize;
    QRect originalPane, optimizedPane;  // originalPane is empty when only the result shows
    QRect onlyOptimized, preview, save;
};
constexpr int kOptimizeLabelWidth = 109;
constexpr int kOptimizeLabelsBottom = 21;
OptimizePageLayout LayOutOptimizePage(QSize client, bool onlyOptimized);

// The palette bar: 32 cells a row, 11 x 10 pixels apart, right of a text column at least 100
// pixels wide (wider where the font needs it). The cells end at the client's right edge when
// the client has room for both, else they start right after the text.
constexpr int kPaletteColumns = 32;
constexpr int kPaletteTextWidth = 100;
int PaletteCellsLeft(int clientWidth, int textWidth = kPaletteTextWidth);
QRect PaletteCellRect(int index, int clientWidth, int textWidth = kPaletteTextWidth);
// The cell under a point among count cells; -1 outside them.
int PaletteCellAt(QPoint point, int clientWidth, int count, int textWidth = kPaletteTextWidth);
// The rows of the text column: the total, then for a hovered cell its index and either
// "Transparency" or its colour's components. Labels end in their colon and stand right-aligned
// so that the colons line up; the value follows after a space.
struct PaletteTextRow {
    QString label, value;
};
QList<PaletteTextRow> PaletteTextRows(int total, int hovered, bool transparent, int r, int g,
                                      int b);
// The rows as one line each, "Red: 255".
QStringList PaletteTextLines(int total, int hovered, bool transparent, int r, int g, int b);

}  // namespace animotra::gui
