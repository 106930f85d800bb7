/*
 * Paints the palette cells and a text column beside them, all read from the result set last. The
 * palette comes from the first entry's image; without one there are no cells and no text, and
 * painting stops at the background. Cell numbers run through the colours and end with the
 * transparency cell, and m_hovered is one of them or -1. Mouse moves set it through
 * SetHoveredCell, which repaints only on a change. Painting and hit testing use the same widget
 * and text widths, so that they agree on where a cell is.
 */
#include "gui/optimize/palette_list_bar.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/controls/frame_drawing.h"
#include "gui/optimize/optimize_layout.h"
#include "optimize/optimize_run.h"

namespace animotra::gui {

namespace {
// Null for a missing result, an empty list or a first entry without an image, so callers need one
// test before they touch the list or the palette.
const Image* FirstImage(const COptimizeRunResult* r) {
    if (!r || r->list.entries.empty()) return nullptr;
    return r->list.entries.front().image.get();
}
}  // namespace

CPaletteListBar::CPaletteListBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaletteListBar"));
    setMouseTracking(true);
}

void CPaletteListBar::SetResult(std::shared_ptr<const COptimizeRunResult> result) {
    m_result = std::move(result);
    // A smaller palette may not have the old cell any more: with 16 cells, a mark on 40 is
    // cleared.
    if (m_hovered >= CellCount()) m_hovered = -1;
    update();
}

int CPaletteListBar::ColorCount() const {
    if (!FirstImage(m_result.get())) return 0;
    // The colours the file's table holds; the transparency, when there is one, follows them.
    const COptimizedFrameList& list = m_result->list;
    // With transparentIndex 15 the colours are cells 0 to 14 and the count is 15, whatever
    // paletteSize says.
    return list.transparentIndex >= 0 ? list.transparentIndex : list.paletteSize;
}

bool CPaletteListBar::HasTransparencyCell() const {
    if (!FirstImage(m_result.get())) return false;
    // A single entry without a mask has no transparency cell; a mask or a second entry brings one.
    return m_result->list.entries.size() > 1 || m_result->list.entries.front().mask != nullptr;
}

void CPaletteListBar::SetHoveredCell(int cell) {
    if (cell >= CellCount()) cell = -1;
    if (cell == m_hovered) return;
    m_hovered = cell;
    update();
}

QList<PaletteTextRow> CPaletteListBar::TextRows() const {
    const Image* img = FirstImage(m_result.get());
    if (!img) return {};
    // Past the colours lies the transparency cell, which has no colour to look up; c then stays
    // zero, as it does for -1.
    const bool transparent = m_hovered >= ColorCount();
    RGBQUAD c{};
    if (m_hovered >= 0 && !transparent) c = DibPalette(img)[m_hovered];
    return PaletteTextRows(CellCount(), m_hovered, transparent, c.rgbRed, c.rgbGreen, c.rgbBlue);
}

QStringList CPaletteListBar::TextLines() const {
    QStringList lines;
    for (const PaletteTextRow& row : TextRows())
        lines << (row.value.isEmpty() ? row.label : row.label + ' ' + row.value);
    return lines;
}

int CPaletteListBar::LabelWidth() const {
    const QFontMetrics fm(font());
    int w = 0;
    for (const char* label : {"Total Colors:", "Index:", "Green:", "Transparency"})
        w = std::max(w, fm.horizontalAdvance(QLatin1String(label)));
    return w;
}

int CPaletteListBar::TextWidth() const {
    // The widest label, a space and the widest value ("256"), with a margin each side: the
    // values are never cut, whatever the font and its size.
    const QFontMetrics fm(font());
    // The 4 is the left margin that paintEvent adds to the start of the column.
    const int needed = 4 + LabelWidth() + fm.horizontalAdvance(QStringLiteral(" 256")) + 6;
    return std::max(kPaletteTextWidth, needed);
}

int CPaletteListBar::LineHeight() const {
    return std::max(15, QFontMetrics(font()).height());
}

QSize CPaletteListBar::minimumSizeHint() const {
    // Five text rows, and the eight rows of cells a full palette needs.
    return {TextWidth() + kPaletteColumns * 11 + 1, std::max(5 * LineHeight(), 8 * 10 + 1)};
}

QSize CPaletteListBar::sizeHint() const {
    return minimumSizeHint().expandedTo({450, 90});
}

void CPaletteListBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const Image* img = FirstImage(m_result.get());
    if (!img) return;
    const int colours = ColorCount(), cells = CellCount(), w = width(), tw = TextWidth();
    const RGBQUAD* pal = DibPalette(img);
    for (int i = 0; i < cells; ++i) {
        const QRect cell = PaletteCellRect(i, w, tw);
        p.setPen(Qt::black);
        // QPainter's one-pixel outline reaches one past the rectangle's width and height, hence
        // the shrink by 1.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const QRect inside = cell.adjusted(1, 1, -1, -1);
        if (i < colours)
            p.fillRect(inside, QColor(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue));
        else
            FillCheckerboard(p, inside, inside.topLeft(), 3);
    }
    // Drawn after the cells, so the white outline replaces the black one of the marked cell.
    if (m_hovered >= 0) {
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(PaletteCellRect(m_hovered, w, tw).adjusted(0, 0, -1, -1));
    }
    p.setPen(palette().color(QPalette::ButtonText));
    const int left = PaletteCellsLeft(w, tw) - tw + 4, labels = LabelWidth();
    const int gap = QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
    int y = 0;
    for (const PaletteTextRow& row : TextRows()) {
        const int h = LineHeight();
        if (row.value.isEmpty()) {
            p.drawText(QRect(left, y, tw - 4, h), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        } else {
            p.drawText(QRect(left, y, labels, h), Qt::AlignRight | Qt::AlignVCenter, row.label);
            p.drawText(QRect(left + labels + gap, y, tw - 4 - labels - gap, h),
                       Qt::AlignLeft | Qt::AlignVCenter, row.value);
        }
        y += h;
    }
}

void CPaletteListBar::mouseMoveEvent(QMouseEvent* event) {
    const int cell = PaletteCellAt(event->position().toPoint(), width(), CellCount(), TextWidth());
    setCursor(cell >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    SetHoveredCell(cell);
}

void CPaletteListBar::leaveEvent(QEvent*) {
    SetHoveredCell(-1);
}

}  // namespace animotra::gui
