// The Save As and Export Frames commands chosen from the File menu, with only the file dialog's
// answer given by the test; the files are read back by Pillow, icotool and gifsicle.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>

#include "../app_fixture.h"
#include "document/save_commands.h"
#include "gui/controls/playback_button_bar.h"
#include "gui/controls/zoom_button_bar.h"
#include "gui/io/export_dialogs.h"
#include "gui/io/hot_spot_picker.h"
#include "gui/io/save_as_commands.h"

namespace animotra::gui {
namespace {

using test::RunPython;
using test::RunTool;

const QStringList kSaveAs{"File", "Save As Type"};
const QStringList kExport{"File", "Export Frames"};

// Frame count, size and the colour at (3, 3) of every frame, as Pillow decodes the file.
const char* const kPillowFrames = R"(
import sys
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
out = [im.format, str(im.size[0]) + 'x' + str(im.size[1])]
# The iterator steps the one image object through the frames; a flat PSD has no layers to
# step through, its picture is the one frame.
for f in ImageSequence.Iterator(im):
    out.append('%02x%02x%02x' % f.convert('RGB').getpixel((3, 3)))
if len(out) == 2:
    out.append('%02x%02x%02x' % im.convert('RGB').getpixel((3, 3)))
print(' '.join(out))
)";

// The hot spots and frame count of an animated cursor: its RIFF chunks, each frame a cursor.
const char* const kAniHotSpots = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'ACON'
spots = []
i = 12
def walk(start, end):
    i = start
    while i + 8 <= end:
        cid, size = data[i:i+4], struct.unpack('<I', data[i+4:i+8])[0]
        if cid == b'LIST':
            walk(i + 12, i + 8 + size)
        elif cid == b'icon':
            cur = data[i+8:i+8+size]
            assert struct.unpack('<HH', cur[:4]) == (0, 2)
            spots.append('%d,%d' % struct.unpack('<HH', cur[10:14]))
        i += 8 + size + (size & 1)
walk(12, len(data))
print(' '.join(spots))
)";

struct SaveAsMenu : test::AppFixture {};

TEST_F(SaveAsMenu, EachSaveAsTypeWritesAFileTheOutsideToolsRead) {
    StartWith(3);
    // Pillow decodes the GIF as saved: three frames, the red square at (3, 3) only in the
    // first two (it moves 3 pixels a frame).
    AnswerDialog(dir.filePath("out.gif"));
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_GIF));
    EXPECT_EQ(proposed.toStdString(), dir.filePath("walk.gif").toStdString());
    EXPECT_EQ(RunPython(kPillowFrames, {dir.filePath("out.gif")}).trimmed().toStdString(),
              "GIF 24x20 ff0000 ffffff ffffff");

    AnswerDialog(dir.filePath("out.psd"));
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_PSD));
    EXPECT_EQ(proposed.toStdString(), dir.filePath("walk.psd").toStdString());
    // One layer per placement of the frame on show.
    EXPECT_EQ(RunPython("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                        "print(im.format, im.size, len(im.layers))",
                        {dir.filePath("out.psd")})
                  .trimmed()
                  .toStdString(),
              "PSD (24, 20) 3");

    AnswerDialog(dir.filePath("out.ico"));
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_ICO));
    const QString ico = RunTool("/usr/bin/icotool", {"-l", dir.filePath("out.ico")});
    EXPECT_EQ(ico.count("--icon"), 3) << ico.toStdString();
    EXPECT_TRUE(ico.contains("--width=24 --height=20")) << ico.toStdString();

    // The cursor dialogs start every frame on the hot spot (1, 8).
    AnswerDialog(dir.filePath("out.cur"));
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_CUR));
    const QString cur = RunTool("/usr/bin/icotool", {"-l", dir.filePath("out.cur")});
    EXPECT_EQ(cur.count("--cursor"), 3) << cur.toStdString();
    EXPECT_EQ(cur.count("--hotspot-x=1 --hotspot-y=8"), 3) << cur.toStdString();

    AnswerDialog(dir.filePath("out.ani"));
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_ANI));
    EXPECT_EQ(RunPython(kAniHotSpots, {dir.filePath("out.ani")}).trimmed().toStdString(),
              "1,8 1,8 1,8");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(SaveAsMenu, EachFrameExportWritesNumberedFilesThatReadBack) {
    StartWith(3);
    Doc().m_session.selectedFrames.ReleaseAll();
    const struct {
        int code;
        const char* typed;
        const char* written;  // the first file; the others count on
        const char* format;   // Pillow's name, or "ANI"
    } cases[] = {
        {1, "f.gif", "f01.gif", "GIF"},  {2, "f", "f01.jpg", "JPEG"},
        {3, "f.png", "f01.png", "PNG"},  {4, "f.psd", "f01.psd", "PSD"},
        {5, "f.bmp", "f01.bmp", "BMP"},  {6, "f.pcx", "f01.pcx", "PCX"},
        {7, "f.tga", "f01.tga", "TGA"},  {8, "f.tif", "f.tif01.tiff", "TIFF"},
        {9, "f.ico", "f01.ico", "ICO"},  {10, "f.cur", "f01.cur", "CUR"},
        {11, "f.ani", "f01.ani", "ANI"},
    };
    const auto items = ExportFramesMenuItems();
    ASSERT_EQ(items.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QDir sub(dir.filePath(QString::number(c.code)));
        ASSERT_TRUE(sub.mkpath("."));
        AnswerDialog(sub.filePath(c.typed));
        ASSERT_TRUE(Choose(kExport, items[size_t(c.code - 1)].id));
        EXPECT_EQ(AppSettings().CurrentFilter, c.code);
        EXPECT_EQ(sub.entryList(QDir::Files).size(), 3) << sub.entryList().join(' ').toStdString();
        const QString first = sub.filePath(c.written);
        ASSERT_TRUE(QFileInfo::exists(first)) << sub.entryList().join(' ').toStdString();
        if (QString(c.format) == "ANI") {
            EXPECT_EQ(RunPython(kAniHotSpots, {first}).trimmed().toStdString(), "1,8");
            continue;
        }
        // Each file holds one frame: the first shows the red square at (3, 3).
        const QString seen = RunPython(kPillowFrames, {first}).trimmed();
        EXPECT_TRUE(seen.startsWith(QString(c.format) + " 24x20")) << seen.toStdString();
        if (c.code != 2) {
            EXPECT_TRUE(seen.endsWith(" ff0000")) << seen.toStdString();
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(SaveAsMenu, TheGlobalPaletteChoiceGivesDifferentColourTables) {
    StartWith(3);
    for (bool global : {true, false}) {
        const QString path = dir.filePath(global ? "global.gif" : "local.gif");
        AnswerDialog(path, [global](QFileDialog& d) {
            auto* box = d.findChild<QCheckBox*>("GlobalPalette");
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isChecked());  // the setting's default, then the last choice
            if (!global) box->click();
        });
        ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_GIF));
        EXPECT_EQ(AppSettings().ConstructGlobalPalette, global ? 1 : 0);
        AppSettings().ConstructGlobalPalette = 1;
        const QString info = RunTool("/usr/bin/gifsicle", {"--info", path});
        EXPECT_EQ(info.contains("global color table"), global) << info.toStdString();
        EXPECT_EQ(info.count("local color table"), global ? 0 : 3) << info.toStdString();
        // Both decode to the same pictures.
        EXPECT_EQ(RunPython(kPillowFrames, {path}).trimmed().toStdString(),
                  "GIF 24x20 ff0000 ffffff ffffff");
    }
}

// A left click in the picker's viewport at a point of the picture.
void ClickPicker(CHotSpotPickerWnd* picker, QPoint inPicture) {
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, picker->ImageOrigin() + inPicture);
}

TEST_F(SaveAsMenu, ACursorKeepsTheHotSpotPickedForEachFrame) {
    StartWith(3);
    const QString path = dir.filePath("picked.cur");
    AnswerDialog(path, [](QFileDialog& d) {
        auto* dialog = dynamic_cast<CBrowseCUR2Dialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        CHotSpotPanel* panel = dialog->HotSpotPanel();
        CHotSpotPickerWnd* picker = panel->Picker();
        EXPECT_EQ(dialog->FrameLabel()->text(), "Frame #1 of total frames 3");
        // At zoom 2 every picture pixel is 2 x 2 screen pixels: (11, 7) on screen is (5, 3).
        // The strip beside the picker is the banner dialog's, enabled by the same rule.
        EXPECT_FALSE(panel->ZoomStrip()->IsButtonEnabled(CZoomButtonBar::kActualSize));
        panel->OnZoom(0);
        ASSERT_EQ(picker->Zoom(), 2);
        EXPECT_TRUE(panel->ZoomStrip()->IsButtonEnabled(CZoomButtonBar::kActualSize));
        ClickPicker(picker, {11, 7});
        EXPECT_EQ(panel->EditX()->value(), 5);
        EXPECT_EQ(panel->EditY()->value(), 3);
        // Previous from the first frame stays there; next moves on with its own default.
        CPlaybackButtonBar* bar = dialog->PlaybackBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CellRect(3).center());
        EXPECT_EQ(dialog->CurrentFrame(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CellRect(4).center());
        EXPECT_EQ(dialog->CurrentFrame(), 1);
        EXPECT_EQ(dialog->FrameLabel()->text(), "Frame #2 of total frames 3");
        EXPECT_EQ(panel->EditX()->value(), 1);
        // Typing past the picture keeps the digits that fit: 999 in a 24-wide picture is 9, 99
        // being too wide.
        panel->EditY()->selectAll();
        QTest::keyClicks(panel->EditY(), "999");
        EXPECT_EQ(picker->HotSpot().y, 9);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CellRect(5).center());
        EXPECT_EQ(dialog->CurrentFrame(), 2);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CellRect(2).center());
        EXPECT_EQ(dialog->CurrentFrame(), 0);
        EXPECT_EQ(panel->EditX()->value(), 5);  // the first frame's pick came back
        // Play and stop mean nothing here.
        EXPECT_FALSE(bar->IsButtonEnabled(0));
        EXPECT_FALSE(bar->IsButtonEnabled(1));
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_CUR));
    const QString cur = RunTool("/usr/bin/icotool", {"-l", path});
    const QStringList lines = cur.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << cur.toStdString();
    EXPECT_TRUE(lines[0].contains("--hotspot-x=5 --hotspot-y=3")) << cur.toStdString();
    EXPECT_TRUE(lines[1].contains("--hotspot-x=1 --hotspot-y=9")) << cur.toStdString();
    EXPECT_TRUE(lines[2].contains("--hotspot-x=1 --hotspot-y=8")) << cur.toStdString();
}

TEST_F(SaveAsMenu, TheAnimatedCursorAndCursorFrameExportTakeTheHotSpotOfTheirPanel) {
    StartWith(2);
    Doc().m_session.selectedFrames.ReleaseAll();
    AnswerDialog(dir.filePath("one.ani"), [](QFileDialog& d) {
        auto* panel = d.findChild<CHotSpotPanel*>();
        ASSERT_NE(panel, nullptr);
        ClickPicker(panel->Picker(), {20, 15});
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_ANI));
    EXPECT_EQ(RunPython(kAniHotSpots, {dir.filePath("one.ani")}).trimmed().toStdString(),
              "20,15 20,15");

    AnswerDialog(dir.filePath("frames.cur"), [](QFileDialog& d) {
        auto* panel = d.findChild<CHotSpotPanel*>();
        ASSERT_NE(panel, nullptr);
        // A click left of and above the picture holds the spot at its corner.
        ClickPicker(panel->Picker(), {-1, -1});
        EXPECT_EQ(panel->HotSpot(), (Point{0, 0}));
        panel->EditX()->setValue(7);
    });
    ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_CUR));
    for (const char* name : {"frames01.cur", "frames02.cur"}) {
        const QString cur = RunTool("/usr/bin/icotool", {"-l", dir.filePath(name)});
        EXPECT_TRUE(cur.contains("--hotspot-x=7 --hotspot-y=0")) << name << cur.toStdString();
    }
}

TEST_F(SaveAsMenu, FrameExportsWriteTheSelectedFramesOrAllOfThem) {
    StartWith(3);
    Doc().m_session.selectedFrames.ReleaseAll();
    // Without a selection, asking for the selected frames is refused and all are written.
    AnswerDialog(dir.filePath("all.png"), [](QFileDialog& d) {
        auto* dialog = dynamic_cast<CSaveFramesToPicFilesDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->AllRadio()->isChecked());
        dialog->SelectedRadio()->click();
        EXPECT_TRUE(dialog->AllRadio()->isChecked());
        EXPECT_FALSE(dialog->SelectedOnly());
    });
    ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_PNG));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LoadStringText(IDS_NO_FRAME_SELECTED));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("all03.png")));

    // One selected frame: the dialog starts on it, and one file without a number is written.
    Doc().m_session.selectedFrames.AddTail(Doc().GetFrame(2));
    AnswerDialog(dir.filePath("third.png"), [](QFileDialog& d) {
        EXPECT_TRUE(dynamic_cast<CSaveFramesToPicFilesDlg&>(d).SelectedRadio()->isChecked());
    });
    ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_PNG));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("third.png")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("third01.png")));
    // The third frame: the square has moved away from (3, 3).
    EXPECT_EQ(RunPython(kPillowFrames, {dir.filePath("third.png")}).trimmed().toStdString(),
              "PNG 24x20 ffffff");

    // All frames chosen in the dialog writes all, selection or not.
    AnswerDialog(dir.filePath("every.bmp"), [](QFileDialog& d) {
        dynamic_cast<CSaveFramesToPicFilesDlg&>(d).AllRadio()->click();
    });
    ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_BMP));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("every03.bmp")));
}

TEST_F(SaveAsMenu, TheJpegQualityOfTheDialogIsUsedAndKept) {
    StartWith(1);
    AppSettings().JPGQuality = 40;
    qint64 sizes[2] = {};
    const int qualities[2] = {5, 95};
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QString("q%1.jpg").arg(qualities[i]));
        AnswerDialog(path, [i, q = qualities[i]](QFileDialog& d) {
            auto* row = dynamic_cast<CSaveFramesToJPGDlg&>(d).QualityRow();
            if (i == 0) {
                EXPECT_EQ(row->Edit()->text(), "40");
                // Paging left from 15 twice reaches 0, which the export holds to 1; typing
                // sets it again.
                row->Edit()->clear();
                QTest::keyClicks(row->Edit(), "15");
                EXPECT_EQ(row->Slider()->value(), 15);
                row->Slider()->triggerAction(QAbstractSlider::SliderPageStepSub);
                row->Slider()->triggerAction(QAbstractSlider::SliderPageStepSub);
                EXPECT_EQ(row->Quality(), 0);
                EXPECT_EQ(row->Edit()->text(), "0");
            }
            row->Edit()->clear();
            QTest::keyClicks(row->Edit(), QString::number(q));
            EXPECT_EQ(row->Quality(), q);
        });
        ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_JPEG));
        EXPECT_EQ(AppSettings().JPGQuality, qualities[i]);
        sizes[i] = QFileInfo(path).size();
    }
    EXPECT_GT(sizes[0], 0);
    EXPECT_LT(sizes[0], sizes[1]);
}

TEST_F(SaveAsMenu, IconFormatsRefuseALargeCanvasBeforeAnyDialog) {
    StartWith(2, 256, 10);
    int code = 0;
    for (int id : {ID_SAVE_AS_ICO, ID_SAVE_AS_CUR, ID_SAVE_AS_ANI}) {
        AnswerDialog(dir.filePath("big.x"));
        ASSERT_TRUE(Choose(kSaveAs, id));
        ++code;
    }
    ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_ICO));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(messages,
              (QStringList{LoadStringText(IDS_ICO_TOO_LARGE), LoadStringText(IDS_CUR_TOO_LARGE),
                           LoadStringText(IDS_ANI_TOO_LARGE), LoadStringText(IDS_ICO_TOO_LARGE)}));
    EXPECT_EQ(QDir(dir.path()).entryList({"big*"}).size(), 0);
}

TEST_F(SaveAsMenu, ItemsAreEnabledOnlyWithFrames) {
    Start();
    // A blank document without a path proposes no name.
    AnswerDialog(dir.filePath("blank.gif"));
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_GIF));
    EXPECT_EQ(proposed.toStdString(), "");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("blank.gif")));
    for (const ExportMenuItem& item : SaveAsMenuItems())
        EXPECT_TRUE(MenuItem(kSaveAs, item.id)->isEnabled()) << item.id;
    const int webItems[] = {ID_EXPORT_HTML, ID_PREVIEW_GIF_BROWSER, ID_PREVIEW_SWF_BROWSER};
    for (int id : webItems) EXPECT_TRUE(MenuItem({"File"}, id)->isEnabled()) << id;

    while (Doc().GetFrameCount() > 0) Doc().RemoveFrameAt(0);
    for (const ExportMenuItem& item : SaveAsMenuItems())
        EXPECT_FALSE(MenuItem(kSaveAs, item.id)->isEnabled()) << item.id;
    for (const ExportMenuItem& item : ExportFramesMenuItems())
        EXPECT_EQ(MenuItem(kExport, item.id)->isEnabled(), item.id == ID_EXPORT_FRAMES_PCX)
            << item.id;
    for (int id : webItems) EXPECT_FALSE(MenuItem({"File"}, id)->isEnabled()) << id;
    // The Save as GIF button's arrow opens the same menus.
    auto* button = frame->MainToolBar()->findChild<QToolButton*>("SaveAsButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction()->data().toInt(), ID_SAVE_AS_GIF);
    ASSERT_EQ(button->menu()->actions().size(), 2);
    EXPECT_EQ(button->menu()->actions()[1]->menu()->title().remove('&').toStdString(),
              "Export Frames");
}

// Paint events a widget gets while the file dialog is closed.
struct PaintsAfterClose : QObject {
    QPointer<QFileDialog> dialog;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && dialog && !dialog->isVisible()) ++paints;
        return false;
    }
};

TEST_F(SaveAsMenu, TheWindowIsPaintedAsTheDialogClosesBeforeTheSaveRuns) {
    StartWith(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    PaintsAfterClose counter;
    frame->centralWidget()->installEventFilter(&counter);
    // The dialog is on screen when it is answered; no event loop turns until the command has
    // ended, so a paint in between is one the command made before it saved.
    AnswerDialog(dir.filePath("painted.gif"), [&](QFileDialog& d) {
        d.show();
        counter.dialog = &d;
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_GIF));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("painted.gif")));
    EXPECT_GT(counter.paints, 0);
}

// Paint events of a widget.
struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(SaveAsMenu, TheSaveOfManySmallFramesPaintsItsProgressOncePerStepShown) {
    // Painting the status bar costs the same for a small frame as for a large one: the save of
    // many small frames must not paint it for every frame.
    StartWith(300, 160, 120);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    Paints paints;
    QProgressBar* progress = frame->StatusBar()->Progress();
    progress->installEventFilter(&paints);
    AnswerDialog(dir.filePath("many.gif"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_GIF));
    std::printf("300 frames of 160 x 120 saved in %lld ms, the progress painted %d times\n",
                static_cast<long long>(clock.elapsed()), paints.count);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("many.gif")));
    // The bar shows 0 to 100 in each of the save's three passes (colours, reduction and
    // disposal, writing).
    EXPECT_LE(paints.count, 3 * 101);
}

TEST_F(SaveAsMenu, ACancelledDialogWritesNothing) {
    StartWith(2);
    SetFileDialogAnswer([](QFileDialog& d) {
        d.selectFile("never.gif");
        static_cast<QDialog&>(d).reject();
    });
    ASSERT_TRUE(Choose(kSaveAs, ID_SAVE_AS_GIF));
    ASSERT_TRUE(Choose(kExport, ID_EXPORT_FRAMES_GIF));
    EXPECT_TRUE(QDir(dir.path()).entryList({"never*"}).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace animotra::gui
