#include "gui/platform/progress_status_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

namespace animotra::gui {

CProgressStatusBar::CProgressStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
    }
    m_panes[0]->setMinimumWidth(1);
    addWidget(m_panes[0], 1);
    for (int i = 1; i < 4; ++i) {
        m_panes[i]->setFrameShape(QFrame::Panel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
        addPermanentWidget(m_panes[i]);
    }
    m_panes[3]->setFixedWidth(kPositionPaneWidth);
    // Not in the layout: it is placed over the message pane while a long operation runs and has
    // an empty rectangle otherwise.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setGeometry(QRect());
}

void CProgressStatusBar::ShowProgress(const QString& text) {
    QRect r = m_panes[0]->geometry().adjusted(1, 1, -1, -1);
    // A second show inside a first (a file's reader inside the open) keeps the text from before
    // the first: restoring the first progress text would leave it standing after both ended.
    if (!m_shown) m_savedText = m_panes[0]->text();
    m_shown = true;
    if (!text.isEmpty()) {
        r.setLeft(r.left() + QFontMetrics(m_panes[0]->font()).horizontalAdvance(text) + 2);
        m_panes[0]->setText(text);
        m_panes[0]->repaint();
    }
    m_progress->setGeometry(r);
    m_progress->raise();
    m_progress->show();
}

void CProgressStatusBar::HideProgress() {
    m_shown = false;
    m_progress->setGeometry(QRect());
    m_panes[0]->setText(m_savedText);
    m_panes[0]->repaint();
}

void CProgressStatusBar::SetProgressRange(int low, int high) {
    m_progress->setRange(low, high);
}

void CProgressStatusBar::SetProgressPos(int position) {
    const bool moved = m_progress->value() != position;
    // Painted here once, without an event loop, and only when it shows something new: the
    // bar would otherwise paint itself inside setValue as well, and a long run of small steps
    // (the frames of a small picture) would spend more time painting the bar than working.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(position);
    m_progress->setUpdatesEnabled(true);
    m_progress->show();
    if (moved && !m_progress->geometry().isEmpty()) m_progress->repaint();
}

void CProgressStatusBar::SetPaneText(int pane, const QString& text) {
    m_panes[pane]->setText(text);
    if (pane == 3 && isVisible()) m_panes[pane]->repaint();
}

QString CProgressStatusBar::PaneText(int pane) const {
    return m_panes[pane]->text();
}

void CStatusBarProgress::Begin(const std::string& text, int range, int start) {
    if (!m_bar) return;
    m_bar->SetProgressRange(0, range);
    m_bar->ShowProgress(QString::fromStdString(text));
    m_bar->SetProgressPos(start);
    m_offset = start;
}

int CStatusBarProgress::Step(double fraction) {
    if (!m_bar) return 0;
    const QProgressBar* p = m_bar->Progress();
    const int pos = int((p->maximum() - p->minimum()) * fraction) + m_offset;
    m_bar->SetProgressPos(pos);
    return 0;
}

void CStatusBarProgress::SetPos(int position) {
    if (m_bar) m_bar->SetProgressPos(position);
}

void CStatusBarProgress::End() {
    if (m_bar) m_bar->HideProgress();
}

}  // namespace animotra::gui
