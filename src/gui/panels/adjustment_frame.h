// The before-and-after window of an image adjustment: the shown frame twice, as it is and with
// the targets' previews, and the adjustment's bar docked beside them. The main window hides
// while it is open. Previews are recomputed on a worker thread over copies of the targets'
// pictures a moment after each change; a result that later settings superseded is dropped, and
// OK always applies the result of the settings it sees.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

#include "actions/image_process_commands.h"
#include "gui/controls/original_view.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;
class QSplitter;
class QAction;

namespace animotra::gui {

class CProgressStatusBar;

// The bar of one adjustment: a slider with a spin field per setting (the spin takes typing when
// it is committed) and the channel checks where the adjustment has them, then OK and Cancel.
class CAdjustmentDialogBar : public QWidget {
    Q_OBJECT
public:
    CAdjustmentDialogBar(const AdjustmentDef& def, QWidget* parent = nullptr);
    const AdjustmentDef& Def() const { return m_def; }
    // The values the process takes: the sliders' positions and the checks.
    AdjustmentValues Values() const;
    QSlider* Slider(int k) const { return m_sliders[size_t(k)]; }
    QSpinBox* Spin(int k) const { return m_spins[size_t(k)]; }
    QCheckBox* Channel(int k) const { return m_channels[size_t(k)]; }

signals:
    void changed();
    void ok();
    void cancel();

private:
    const AdjustmentDef& m_def;
    std::vector<QSlider*> m_sliders;
    std::vector<QSpinBox*> m_spins;
    std::vector<QCheckBox*> m_channels;
};

// One pane: the shown frame at the pane's zoom on a checkerboard; the after pane draws the
// previews in place of their objects and no object outlines.
class CShowFrameView : public COriginalView {
    Q_OBJECT
public:
    CShowFrameView(CAnimotraDoc& doc, const CAdjustmentSession& session, bool after,
                   QWidget* parent = nullptr);
    bool IsAfter() const { return m_after; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CAnimotraDoc& m_doc;
    const CAdjustmentSession& m_session;
    bool m_after;
    int m_phase = 0;
    int m_timer = 0;
};

// The combo's 15 zoom items: 0..6 are 8..2, 7 is 1, 8..14 are -2..-8.
int ZoomForComboItem(int item);
int ComboItemForZoom(int zoom);

class CAdjustmentFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 40;

    // Takes the session, which has chosen its targets; the main window is hidden while this
    // window lives.
    CAdjustmentFrame(CAnimotraDoc& doc, std::unique_ptr<CAdjustmentSession> session,
                     const AdjustmentDef& def, QWidget* mainWindow);
    ~CAdjustmentFrame() override;

    CAdjustmentDialogBar* Bar() const { return m_bar; }
    CShowFrameView* BeforePane() const { return m_before; }
    CShowFrameView* AfterPane() const { return m_after; }
    QComboBox* ZoomCombo() const { return m_zoomCombo; }
    QComboBox* LayoutCombo() const { return m_layoutCombo; }
    const CAdjustmentSession& Session() const { return *m_session; }
    bool IsLandscape() const;
    int Zoom() const;
    void ApplyZoom(int zoom);
    // Landscape: the after pane above the before pane; portrait: before left of after.
    void BuildPanes(bool landscape);
    // Waits for the computation on its way and takes its result (tests and OK).
    void FinishPreview();
    // The generation of settings whose previews the after pane shows.
    int ShownGeneration() const { return m_shownGeneration; }
    int Generation() const { return m_generation; }
    void OnOk();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Job;
    void SettingsChanged();
    void StartPreview();
    void TakeResult(std::shared_ptr<Job> job);
    void UpdateZoomActions();

    CAnimotraDoc& m_doc;
    std::unique_ptr<CAdjustmentSession> m_session;
    const AdjustmentDef& m_def;
    QPointer<QWidget> m_mainWindow;
    CAdjustmentDialogBar* m_bar;
    QSplitter* m_splitter = nullptr;
    CShowFrameView* m_before = nullptr;
    CShowFrameView* m_after = nullptr;
    CProgressStatusBar* m_status;
    QComboBox* m_zoomCombo;
    QComboBox* m_layoutCombo;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
    QAction* m_zoomActual;
    QTimer m_debounce;
    std::shared_ptr<const COrvObjSelection> m_selection;
    std::thread m_worker;
    std::shared_ptr<Job> m_running;
    bool m_pending = false;
    int m_generation = 0;
    int m_shownGeneration = -1;
};

// The adjustment's command: chooses the targets and opens its window (message 61545 when
// nothing can be adjusted). The window, when it opened.
CAdjustmentFrame* ShowAdjustmentFrame(CAnimotraDoc& doc, const AdjustmentDef& def,
                                      QWidget* mainWindow);

}  // namespace animotra::gui
