// The program's messages, keyed by their ids, translated through tr(); and the message boxes
// that show them with the application title as caption.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace animotra::gui {

constexpr int IDS_APP_TITLE = 57344;  // "Orvanta Animotra"
constexpr int IDS_SAVE_AS_TITLE = 61441;
constexpr int IDS_SAVE_COPY_AS_TITLE = 61444;
constexpr int IDS_OUT_OF_MEMORY = 61445;
constexpr int IDS_CANNOT_CREATE_FILE = 61448;
constexpr int IDS_LOADING = 61451;
constexpr int IDS_CANNOT_LOAD_FILE = 61453;
constexpr int IDS_LOAD_FAILED_CONTINUE = 61454;
constexpr int IDS_WRITING_FILE = 61460;
constexpr int IDS_SAVE_FAILED = 61461;
constexpr int IDS_ERROR = 61462;
constexpr int IDS_NO_AUDIO_STREAM = 61463;
constexpr int IDS_SAVING_PROJECT = 61518;
constexpr int IDS_SELECT_ALL = 61564;
constexpr int IDS_INVERT_SELECTION = 61566;
constexpr int IDS_CLICK_OBJECT_FIRST = 61567;
constexpr int IDS_OBJECT_MUST_EXIST = 61568;
constexpr int IDS_NEW_OBJECT = 61569;
constexpr int IDS_DUPLICATE = 61570;
constexpr int IDS_DELETE = 61571;
constexpr int IDS_TRIM = 61572;
constexpr int IDS_MERGE_OBJECTS = 61573;
constexpr int IDS_ONE_OBJECT_FRAME = 61574;
constexpr int IDS_PROPERTIES = 61575;
constexpr int IDS_ADD_TEXT = 61576;
constexpr int IDS_BUILDING_FRAMES_TEXT = 61580;
constexpr int IDS_ADD_SYMBOL = 132;
constexpr int IDS_ICO_TOO_LARGE = 134;
constexpr int IDS_CUR_TOO_LARGE = 135;
constexpr int IDS_ANI_TOO_LARGE = 136;
// Texts of our own, which had no message of their own before.
constexpr int IDS_ASK_TO_SAVE = 61700;
constexpr int IDS_ALL_FILES_FAILED = 61701;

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
