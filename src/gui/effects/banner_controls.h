// The controls the banner dialog's pages are made of, each named "Banner_<id>" after its control
// id, by which the dialog and the tests find it.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

#include "raster/geometry.h"

class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace animotra::gui {

QSpinBox* Spin(QWidget* parent, int id, int lo, int hi, int value);
QToolButton* ToggleButton(QWidget* parent, int id, const QIcon& icon, const QString& tip);
// A colour button with a "More..." choice; set is told the colour the user picked.
QPushButton* ColorButton(QWidget* parent, int id, COLORREF color,
                         std::function<void(COLORREF)> set);
// Sets the value the way the program does, without a change signal.
void Signalless(QSpinBox* s, int v);

}  // namespace animotra::gui
