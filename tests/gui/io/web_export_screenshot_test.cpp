// Pictures of the Save As AVI dialog on each of its pages and of the Save As SWF and Export HTML
// dialogs, for a person to look at. They run under the virtual X server (the gui_screenshot
// test) and are skipped elsewhere.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "../app_fixture.h"
#include "../screenshot_util.h"
#include "gui/controls/color_button.h"
#include "gui/io/avi_save_dialog.h"
#include "gui/io/web_export_dialogs.h"

namespace animotra::gui {
namespace {

using test::SaveShot;
using test::Wait;

TEST(Screenshot, AviSwfAndHtmlSaveDialogs) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    QTemporaryDir dir;
    CAnimation a;
    test::MakeMovingSquare(a, 3, 160, 100);
    // The background left out, so the fill colour shows around the squares.
    for (int k = 0; k < 3; ++k) a.GetFrame(k)->m_instances.GetAt(0)->m_bVisible = false;

    CBrowseAVIDialog avi(nullptr, dir.filePath("walk.avi"), a, RGB(250, 230, 120));
    avi.resize(760, 620);
    avi.show();
    const char* const names[3] = {"avi_dialog_background.png", "avi_dialog_compression.png",
                                  "avi_dialog_audio.png"};
    for (int tab : {1, 0, 2}) {
        avi.Tabs()->setCurrentIndex(tab);
        Wait(300);
        SaveShot(&avi, out, QString::fromLatin1(names[tab]));
    }
    avi.hide();

    CBrowseSWFDialog swf(nullptr, dir.filePath("walk.swf"), true, 85, 12);
    swf.resize(760, 560);
    swf.show();
    Wait(300);
    SaveShot(&swf, out, QStringLiteral("swf_dialog.png"));
    swf.hide();

    CBrowseHtmlDialog html(nullptr, dir.filePath("walk.htm"));
    html.resize(760, 520);
    html.show();
    Wait(300);
    SaveShot(&html, out, QStringLiteral("html_dialog.png"));
}

}  // namespace
}  // namespace animotra::gui
