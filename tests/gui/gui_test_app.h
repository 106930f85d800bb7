// The one QApplication of the GUI tests (offscreen platform).
#pragma once

#include <QApplication>

namespace animotra::gui::test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "animotra_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit the platform plugin's own statics may already be gone, and the
    // X11 plugin crashes in the application's destructor then.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace animotra::gui::test
