// The one QApplication of the GUI tests (offscreen platform).
#pragma once

#include <QApplication>

namespace animotra::gui::test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "animotra_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace animotra::gui::test
