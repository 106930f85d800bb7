// The save prompt: every name the user is asked for is a project file name.
#pragma once

#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace animotra::gui {

// The name proposed in the save prompt: the extension of the last path component is replaced
// by "amt", or ".amt" is appended when that component has none (a leading dot, as in ".gif",
// starts no extension). Folders are never touched, dots in them included.
std::string ProposeProjectFileName(const std::string& name);

// Filters of the file dialogs, in Qt's syntax.
QString ProjectFileFilter();  // "Orvanta Animotra File(*.amt)"
QString OpenImageFilter();    // every readable format, then one entry per format
QString OpenAviFilter();

class CGifDocManager {
public:
    // Asks for a project file name starting from the proposal; nothing on Cancel.
    static std::optional<QString> DoPromptFileName(QWidget* parent, const QString& name,
                                                   const QString& title);
};

}  // namespace animotra::gui
