#include "gui/app/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include "gui_test_app.h"

namespace {

// The shared application, never destroyed: icons of the theme leave clean-up routines that
// crash when a static application is destroyed at exit.
using animotra::gui::test::App;

TEST(MainFrame, NewWindowIsTitledUntitled) {
    App();
    animotra::gui::CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.windowTitle().toStdString(), "Untitled - Orvanta Animotra");
    EXPECT_TRUE(frame.close());
}

TEST(MainFrame, ProgramStartsOffscreenAndQuitsOnTerminate) {
    App();
    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    proc.setProcessEnvironment(env);
    proc.start(QString::fromUtf8(ANIMOTRA_PROGRAM), {});
    ASSERT_TRUE(proc.waitForStarted(10000));
    // Still running after a moment means the window came up and the event loop is alive.
    EXPECT_FALSE(proc.waitForFinished(1500));
    proc.terminate();
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
}

}  // namespace
