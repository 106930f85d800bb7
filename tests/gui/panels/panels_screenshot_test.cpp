// Pictures of the objects panel with six objects and of the hue and saturation adjustment's
// window, for a person to look at. Runs under the virtual X server only (the gui_screenshot
// test); nothing in its pass depends on the pixels.
#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QSpinBox>
#include <cstdio>

#include "gui/panels/adjustment_frame.h"
#include "gui/platform/command_ids.h"
#include "panel_fixture.h"

namespace animotra::gui::test {
namespace {

struct PanelScreenshot : PanelFixture {
    void SetUp() override {
        out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
        if (out.isEmpty()) GTEST_SKIP() << "runs under the virtual X server only";
        PanelFixture::SetUp();
    }
    QString Save(QWidget* w, const char* name) {
        QDir().mkpath(QString::fromUtf8(out));
        const QString png = QDir(QString::fromUtf8(out)).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(w->grab().save(png, "PNG"));
        EXPECT_GT(QFileInfo(png).size(), 0);
        std::printf("screenshot: %s\n", qPrintable(QFileInfo(png).absoluteFilePath()));
        return png;
    }
    QByteArray out;
};

TEST_F(PanelScreenshot, ObjectsPanelWithSixObjects) {
    StartWithSix();
    frame->resize(1100, 800);
    frame->show();
    Doc().m_selectedObjects.AddTail(Obj(2));
    Doc().m_selectedObjects.AddTail(Obj(4));
    List()->Fill(true);
    List()->UpdatePanelTransparency();
    frame->Router().UpdateAll();
    Wait(400);
    Save(frame->ObjectsPanel(), "objects_panel.png");
    Doc().Settings().ShowDetails = 0;
    List()->viewport()->update();
    Wait(200);
    Save(frame, "objects_panel_main_window.png");
}

TEST_F(PanelScreenshot, AdjustmentFrameWithHueAndSaturation) {
    StartWithSix();
    Doc().m_selectedObjects.ReleaseAll();
    CAdjustmentFrame* f = nullptr;
    shell->onAdjustmentOpened = [&](CAdjustmentFrame* w) { f = w; };
    ASSERT_TRUE(Choose({QStringLiteral("Image")}, ID_IMAGE_HUE_SATURATION));
    ASSERT_NE(f, nullptr);
    f->showNormal();
    f->resize(1100, 760);
    f->Bar()->Spin(0)->setValue(170);
    f->Bar()->Spin(1)->setValue(160);
    f->ApplyZoom(2);
    Wait(300);
    f->FinishPreview();
    Wait(300);
    Save(f, "adjustment_hue_saturation.png");
    f->close();
}

}  // namespace
}  // namespace animotra::gui::test
