// Pictures of the frames list with a 20-frame animation and several frames selected, the Frame
// page below it and the Animation page, for a person to look at. Runs under the virtual X
// server only (the gui_screenshot test); nothing in its pass depends on the pixels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "../gui_test_app.h"
#include "../test_start_options.h"
#include "actions/frames_list_controller.h"
#include "base/settings.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_app.h"
#include "gui/app/document_shell.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/main_frame.h"
#include "gui/app/property_pages.h"
#include "model/frame_object.h"

namespace animotra::gui {
namespace {

// A ball bouncing over 20 frames of a 160 x 100 canvas, each frame with its own delay.
void MakeBounce(CAnimation& a) {
    a.m_nWidth = 160;
    a.m_nHeight = 100;
    a.m_nGifVersion = 2;
    RefPtr<CFrameObject> ground(new CFrameObject(0));
    ground->SetImage(CreateSolidDIB(160, 12, RGB(90, 160, 60), 255));
    RefPtr<CFrameObject> ball(new CFrameObject(0));
    ball->SetImage(CreateSolidDIB(24, 24, RGB(220, 60, 40), 255));
    a.m_objects.AddTail(ground.get());
    a.m_objects.AddTail(ball.get());
    for (int k = 0; k < 20; ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(5 + 5 * (k % 4))));
        auto* g = new CObjectInstance;
        g->SetObject(ground.get());
        g->m_nTop = 88;
        g->m_bVisible = true;
        frame->m_instances.AddTail(g);
        auto* b = new CObjectInstance;
        b->SetObject(ball.get());
        b->m_nLeft = 4 + 6 * k;
        b->m_nTop = 64 - int(60 * std::fabs(std::sin(k * 3.14159 / 10)));
        b->m_bVisible = true;
        frame->m_instances.AddTail(b);
        a.AddFrame(frame.get());
    }
}

TEST(Screenshot, FramesListWithTheFrameAndAnimationPages) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    AppSettings() = CSettings();
    QTemporaryDir dir;
    const QString project = dir.filePath("bounce.amt");
    {
        CAnimation a;
        MakeBounce(a);
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
    }
    CAnimotraApp app;
    StartOptions opt = test::TestStartOptions(dir);
    ASSERT_TRUE(app.InitInstance({project}, opt));
    CMainFrame* frame = app.MainFrame();
    frame->resize(1024, 1000);
    app.DocumentShell()->Doc().m_strComment = "A ball bouncing along the grass.";
    CAnimationViewBar* bar = frame->AnimationViewBar();
    CFramesListController& list = bar->FramesList()->Controller();
    list.Click(2, false, false);
    list.Click(3, false, true);
    list.Click(5, true, false);
    bar->AnimationPage()->UpdateControls();
    bar->FramesList()->verticalScrollBar()->setValue(180);
    frame->Router().UpdateAll();
    bar->FramesList()->viewport()->update();
    test::Wait(600);
    QDir().mkpath(QString::fromUtf8(out));
    const QDir folder(QString::fromUtf8(out));
    const QString main = folder.filePath("frames_list_main_window.png");
    ASSERT_TRUE(frame->grab().save(main, "PNG"));
    // The list tab and the Animation tab side by side.
    QPixmap listTab = bar->grab();
    bar->ShowAnimationTab();
    test::Wait(200);
    QPixmap animationTab = bar->grab();
    QPixmap both(listTab.width() + animationTab.width(),
                 std::max(listTab.height(), animationTab.height()));
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawPixmap(0, 0, listTab);
        p.drawPixmap(listTab.width(), 0, animationTab);
    }
    const QString pages = folder.filePath("frames_list_and_pages.png");
    ASSERT_TRUE(both.save(pages, "PNG"));
    for (const QString& png : {main, pages}) {
        ASSERT_GT(QFileInfo(png).size(), 0);
        std::printf("screenshot: %s\n", qPrintable(QFileInfo(png).absoluteFilePath()));
    }
}

}  // namespace
}  // namespace animotra::gui
