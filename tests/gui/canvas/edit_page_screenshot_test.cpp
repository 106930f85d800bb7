// Pictures of the Edit page for a person to look at: each option page with the selection or
// object its tool makes, drawn through the real canvas with mouse messages. They run under a
// virtual X server (the gui_screenshot test) and are skipped elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "../gui_test_app.h"
#include "../test_start_options.h"
#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_shell.h"
#include "gui/app/main_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/zoom.h"
#include "model/frame_object.h"
#include "model/text_run.h"
#include "model/text_shape.h"

namespace animotra::gui {
namespace {

// Plays mouse gestures on the canvas of a fully started program and saves a picture of the main
// window after each stage. The gestures take canvas pixels and convert them with the zoom and
// scroll of the moment, so the same points hold at any zoom. The test builds one document and
// works on it from start to end: selections first, then tools that are only shown, then shapes
// that add objects, so the order of the stages matters.
struct EditPageShots {
    CEditPictureView* canvas;
    void Send(QEvent::Type type, Point image, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const Point s = ImageToClient(image, canvas->ImageOrigin(), canvas->GetZoom());
        const Point scroll = canvas->ScrollPosition();
        const QPoint pt(s.x - scroll.x, s.y - scroll.y);
        QWidget* vp = canvas->viewport();
        QMouseEvent e(type, QPointF(pt), QPointF(vp->mapToGlobal(pt)), button, buttons, {});
        QApplication::sendEvent(vp, &e);
    }
    void Drag(Point a, Point b) {
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            Send(QEvent::MouseMove, {a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8},
                 Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    void Click(Point p) {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
};

TEST(Screenshot, EditPageWithEachOptionPage) {
    const QByteArray out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
    // Checked before the application is created, so a run without the variable starts nothing.
    if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
    test::App();
    AppSettings() = CSettings();
    QTemporaryDir dir;
    CAnimotraApp app;
    StartOptions opt = test::TestStartOptions(dir);
    ASSERT_TRUE(app.InitInstance({}, opt));
    CMainFrame* frame = app.MainFrame();
    frame->resize(1280, 1000);
    CAnimotraDoc& doc = app.DocumentShell()->Doc();
    // Whatever the start-up left is cleared, so the object count checked at the end and the
    // placement indexes begin from a known document.
    doc.DeleteContents();
    doc.CreateBlankAnimation(300, 200, true, 0);
    ASSERT_EQ(doc.GetFrameCount(), 1);
    // A photo-like object to select on and a text object for the tracker.
    RefPtr<CFrameObject> picture(new CFrameObject(kObjImage));
    ImagePtr img = CreateSolidDIB(120, 90, RGB(60, 120, 200), 255);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            if ((x / 15 + y / 15) % 2) DibPixel32(img.get(), x, y)[1] = 200;
    // The image is moved into the object, so its pixels have to be finished before this.
    picture->SetImage(std::move(img));
    picture->SetName("Obj - 2");
    auto* text = new CTextShape;
    CTextRunArray runs(1);
    runs[0].m_strFace = "DejaVu Sans";
    runs[0].m_nSize = 560;
    runs[0].m_bBold = true;
    runs[0].SetText(std::u16string_view(u"Animotra"));
    text->SetRuns(runs);
    text->m_FillMode.crFill = RGB(200, 30, 30);
    text->SetAngle(12);
    RefPtr<CFrameObject> label(new CFrameObject(kObjText));
    label->SetShape(text);
    // Rendered last, so that the image includes the runs, fill and angle set above.
    label->SetImage(text->Render());
    label->SetName("Text - 1");
    doc.AddObject(picture.get(), true);
    doc.AddObject(label.get(), true);
    // The order fixes the indexes in the frame: the picture is placement 0 and the label placement
    // 1, which the tracker step relies on.
    for (auto [o, x, y] : {std::tuple{picture.get(), 20, 30}, std::tuple{label.get(), 40, 125}}) {
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(o);
        inst->m_nLeft = x;
        inst->m_nTop = y;
        inst->m_bVisible = true;
        doc.GetFrame(0)->m_instances.AddTail(inst.get());
    }
    // The placements went straight into the frame's list, so the views are told of them here.
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, doc.GetFrame(0));
    frame->show();
    test::Wait(300);
    EditPageShots shots{frame->View()->EditPictureView()};
    CEditPictureView* canvas = shots.canvas;
    canvas->SetZoom(2);
    test::Wait(100);
    QDir().mkpath(QString::fromLocal8Bit(out));
    const auto save = [&](const char* name) {
        test::Wait(150);
        const QString path = QDir(QString::fromLocal8Bit(out)).filePath(name);
        // Grabs the whole window, so the option page is in the picture along with the canvas. A
        // failed save is reported but does not stop the later pictures.
        EXPECT_TRUE(frame->grab().save(path)) << path.toStdString();
        std::printf("screenshot: %s\n", path.toStdString().c_str());
    };

    // Tools are chosen as the paint toolbar does, so its buttons show the one in use.
    const auto choose = [&](int mode) {
        ASSERT_TRUE(frame->Router().Execute(kToolCommands[mode])) << mode;
        ASSERT_EQ(canvas->ToolMode(), mode);
    };

    choose(kToolRectMarquee);
    shots.Drag({30, 40}, {110, 100});
    save("edit-page-marquee.png");

    choose(kToolLasso);
    for (Point p : {Point{170, 20}, Point{260, 40}, Point{240, 110}, Point{190, 90}})
        shots.Click(p);
    // Repeats the last clicked point, as a real double click does: press, release, double click,
    // release.
    shots.Send(QEvent::MouseButtonDblClick, {190, 90}, Qt::LeftButton, Qt::LeftButton);
    shots.Send(QEvent::MouseButtonRelease, {190, 90}, Qt::LeftButton, Qt::NoButton);
    save("edit-page-lasso.png");

    choose(kToolMagicWand);
    // The picture lies at (20, 30), so this is its pixel (5, 5), in the first square of the
    // checkerboard.
    shots.Click({25, 35});
    save("edit-page-magic-wand.png");

    choose(kToolPencil);
    save("edit-page-pencil.png");
    choose(kToolEraser);
    save("edit-page-eraser.png");
    choose(kToolFloodFill);
    save("edit-page-fill.png");
    choose(kToolColorPicker);
    // Moves with no button down, so the picker hovers over the picture without a click.
    shots.Send(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
    save("edit-page-color-picker.png");

    // Drops what the selection tools left, so that no pixel selection is there when the shapes are
    // drawn.
    doc.m_session.pixelSelection.reset();
    // The width and colours are set before the ellipse tool is chosen, so they are in place both
    // for its option page and for the drag.
    AppSettings().PaintShapeWidth = 4;
    AppSettings().PaintForeColor = RGB(20, 20, 120);
    AppSettings().PaintBackgndColor = RGB(250, 200, 60);
    choose(kToolEllipse);
    shots.Drag({160, 20}, {280, 100});
    choose(kToolTransform);
    CObjectInstance* textInst = doc.GetFrame(0)->m_instances.GetAt(1);
    ASSERT_EQ(textInst->GetObject(), label.get());
    canvas->AttachTracker(textInst);
    save("edit-page-ellipse-text-tracker.png");

    // A rectangle being dragged: the band is drawn inverted over the picture until the release.
    choose(kToolRect);
    // Sent piece by piece because Drag would release at the end, and the picture has to be taken
    // while the button is still down.
    shots.Send(QEvent::MouseButtonPress, {30, 110}, Qt::LeftButton, Qt::LeftButton);
    shots.Send(QEvent::MouseMove, {90, 150}, Qt::NoButton, Qt::LeftButton);
    shots.Send(QEvent::MouseMove, {140, 180}, Qt::NoButton, Qt::LeftButton);
    save("edit-page-rubber-band.png");
    shots.Send(QEvent::MouseButtonRelease, {140, 180}, Qt::LeftButton, Qt::NoButton);
    // The picture and the label added above, plus one object from each of the ellipse and
    // rectangle drags.
    EXPECT_EQ(doc.m_objects.GetCount(), 4);
}

}  // namespace
}  // namespace animotra::gui
