// The clipboard between two processes on a real X server (the gui_clipboard_x11 test runs these
// under a virtual one; elsewhere they are skipped). The second process is this test program
// again, started for one child test that pastes or copies and says what it found.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../gui_test_app.h"
#include "actions/canvas_commands.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/platform/clipboard_adapter.h"
#include "model/name_counters.h"
#include "model/text_shape.h"

namespace animotra::gui {
namespace {

// True when the variable holds any text; without it the tests that need a real server skip
// themselves.
bool OnX11() {
    return !qEnvironmentVariableIsEmpty("ANIMOTRA_X11_CLIPBOARD");
}

// Keeps this process answering the X server until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms) {
    // The condition is tried before the first wait and once more after the last. qWait runs the
    // event loop, and that is what lets this process answer clipboard requests between tries.
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        QTest::qWait(20);
    }
    return done();
}

// Starts the child test and serves the clipboard while it runs.
bool RunChild(const QString& test, const QString& out) {
    // The child inherits the environment, and with it the display, and gets the path of its result
    // file in one more variable.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANIMOTRA_CLIPBOARD_CHILD_OUT", out);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=X11ClipboardChild.") + test});
    if (!child.waitForStarted(10000)) return false;
    // An event loop is used instead of a blocking wait: this process owns the clipboard and has to
    // hand its data to the child while the child runs. The loop ends when the child does, or after
    // 60 seconds.
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // A child still running after the time limit counts as failed, as does one whose test failed.
    return child.state() == QProcess::NotRunning && child.exitCode() == 0;
}

// A file that cannot be opened reads as empty text, which then fails the caller's comparison.
QString ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(X11Clipboard, ATextObjectCopiedHereIsEditableInAnotherProcess) {
    if (!OnX11()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    CSettings settings;
    CAnimotraDoc doc(nullptr, &settings);
    doc.m_nWidth = 100;
    doc.m_nHeight = 60;
    auto* shape = new CTextShape;
    CTextRunArray runs(1);
    runs[0].m_strFace = "DejaVu Sans";
    runs[0].m_nSize = 400;
    runs[0].SetText(u"Hi there");
    shape->SetRuns(runs);
    RefPtr<CFrameObject> text(new CFrameObject(kObjText));
    text->SetShape(shape);
    text->SetImage(shape->Render());
    doc.AddObject(text.get(), true);
    RefPtr<CAnimFrame> frame(new CAnimFrame(10));
    RefPtr<CObjectInstance> inst(new CObjectInstance);
    inst->SetObject(text.get());
    inst->m_nLeft = 7;
    inst->m_bVisible = true;
    frame->m_instances.AddTail(inst.get());
    doc.AddFrame(frame.get());
    // The copy is made from the selection in the current frame, whose instance stands at left 7;
    // the child must report that position.
    doc.m_session.currentFrame.reset(frame.get());
    doc.m_selectedObjects.AddTail(text.get());
    auto content = CopySelection(doc);
    ASSERT_TRUE(content);
    PutOnClipboard(*content);

    QTemporaryDir dir;
    const QString out = dir.filePath("pasted.txt");
    ASSERT_TRUE(RunChild("PastesWhatTheClipboardHolds", out));
    // The child adds the text part only for a real text shape, so a paste that had become a
    // picture would lack "text Hi there".
    EXPECT_EQ(ReadAll(out), "kind 5 at 7 text Hi there");
}

TEST(X11Clipboard, APictureAnotherProcessCopiedPastesHereWithItsAlpha) {
    if (!OnX11()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    // Anything left on the clipboard would satisfy the wait below before the child has copied its
    // picture.
    QGuiApplication::clipboard()->clear();
    QTemporaryDir dir;
    const QString out = dir.filePath("done.txt");
    // The child copies a half-transparent PNG and serves it until this side has pasted.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANIMOTRA_CLIPBOARD_CHILD_OUT", out);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=X11ClipboardChild.CopiesAPicture")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] { return ClipboardCanPaste(); }, 20000));
    CNameCounters counters;
    // The records are read while the child still lives, because under X11 the owner of the
    // clipboard supplies the data on request.
    std::vector<CObjectPasteRecord> records = ReadClipboardRecords(counters);
    QFile done(out);
    // Creating this empty file is the signal the child waits for before it exits.
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.close();
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].object->m_nKind, kObjImage);
    EXPECT_EQ(DibWidth(records[0].object->GetImage()), 5);
    // The top byte is the alpha, which must still be the 100 that the child filled in.
    EXPECT_EQ(records[0].object->GetPixel(1, 1) >> 24, 100u);
}

// The other process's side of the tests above.
TEST(X11ClipboardChild, PastesWhatTheClipboardHolds) {
    const QString out = qEnvironmentVariable("ANIMOTRA_CLIPBOARD_CHILD_OUT");
    if (out.isEmpty()) GTEST_SKIP() << "started by X11Clipboard only";
    test::App();
    // The parent has already copied, but its offer may take a moment to become visible in this
    // process.
    ASSERT_TRUE(WaitFor([] { return ClipboardCanPaste(); }, 20000));
    CNameCounters counters;
    std::vector<CObjectPasteRecord> records = ReadClipboardRecords(counters);
    ASSERT_EQ(records.size(), 1u);
    QString said =
        QStringLiteral("kind %1 at %2").arg(records[0].object->m_nKind).arg(records[0].position.x);
    // Each run adds its own " text" part, so text split into several runs would not match what the
    // parent expects.
    if (const auto* shape = dynamic_cast<const CTextShape*>(records[0].object->GetShape()))
        for (const CTextRun& r : shape->m_Runs)
            said += " text " + QString::fromStdU16String(std::u16string(r.Text()));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(said.toUtf8());
}

TEST(X11ClipboardChild, CopiesAPicture) {
    const QString out = qEnvironmentVariable("ANIMOTRA_CLIPBOARD_CHILD_OUT");
    if (out.isEmpty()) GTEST_SKIP() << "started by X11Clipboard only";
    test::App();
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 10, 10, 100));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    auto* data = new QMimeData;
    data->setData("image/png", png);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    // The test stays alive to serve the picture until the parent has pasted and created the file,
    // or for 30 seconds at most.
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(out); }, 30000));
}

}  // namespace
}  // namespace animotra::gui
