// A termination signal while the document has unsaved changes, in the program as main runs it
// in a child process: the program ends at once, keeping the document as a project in its data
// folder; the next start offers that project and removes it once answered.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "../app_fixture.h"
#include "base/byte_stream.h"
#include "gui/platform/command_ids.h"

namespace animotra::gui::test {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ProjectBytes(const CAnimotraDoc& doc) {
    MemorySink sink;
    EXPECT_TRUE(doc.WriteProject(sink, nullptr));
    return QByteArray(reinterpret_cast<const char*>(sink.Data().data()),
                      qsizetype(sink.Data().size()));
}

// The child's side: the program opens walk.gif, gets a frame more and runs until the signal
// ends it; with ANIMOTRA_RECOVERY_CHILD_MODAL a message box is open when the signal comes.
TEST(RecoveryChild, RunsWithUnsavedChangesUntilTerminated) {
    const QString folder = qEnvironmentVariable("ANIMOTRA_RECOVERY_CHILD_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "started by Recovery only";
    App();
    const bool modal = qEnvironmentVariableIsSet("ANIMOTRA_RECOVERY_CHILD_MODAL");
    StartOptions opt;
    opt.settingsFile = folder + "/settings.ini";
    opt.registerDesktopFiles = false;
    opt.showMaximized = false;
    opt.dataFolder = folder + "/data";
    const int rc = RunProgram({folder + "/walk.gif"}, opt, [&](CAnimotraApp& app) {
        CMainFrame* frame = app.MainFrame();
        EXPECT_TRUE(frame->Router().Execute(ID_FRAMES_ADD));
        ASSERT_TRUE(app.DocumentShell()->Doc().IsModified());
        // What the document holds now, for the other side to compare with what was kept.
        QFile expected(folder + "/expected.amt");
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        expected.write(ProjectBytes(app.DocumentShell()->Doc()));
        expected.close();
        // Copy with no object selected tells how to select one, in a box of its own.
        app.DocumentShell()->Doc().m_selectedObjects.ReleaseAll();
        if (modal) QTimer::singleShot(0, frame, [frame] { frame->Router().Execute(ID_EDIT_COPY); });
        auto* ready = new QTimer(frame);
        QObject::connect(ready, &QTimer::timeout, ready, [ready, modal, folder] {
            if (modal && !QApplication::activeModalWidget()) return;
            ready->stop();
            QFile f(folder + "/ready");
            if (f.open(QIODevice::WriteOnly)) f.close();
        });
        ready->start(10);
    });
    EXPECT_EQ(rc, 0);
}

using Recovery = AppFixture;

TEST_F(Recovery, TerminationKeepsTheUnsavedDocumentForTheNextStart) {
    {
        CAnimation a;
        MakeMovingSquare(a, 3);
        ASSERT_TRUE(a.SaveToFile(dir.filePath("walk.gif").toStdString(), {}, nullptr));
    }
    const QString kept = dir.filePath("data/recovery.amt");
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "with a message box open" : "in the main loop");
        QFile::remove(kept);
        QFile::remove(dir.filePath("ready"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ANIMOTRA_RECOVERY_CHILD_DIR", dir.path());
        if (modal) env.insert("ANIMOTRA_RECOVERY_CHILD_MODAL", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=RecoveryChild.RunsWithUnsavedChangesUntilTerminated"});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("ready")); }, 60000))
            << child.readAllStandardOutput().toStdString();
        QElapsedTimer ending;
        ending.start();
        child.terminate();
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_LT(ending.elapsed(), 1000);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        const QByteArray expected = ReadAll(dir.filePath("expected.amt"));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(ReadAll(kept), expected);
    }

    // The next start offers it; Yes opens it as it was, under its old name and not saved.
    QFile::copy(kept, dir.filePath("kept-copy.amt"));
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    SetMessageBoxHandler([&](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons) {
        messages << t;
        return answer;
    });
    Start();
    EXPECT_EQ(messages, QStringList{LoadStringText(IDS_OPEN_RECOVERED)});
    EXPECT_EQ(ProjectBytes(Doc()), ReadAll(dir.filePath("expected.amt")));
    EXPECT_EQ(Doc().GetFrameCount(), 4);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName().string()), dir.filePath("walk.gif"));
    EXPECT_EQ(ShownTitle(frame), "walk.gif* - Orvanta Animotra");
    EXPECT_FALSE(QFile::exists(kept));
    // Answered, it is not offered again.
    app.reset();
    messages.clear();
    Start();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(Doc().IsModified());

    // No leaves the blank animation and removes it too.
    app.reset();
    ASSERT_TRUE(QFile::copy(dir.filePath("kept-copy.amt"), kept));
    answer = QMessageBox::No;
    messages.clear();
    Start();
    EXPECT_EQ(messages, QStringList{LoadStringText(IDS_OPEN_RECOVERED)});
    EXPECT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(QFile::exists(kept));
}

}  // namespace
}  // namespace animotra::gui::test
