// The Effects page, the main view's second tab: a preview that plays the chosen transition in a
// loop over the options bar docked below it (the list of effects, whole frame or object, fade,
// entry or exit, the frame count, delay and hold time, the effect's option page, and Add to
// Animation).
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>

#include "effects/effect_pieces.h"
#include "effects/transitions.h"
#include "gui/controls/original_view.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace animotra {
class CAnimotraDoc;
}

namespace animotra::gui {

class CEffectsOptionsDlgBar;

// Control ids of the options bar; its controls are named "EffectsBar_<id>".
constexpr int IDC_EFFECT_LIST = 1515;
constexpr int IDC_EFFECT_OPTIONS_AREA = 1516;
constexpr int IDC_EFFECT_WHOLE_FRAME = 1517;
constexpr int IDC_EFFECT_OBJECT = 1518;
constexpr int IDC_EFFECT_ENTRY = 1302;
constexpr int IDC_EFFECT_EXIT = 1304;
constexpr int IDC_EFFECT_ADD = 1520;
constexpr int IDC_EFFECT_FRAMES = 1521;
constexpr int IDC_EFFECT_DELAY = 1523;
constexpr int IDC_EFFECT_HOLD = 1525;
QString BarControlName(int id);

// The preview: the current frame on a checkerboard with the piece of the current step in place
// of the object (or of the whole frame).
class CEffectsRenderView : public COriginalView {
    Q_OBJECT
public:
    static constexpr int kTimerPeriodMs = 10;
    explicit CEffectsRenderView(QWidget* parent = nullptr);

    // The bar that makes the pieces; the view asks it for the piece of each step.
    void SetBar(CEffectsOptionsDlgBar* bar) { m_bar = bar; }
    void SetFrame(CAnimFrame* frame) { m_frame.reset(frame); }
    CAnimFrame* Frame() const { return m_frame.get(); }
    void SetEffect(CTransitionEffect* effect) { m_effect = effect; }
    CTransitionEffect* Effect() const { return m_effect; }
    void SetPreview(RefPtr<CObjectInstance> piece);
    CObjectInstance* Preview() const { return m_preview.get(); }
    int Step() const { return m_step; }
    void ResetStep() { m_step = 0; }
    void StartTimer();
    void StopTimer();
    bool TimerRunning() const { return m_timer.isActive(); }
    // One tick of the preview clock at now (milliseconds): advances the step when its wait has
    // passed. The timer calls it with the elapsed time; tests call it with their own times.
    void OnTimerAt(qint64 now);
    // What the view draws of the canvas at actual size.
    ImagePtr ComposePreview() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CEffectsOptionsDlgBar* m_bar = nullptr;
    RefPtr<CAnimFrame> m_frame;
    RefPtr<CObjectInstance> m_preview;
    CTransitionEffect* m_effect = nullptr;
    qint64 m_lastTick = 0;
    int m_step = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

class CEffectsOptionsDlgBar : public QWidget, public IEffectOptionsBar {
    Q_OBJECT
public:
    explicit CEffectsOptionsDlgBar(QWidget* parent = nullptr);
    ~CEffectsOptionsDlgBar() override;

    void SetDocument(CAnimotraDoc* doc) { m_doc = doc; }
    CAnimotraDoc* Document() const { return m_doc; }
    void SetView(CEffectsRenderView* view) { m_view = view; }
    CTransitionEffectSet& Effects() { return m_effects; }
    CTransitionEffect* CurrentEffect() const { return m_source.m_pEffect; }
    QListWidget* List() const { return m_list; }
    CEffectOptionsPage* OptionPage() const { return m_page; }

    // Fills the list with the effects that apply to the frame and selects the remembered one;
    // returns it, or null when the frame shows nothing (the bar is then disabled).
    CTransitionEffect* RebuildEffectList(CAnimFrame* frame);
    bool BuildFrameComposite(CAnimFrame* frame);
    void ReleaseComposite() { m_source.ReleaseComposite(); }
    void SelectEffectByName(const QString& name);
    void OnEffectSelChange();
    RefPtr<CObjectInstance> GetPiece(int step, int n) const;
    void OnAddToAnimation();
    // Enables or disables every control of the bar.
    void EnableAll(bool enable);

    // IEffectOptionsBar
    void ApplyEffectState(CTransitionEffect& effect) override;
    CEffectOptionsPage* CreateOptionPage(CTransitionEffect& effect, int templateId) override;
    void DestroyOptionPage(CEffectOptionsPage* page) override;
    void EnableControl(int id, bool enable) override;

private:
    void RestartPreview();
    void SetFlagFromControl(uint32_t flag, bool on);
    void OnValueChanged(int id, int value);
    CObjectInstance* SelectedInstance() const;

    CAnimotraDoc* m_doc = nullptr;
    CEffectsRenderView* m_view = nullptr;
    CTransitionEffectSet m_effects;
    CEffectPieceSource m_source;
    CEffectOptionsPage* m_page = nullptr;
    QListWidget* m_list;
    QGroupBox* m_optionsArea;
    QRadioButton* m_wholeFrame;
    QRadioButton* m_object;
    QCheckBox* m_fade;
    QRadioButton* m_entry;
    QRadioButton* m_exit;
    QPushButton* m_add;
    QSpinBox* m_frames;
    QSpinBox* m_delay;
    QSpinBox* m_hold;
};

class CEffectsFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit CEffectsFrameWnd(QWidget* parent = nullptr);
    void SetDocument(CAnimotraDoc* doc);
    CEffectsRenderView* View() const { return m_view; }
    CEffectsOptionsDlgBar* Bar() const { return m_bar; }
    void EnterEffectsTab();
    void LeaveEffectsTab();

private:
    CAnimotraDoc* m_doc = nullptr;
    CEffectsRenderView* m_view;
    CEffectsOptionsDlgBar* m_bar;
};

// The menu picture of effect k: its piece half way in on a small sample; after the 21 effects
// the pictures of the ripple and the diamond commands.
constexpr int kRippleIcon = kTransitionEffectCount;
constexpr int kDiamondIcon = kTransitionEffectCount + 1;
QIcon EffectIcon(int index);

}  // namespace animotra::gui
