/*
 * Builds a tool button whose icon is a swatch of its current colour and whose menu offers the
 * fixed colours plus a dialog. Menu picks end in Choose, which stores and shows the colour before
 * it emits colorChosen, so a slot that calls Color() already reads the new one.
 */
#include "gui/controls/color_button.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>

#include "gui/controls/frame_drawing.h"

namespace animotra::gui {

const unsigned kBasicColors[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF,
                                   0x008080, 0x00FFFF, 0x008000, 0x00FF00, 0x808000, 0xFFFF00,
                                   0x800000, 0xFF0000, 0x800080, 0xFF00FF};

QIcon SwatchIcon(unsigned color, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(QRect(QPoint(1, 1), size - QSize(2, 2)), ColorFromRef(color));
    p.setPen(Qt::black);
    // A one-pixel pen outlines one pixel more than the given size, so the frame lands on the edge
    // of the fill: at 16 x 16 both cover pixels 1 to 14.
    p.drawRect(QRect(QPoint(1, 1), size - QSize(3, 3)));
    return QIcon(pm);
}

CColorButton::CColorButton(const QString& title, QWidget* parent) : QToolButton(parent) {
    setToolTip(title);
    setPopupMode(QToolButton::InstantPopup);
    setIconSize({34, 14});
    auto* menu = new QMenu(this);
    for (unsigned c : kBasicColors) {
        QAction* a = menu->addAction(SwatchIcon(c, {16, 16}), QString());
        a->setData(c);
        connect(a, &QAction::triggered, this, [this, c] { Choose(c); });
    }
    menu->addSeparator();
    promptColor = [this, title](unsigned current) -> std::optional<unsigned> {
        const QColor c = QColorDialog::getColor(ColorFromRef(current), this, title);
        if (!c.isValid()) return std::nullopt;
        return RefFromColor(c);
    };
    // promptColor is looked up at each click, so a function assigned after construction takes
    // effect.
    connect(menu->addAction(tr("More...")), &QAction::triggered, this, [this] {
        if (const auto c = promptColor(m_color)) Choose(*c);
    });
    setMenu(menu);
    SetColor(0);
}

void CColorButton::SetColor(unsigned color) {
    m_color = color & 0xFFFFFF;
    setIcon(SwatchIcon(m_color, iconSize()));
}

void CColorButton::Choose(unsigned color) {
    SetColor(color);
    emit colorChosen(m_color);
}

}  // namespace animotra::gui
