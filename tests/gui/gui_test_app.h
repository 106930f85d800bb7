// The one QApplication of the GUI tests (offscreen platform).
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace animotra::gui::test {

// Settings and desktop files of the tests go to a folder of their own, never the user's: the
// whole process, and the programs it starts, see only it.
inline void UsePrivateUserFolders() {
    static QTemporaryDir* home = [] {
        auto* dir = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", dir->filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir->filePath(QStringLiteral("cache")).toUtf8());
        return dir;
    }();
    (void)home;
}

inline QApplication& App() {
    UsePrivateUserFolders();
    static int argc = 1;
    static char name[] = "animotra_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit the platform plugin's own statics may already be gone, and the
    // X11 plugin crashes in the application's destructor then.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Lets the event loop run for ms milliseconds: timers fire, windows paint, queued work is done.
inline void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A window's title as the window shows it: its modified mark "*" in place of "[*]".
inline QString ShownTitle(const QWidget* w) {
    QString t = w->windowTitle();
    return t.replace(QStringLiteral("[*]"),
                     w->isWindowModified() ? QStringLiteral("*") : QString());
}

}  // namespace animotra::gui::test
