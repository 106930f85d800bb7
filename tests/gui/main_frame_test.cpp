#include "gui/app/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

// A file that cannot be opened shows its message while the program starts, before the main
// loop runs: a termination then must still end the program.
TEST(MainFrame, QuitsOnTerminateDuringAStartUpMessage) {
    App();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    proc.setProcessEnvironment(env);
    const QString broken = home.filePath("broken.amt");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AMT 2003 not a project");
    }
    proc.start(QString::fromUtf8(ANIMOTRA_PROGRAM), {broken});
    ASSERT_TRUE(proc.waitForStarted(10000));
    // The message box holds the start-up.
    EXPECT_FALSE(proc.waitForFinished(2000));
    proc.terminate();
    // It ends on its own, as after the box was answered (start-up failed: exit code 1).
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 1);
}

}  // namespace
