/*
 * Builds the banner dialog's small controls and names each after its id. The colour button keeps
 * its current colour in a dynamic property, which the click handler reads as the starting colour
 * and rewrites after a choice.
 */
#include "gui/effects/banner_controls.h"

#include <QColorDialog>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace animotra::gui {

namespace {

QIcon Swatch(COLORREF c) {
    QPixmap pm(16, 16);
    pm.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return QIcon(pm);
}

}  // namespace

QSpinBox* Spin(QWidget* parent, int id, int lo, int hi, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QStringLiteral("Banner_%1").arg(id));
    // The range comes first because setValue clamps to it: a new spin box spans 0 to 99, so -5
    // would become 0.
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

QToolButton* ToggleButton(QWidget* parent, int id, const QIcon& icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("Banner_%1").arg(id));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setToolTip(tip);
    return b;
}

QPushButton* ColorButton(QWidget* parent, int id, COLORREF color,
                         std::function<void(COLORREF)> set) {
    auto* b = new QPushButton(QObject::tr("More..."), parent);
    b->setObjectName(QStringLiteral("Banner_%1").arg(id));
    b->setIcon(Swatch(color));
    b->setProperty("colorref", uint(color));
    QObject::connect(b, &QPushButton::clicked, parent, [b, parent, set] {
        const COLORREF old = b->property("colorref").toUInt();
        const QColor c =
            QColorDialog::getColor(QColor(GetRValue(old), GetGValue(old), GetBValue(old)), parent);
        // A cancelled colour dialog returns an invalid colour; the icon, the property and the
        // callback are then left alone.
        if (!c.isValid()) return;
        const COLORREF chosen = RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
        b->setIcon(Swatch(chosen));
        b->setProperty("colorref", uint(chosen));
        set(chosen);
    });
    return b;
}

void Signalless(QSpinBox* s, int v) {
    // The blocker restores the previous blocking state when it goes out of scope.
    QSignalBlocker block(s);
    s->setValue(v);
}

}  // namespace animotra::gui
