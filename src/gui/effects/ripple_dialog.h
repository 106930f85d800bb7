// The Ripple and Diamond dialogs: the run's frame count and delay, the fill colours, and a
// preview that plays the run in a loop. The commands that open them add the frames.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "effects/ripple_effect.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace animotra {
class CAnimFrame;
class CAnimotraDoc;
}  // namespace animotra

namespace animotra::gui {

class CZoomButtonBar;

class CCommandTarget;
class CImagePreview;

struct RippleDialogValues {
    int frames = 4;
    int delay = 20;
    COLORREF sourceFill = 0xFFFFFF;
    COLORREF targetFill = 0xFFFFFF;
    COLORREF color = 0xFFFFFF;  // Diamond: the colour the target appears over
    bool useColor = false;      // Diamond: over that colour instead of the source
};

// The frame counts the dialog offers; a stored count outside them is brought inside.
constexpr int kRippleMinFrames = 4;
constexpr int kRippleMaxFrames = 40;

class CRippleEffectDialog : public QDialog {
    Q_OBJECT
public:
    // Ripple of the frame, or (with target) Diamond from the frame to the target.
    CRippleEffectDialog(const CAnimFrame& frame, int frameIndex, const CAnimFrame* target,
                        int targetIndex, Size canvas, const RippleDialogValues& values,
                        QWidget* parent = nullptr);
    ~CRippleEffectDialog() override;

    bool IsDiamond() const { return m_target != nullptr; }
    RippleDialogValues Values() const { return m_values; }
    // The pictures the run starts from, as the dialog last rendered them.
    const Image* FillImage() const { return m_fill.get(); }
    const Image* TargetFillImage() const { return m_targetFill.get(); }
    // What the preview shows now, and the step it is at (0: the still picture).
    const Image* PreviewImage() const { return m_preview.get(); }
    int Step() const { return m_step; }
    int Zoom() const { return m_zoom; }
    // One tick of the preview clock at now (milliseconds).
    void OnTimerAt(qint64 now);
    void SetTargetFill(COLORREF color);
    void ZoomBy(int button);  // 0 in, 1 out, 2 actual size

private:
    void RenderFills();
    void RestartRun();
    void ShowStill();
    void UpdateZoomButtons();
    QPushButton* ColorButton(int id, COLORREF color, std::function<void(COLORREF)> set);

    const CAnimFrame& m_frame;
    const CAnimFrame* m_target;
    Size m_canvas;
    RippleDialogValues m_values;
    CRippleEffect m_ripple;
    ImagePtr m_fill;
    ImagePtr m_targetFill;
    // The preview holds its own picture, never one the dialog may render again.
    ImagePtr m_preview;
    int m_step = 0;
    int m_zoom = 1;
    qint64 m_lastTick = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    CImagePreview* m_view = nullptr;
    QSpinBox* m_framesEdit = nullptr;
    QSpinBox* m_delayEdit = nullptr;
    CZoomButtonBar* m_zoomBar = nullptr;
};

// Shows the dialog and returns whether it ended with OK; tests put their own answer here.
using RippleDialogRunner = std::function<bool(CRippleEffectDialog&)>;
void SetRippleDialogRunner(RippleDialogRunner runner);

// The Ripple and Diamond commands: enabled while a frame is selected in the frames list.
void InstallGeneratedFrameCommands(CCommandTarget& target, CAnimotraDoc& doc, QWidget* parent);

}  // namespace animotra::gui
