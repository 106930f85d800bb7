// The "Paint Options" bar of the Edit page and the option pages it shows for the current tool.
// Pages write the tools' settings as the user changes them; values the program sets never
// count as changes.
#pragma once

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QToolBar>

#include "base/settings.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/preview_windows.h"

namespace animotra::gui {

class CCommandRouter;

// Control ids of the pages. The align commands own 1373, 1374, 1289 and 1291, so the page
// controls that once shared them have ids of their own.
constexpr int IDC_ROUND_CORNER = 1389;
constexpr int IDC_EQUAL_SIDES = 1391;
constexpr int IDC_SIMILARITY = 1180;
constexpr int IDC_CONNECTED_PIXELS = 1401;
constexpr int IDC_BRUSH_WIDTH = 1337;
constexpr int IDC_BRUSH_TRANSPARENCY = 1338;
constexpr int IDC_STRAIGHT_LINE = 1342;
constexpr int IDC_FREEHAND = 1343;
constexpr int IDC_ROUND_BRUSH = 1402;
constexpr int IDC_SQUARE_BRUSH = 1403;
constexpr int IDC_PAINT_TRANSPARENT = 1404;
constexpr int IDC_FLOOD_TRANSPARENCY = 1358;
constexpr int IDC_FLOOD_TOLERANCE = 1359;
constexpr int IDC_FLOOD_ADJACENT = 1361;
constexpr int IDC_FLOOD_TRANSPARENT = 1362;
// The align commands of the default toolbar (handled by the canvas).
constexpr int ID_ALIGN_LEFT = 1373;
constexpr int ID_ALIGN_RIGHT = 1288;
constexpr int ID_ALIGN_TOP = 1290;
constexpr int ID_ALIGN_BOTTOM = 1289;
constexpr int ID_ALIGN_CENTER_HORZ = 1374;
constexpr int ID_ALIGN_CENTER_VERT = 1291;
constexpr int ID_ALIGN_CENTER = 1292;

// An option page: a row of controls over the settings.
class COptionPage : public QWidget {
    Q_OBJECT
public:
    explicit COptionPage(CSettings& settings, QWidget* parent = nullptr);

protected:
    // An integer edit with its spin arrows, range and value, storing into the setting.
    CIntegerEdit* AddEdit(const QString& label, int id, int minimum, int maximum,
                          std::function<void(int)> store);
    QCheckBox* AddCheck(const QString& text, int id, std::function<void(bool)> store);
    CIconToggleButton* AddToggle(int icon, int id, const QString& tip);
    CSettings& m_settings;
};

class CShapeSelectionPage : public COptionPage {
    Q_OBJECT
public:
    explicit CShapeSelectionPage(CSettings& settings, QWidget* parent = nullptr);
    // 1 rectangle, 2 ellipse, 3 lasso marquee: which controls apply.
    void SetKind(int kind);
    CIntegerEdit* m_pRound;
    QCheckBox* m_pEqual;
};

class CSelectionPage : public COptionPage {
    Q_OBJECT
public:
    explicit CSelectionPage(CSettings& settings, QWidget* parent = nullptr);
    CIntegerEdit* m_pSimilarity;
    QCheckBox* m_pConnected;
};

class CEraseSettingPage : public COptionPage {
    Q_OBJECT
public:
    explicit CEraseSettingPage(CSettings& settings, QWidget* parent = nullptr);
    // 1 eraser, 0 pencil: the page shows and edits that tool's settings.
    void SetMode(int mode);
    int Mode() const { return m_nMode; }
    CIntegerEdit* m_pTransparency;
    CIntegerEdit* m_pWidth;
    CIconToggleButton* m_pStraight;
    CIconToggleButton* m_pFreehand;
    CIconToggleButton* m_pRound;
    CIconToggleButton* m_pSquare;
    QCheckBox* m_pPaintTransparent;

private:
    int32_t& Width() { return m_nMode ? m_settings.EraseLineWidth : m_settings.PaintLineWidth; }
    int32_t& Transparency() {
        return m_nMode ? m_settings.EraseTransparence : m_settings.LineOpacity;
    }
    int32_t& Beeline() { return m_nMode ? m_settings.EraseBeeline : m_settings.PaintBeeline; }
    int32_t& RoundCap() { return m_nMode ? m_settings.EraseRoundCap : m_settings.PaintRoundCap; }
    // A click on one button of a pair: turns the setting to on when it differs, and shows it.
    void Choose(int32_t& setting, bool on, CIconToggleButton* yes, CIconToggleButton* no);
    int m_nMode = 1;
};

class CFloodFillSettingPage : public COptionPage {
    Q_OBJECT
public:
    explicit CFloodFillSettingPage(CSettings& settings, QWidget* parent = nullptr);
    CIntegerEdit* m_pTolerance;
    CIntegerEdit* m_pTransparency;
    QCheckBox* m_pAdjacent;
    QCheckBox* m_pTransparent;
};

class CPickColorPage : public COptionPage {
    Q_OBJECT
public:
    explicit CPickColorPage(CSettings& settings, QWidget* parent = nullptr);
    void SetColor(int red, int green, int blue, int alpha);
    CColorSwatchWnd* m_pSwatch;
    QLabel* m_pRed;
    QLabel* m_pGreen;
    QLabel* m_pBlue;
    QLabel* m_pTransparency;
};

// The bar hosts one page (or the align toolbar) at a time; a page of the wanted kind stays and
// is only set up again.
class CPaintOptionsControlBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CPaintOptionsControlBar(CSettings& settings, QWidget* parent = nullptr);
    bool ShowShapeSelectionPage(int kind);
    bool ShowSelectionPage();
    bool ShowEraseSettingPage(int mode);
    bool ShowFloodFillSettingPage();
    bool ShowPickColorPage();
    bool ShowDefaultToolbar();
    // The page for a tool mode.
    void ShowPageForTool(int mode);
    void SetPickedColor(int red, int green, int blue, int alpha);
    QWidget* Hosted() const { return widget(); }
    QToolBar* AlignToolbar() const { return m_pAlign; }

private:
    template <class Page>
    Page* Host();
    CSettings& m_settings;
    QToolBar* m_pAlign = nullptr;
};

}  // namespace animotra::gui
