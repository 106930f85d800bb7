// A picture of the main window with a multi-frame GIF open, for a person to look at. It runs
// under a virtual X server (the gui_screenshot test) and is skipped elsewhere; nothing in its
// pass depends on the window's pixels.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "../../core/effects/effect_fixtures.h"
#include "../gui_test_app.h"
#include "../screenshot_util.h"
#include "../test_start_options.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_shell.h"
#include "gui/app/main_frame.h"
#include "gui/app/preview_page.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/effects/effects_page.h"
#include "gui/effects/ripple_dialog.h"
#include "gui/optimize/optimize_page.h"
#include "gui/optimize/optimize_runner.h"
#include "gui/platform/command_router.h"
#include "model/frame_object.h"

namespace animotra::gui {
namespace {

using test::SaveShot;
using test::Wait;

// Four frames of a square walking across a 160x120 canvas.
void MakeWalk(CAnimation& a) {
    a.m_nWidth = 160;
    a.m_nHeight = 120;
    a.m_nGifVersion = 2;
    const COLORREF colours[] = {RGB(220, 40, 40), RGB(40, 160, 40), RGB(40, 40, 220),
                                RGB(230, 180, 20)};
    for (COLORREF c : colours) {
        RefPtr<CFrameObject> object(new CFrameObject(0));
        object->SetImage(CreateSolidDIB(40, 40, c, 255));
        a.m_objects.AddTail(object.get());
    }
    for (int k = 0; k < 4; ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(25));
        for (int j = 0; j < 4; ++j) {
            auto* p = new CObjectInstance;
            p->SetObject(a.m_objects.GetAt(j));
            p->m_nLeft = 10 + 35 * j;
            p->m_nTop = 40;
            p->m_bVisible = j == k;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

// Starts the program on the file with its own settings in the folder, shown at its own size.
bool Start(CAnimotraApp& app, const QTemporaryDir& dir, const QString& file) {
    StartOptions opt = test::TestStartOptions(dir);
    return app.InitInstance({file}, opt);
}

TEST(Screenshot, MainWindowWithAMultiFrameGif) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    AppSettings() = CSettings();
    QTemporaryDir dir;
    const QString gif = dir.filePath("walk.gif");
    {
        CAnimation a;
        MakeWalk(a);
        ASSERT_TRUE(WritePreviewGif(a, gif.toStdString()));
    }
    CAnimotraApp app;
    ASSERT_TRUE(Start(app, dir, gif));
    CMainFrame* frame = app.MainFrame();
    ASSERT_EQ(app.DocumentShell()->Doc().GetFrameCount(), 4);
    frame->resize(1024, 720);
    frame->View()->EditPictureView()->SetZoom(2);
    Wait(600);
    SaveShot(frame, out, QStringLiteral("main_window_gif.png"));
}

// The Effects page with Gate 3D half way through its entry and its option page showing.
TEST(Screenshot, EffectsPageWithGate3DMidway) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    AppSettings() = CSettings();
    QTemporaryDir dir;
    const QString project = dir.filePath("photo.amt");
    {
        CAnimation a;
        a.m_nWidth = 320;
        a.m_nHeight = 200;
        RefPtr<CAnimFrame> frame(new CAnimFrame(30));
        RefPtr<CObjectInstance> inst = animotra::test::PhotoInstance(240, 150, 40, 25);
        a.m_objects.AddTail(inst->GetObject());
        frame->m_instances.AddTail(inst.get());
        a.AddFrame(frame.get());
        ASSERT_TRUE(a.WriteProject(project.toStdString(), nullptr));
    }
    CAnimotraApp app;
    ASSERT_TRUE(Start(app, dir, project));
    CMainFrame* frame = app.MainFrame();
    frame->resize(1100, 800);
    frame->Router().UpdateAll();
    frame->Router().ActionFor(ID_EFFECT_GATE_3D)->trigger();
    CEffectsFrameWnd* page = frame->View()->EffectsPage();
    page->View()->StopTimer();
    page->View()->SetPreview(page->Bar()->GetPiece(5, 10));
    Wait(600);
    SaveShot(frame, out, QStringLiteral("effects_page_gate3d.png"));
}

// The Ripple dialog with its preview a few waves into the run.
TEST(Screenshot, RippleDialogMidRun) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    RefPtr<CAnimFrame> frame(new CAnimFrame(30));
    RefPtr<CObjectInstance> inst = animotra::test::PhotoInstance(200, 130, 20, 15);
    frame->m_instances.AddTail(inst.get());
    CRippleEffectDialog dialog(*frame, 0, nullptr, 0, {240, 160}, RippleDialogValues{});
    dialog.resize(420, 520);
    dialog.show();
    for (int k = 1; k <= 3; ++k) dialog.OnTimerAt(1'000'000 * k);
    Wait(300);
    SaveShot(&dialog, out, QStringLiteral("ripple_dialog.png"));
}

// The Optimize page on a photograph that drifts over three frames, reduced to 32 colours with
// dithering, the mouse over the optimised picture so the palette bar names a colour.
TEST(Screenshot, OptimizePageOnAPhotograph) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    AppSettings() = CSettings();
    QTemporaryDir dir;
    const QString gif = dir.filePath("photo.gif");
    {
        CAnimation a;
        a.m_nWidth = 240;
        a.m_nHeight = 150;
        RefPtr<CObjectInstance> photo = animotra::test::PhotoInstance(240, 150, 0, 0);
        a.m_objects.AddTail(photo->GetObject());
        for (int k = 0; k < 3; ++k) {
            RefPtr<CAnimFrame> f(new CAnimFrame(20));
            auto* p = new CObjectInstance(*photo);
            p->m_nLeft = 6 * k;
            f->m_instances.AddTail(p);
            a.AddFrame(f.get());
        }
        ASSERT_TRUE(WritePreviewGif(a, gif.toStdString()));
    }
    CAnimotraApp app;
    ASSERT_TRUE(Start(app, dir, gif));
    CMainFrame* frame = app.MainFrame();
    frame->resize(1200, 820);
    CAnimotraDoc& doc = app.DocumentShell()->Doc();
    doc.m_nColorCount = 32;
    frame->View()->ActivatePage(kModeOptimize);
    COptimizeView* view = frame->View()->OptimizePage()->View();
    for (int i = 0; i < 200 && (view->Runner().Busy() || !view->Result()); ++i) Wait(50);
    ASSERT_NE(view->Result(), nullptr);
    view->GoToFrame(1);
    view->SetZoom(2);
    Wait(600);
    SaveShot(frame, out, QStringLiteral("optimize_page_photo.png"));
}

}  // namespace
}  // namespace animotra::gui
