#include "gui/optimize/palette_list_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/controls/frame_drawing.h"
#include "gui/optimize/optimize_layout.h"
#include "optimize/optimize_run.h"

namespace animotra::gui {

namespace {
const Image* FirstImage(const COptimizeRunResult* r) {
    if (!r || r->list.entries.empty()) return nullptr;
    return r->list.entries.front().image.get();
}
}  // namespace

CPaletteListBar::CPaletteListBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaletteListBar"));
    setMouseTracking(true);
    setMinimumHeight(90);
}

void CPaletteListBar::SetResult(std::shared_ptr<const COptimizeRunResult> result) {
    m_result = std::move(result);
    if (m_hovered >= CellCount()) m_hovered = -1;
    update();
}

int CPaletteListBar::ColorCount() const {
    if (!FirstImage(m_result.get())) return 0;
    // The colours the file's table holds; the transparency, when there is one, follows them.
    const COptimizedFrameList& list = m_result->list;
    return list.transparentIndex >= 0 ? list.transparentIndex : list.paletteSize;
}

bool CPaletteListBar::HasTransparencyCell() const {
    if (!FirstImage(m_result.get())) return false;
    return m_result->list.entries.size() > 1 || m_result->list.entries.front().mask != nullptr;
}

void CPaletteListBar::SetHoveredCell(int cell) {
    if (cell >= CellCount()) cell = -1;
    if (cell == m_hovered) return;
    m_hovered = cell;
    update();
}

QStringList CPaletteListBar::TextLines() const {
    const Image* img = FirstImage(m_result.get());
    if (!img) return {};
    const bool transparent = m_hovered >= ColorCount();
    RGBQUAD c{};
    if (m_hovered >= 0 && !transparent) c = DibPalette(img)[m_hovered];
    return PaletteTextLines(CellCount(), m_hovered, transparent, c.rgbRed, c.rgbGreen, c.rgbBlue);
}

void CPaletteListBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const Image* img = FirstImage(m_result.get());
    if (!img) return;
    const int colours = ColorCount(), cells = CellCount(), w = width();
    const RGBQUAD* pal = DibPalette(img);
    for (int i = 0; i < cells; ++i) {
        const QRect cell = PaletteCellRect(i, w);
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const QRect inside = cell.adjusted(1, 1, -1, -1);
        if (i < colours)
            p.fillRect(inside, QColor(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue));
        else
            FillCheckerboard(p, inside, inside.topLeft(), 3);
    }
    if (m_hovered >= 0) {
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(PaletteCellRect(m_hovered, w).adjusted(0, 0, -1, -1));
    }
    p.setPen(palette().color(QPalette::ButtonText));
    const int left = PaletteCellsLeft(w) - 100;
    int y = 0;
    for (const QString& line : TextLines()) {
        p.drawText(QRect(left, y, 100, 15), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 15;
    }
}

void CPaletteListBar::mouseMoveEvent(QMouseEvent* event) {
    const int cell = PaletteCellAt(event->position().toPoint(), width(), CellCount());
    setCursor(cell >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    SetHoveredCell(cell);
}

void CPaletteListBar::leaveEvent(QEvent*) {
    SetHoveredCell(-1);
}

}  // namespace animotra::gui
