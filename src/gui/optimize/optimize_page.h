// The Optimize page, the main view's third tab: the animation as the GIF save writes it. The
// options bar (colour count, dither method and amount, matte, old browsers, defaults) sits at
// the top, the "Global Palette" bar at the bottom, a toolbar moves between frames and zooms,
// and the view shows the current frame beside the optimised one with both file sizes. Every
// change of an option runs the optimiser again on a worker thread; the options are the
// animation's own and are neither undone nor saved in the project.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "document/animotra_doc.h"
#include "gui/optimize/optimize_layout.h"
#include "gui/platform/command_router.h"
#include "optimize/optimize_run.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class QProgressBar;
class QPushButton;
class QToolBar;

namespace animotra::gui {

class CIntegerEdit;
class CMatteColorButton;
class COptimizeRunner;
class COptimizeView;
class COriginalViewWnd;
class COptimizedViewWnd;
class CPaletteListBar;

// Control ids; the controls are named "Optimize_<id>".
constexpr int IDC_ORIGINAL_SIZE_LABEL = 1067;
constexpr int IDC_ORIGINAL_SIZE = 1068;
constexpr int IDC_OPTIMIZED_SIZE_LABEL = 1073;
constexpr int IDC_OPTIMIZED_SIZE = 1074;
constexpr int IDC_ONLY_SHOW_OPTIMIZED = 1077;
constexpr int IDC_PREVIEW_IN_BROWSER = 1078;
constexpr int IDC_OPTIMIZE_SAVE = 1079;
constexpr int IDC_COLOR_COUNT = 1090;
constexpr int IDC_DITHER_AMOUNT = 1091;
constexpr int IDC_DITHER_METHOD = 1501;
constexpr int IDC_MATTE_BUTTON = 1455;
constexpr int IDC_OLD_BROWSER = 1504;
constexpr int IDC_DEFAULT_SETTINGS = 1456;
// The bar beside the optimised size while a run goes on.
constexpr int IDC_OPTIMIZE_PROGRESS = 1457;
QString OptimizeControlName(int id);

// The page toolbar's commands; they stay within the page.
constexpr int ID_OPT_FIRST_FRAME = 33021;
constexpr int ID_OPT_PREV_FRAME = 33022;
constexpr int ID_OPT_NEXT_FRAME = 33023;
constexpr int ID_OPT_LAST_FRAME = 33024;
constexpr int ID_OPT_ZOOM_IN = 33025;
constexpr int ID_OPT_ZOOM_OUT = 33026;
constexpr int ID_OPT_ZOOM_ACTUAL = 33027;

// The matte menu's items.
constexpr int ID_MATTE_WHITE = 11101;
constexpr int ID_MATTE_BLACK = 11102;
constexpr int ID_MATTE_NONE = 11103;
constexpr int ID_MATTE_CUSTOM = 11104;

// What the animation's GIF depends on besides its frames: the output options the Optimize page
// edits, which are no change of the document's contents.
struct CGifOutputOptions {
    int colors = 0;
    DitherMethod method = kDefaultDitherMethod;
    int amount = 0;
    COLORREF matte = 0;
    bool oldBrowser = false;
    static CGifOutputOptions Of(const CAnimation& a);
    bool operator==(const CGifOutputOptions&) const = default;
};

class COptimizeDlgBar : public QWidget {
    Q_OBJECT
public:
    explicit COptimizeDlgBar(QWidget* parent = nullptr);
    void SetDocument(CAnimotraDoc* doc) { m_doc = doc; }
    // Shows the animation's options (sends nothing).
    void UpdateControls();
    // The matte menu's choice, as its items do.
    void OnMatteItem(int id);
    void OnDefaultSettings();
    // Called after an option of the animation changed.
    std::function<void()> onChanged;
    // The custom matte colour; by default the colour dialog. Nothing when cancelled.
    std::function<std::optional<unsigned>(unsigned initial)> pickColor;

private:
    void StoreMatte(unsigned color);
    void Changed();

    CAnimotraDoc* m_doc = nullptr;
    CIntegerEdit* m_colors;
    CIntegerEdit* m_amount;
    QComboBox* m_method;
    CMatteColorButton* m_matte;
    QCheckBox* m_oldBrowser;
};

class COptimizeView : public QWidget, public IDocObserver, public CCommandTarget {
    Q_OBJECT
public:
    explicit COptimizeView(QWidget* parent = nullptr);
    ~COptimizeView() override;
    QSize minimumSizeHint() const override;

    void SetDocument(CAnimotraDoc* doc);
    void SetPaletteBar(CPaletteListBar* bar) { m_paletteBar = bar; }
    // Entering runs the optimiser at once; leaving drops the run and its pictures.
    void Enter();
    void Leave();
    // Drops the result and any run under way (the document's contents are replaced).
    void DropResult();
    bool Active() const { return m_active; }
    // Asks for a new run after the debounce (the options changed).
    void Recompute();
    // Points the optimised pane at the entry of the frame (by default the document's current
    // frame) and repaints.
    void SyncCurrentFrame(CAnimFrame* frame = nullptr);

    void GoToFrame(int index);
    void SetZoom(int zoom);
    int Zoom() const;
    void SetOnlyShowOptimized(bool on);
    void OnPreviewButton();
    void OnSaveButton();

    COriginalViewWnd* OriginalPane() const { return m_original; }
    COptimizedViewWnd* OptimizedPane() const { return m_optimized; }
    QProgressBar* ProgressBar() const { return m_progress; }
    const COptimizeRunResult* Result() const { return m_result.get(); }
    // The GIF the last shown run wrote into memory, while the document and its output options
    // are still those it was made of (kept after the page is left); null otherwise.
    std::shared_ptr<const std::vector<uint8_t>> BuiltGif() const;
    COptimizeRunner& Runner() { return *m_runner; }
    int CurrentEntry() const;
    QString OriginalSizeText() const;
    QString OptimizedSizeText() const;

    // Save As GIF on the main window (set by the application).
    std::function<void()> saveAsGif;
    // The options bar shows the animation's options again.
    std::function<void()> updateOptionsBar;

    void OnUpdate(IDocObserver* sender, int hint, CAnimFrame* frame) override;
    using CCommandTarget::OnUpdate;

signals:
    // A run's result is shown.
    void resultShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    // The page's places for a client size, each text widened to what its font needs.
    OptimizePageLayout Placed(QSize client) const;
    void OnResult(std::shared_ptr<COptimizeRunResult> result);
    void UpdateSizeLabels();
    // Shows how far the run under way is, or hides the bar when none is.
    void UpdateProgress();
    void OnPaneScrolled(int id);
    int CurrentFrameIndex() const;
    void BuildCommands();

    CAnimotraDoc* m_doc = nullptr;
    bool m_active = false;
    std::unique_ptr<COptimizeRunner> m_runner;
    std::shared_ptr<COptimizeRunResult> m_result;
    // The document's frames the run under way was taken from, so its disposal methods go back
    // to them even when the document's frame list has changed meanwhile.
    std::vector<RefPtr<CAnimFrame>> m_sourceFrames;
    uint64_t m_runRevision = 0;  // the document's revision the run under way was taken at
    // The last shown run's file, with what it was made of.
    std::shared_ptr<const std::vector<uint8_t>> m_builtGif;
    uint64_t m_builtRevision = 0;
    CGifOutputOptions m_builtOptions;
    CPaletteListBar* m_paletteBar = nullptr;
    QLabel* m_labels[4];
    COriginalViewWnd* m_original;
    COptimizedViewWnd* m_optimized;
    QProgressBar* m_progress;
    QTimer* m_progressTimer;
    QCheckBox* m_onlyOptimized;
    QPushButton* m_preview;
    QPushButton* m_save;
};

class COptimizeFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit COptimizeFrameWnd(QWidget* parent = nullptr);
    void SetDocument(CAnimotraDoc* doc);
    COptimizeView* View() const { return m_view; }
    COptimizeDlgBar* OptionsBar() const { return m_bar; }
    CPaletteListBar* PaletteBar() const { return m_palette; }
    QToolBar* ToolBar() const { return m_toolbar; }
    CCommandRouter& Router() { return *m_router; }
    void EnterOptimizeTab();
    void LeaveOptimizeTab();

private:
    COptimizeView* m_view;
    COptimizeDlgBar* m_bar;
    CPaletteListBar* m_palette;
    QToolBar* m_toolbar;
    CCommandRouter* m_router;
};

}  // namespace animotra::gui
