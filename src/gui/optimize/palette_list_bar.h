// The "Global Palette" bar of the Optimize page: every colour of the optimised GIF's palette as
// a cell, one more cell for transparency, and the total, index and components of the cell
// under the mouse or under the mouse in the optimised pane.
#pragma once

#include <QWidget>
#include <memory>

#include "gui/optimize/optimize_layout.h"

namespace animotra {
struct COptimizeRunResult;
}

namespace animotra::gui {

class CPaletteListBar : public QWidget {
    Q_OBJECT
public:
    explicit CPaletteListBar(QWidget* parent = nullptr);
    void SetResult(std::shared_ptr<const COptimizeRunResult> result);
    // Colour cells, and the transparency cell at index ColorCount() when HasTransparencyCell().
    int ColorCount() const;
    bool HasTransparencyCell() const;
    int CellCount() const { return ColorCount() + (HasTransparencyCell() ? 1 : 0); }
    int HoveredCell() const { return m_hovered; }
    void SetHoveredCell(int cell);
    // The rows the text column shows now, and each as one line ("Red: 255").
    QList<PaletteTextRow> TextRows() const;
    QStringList TextLines() const;
    // The text column's width in this font: never less than 100 pixels.
    int TextWidth() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int LabelWidth() const;
    int LineHeight() const;
    std::shared_ptr<const COptimizeRunResult> m_result;
    int m_hovered = -1;
};

}  // namespace animotra::gui
