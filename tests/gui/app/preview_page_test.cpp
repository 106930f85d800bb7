// The Preview page as main builds it: the Optimize page's file played again while nothing
// changed, a picture larger than the page scrolled inside it, a still picture shown without a
// timer; and a file named on the command line opened in a window that is already on screen.
#include "gui/app/preview_page.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMovie>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>

#include "../app_fixture.h"
#include "gui/app/animotra_view.h"
#include "gui/optimize/optimize_page.h"
#include "gui/optimize/optimize_runner.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/progress_status_bar.h"
#include "optimize/optimize_run.h"

namespace animotra::gui::test {
namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct PreviewPageTest : AppFixture {
    CPreviewGIFView* Page() { return frame->View()->PreviewPage(); }
    bool Played() {
        return WaitUntil([this] {
            return !Page()->IsWriting() && !Page()->IsEmpty() &&
                   !(shell->PreviewWriter() && shell->PreviewWriter()->Busy());
        });
    }
};

TEST_F(PreviewPageTest, TheOptimizePagesFileIsPlayedWhileNothingChanged) {
    StartWith(6, 60, 40);
    COptimizeView* optimize = frame->View()->OptimizePage()->View();
    frame->View()->ActivatePage(kModeOptimize);
    ASSERT_TRUE(WaitUntil([&] { return optimize->Result() && !optimize->Runner().Busy(); }));
    const uint64_t estimate = optimize->Result()->size;

    // Straight away: nothing to write, and the file is the one the estimate counted.
    frame->View()->ActivatePage(kModePreview);
    EXPECT_FALSE(Page()->IsWriting());
    ASSERT_FALSE(Page()->IsEmpty());
    EXPECT_EQ(shell->PreviewWriter(), nullptr);
    EXPECT_EQ(uint64_t(QFileInfo(Page()->Url().toLocalFile()).size()), estimate);
    ASSERT_NE(Page()->Movie(), nullptr);
    EXPECT_EQ(Page()->Movie()->frameCount(), 6);

    // Another option, or another animation, than the run's: the page writes its own file.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour count", [&] { Doc().m_nColorCount = 16; }},
        {"a frame added", [&] { ASSERT_TRUE(frame->Router().Execute(ID_FRAMES_ADD)); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        frame->View()->ActivatePage(kModeOptimize);
        ASSERT_TRUE(WaitUntil([&] { return optimize->Result() && !optimize->Runner().Busy(); }));
        frame->View()->ActivatePage(kModeEdit);
        change();
        frame->View()->ActivatePage(kModePreview);
        EXPECT_TRUE(Page()->IsWriting());
        ASSERT_TRUE(Played());
        EXPECT_TRUE(messages.isEmpty());
    }
    EXPECT_EQ(Page()->Movie()->frameCount(), 7);
}

TEST_F(PreviewPageTest, ALargePictureScrollsInThePageAndTheWindowKeepsItsSize) {
    StartWith(2, 1500, 1100);
    frame->resize(800, 600);
    QCoreApplication::processEvents();
    const QSize before = frame->size();
    frame->View()->ActivatePage(kModePreview);
    ASSERT_TRUE(Played());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(frame->size(), before);
    auto* area = qobject_cast<QScrollArea*>(frame->View()->Tabs()->currentWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->widget(), Page());
    EXPECT_LT(area->viewport()->width(), 1500);
    EXPECT_GE(area->horizontalScrollBar()->maximum(), 1500 - area->viewport()->width());
    EXPECT_GE(area->verticalScrollBar()->maximum(), 1100 - area->viewport()->height());
}

TEST_F(PreviewPageTest, AStillPictureIsShownOnceWithoutATimer) {
    StartWith(1, 60, 40);
    frame->View()->ActivatePage(kModePreview);
    ASSERT_TRUE(Played());
    EXPECT_EQ(Page()->Movie(), nullptr);
    EXPECT_EQ(Page()->pixmap().size(), QSize(60, 40));
    WaitUntil([] { return false; }, 200);
    PaintCounter counter;
    Page()->installEventFilter(&counter);
    WaitUntil([] { return false; }, 700);
    EXPECT_EQ(counter.paints, 0);
    Page()->removeEventFilter(&counter);
}

// The window is on the screen, its menu bar drawn, before the file named on the command line is
// read; the open's progress then shows in its status bar.
TEST_F(PreviewPageTest, TheWindowShowsBeforeTheCommandLinesFileIsRead) {
    CAnimation a;
    MakeMovingSquare(a, 3);
    const QString gif = dir.filePath("walk.gif");
    ASSERT_TRUE(a.SaveToFile(gif.toStdString(), {}, nullptr));
    struct Watch : QObject {
        bool menuPainted = false, loadingPainted = false, loadingAfterMenu = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Paint) return false;
            if (qobject_cast<QMenuBar*>(o)) menuPainted = true;
            auto* label = qobject_cast<QLabel*>(o);
            if (label && label->text().startsWith(LoadStringText(IDS_LOADING_FILE)) &&
                !loadingPainted) {
                loadingPainted = true;
                loadingAfterMenu = menuPainted;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    Start({gif});
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(Doc().GetFrameCount(), 3);
    EXPECT_TRUE(watch.loadingPainted);
    EXPECT_TRUE(watch.loadingAfterMenu);
}

}  // namespace
}  // namespace animotra::gui::test
