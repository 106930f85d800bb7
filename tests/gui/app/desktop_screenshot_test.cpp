// The window on the desktops people have, for a person to look at and for the checks an X
// display can make: the palette bar, the align bar, a save dialog and the About box; a dark
// palette; and, in runs of their own on small and scaled screens, the whole window fitting the
// screen. Skipped without the virtual X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

#include "../app_fixture.h"
#include "../screenshot_util.h"
#include "gui/app/about_dialog.h"
#include "gui/app/animotra_view.h"
#include "gui/canvas/edit_picture_frame.h"
#include "gui/canvas/paint_options.h"
#include "gui/controls/theme_icon.h"
#include "gui/effects/banner_dialog.h"
#include "gui/effects/banner_preview_window.h"
#include "gui/effects/effects_page.h"
#include "gui/io/export_dialogs.h"
#include "gui/optimize/optimize_page.h"
#include "gui/optimize/optimize_runner.h"
#include "gui/optimize/palette_list_bar.h"
#include "gui/platform/command_ids.h"

namespace animotra::gui::test {
namespace {

// Skips its tests unless ANIMOTRA_SCREENSHOT_DIR is set and Qt runs on the xcb platform. The
// directory's name stays in out, which the tests pass to SaveShot.
struct DesktopFixture : AppFixture {
    void SetUp() override {
        // The application has to exist before platformName() can tell which platform plugin is in
        // use.
        App();
        out = qgetenv("ANIMOTRA_SCREENSHOT_DIR");
        // GTEST_SKIP returns from SetUp, so the base fixture is not set up and the test body does
        // not run.
        if (out.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under the virtual X server only";
        AppFixture::SetUp();
    }
    QByteArray out;
};

// Average lightness of the opaque pixels of an icon drawn at 22 x 22.
int InkLightness(const QIcon& icon) {
    // ARGB32 is not premultiplied, so a pixel's lightness is that of its ink whatever its alpha.
    // The loops use the image's own size, since an icon may give a pixmap of another size than
    // asked for.
    const QImage img = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    long sum = 0, n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QColor c = img.pixelColor(x, y); c.alpha() > 200) {
                sum += c.lightness();
                ++n;
            }
    // -1 means no pixel was opaque enough to count, which keeps an empty drawing apart from a
    // black one, whose average is 0.
    return n ? int(sum / n) : -1;
}

// TEST_F takes the suite's name from the fixture class, so this empty type gives the tests below a
// suite name of their own.
struct DesktopScreenshot : DesktopFixture {};

TEST_F(DesktopScreenshot, PaletteBarShowsWholeLabelsBesideItsCells) {
    StartWith(3, 40, 30);
    // A back of many colours: the palette fills all eight rows of cells.
    Image* back = Doc().m_objects.GetAt(0)->WritableImage();
    // On a 40 by 30 back, x * 6 ends at 234 and y * 8 at 232. Neither wraps, so each pixel has its
    // own pair of blue and green: 1200 colours, far more than a GIF palette can hold. Alpha is
    // left as it was.
    for (int y = 0; y < DibHeight(back); ++y)
        for (int x = 0; x < DibWidth(back); ++x) {
            uint8_t* p = DibPixel32(back, x, y);
            p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 8), p[2] = uint8_t((x * y) % 256);
        }
    frame->setGeometry(0, 0, 1200, 800);
    frame->View()->Tabs()->setCurrentIndex(2);
    COptimizeFrameWnd* page = frame->View()->OptimizePage();
    COptimizeView* view = page->View();
    // Both conditions are needed: an idle runner may not have started yet, and a result may be an
    // earlier one while a new run goes on. The loop gives up after 2000 rounds, and the assertion
    // below then reports the missing result.
    for (int k = 0; k < 2000 && (view->Runner().Busy() || !view->Result()); ++k) Wait(10);
    ASSERT_NE(view->Result(), nullptr);
    CPaletteListBar* bar = page->PaletteBar();
    // The widest value under its label: the text column holds it, the cells start after it.
    bar->SetHoveredCell(0);
    Wait(300);
    const QFontMetrics fm(bar->font());
    EXPECT_GE(bar->TextWidth(), fm.horizontalAdvance(QStringLiteral("Total Colors: 256")) + 4);
    EXPECT_GE(PaletteCellsLeft(bar->width(), bar->TextWidth()), bar->TextWidth());
    EXPECT_EQ(bar->TextLines().value(0).toStdString(),
              QStringLiteral("Total Colors: %1").arg(bar->CellCount()).toStdString());
    // A row has 32 cells, so seven full rows hold 224 and one colour more starts the eighth.
    EXPECT_GT(bar->CellCount(), 224);
    // Nothing of the dock lies over the cells: the bar's top row is its own.
    auto* dock = qobject_cast<QDockWidget*>(bar->parentWidget());
    ASSERT_NE(dock, nullptr);
    // Cells 0 and 31 are the ends of the top row; their union covers the whole row, in the bar's
    // coordinates.
    const QRect cells = PaletteCellRect(0, bar->width(), bar->TextWidth())
                            .united(PaletteCellRect(31, bar->width(), bar->TextWidth()));
    for (QWidget* w : dock->findChildren<QWidget*>()) {
        // findChildren also returns deeper descendants, whose geometry is relative to another
        // parent. Only the dock's direct children can be compared with the cells once these are
        // moved by the bar's position.
        if (w == bar || !w->isVisible() || w->parentWidget() != dock) continue;
        EXPECT_FALSE(w->geometry().intersects(cells.translated(bar->pos())))
            << w->metaObject()->className();
    }
    SaveShot(dock, out, QStringLiteral("palette_bar.png"));
}

TEST_F(DesktopScreenshot, BannerDialogOnA240By160CanvasShowsTheWholeCanvas) {
    StartWith(2, 240, 160);
    // Stands in for the dialog's modal run. The dialog is shown and given time for its layout
    // first, because isVisible() is false for the scroll bars of a hidden window and the checks
    // would then prove nothing.
    SetBannerDialogRunner([&](CBannerTextDialog& d) {
        d.show();
        Wait(400);
        EXPECT_FALSE(d.Preview()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(d.Preview()->horizontalScrollBar()->isVisible());
        SaveShot(&d, out, QStringLiteral("banner_dialog_240x160.png"));
        d.hide();
        return false;
    });
    // Execute refuses a disabled command, so the enabled states are first brought up to date with
    // the new document.
    frame->Router().UpdateAll();
    ASSERT_TRUE(frame->Router().Execute(ID_ADD_BANNER_TEXT));
    // The runner captures this test by reference and must not outlive it.
    SetBannerDialogRunner(nullptr);
}

TEST_F(DesktopScreenshot, AlignBarCentreHasAnIconOfItsOwn) {
    StartWith(2);
    frame->setGeometry(0, 0, 1100, 760);
    Wait(300);
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("AlignToolbar"));
    ASSERT_NE(bar, nullptr);
    QImage centre, horizontal;
    // Both icons are drawn at one size, because QImages of different sizes compare unequal
    // whatever they show. The null checks below matter for the same reason: one missing icon would
    // also differ from the other.
    for (QAction* a : bar->actions()) {
        if (a->data().toInt() == ID_ALIGN_CENTER) centre = a->icon().pixmap(24, 24).toImage();
        if (a->data().toInt() == ID_ALIGN_CENTER_HORZ)
            horizontal = a->icon().pixmap(24, 24).toImage();
    }
    ASSERT_FALSE(centre.isNull());
    ASSERT_FALSE(horizontal.isNull());
    EXPECT_NE(centre, horizontal);
    SaveShot(bar, out, QStringLiteral("align_bar.png"));
}

TEST_F(DesktopScreenshot, SaveDialogIsNamedAfterWhatItSavesAndShowsWholeColumns) {
    StartWith(2);
    for (const char* name : {"a-rather-long-file-name-of-an-animation-frame.gif", "B.GIF"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a");
    }
    QString title;
    // An ASSERT in this lambda leaves only the lambda, not the test. The title is taken first, so
    // the check at the end has it even then.
    SetFileDialogAnswer([&](QFileDialog& d) {
        title = d.windowTitle();
        d.setDirectory(dir.path());
        d.show();
        // The dialog's file model reads the folder in the background, so the rows need time to
        // arrive.
        Wait(800);
        // "treeView" is the name Qt's own file dialog gives its detail list; a native dialog would
        // have no such child.
        auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // Each column at least as wide as the longest text it shows.
        const QAbstractItemModel* model = tree->model();
        const QModelIndex root = tree->rootIndex();
        ASSERT_GE(model->rowCount(root), 2);
        const QFontMetrics fm(tree->font());
        for (int c = 0; c < tree->header()->count(); ++c) {
            // A hidden section has size 0 and would fail the width check.
            if (tree->header()->isSectionHidden(c)) continue;
            int widest = 0;
            for (int r = 0; r < model->rowCount(root); ++r)
                widest = std::max(widest,
                                  fm.horizontalAdvance(model->index(r, c, root).data().toString()));
            // The name column has the file's icon before its text.
            EXPECT_GE(tree->header()->sectionSize(c), widest + (c == 0 ? 24 : 0)) << c;
        }
        SaveShot(&d, out, QStringLiteral("save_gif_dialog.png"));
        d.hide();
    });
    ASSERT_TRUE(Choose({"File", "Save As Type"}, ID_SAVE_AS_GIF));
    // The title stays empty if no file dialog opened, so this fails in that case too.
    EXPECT_EQ(title.toStdString(), "Save as GIF");
}

TEST_F(DesktopScreenshot, AboutBoxShowsIconVersionAndLicence) {
    StartWith(1);
    // Shown with show() rather than exec(), so the test goes on while the box is open.
    CAboutDialog about(frame);
    about.show();
    Wait(300);
    auto* icon = about.findChild<QLabel*>(QStringLiteral("AboutIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("AboutVersion"))
                    ->text()
                    .contains(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+"))));
    SaveShot(&about, out, QStringLiteral("about_box.png"));
    // The link opens the licence's whole text, as shipped.
    about.ShowLicence();
    Wait(300);
    auto* licence = about.findChild<QDialog*>(QStringLiteral("LicenceWindow"));
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(CAboutDialog::LicenceText().contains("GNU GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(CAboutDialog::LicenceText().contains("Version 3, 29 June 2007"));
    SaveShot(licence, out, QStringLiteral("about_licence.png"));
}

TEST_F(DesktopScreenshot, DarkPaletteIconsAndDrawnAreasFollowIt) {
    const QPalette light = QApplication::palette();
    // The same QIcon is drawn before and after the palette changes, so a pixmap kept from the
    // light palette would be noticed.
    const QIcon own = ResourceIcon(QStringLiteral(":/res/icons/align-center-both.svg"));
    const int lightInk = InkLightness(own);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Light, QColor(0x4d, 0x53, 0x59));
    dark.setColor(QPalette::Midlight, QColor(0x40, 0x45, 0x4b));
    dark.setColor(QPalette::Mid, QColor(0x24, 0x28, 0x2b));
    dark.setColor(QPalette::Dark, QColor(0x18, 0x1a, 0x1d));
    dark.setColor(QPalette::Shadow, QColor(0x0c, 0x0d, 0x0e));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
    dark.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::ToolTipText, QColor(0xef, 0xf0, 0xf1));
    QApplication::setPalette(dark);
    // The palette belongs to the whole application. The destructor puts the light one back even
    // when an ASSERT ends the test early, so later tests do not inherit the dark one.
    struct Restore {
        QPalette p;
        ~Restore() { QApplication::setPalette(p); }
    } restore{light};
    // Our drawings take the palette's text colour; the theme becomes its dark variant.
    EXPECT_LT(lightInk, 110);
    // The dark palette's text colour has a lightness of (239 + 241) / 2 = 240, well above this
    // bound.
    EXPECT_GT(InkLightness(own), 170);
    EnsureIconTheme();
    EXPECT_EQ(QIcon::themeName().toStdString(), "breeze-dark");

    // The window is built only now, so its widgets are created under the dark palette.
    StartWith(3, 40, 30);
    frame->setGeometry(0, 0, 1200, 800);
    Wait(500);
    SaveShot(frame, out, QStringLiteral("dark_edit_page.png"));
    frame->View()->Tabs()->setCurrentIndex(1);
    Wait(500);
    // The Effects page's backdrop is of the palette, not white.
    auto* effects = frame->findChild<CEffectsRenderView*>();
    ASSERT_NE(effects, nullptr);
    const QImage backdrop = effects->viewport()->grab().toImage();
    ASSERT_FALSE(backdrop.isNull());
    // Pixel 1, 1 lies in the corner of the viewport. White would give 255, while the dark Window
    // colour gives (49 + 59) / 2 = 54.
    EXPECT_LT(backdrop.pixelColor(1, 1).lightness(), 128);
    SaveShot(frame, out, QStringLiteral("dark_effects_page.png"));
}

}  // namespace
}  // namespace animotra::gui::test
