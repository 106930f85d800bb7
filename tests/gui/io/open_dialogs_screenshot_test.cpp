// Pictures of the open dialog with a preview, the AVI dialog playing a clip and the cursor save
// dialog with its hot-spot picker, for a person to look at. They run under the virtual X server
// (the gui_screenshot test) and are skipped elsewhere.
#include <gtest/gtest.h>

#include "../app_fixture.h"
#include "../screenshot_util.h"
#include "gui/io/export_dialogs.h"
#include "gui/io/open_preview_dialogs.h"

namespace animotra::gui {
namespace {

using test::SaveShot;
using test::Wait;

TEST(Screenshot, OpenDialogsWithPreviewAndTheCursorDialog) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    AppSettings() = CSettings();
    QTemporaryDir dir;
    CAnimation a;
    test::MakeMovingSquare(a, 3, 320, 200);
    const QString gif = dir.filePath("walk.gif");
    ASSERT_TRUE(a.SaveToFile(gif.toStdString(), {}, nullptr));
    test::RunTool("/usr/bin/ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-frames:v",
                   "20", "-c:v", "mpeg4", dir.filePath("clip.avi")});

    CBrowseImageDialog open(nullptr, "Open", "Pictures (*.gif *.avi)");
    open.setDirectory(dir.path());
    open.resize(900, 520);
    open.show();
    open.selectFile(gif);
    emit open.currentChanged(gif);
    Wait(500);
    SaveShot(&open, out, QStringLiteral("open_dialog_preview.png"));
    open.hide();

    CBrowseVideoDialog video(nullptr, "Open AVI", "Microsoft AVI Files (*.avi)");
    video.setDirectory(dir.path());
    video.resize(900, 520);
    video.show();
    video.selectFile(dir.filePath("clip.avi"));
    emit video.currentChanged(dir.filePath("clip.avi"));
    Wait(700);
    SaveShot(&video, out, QStringLiteral("open_avi_dialog.png"));
    video.hide();

    CAnimation small;
    test::MakeMovingSquare(small, 3, 32, 32);
    CBrowseCUR2Dialog cursor(nullptr, dir.filePath("walk.cur"), small);
    cursor.resize(900, 620);
    cursor.show();
    Wait(700);
    SaveShot(&cursor, out, QStringLiteral("cursor_save_dialog.png"));
}

}  // namespace
}  // namespace animotra::gui
