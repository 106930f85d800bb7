// The main window's status bar: a message pane, two indicator panes and the pointer-position
// pane, with a progress bar that long operations show in the message pane after their text.
#pragma once

#include <QStatusBar>

#include "base/progress.h"

class QLabel;
class QProgressBar;

namespace animotra::gui {

class CProgressStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kProgressId = 1078;
    static constexpr int kPositionPaneWidth = 90;

    explicit CProgressStatusBar(QWidget* parent = nullptr);

    // Puts the text into the message pane and the progress bar 2 px right of it; an empty text
    // gives the bar the whole pane and leaves the pane's text alone.
    void ShowProgress(const QString& text);
    // Takes the bar away and puts back the text the pane had when the progress was shown.
    void HideProgress();
    void SetProgressRange(int low, int high);
    void SetProgressPos(int position);

    // Pane 0 message, panes 1..2 indicators, pane 3 pointer position.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    QLabel* Pane(int pane) const { return m_panes[pane]; }
    QProgressBar* Progress() const { return m_progress; }

private:
    QLabel* m_panes[4];
    QProgressBar* m_progress;
    QString m_savedText;
    bool m_shown = false;
};

// Drives a status bar's progress from the program's own long loops. Every step repaints only
// the bar itself: no event loop runs, so no input or timer can start a second operation.
class CStatusBarProgress : public CProgressCallback {
public:
    explicit CStatusBarProgress(CProgressStatusBar* bar) : m_bar(bar) {}
    void Begin(const std::string& text, int range, int start) override;
    int Step(double fraction) override;
    void SetPos(int position) override;
    void End() override;

private:
    CProgressStatusBar* m_bar;
    int m_offset = 0;
};

}  // namespace animotra::gui
