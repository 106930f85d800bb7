// The Optimize page as main builds it, on a real animation: every option through its control,
// the estimate against the file Save writes, the right pane against Pillow's decode of that
// file, navigation and zoom, the palette bar, the one-pane layout, the browser preview, and a
// page that stays responsive while a long animation is optimised.
#include "gui/optimize/optimize_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "../app_fixture.h"
#include "base/resource_ids.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_view.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/property_pages.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/zoom.h"
#include "gui/optimize/matte_color_button.h"
#include "gui/optimize/optimize_layout.h"
#include "gui/optimize/optimize_panes.h"
#include "gui/optimize/optimize_runner.h"
#include "gui/optimize/palette_list_bar.h"
#include "gui/platform/web_browser.h"
#include "model/project_file.h"

namespace animotra::gui::test {
namespace {

// Pillow's decode of every frame: the MD5 of its RGB bytes, top row first, one line each; then
// the global palette's first colours as "r,g,b" words.
const char* const kPillowDecode = R"(
import sys, hashlib
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
for f in ImageSequence.Iterator(im):
    print(hashlib.md5(f.convert('RGB').tobytes()).hexdigest())
pal = im.global_palette.palette if im.global_palette else b''
print(' '.join('%d,%d,%d' % tuple(pal[i:i + 3]) for i in range(0, min(len(pal), 24), 3)))
)";

bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

struct OptimizePageTest : AppFixture {
    void Open(int frames, int width = 40, int height = 30) {
        StartWith(frames, width, height);
        page = frame->View()->OptimizePage();
        view = page->View();
        frame->View()->ActivatePage(kModeOptimize);
        ASSERT_TRUE(WaitForResult());
    }
    // Waits until the runner is idle and a result is shown.
    bool WaitForResult() {
        return WaitUntil([this] { return !view->Runner().Busy() && view->Result(); });
    }
    template <class W>
    W* Control(int id) {
        W* w = page->findChild<W*>(OptimizeControlName(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QAction* Tool(int id) { return page->Router().ActionFor(id); }
    void Type(int id, const QString& text) {
        auto* edit = Control<CIntegerEdit>(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Saves through the page's Save button and gives the file's path.
    QString Save(const QString& name) {
        const QString path = dir.filePath(name);
        AnswerDialog(path);
        Control<QPushButton>(IDC_OPTIMIZE_SAVE)->click();
        return path;
    }
    // The right pane at actual size as RGB bytes top row first, hashed like the script.
    QString PaneHash() {
        ImagePtr img = view->OptimizedPane()->ComposeActualSize();
        if (!img) return {};
        QByteArray rgb;
        for (int y = 0; y < DibHeight(img.get()); ++y) {
            const uint8_t* row = DibRow(img.get(), y);
            for (int x = 0; x < DibWidth(img.get()); ++x)
                rgb.append(char(row[4 * x + 2]))
                    .append(char(row[4 * x + 1]))
                    .append(char(row[4 * x]));
        }
        return QString::fromLatin1(QCryptographicHash::hash(rgb, QCryptographicHash::Md5).toHex());
    }

    COptimizeFrameWnd* page = nullptr;
    COptimizeView* view = nullptr;
};

TEST_F(OptimizePageTest, EveryOptionGivesTheEstimateOfTheFileSaveWrites) {
    Open(5);
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"32 colours", [this] { Type(IDC_COLOR_COUNT, "32"); }},
        {"Burkes", [this] { Control<QComboBox>(IDC_DITHER_METHOD)->setCurrentIndex(1); }},
        {"amount 40", [this] { Type(IDC_DITHER_AMOUNT, "40"); }},
        {"no dithering", [this] { Control<QComboBox>(IDC_DITHER_METHOD)->setCurrentIndex(5); }},
        {"black matte", [this] { page->OptionsBar()->OnMatteItem(ID_MATTE_BLACK); }},
        {"no matte", [this] { page->OptionsBar()->OnMatteItem(ID_MATTE_NONE); }},
        {"custom matte",
         [this] {
             page->OptionsBar()->pickColor = [](unsigned) { return 0x3366CCu; };
             page->OptionsBar()->OnMatteItem(ID_MATTE_CUSTOM);
         }},
        {"new browsers", [this] { Control<QCheckBox>(IDC_OLD_BROWSER)->click(); }},
        {"defaults", [this] { Control<QPushButton>(IDC_DEFAULT_SETTINGS)->click(); }},
    };
    int n = 0;
    uint64_t previous = view->Result()->size;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const int runs = view->Runner().RunsStarted();
        step.change();
        ASSERT_TRUE(WaitUntil([&] { return view->Runner().RunsStarted() > runs; }));
        ASSERT_TRUE(WaitForResult());
        const QString path = Save(QStringLiteral("step%1.gif").arg(n++));
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(uint64_t(QFileInfo(path).size()), view->Result()->size);
        EXPECT_EQ(view->OptimizedSizeText(), QStringLiteral("%1 Bytes").arg(view->Result()->size));
        previous = view->Result()->size;
    }
    (void)previous;
    // The options changed the animation, not the undo history or the modified flag.
    EXPECT_FALSE(Doc().OnUpdateEditUndo().enabled);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(Control<QCheckBox>(IDC_OLD_BROWSER)->isChecked());
    EXPECT_EQ(Doc().m_nColorCount, 256);
    EXPECT_EQ(Control<CIntegerEdit>(IDC_COLOR_COUNT)->Value(), 256);
}

TEST_F(OptimizePageTest, TheRightPaneShowsEachFrameAsADecoderDoes) {
    Open(4);
    Type(IDC_COLOR_COUNT, "8");
    ASSERT_TRUE(WaitUntil([&] {
        return view->Result() && view->Result()->snapshot->m_nColorCount == 8 &&
               !view->Runner().Busy();
    }));
    const QString path = Save(QStringLiteral("eight.gif"));
    const QStringList lines = RunPython(kPillowDecode, {path}).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        view->GoToFrame(k);
        EXPECT_EQ(view->CurrentEntry(), k);
        EXPECT_EQ(PaneHash().toStdString(), lines[k].toStdString());
    }
    // The disposal methods the run chose are the document's frames' now.
    for (int k = 0; k < Doc().GetFrameCount(); ++k)
        EXPECT_EQ(Doc().GetFrame(k)->GetDisposalMethod(), view->Result()->disposals[size_t(k)]);

    // The palette bar shows the saved file's palette; hovering the pane marks the cell under
    // the mouse, off the canvas nothing.
    CPaletteListBar* bar = page->PaletteBar();
    // Three colours are used; the file's table of four ends with the transparency.
    EXPECT_EQ(bar->ColorCount(), 3);
    EXPECT_EQ(bar->CellCount(), 4);
    const Image* first = view->Result()->list.entries.front().image.get();
    QStringList colours;
    for (int i = 0; i < bar->CellCount(); ++i) {
        const RGBQUAD c = DibPalette(first)[i];
        colours << QStringLiteral("%1,%2,%3").arg(c.rgbRed).arg(c.rgbGreen).arg(c.rgbBlue);
    }
    EXPECT_EQ(colours.join(' ').toStdString(), lines[4].toStdString());
    view->GoToFrame(0);
    COptimizedViewWnd* pane = view->OptimizedPane();
    // The moves go straight to the widget under test: after the tests of every command the
    // test library's own mouse state may send a simulated move elsewhere.
    const auto moveTo = [](QWidget* w, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    };
    const QPoint red = pane->ImageRect().topLeft() + QPoint(4, 4);
    moveTo(pane->viewport(), red);
    const int cell = bar->HoveredCell();
    ASSERT_GE(cell, 0);
    const RGBQUAD c = DibPalette(first)[cell];
    EXPECT_EQ(QColor(c.rgbRed, c.rgbGreen, c.rgbBlue), QColor(255, 0, 0));
    EXPECT_EQ(bar->TextLines().value(1), QStringLiteral("Index: %1").arg(cell));
    EXPECT_EQ(bar->TextLines().value(2), QStringLiteral("Red: 255"));
    moveTo(pane->viewport(), pane->ImageRect().bottomRight() + QPoint(20, 20));
    EXPECT_EQ(bar->HoveredCell(), -1);
    // Over the bar itself: the cell under the mouse, the transparency cell last.
    bar->resize(600, 60);
    moveTo(bar, PaletteCellRect(3, 600, bar->TextWidth()).center());
    EXPECT_EQ(bar->HoveredCell(), 3);
    EXPECT_EQ(bar->TextLines().value(2), QStringLiteral("Transparency"));
    moveTo(bar, PaletteCellRect(1, 600, bar->TextWidth()).center());
    EXPECT_EQ(bar->HoveredCell(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->HoveredCell(), -1);
}

TEST_F(OptimizePageTest, TheToolbarMovesBetweenFramesAndZoomsBothPanes) {
    Open(3, 100, 80);
    view->GoToFrame(0);
    page->Router().UpdateAll();
    EXPECT_FALSE(Tool(ID_OPT_FIRST_FRAME)->isEnabled());
    EXPECT_FALSE(Tool(ID_OPT_PREV_FRAME)->isEnabled());
    EXPECT_TRUE(Tool(ID_OPT_NEXT_FRAME)->isEnabled());
    Tool(ID_OPT_NEXT_FRAME)->trigger();
    EXPECT_EQ(Doc().m_session.currentFrame.get(), Doc().GetFrame(1));
    EXPECT_TRUE(Doc().m_session.selectedFrames.Contains(Doc().GetFrame(1)));
    EXPECT_EQ(Doc().m_session.selectedFrames.GetCount(), 1);
    EXPECT_EQ(frame->AnimationViewBar()->FramePage()->Frame(), Doc().GetFrame(1));
    Tool(ID_OPT_LAST_FRAME)->trigger();
    page->Router().UpdateAll();
    EXPECT_EQ(Doc().m_session.currentFrame.get(), Doc().GetFrame(2));
    EXPECT_FALSE(Tool(ID_OPT_NEXT_FRAME)->isEnabled());
    EXPECT_FALSE(Tool(ID_OPT_LAST_FRAME)->isEnabled());
    EXPECT_EQ(view->CurrentEntry(), 2);

    EXPECT_FALSE(Tool(ID_OPT_ZOOM_ACTUAL)->isEnabled());
    Tool(ID_OPT_ZOOM_OUT)->trigger();
    EXPECT_EQ(view->Zoom(), -2);
    EXPECT_EQ(view->OriginalPane()->Zoom(), -2);
    Tool(ID_OPT_ZOOM_IN)->trigger();
    EXPECT_EQ(view->Zoom(), 1);
    for (int i = 0; i < 10; ++i) view->SetZoom(ZoomInStep(view->Zoom()));
    page->Router().UpdateAll();
    EXPECT_EQ(view->Zoom(), 8);
    EXPECT_FALSE(Tool(ID_OPT_ZOOM_IN)->isEnabled());
    EXPECT_EQ(view->OptimizedPane()->ImageRect().width(), 100 * 8);
    // The panes scroll together.
    view->OptimizedPane()->horizontalScrollBar()->setValue(30);
    EXPECT_EQ(view->OriginalPane()->horizontalScrollBar()->value(), 30);
    Tool(ID_OPT_ZOOM_ACTUAL)->trigger();
    EXPECT_EQ(view->Zoom(), 1);
}

// The View menu's zoom acts on the optimisation view while the page shows, and is checked by
// its zoom; on the Preview page there is nothing to zoom.
TEST_F(OptimizePageTest, TheViewMenusZoomActsOnTheOptimisationView) {
    Open(2, 100, 80);
    const int canvasZoom = frame->View()->EditPictureView()->GetZoom();
    const struct {
        int command;
        int zoom;
    } cases[] = {{ID_ZOOM_IN_2X + 1, 3}, {ID_ZOOM_OUT_8, -8}, {ID_ZOOM_ACTUAL, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Choose({"View", "Zoom"}, c.command)) << c.command;
        EXPECT_EQ(view->Zoom(), c.zoom);
        EXPECT_EQ(view->OriginalPane()->Zoom(), c.zoom);
        EXPECT_TRUE(MenuItem({"View", "Zoom"}, c.command)->isChecked());
    }
    EXPECT_EQ(frame->View()->EditPictureView()->GetZoom(), canvasZoom)
        << "the canvas keeps its own";
    frame->View()->ActivatePage(kModePreview);
    EXPECT_FALSE(MenuItem({"View", "Zoom"}, ID_ZOOM_ACTUAL)->isEnabled());
    frame->View()->ActivatePage(kModeEdit);
}

TEST_F(OptimizePageTest, OnlyTheOptimizedImageTakesTheWholePage) {
    Open(2);
    frame->resize(1000, 800);
    auto* only = Control<QCheckBox>(IDC_ONLY_SHOW_OPTIMIZED);
    EXPECT_TRUE(view->OriginalPane()->isVisibleTo(view));
    only->click();
    EXPECT_FALSE(view->OriginalPane()->isVisibleTo(view));
    EXPECT_GE(view->OptimizedPane()->width(), 452);
    EXPECT_EQ(view->OptimizedPane()->x(), 3);
    only->click();
    EXPECT_TRUE(view->OriginalPane()->isVisibleTo(view));
    EXPECT_EQ(view->OptimizedPane()->x(), view->OriginalPane()->geometry().right() + 6);
    // A file the document was opened from has its size; the original pane's picture ends
    // where the optimised one starts.
    EXPECT_EQ(view->OriginalSizeText(),
              QStringLiteral("%1 Bytes").arg(QFileInfo(dir.filePath("walk.gif")).size()));
    EXPECT_EQ(view->OriginalPane()->ImageRect().right() + 1,
              view->OriginalPane()->viewport()->width() - 2);
    EXPECT_EQ(view->OptimizedPane()->ImageRect().left(), 2);
}

TEST_F(OptimizePageTest, PreviewInWebBrowserWritesThePageAndStartsTheBrowser) {
    Open(2);
    QUrl opened;
    SetWebBrowserOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    Control<QPushButton>(IDC_PREVIEW_IN_BROWSER)->click();
    SetWebBrowserOpener(nullptr);
    ASSERT_TRUE(opened.isLocalFile());
    QFile html(opened.toLocalFile());
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("Giftemp.gif"));
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(opened.toLocalFile()).dir().filePath("Giftemp.gif")));
}

TEST_F(OptimizePageTest, ANewAnimationHasNoOriginalSize) {
    Start();
    frame->View()->ActivatePage(kModeOptimize);
    EXPECT_EQ(frame->View()->OptimizePage()->View()->OriginalSizeText(),
              QStringLiteral("Not Available"));
}

// How long the event loop waits meanwhile is measured by bench/optimize/optimize_page_bench.cpp.
TEST_F(OptimizePageTest, TypingWhileALongAnimationIsOptimisedEndsWithTheLastValue) {
    Open(200, 120, 90);
    const int runs = view->Runner().RunsStarted();
    auto* edit = Control<CIntegerEdit>(IDC_COLOR_COUNT);
    edit->setFocus();
    edit->selectAll();
    // Every result shown belongs to the options as they are when it shows.
    std::vector<int> shown;
    int stale = 0;
    QObject::connect(view, &COptimizeView::resultShown, [&] {
        shown.push_back(view->Result()->snapshot->m_nColorCount);
        if (shown.back() != Doc().m_nColorCount) ++stale;
    });
    for (const char* key : {"2", "5", "6"}) {
        QTest::keyClicks(edit, QString::fromLatin1(key));
        // Long enough for a run to start on each key.
        WaitUntil([] { return false; }, COptimizeRunner::kDebounceMs + 50);
    }
    ASSERT_TRUE(WaitUntil([&] { return !view->Runner().Busy(); }, 120000));
    EXPECT_GT(view->Runner().RunsStarted(), runs + 1);
    // The runs went on the worker, and no superseded result was shown.
    EXPECT_EQ(stale, 0);
    EXPECT_NE(view->Runner().LastRunThread(), std::this_thread::get_id());
    ASSERT_NE(view->Result(), nullptr);
    EXPECT_EQ(view->Result()->snapshot->m_nColorCount, 256);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 256);
}

// The switch to the page on a longer animation: a 1 ms timer on the interface thread goes on
// ticking (no gap over 100 ms) until the size shows, and the run's snapshot holds the document's
// own pictures, not copies of them.
TEST_F(OptimizePageTest, TheSizeShowsWithoutHoldingUpTheWindowAndTheRunCopiesNoPicture) {
    StartWith(60, 640, 360);
    page = frame->View()->OptimizePage();
    view = page->View();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(1);
    last = clock.elapsed();
    frame->View()->ActivatePage(kModeOptimize);
    longest = std::max(longest, clock.elapsed() - last);
    ASSERT_TRUE(WaitUntil([this] { return view->OptimizedSizeText().endsWith("Bytes"); }, 60000));
    ticker.stop();
    EXPECT_LT(longest, 100);
    ASSERT_TRUE(WaitForResult());
    std::set<const Image*> pictures;
    for (const CFrameObject* o : Doc().m_objects) pictures.insert(o->GetImage());
    const CAnimation& snapshot = *view->Result()->snapshot;
    ASSERT_EQ(snapshot.GetFrameCount(), 60);
    for (const CAnimFrame* f : snapshot.Frames())
        for (const CObjectInstance* i : f->m_instances)
            EXPECT_EQ(pictures.count(i->GetObject()->GetImage()), 1u);
    for (const CFrameObject* o : Doc().m_objects) EXPECT_EQ(o->ImageUseCount(), 2);
}

// While a run goes, a bar beside the size shows how many frames it has done; a change of an
// option stops it within a frame, so the run for the new value starts at once.
TEST_F(OptimizePageTest, ARunShowsItsProgressAndAnOptionChangeStopsIt) {
    StartWith(150, 320, 240);
    page = frame->View()->OptimizePage();
    view = page->View();
    QProgressBar* bar = view->ProgressBar();
    frame->View()->ActivatePage(kModeOptimize);
    int shownValue = -1;
    ASSERT_TRUE(WaitUntil([&] {
        if (bar->isVisible()) shownValue = bar->value();
        return shownValue > 0;
    }));
    EXPECT_LE(shownValue, bar->maximum());
    EXPECT_EQ(bar->maximum(), view->Runner().StepsTotal());
    ASSERT_TRUE(view->Runner().Busy());
    ASSERT_LT(view->Runner().StepsDone(), view->Runner().StepsTotal()) << "the run is under way";

    const int runs = view->Runner().RunsStarted();
    QElapsedTimer clock;
    clock.start();
    Type(IDC_COLOR_COUNT, "32");
    ASSERT_TRUE(WaitUntil([&] { return view->Runner().RunsStarted() > runs; }));
    EXPECT_LT(clock.elapsed(), 100);
    ASSERT_TRUE(WaitForResult());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(view->Result()->snapshot->m_nColorCount, 32);
}

TEST_F(OptimizePageTest, TheFramesListDrivesThePageAndChangedFramesRunAgain) {
    Open(4);
    // A click on the third row of the frames list shows that frame's entry.
    CFramesListView* list = frame->AnimationViewBar()->FramesList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(2).center());
    EXPECT_EQ(Doc().m_session.currentFrame.get(), Doc().GetFrame(2));
    EXPECT_EQ(view->CurrentEntry(), 2);
    // The frame commands rest on this page; a change of the frames that reaches it all the
    // same (the document's own hint) optimises the three that are left.
    const int runs = view->Runner().RunsStarted();
    Doc().RemoveFrameAt(3);
    Doc().UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, Doc().GetFrame(2));
    ASSERT_TRUE(WaitUntil([&] { return view->Runner().RunsStarted() > runs; }));
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(view->Result()->snapshot->GetFrameCount(), 3);
    EXPECT_EQ(view->Result()->list.entries.size(), 3u);
}

TEST_F(OptimizePageTest, TheOptionsBarShowsAndStoresTheDocumentsOwnValues) {
    Open(2);
    auto* combo = Control<QComboBox>(IDC_DITHER_METHOD);
    auto* amount = Control<CIntegerEdit>(IDC_DITHER_AMOUNT);
    auto* matte = Control<CMatteColorButton>(IDC_MATTE_BUTTON);
    const struct {
        const char* text;
        DitherMethod method;
    } rows[] = {{"Floyd Steinberg", DitherMethod::FloydSteinberg},
                {"Burkes", DitherMethod::Burkes},
                {"Stucki", DitherMethod::Stucki},
                {"Sierra", DitherMethod::Sierra},
                {"Jarvis", DitherMethod::Jarvis},
                {"None", DitherMethod::None}};
    ASSERT_EQ(combo->count(), 6);
    // Backwards, so that every row is a change, the first one too.
    for (int row = 5; row >= 0; --row) {
        SCOPED_TRACE(rows[row].text);
        EXPECT_EQ(combo->itemText(row), QString::fromLatin1(rows[row].text));
        combo->setCurrentIndex(row);
        EXPECT_EQ(Doc().m_nDitherMethod, rows[row].method);
        EXPECT_EQ(amount->isEnabled(), rows[row].method != DitherMethod::None);
    }
    // A method outside the kernels, and any value above the colour bits as the matte, show as
    // none.
    Doc().m_nDitherMethod = static_cast<DitherMethod>(7);
    Doc().m_clrMatte = 0x1000000;
    page->OptionsBar()->UpdateControls();
    EXPECT_EQ(combo->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(amount->isEnabled());
    EXPECT_EQ(matte->Color(), kNoMatte);
    // The default button brings back what a new animation has.
    Doc().m_nDitherAmount = 30;
    Doc().m_bOldBrowser = false;
    Control<QPushButton>(IDC_DEFAULT_SETTINGS)->click();
    EXPECT_TRUE(Doc().HasDefaultOutputOptions());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Floyd Steinberg"));
    EXPECT_TRUE(amount->isEnabled());
    EXPECT_EQ(amount->Value(), kDefaultDitherAmount);
    EXPECT_EQ(matte->Color(), kDefaultMatte);
    EXPECT_TRUE(Control<QCheckBox>(IDC_OLD_BROWSER)->isChecked());
}

TEST_F(OptimizePageTest, TheOptionsAreNotKeptInTheProjectFile) {
    Open(2);
    Type(IDC_COLOR_COUNT, "32");
    Control<QCheckBox>(IDC_OLD_BROWSER)->click();
    ASSERT_EQ(Doc().m_nColorCount, 32);
    const std::filesystem::path project = dir.filePath("walk.amt").toStdString();
    ASSERT_TRUE(Doc().WriteProject(project, nullptr));
    CAnimation read;
    ASSERT_TRUE(read.ReadProject(project, nullptr, nullptr));
    EXPECT_EQ(read.m_nColorCount, 256);
    EXPECT_TRUE(read.m_bOldBrowser);
}

// The Frame page's interlace box while the Optimize page shows: the page estimates again, and
// the estimate is the size of the file Save writes, whose frame is interlaced.
TEST_F(OptimizePageTest, InterlacingOnTheFramePageEstimatesAgain) {
    Open(3, 40, 30);
    CFramePropertiesPage* framePage = frame->AnimationViewBar()->FramePage();
    ASSERT_TRUE(framePage->Group()->isEnabled());
    const int runs = view->Runner().RunsStarted();
    framePage->Interlace()->click();
    ASSERT_TRUE(Doc().GetFrame(0)->m_nIDFlags & 0x40);
    ASSERT_TRUE(WaitUntil([&] { return view->Runner().RunsStarted() > runs; }));
    ASSERT_TRUE(WaitForResult());
    const QString path = Save(QStringLiteral("toggled.gif"));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(uint64_t(QFileInfo(path).size()), view->Result()->size);
    const QString info = RunTool(QStringLiteral("/usr/bin/gifsicle"), {"--info", path});
    EXPECT_EQ(info.count(QStringLiteral("interlaced")), 1) << info.toStdString();
}

}  // namespace
}  // namespace animotra::gui::test
