// Pictures of the main window at start, with each of its menus open, and of the New Animation
// and Preferences dialogs, for a person to look at; and the lock-key panes, which only an X
// display can tell. They run under the virtual X server (the gui_screenshot test) and are
// skipped elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

#include "../app_fixture.h"
#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/new_animation_dialog.h"
#include "gui/app/preferences_dialog.h"
#include "gui/platform/keyboard_locks.h"
#include "gui/platform/progress_status_bar.h"

// Last: X11 defines names that Qt's headers use.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace animotra::gui {
namespace {

// The screen's picture of the rectangle (popup menus are windows of their own), saved under
// the screenshot folder.
void SaveScreen(const QRect& area, const QByteArray& out, const QString& name) {
    QDir().mkpath(QString::fromUtf8(out));
    const QString png = QDir(QString::fromUtf8(out)).filePath(name);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(png, "PNG"));
    std::printf("screenshot: %s\n", qPrintable(QFileInfo(png).absoluteFilePath()));
}

struct ShellScreenshot : test::AppFixture {
    void SetUp() override {
        out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
        if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
        AppFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start());
        frame->setGeometry(0, 0, 1100, 760);
        test::Wait(500);
    }
    QByteArray out;
};

TEST_F(ShellScreenshot, MainWindowAtStartAndWithEachMenuOpen) {
    const QRect area = frame->frameGeometry();
    SaveScreen(area, out, QStringLiteral("shell_start.png"));
    for (QAction* a : frame->menuBar()->actions()) {
        QMenu* menu = a->menu();
        if (!menu) continue;
        QMenuBar* bar = frame->menuBar();
        // A popup opens only over the active window; earlier windows of the run may still
        // hold the activation for a moment.
        for (int attempt = 0; attempt < 5 && !menu->isVisible(); ++attempt) {
            frame->activateWindow();
            frame->raise();
            test::Wait(100);
            menu->popup(bar->mapToGlobal(bar->actionGeometry(a).bottomLeft()));
            test::Wait(300);
        }
        EXPECT_TRUE(menu->isVisible()) << menu->title().toStdString();
        const QString name = menu->title().remove('&').toLower();
        SaveScreen(area, out, QStringLiteral("shell_menu_%1.png").arg(name));
        menu->hide();
        test::Wait(100);
    }
}

TEST_F(ShellScreenshot, NewAnimationAndPreferencesDialogs) {
    CSettings settings;
    CNewAnimationDialog newDialog(settings, frame);
    newDialog.show();
    test::Wait(300);
    SaveScreen(newDialog.frameGeometry(), out, QStringLiteral("new_animation_dialog.png"));
    newDialog.hide();
    CPreferencesDialog preferences(PreferenceValues{}, frame);
    preferences.show();
    test::Wait(300);
    SaveScreen(preferences.frameGeometry(), out, QStringLiteral("preferences_dialog.png"));
}

// Caps Lock and Num Lock as the X server has them, in panes 1 and 2.
TEST_F(ShellScreenshot, LockKeysShowInTheStatusBar) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    Display* display = x11->display();
    const auto lock = [&](unsigned mask, bool on) {
        XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
        XSync(display, False);
        test::Wait(100);
        frame->UpdateLockPanes();
    };
    const unsigned numMask = XkbKeysymToModifiers(display, XK_Num_Lock);
    lock(LockMask, true);
    lock(numMask, false);
    EXPECT_EQ(frame->StatusBar()->PaneText(1), "CAP");
    EXPECT_EQ(frame->StatusBar()->PaneText(2), "");
    lock(LockMask, false);
    lock(numMask, true);
    EXPECT_EQ(frame->StatusBar()->PaneText(1), "");
    EXPECT_EQ(frame->StatusBar()->PaneText(2), "NUM");
    lock(numMask, false);
}

}  // namespace
}  // namespace animotra::gui
