// The main view: four pages in tabs, Edit, Effects, Optimize and Preview. The page on show is
// the workspace mode; switching pages leaves the old mode and enters the new one.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "gui/app/workspace_modes.h"

class QScrollArea;
class QTabWidget;

namespace animotra::gui {

// A page's or a bar's contents in an area that scrolls where the window is smaller than they
// need, so that the window itself can be made as small as the screen asks; at or above their
// size the contents fill the area as they would without it.
QScrollArea* ScrollingArea(QWidget* contents);

class COriginalView;
class CEditPictureView;
class CEditPictureFrameWnd;
class CPreviewGIFView;
class CEffectsFrameWnd;
class COptimizeFrameWnd;

class CAnimotraView : public QWidget, private IWorkspaceModes {
    Q_OBJECT
public:
    explicit CAnimotraView(QWidget* parent = nullptr);

    int WorkspaceMode() const { return m_machine.Mode(); }
    QTabWidget* Tabs() const { return m_tabs; }
    CEditPictureView* EditPictureView() const { return m_canvas; }
    CEditPictureFrameWnd* EditFrame() const { return m_editFrame; }
    CPreviewGIFView* PreviewPage() const { return m_preview; }
    CEffectsFrameWnd* EffectsPage() const { return m_effects; }
    COptimizeFrameWnd* OptimizePage() const { return m_optimize; }
    // Shows the Effects page with the named effect chosen.
    void SelectEffect(const QString& name);
    // The view the zoom commands act on in a mode; none in Preview and on pages not built yet.
    COriginalView* ZoomView(int mode) const;
    // The zoom of the page of the mode: the canvas, the Effects preview or the optimisation
    // view; nothing for the Preview page, which has none.
    std::optional<int> PageZoom(int mode) const;
    void SetPageZoom(int mode, int zoom);
    void SetZoomView(int mode, COriginalView* view) { m_zoomViews[mode] = view; }
    // Shows a page as the tab bar does when clicked.
    void ActivatePage(int mode);

    // What entering and leaving each mode does beyond the Edit bars (set by the application).
    std::function<void(int mode, bool enter)> onModeChange;
    IEditBars* editBars = nullptr;

private:
    void SetMode(int mode, bool enter) override;
    void OnChangeActiveTab(int index);

    QTabWidget* m_tabs;
    CEditPictureFrameWnd* m_editFrame;
    CEditPictureView* m_canvas;
    CPreviewGIFView* m_preview;
    CEffectsFrameWnd* m_effects;
    COptimizeFrameWnd* m_optimize;
    COriginalView* m_zoomViews[4] = {};
    CWorkspaceModeMachine m_machine{*this};
    CEditBarsMemory m_editBars;
};

}  // namespace animotra::gui
