// How the GUI tests start the program: on a settings file and a data folder in the test's own
// folder, with no desktop files written and a window of its normal size.
#pragma once

#include <QTemporaryDir>

#include "gui/app/animotra_app.h"

namespace animotra::gui::test {

inline StartOptions TestStartOptions(const QTemporaryDir& dir) {
    StartOptions opt;
    opt.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    opt.registerDesktopFiles = false;
    opt.showMaximized = false;
    opt.dataFolder = dir.filePath(QStringLiteral("data"));
    return opt;
}

}  // namespace animotra::gui::test
