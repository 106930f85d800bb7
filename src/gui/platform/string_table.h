// The program's messages, keyed by their ids, translated through tr(); and the message boxes
// that show them with the application title as caption.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

#include "base/resource_ids.h"

class QWidget;

namespace animotra::gui {

// The text of a message, translated; an empty string for an unknown id.
QString LoadStringText(int id);

// Shows a message box captioned with the application title and returns the button pressed.
// Tests replace the box by a handler that answers at once.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
QMessageBox::StandardButton AppMessageBox(const QString& text,
                                          QMessageBox::Icon icon = QMessageBox::Warning,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QWidget* parent = nullptr);
// The message of the id with its "%s" (or %1) replaced by the argument.
QMessageBox::StandardButton AppMessageBox(int id, const QString& argument = {},
                                          QMessageBox::Icon icon = QMessageBox::Warning,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QWidget* parent = nullptr);
QString FormatMessage(int id, const QString& argument);

}  // namespace animotra::gui
