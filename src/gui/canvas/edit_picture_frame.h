// The Edit page: the canvas in the middle, the paint toolbar on the left (the fifteen tools,
// adding image objects, the zoom steps and the stroke and fill colours) and the "Paint Options"
// bar on top with the current tool's option page.
#pragma once

#include <QMainWindow>
#include <QToolButton>

#include "base/settings.h"
#include "raster/geometry.h"

class QToolBar;

namespace animotra::gui {

class CCommandRouter;
class CEditPictureView;
class CPaintOptionsControlBar;

// The paint toolbar's buttons in order: the tools, add image objects, the zoom steps, a blank
// placeholder, and the two colour buttons.
extern const int kPaintToolbarButtons[22];

class CEditPictureFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit CEditPictureFrameWnd(CSettings& settings, QWidget* parent = nullptr);

    CEditPictureView* Canvas() const { return m_pCanvas; }
    QToolBar* PaintToolbar() const { return m_pToolbar; }
    CPaintOptionsControlBar* OptionsBar() const { return m_pOptions; }
    // The toolbar's and the align toolbar's actions go through the command routing.
    void BindCommands(CCommandRouter& router);
    QAction* ActionFor(int id) const;

    // The colours shown on the two colour buttons (0x00BBGGRR).
    void SetStrokeColor(COLORREF color);
    void SetFillColor(COLORREF color);
    COLORREF GetStrokeColor() const { return m_stroke; }
    COLORREF GetFillColor() const { return m_fill; }

private:
    QToolButton* MakeColorButton(bool stroke);
    void ShowColor(QToolButton* button, COLORREF color);
    void ChooseColor(bool stroke, COLORREF color);

    CSettings& m_settings;
    CEditPictureView* m_pCanvas;
    QToolBar* m_pToolbar;
    CPaintOptionsControlBar* m_pOptions;
    std::vector<QAction*> m_actions;
    QToolButton* m_pStrokeButton = nullptr;
    QToolButton* m_pFillButton = nullptr;
    COLORREF m_stroke = 0;
    COLORREF m_fill = 0xFFFFFF;
};

}  // namespace animotra::gui
