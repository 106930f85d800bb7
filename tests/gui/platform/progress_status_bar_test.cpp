/*
 * Checks that the status bar lends its first pane to a progress bar and gives the pane back with
 * its old text. The fixture shows a bar reading "Ready"; tests drive it directly or through the
 * progress object, which turns fractions into bar positions.
 */
#include "gui/platform/progress_status_bar.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include "../gui_test_app.h"

namespace animotra::gui {
namespace {

// Bases are built before members, so the application exists by the time the bar widget in Bar is
// constructed.
struct WithApp {
    WithApp() { test::App(); }
};

struct Bar : ::testing::Test, WithApp {
    Bar() {
        bar.resize(600, 24);
        bar.show();
        bar.SetPaneText(0, QStringLiteral("Ready"));
    }
    CProgressStatusBar bar;
};

TEST_F(Bar, ProgressSitsTwoPixelsRightOfTheTextAndHidingRestoresThePane) {
    const QString text = QStringLiteral("Loading walk.gif");
    const QRect pane = bar.Pane(0)->geometry();
    bar.ShowProgress(text);
    EXPECT_EQ(bar.PaneText(0), text);
    const int width = QFontMetrics(bar.Pane(0)->font()).horizontalAdvance(text);
    // The text starts one pixel inside the pane; its width and the gap of two follow.
    EXPECT_EQ(bar.Progress()->geometry().left(), pane.left() + 1 + width + 2);
    EXPECT_EQ(bar.Progress()->geometry().right(), pane.right() - 1);
    bar.HideProgress();
    EXPECT_TRUE(bar.Progress()->geometry().isEmpty());
    EXPECT_EQ(bar.PaneText(0), "Ready");
}

TEST_F(Bar, EmptyTextGivesTheWholePaneAndKeepsItsText) {
    bar.ShowProgress({});
    EXPECT_EQ(bar.PaneText(0), "Ready");
    EXPECT_EQ(bar.Progress()->geometry(), bar.Pane(0)->geometry().adjusted(1, 1, -1, -1));
}

TEST_F(Bar, ShowingTwiceRestoresTheTextFromBeforeBoth) {
    bar.ShowProgress(QStringLiteral("First"));
    // The second call must not take "First" for the text to restore.
    bar.ShowProgress(QStringLiteral("Second"));
    EXPECT_EQ(bar.PaneText(0), "Second");
    bar.HideProgress();
    EXPECT_EQ(bar.PaneText(0), "Ready");
    // Hiding again with nothing shown leaves the text alone.
    bar.HideProgress();
    EXPECT_EQ(bar.PaneText(0), "Ready");
}

TEST_F(Bar, StepsSetRangeTimesFractionPlusOffset) {
    CStatusBarProgress progress(&bar);
    progress.Begin("Saving ", 100, 0);
    progress.Step(0.5);
    EXPECT_EQ(bar.Progress()->value(), 50);
    progress.Step(0.999);
    EXPECT_EQ(bar.Progress()->value(), 99);  // fractions dropped
    progress.Step(1.0);
    EXPECT_EQ(bar.Progress()->value(), 100);
    progress.End();
    EXPECT_EQ(bar.PaneText(0), "Ready");

    progress.Begin("Frames ", 200, 20);
    EXPECT_EQ(bar.Progress()->value(), 20);
    progress.Step(0.25);
    // 200 * 0.25 + 20 = 70.
    EXPECT_EQ(bar.Progress()->value(), 70);
    progress.End();
}

TEST(StatusBarProgress, WithoutABarDoesNothing) {
    CStatusBarProgress progress(nullptr);
    progress.Begin("x", 10, 0);
    // With a null bar a step still returns 0.
    EXPECT_EQ(progress.Step(0.5), 0);
    progress.End();
}

}  // namespace
}  // namespace animotra::gui
