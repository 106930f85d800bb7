// The main window on a small screen (1024 x 600) and on a scaled one (1600 x 1000 at scale
// factor 2): it fits, a place kept from a larger screen is fitted, and pictures of every page
// are saved for a person to look at. Each runs under a virtual X server of that size (the
// gui_small_screen and gui_scaled_screen tests); elsewhere they are skipped.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>

#include "../app_fixture.h"
#include "../screenshot_util.h"
#include "gui/app/animotra_view.h"
#include "gui/app/frames_list_view.h"
#include "gui/optimize/optimize_page.h"

namespace animotra::gui::test {
namespace {

struct ScreenFit : AppFixture {
    void SetUp() override {
        App();
        out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
        screenRun = qgetenv("ANIMOTRA_SCREEN_RUN");
        if (out.isEmpty() || screenRun.isEmpty() ||
            QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under a virtual X server of its own size only";
        AppFixture::SetUp();
    }
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Starts with a window place kept from a screen far larger than this one.
    void StartWithStoredGeometry(const QRect& kept) {
        CAnimation a;
        MakeMovingSquare(a, 4, 240, 160);
        const QString gif = dir.filePath("walk.gif");
        ASSERT_TRUE(a.SaveToFile(gif.toStdString(), {}, nullptr));
        {
            QWidget big;
            big.setGeometry(kept);
            QSettings ini(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("MainFrame/Geometry"), big.saveGeometry());
            ini.setValue(QStringLiteral("MainFrame/Maximized"), false);
        }
        Start({gif});
    }
    void ExpectFitsAndShootEveryPage() {
        const QRect avail = Available();
        const QSize min = frame->minimumSizeHint().expandedTo(frame->minimumSize());
        EXPECT_LE(min.width(), avail.width()) << "the window cannot be made narrow enough";
        EXPECT_LE(min.height(), avail.height()) << "the window cannot be made low enough";
        EXPECT_TRUE(avail.contains(frame->geometry()))
            << "placed at " << frame->geometry().x() << "," << frame->geometry().y() << " "
            << frame->width() << "x" << frame->height();
        frame->setGeometry(avail);
        Wait(400);
        EXPECT_LE(frame->width(), avail.width());
        EXPECT_LE(frame->height(), avail.height());
        const char* names[] = {"edit", "effects", "optimize", "preview"};
        for (int page = 0; page < 4; ++page) {
            frame->View()->Tabs()->setCurrentIndex(page);
            Wait(page == 2 ? 1500 : 400);
            SaveShot(frame, out,
                     QStringLiteral("%1_%2.png").arg(QString::fromUtf8(screenRun), names[page]));
        }
    }
    QByteArray out, screenRun;
};

TEST_F(ScreenFit, WindowFitsTheScreenAndAKeptPlaceIsFittedToIt) {
    StartWithStoredGeometry(QRect(40, 30, 2600, 1700));
    Wait(400);
    ExpectFitsAndShootEveryPage();
}

TEST_F(ScreenFit, OptimizePageControlsAreWithinTheWindowAndThumbnailsAtDeviceResolution) {
    StartWithStoredGeometry(QRect(0, 0, 2600, 1700));
    frame->setGeometry(Available());
    Wait(400);
    // The frames list draws its thumbnails with the screen's pixels: a 240 x 160 canvas gives
    // a picture as many device pixels wide as the box covers at this scale.
    auto* list = frame->findChild<CFramesListView*>();
    ASSERT_NE(list, nullptr);
    const QImage thumb = list->Thumbnail(Doc().GetFrame(0));
    ASSERT_FALSE(thumb.isNull());
    const qreal dpr = list->devicePixelRatioF();
    EXPECT_NEAR(thumb.devicePixelRatio(),
                std::min(dpr, 240.0 / thumb.deviceIndependentSize().width()), 0.05);
    // "Only Show Optimized Image" shows whole inside the window.
    frame->View()->Tabs()->setCurrentIndex(2);
    Wait(1500);
    auto* check = frame->findChild<QCheckBox*>(OptimizeControlName(IDC_ONLY_SHOW_OPTIMIZED));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isVisible());
    const QRect shown(check->mapTo(frame, QPoint(0, 0)), check->size());
    EXPECT_TRUE(frame->rect().contains(shown));
    EXPECT_GE(check->width(), check->sizeHint().width());
    EXPECT_GE(check->height(), check->sizeHint().height());
    // Whole within what encloses it, too: no ancestor cuts it.
    for (QWidget* w = check->parentWidget(); w && w != frame; w = w->parentWidget())
        EXPECT_TRUE(w->rect().contains(QRect(check->mapTo(w, QPoint(0, 0)), check->size())))
            << w->metaObject()->className();
}

}  // namespace
}  // namespace animotra::gui::test
