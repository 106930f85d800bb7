/*
 * Builds the option pages of the canvas tools and the dock bar that swaps them. ShowPageForTool
 * maps a tool number to a page, and Host keeps the present page if it has the wanted type or else
 * replaces it. A page thus lives only while it is in the bar, whereas the align toolbar is kept
 * for reuse. Pages load their controls from the settings when built and write user changes to
 * m_settings at once through callbacks, with no apply step.
 */
#include "gui/canvas/paint_options.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "gui/canvas/canvas_tool.h"
#include "gui/controls/theme_icon.h"

namespace animotra::gui {

COptionPage::COptionPage(CSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(4);
}

// The range is set before the signal is connected, so a value adjusted to fit it does not reach
// store. The page is the parent of the label, the edit and the spin buttons and deletes them with
// itself.
CIntegerEdit* COptionPage::AddEdit(const QString& label, int id, int minimum, int maximum,
                                   std::function<void(int)> store) {
    auto* text = new QLabel(label, this);
    auto* edit = new CIntegerEdit(this, id);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    edit->SetRange(minimum, maximum);
    edit->setFixedWidth(44);
    text->setBuddy(edit);
    connect(edit, &CIntegerEdit::valueChanged, this, std::move(store));
    layout()->addWidget(text);
    layout()->addWidget(edit);
    layout()->addWidget(new CSpinButtons(edit, this));
    return edit;
}

QCheckBox* COptionPage::AddCheck(const QString& text, int id, std::function<void(bool)> store) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QStringLiteral("check%1").arg(id));
    // Clicks only: a state the program sets is not a change.
    connect(check, &QCheckBox::clicked, this, std::move(store));
    layout()->addWidget(check);
    return check;
}

CIconToggleButton* COptionPage::AddToggle(int icon, int id, const QString& tip) {
    auto* b = new CIconToggleButton(icon, this);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->setToolTip(tip);
    b->setFixedSize(24, 23);
    layout()->addWidget(b);
    return b;
}

CShapeSelectionPage::CShapeSelectionPage(CSettings& s, QWidget* parent) : COptionPage(s, parent) {
    m_pRound = AddEdit(tr("Round corners:"), IDC_ROUND_CORNER, 0, 50,
                       [this](int v) { m_settings.SelectionRoundCorner = v; });
    // A stored value outside the edit's range is brought into it for display: 80 becomes 50.
    m_pRound->SetValue(std::clamp(s.SelectionRoundCorner, 0, 50));
    // A click flips the setting instead of storing the box's state, so the two must agree
    // beforehand. The setChecked below sees to that, and it emits no clicked signal that would
    // flip the setting.
    m_pEqual = AddCheck(tr("Equal width and height"), IDC_EQUAL_SIDES, [this](bool) {
        m_settings.EqualWidthAndHeight = !m_settings.EqualWidthAndHeight;
    });
    m_pEqual->setChecked(s.EqualWidthAndHeight != 0);
    static_cast<QHBoxLayout*>(layout())->addStretch();
}

// Kind 1 uses both options, kind 2 only the equal sides and kind 3 neither; other numbers change
// nothing. The spin buttons are looked up by type because AddEdit returns only the edit. This
// works while the page has a single edit, as a second one's buttons would be switched too.
void CShapeSelectionPage::SetKind(int kind) {
    if (kind < 1 || kind > 3) return;
    m_pRound->setEnabled(kind == 1);
    for (auto* spin : findChildren<CSpinButtons*>()) spin->setEnabled(kind == 1);
    m_pEqual->setEnabled(kind != 3);
}

CSelectionPage::CSelectionPage(CSettings& s, QWidget* parent) : COptionPage(s, parent) {
    m_pSimilarity = AddEdit(tr("Tolerance:"), IDC_SIMILARITY, 0, 255,
                            [this](int v) { m_settings.Similarity = v; });
    m_pSimilarity->SetValue(std::clamp(s.Similarity, 0, 255));
    m_pConnected = AddCheck(tr("Connected pixels only"), IDC_CONNECTED_PIXELS, [this](bool) {
        m_settings.ConnectedPixelsMagicWand = !m_settings.ConnectedPixelsMagicWand;
    });
    m_pConnected->setChecked(s.ConnectedPixelsMagicWand != 0);
    static_cast<QHBoxLayout*>(layout())->addStretch();
}

CEraseSettingPage::CEraseSettingPage(CSettings& s, QWidget* parent) : COptionPage(s, parent) {
    m_pTransparency = AddEdit(tr("Transparency:"), IDC_BRUSH_TRANSPARENCY, 0, 255, [this](int v) {
        // The pencil's transparency is one byte wide.
        Transparency() = m_nMode ? v : (v & 0xFF);
    });
    m_pWidth = AddEdit(tr("Width:"), IDC_BRUSH_WIDTH, 1, 50, [this](int v) { Width() = v; });
    m_pStraight = AddToggle(20, IDC_STRAIGHT_LINE, tr("Straight line"));
    m_pFreehand = AddToggle(19, IDC_FREEHAND, tr("Freehand"));
    m_pRound = AddToggle(18, IDC_ROUND_BRUSH, tr("Round brush"));
    m_pSquare = AddToggle(17, IDC_SQUARE_BRUSH, tr("Square brush"));
    // Beeline() and RoundCap() are called at the click, not when connecting, so the setting is
    // looked up at that moment. The button for "on" has to come before the one for "off" in the
    // call.
    connect(m_pStraight, &QPushButton::clicked, this,
            [this] { Choose(Beeline(), true, m_pStraight, m_pFreehand); });
    connect(m_pFreehand, &QPushButton::clicked, this,
            [this] { Choose(Beeline(), false, m_pStraight, m_pFreehand); });
    connect(m_pRound, &QPushButton::clicked, this,
            [this] { Choose(RoundCap(), true, m_pRound, m_pSquare); });
    connect(m_pSquare, &QPushButton::clicked, this,
            [this] { Choose(RoundCap(), false, m_pRound, m_pSquare); });
    m_pPaintTransparent = AddCheck(
        tr("Paint on transparent areas"), IDC_PAINT_TRANSPARENT,
        [this](bool) { m_settings.AllowPaintTransparence = !m_settings.AllowPaintTransparence; });
    static_cast<QHBoxLayout*>(layout())->addStretch();
    SetMode(1);
}

// Makes two buttons act as one choice. Clicking the side already chosen does nothing; otherwise
// the setting becomes 1 or 0 and both buttons flip. One button stays down only if exactly one was
// down before, which SetMode arranges.
void CEraseSettingPage::Choose(int32_t& setting, bool on, CIconToggleButton* yes,
                               CIconToggleButton* no) {
    if ((setting != 0) == on) return;
    setting = on ? 1 : 0;
    yes->Toggle();
    no->Toggle();
}

// Mode 0 is the pencil, and any other number counts as 1, the eraser. m_nMode has to change first,
// because the transparency callback reads it and may run when the edits get their values below.
// The box for transparent areas is shown for the pencil only.
void CEraseSettingPage::SetMode(int mode) {
    m_nMode = mode ? 1 : 0;
    for (CIconToggleButton* b : {m_pStraight, m_pFreehand, m_pRound, m_pSquare}) b->SetCheck(false);
    (Beeline() ? m_pStraight : m_pFreehand)->SetCheck(true);
    (RoundCap() ? m_pRound : m_pSquare)->SetCheck(true);
    m_pWidth->SetValue(std::clamp(Width(), 1, 50));
    m_pTransparency->SetValue(std::clamp(Transparency(), 0, 255));
    m_pPaintTransparent->setVisible(m_nMode == 0);
    const QSignalBlocker block(m_pPaintTransparent);
    m_pPaintTransparent->setChecked(m_settings.AllowPaintTransparence != 0);
}

// The two boxes flip separate settings at a click, so each needs its setChecked from the stored
// value here.
CFloodFillSettingPage::CFloodFillSettingPage(CSettings& s, QWidget* parent)
    : COptionPage(s, parent) {
    m_pTolerance = AddEdit(tr("Tolerance:"), IDC_FLOOD_TOLERANCE, 0, 255,
                           [this](int v) { m_settings.FloodSimilarity = v; });
    m_pTolerance->SetValue(std::clamp(s.FloodSimilarity, 0, 255));
    m_pTransparency = AddEdit(tr("Transparency:"), IDC_FLOOD_TRANSPARENCY, 0, 255,
                              [this](int v) { m_settings.FloodOpacity = v; });
    m_pTransparency->SetValue(std::clamp(s.FloodOpacity, 0, 255));
    m_pAdjacent = AddCheck(tr("Adjacent area only"), IDC_FLOOD_ADJACENT, [this](bool) {
        m_settings.FloodAdjacentArea = !m_settings.FloodAdjacentArea;
    });
    m_pAdjacent->setChecked(s.FloodAdjacentArea != 0);
    m_pTransparent = AddCheck(tr("Fill transparent areas"), IDC_FLOOD_TRANSPARENT, [this](bool) {
        m_settings.FloodTransparence = !m_settings.FloodTransparence;
    });
    m_pTransparent->setChecked(s.FloodTransparence != 0);
    static_cast<QHBoxLayout*>(layout())->addStretch();
}

CPickColorPage::CPickColorPage(CSettings& s, QWidget* parent) : COptionPage(s, parent) {
    m_pSwatch = new CColorSwatchWnd(this);
    m_pSwatch->setFixedSize(64, 24);
    layout()->addWidget(m_pSwatch);
    // Returns only the value label, which SetColor fills later. The caption needs no pointer, as
    // it does not change and the page owns it.
    const auto readout = [this](const QString& label) {
        layout()->addWidget(new QLabel(label, this));
        auto* value = new QLabel(this);
        value->setMinimumWidth(28);
        layout()->addWidget(value);
        return value;
    };
    m_pRed = readout(tr("R:"));
    m_pGreen = readout(tr("G:"));
    m_pBlue = readout(tr("B:"));
    m_pTransparency = readout(tr("Transparency:"));
    static_cast<QHBoxLayout*>(layout())->addStretch();
    SetColor(0, 0, 0, 0);
}

// With alpha 0 there is no colour to show, so the numbers are cleared rather than shown as zeros.
// The channels must lie in 0 to 255, since they are packed without masking, red in the low byte.
// Transparency is the opposite of alpha: 200 is shown as 55.
void CPickColorPage::SetColor(int red, int green, int blue, int alpha) {
    if (alpha != 0) {
        m_pSwatch->SetColor(unsigned(red) | unsigned(green) << 8 | unsigned(blue) << 16);
        m_pRed->setText(QString::number(red));
        m_pGreen->setText(QString::number(green));
        m_pBlue->setText(QString::number(blue));
    } else {
        m_pSwatch->SetColor(CColorSwatchWnd::kNoColor);
        m_pRed->clear();
        m_pGreen->clear();
        m_pBlue->clear();
    }
    m_pTransparency->setText(QString::number(255 - alpha));
}

CPaintOptionsControlBar::CPaintOptionsControlBar(CSettings& settings, QWidget* parent)
    : QDockWidget(tr("Paint Options"), parent), m_settings(settings) {
    setObjectName(QStringLiteral("PaintOptions"));
    setAllowedAreas(Qt::TopDockWidgetArea);
    // With only the closable feature set, the user cannot drag the bar away or float it.
    setFeatures(QDockWidget::DockWidgetClosable);
    setMinimumHeight(36);
    m_pAlign = new QToolBar(this);
    m_pAlign->setObjectName(QStringLiteral("AlignToolbar"));
    m_pAlign->setIconSize(QSize(24, 24));
    const struct {
        int id;
        const char* icon;
        const char* text;
    } buttons[] = {
        {ID_ALIGN_LEFT, "align-horizontal-left", "Align Left"},
        {ID_ALIGN_RIGHT, "align-horizontal-right", "Align Right"},
        {ID_ALIGN_TOP, "align-vertical-top", "Align Top"},
        {ID_ALIGN_BOTTOM, "align-vertical-bottom", "Align Bottom"},
        {ID_ALIGN_CENTER_HORZ, "align-horizontal-center", "Center Horizontally"},
        {ID_ALIGN_CENTER_VERT, "align-vertical-center", "Center Vertically"},
        // No theme has an icon for centring both ways: ours, unlike either one-way centring.
        {ID_ALIGN_CENTER, nullptr, "Center"},
    };
    for (const auto& b : buttons) {
        const QIcon icon = b.icon
                               ? ThemeIcon(b.icon)
                               : ResourceIcon(QStringLiteral(":/res/icons/align-center-both.svg"));
        QAction* a = m_pAlign->addAction(icon, tr(b.text));
        // The action carries its command id as data; nothing is connected to it here.
        a->setData(b.id);
    }
    ShowDefaultToolbar();
}

// Reusing a page of the same type keeps what it shows, such as a picked colour. A page of another
// type is deleted, and its options survive because they were stored as they changed. Page needs
// Q_OBJECT, or qobject_cast could not tell the types apart.
template <class Page>
Page* CPaintOptionsControlBar::Host() {
    if (auto* page = qobject_cast<Page*>(widget())) return page;
    QWidget* old = widget();
    if (old == m_pAlign) {
        // The align toolbar keeps its bound commands, so it is kept for the next time.
        m_pAlign->hide();
        // The bar takes the toolbar back as its child, so it still has an owner while another
        // widget fills the dock.
        m_pAlign->setParent(this);
    } else {
        delete old;
    }
    auto* page = new Page(m_settings, this);
    setWidget(page);
    return page;
}

bool CPaintOptionsControlBar::ShowShapeSelectionPage(int kind) {
    Host<CShapeSelectionPage>()->SetKind(kind);
    return true;
}

bool CPaintOptionsControlBar::ShowSelectionPage() {
    Host<CSelectionPage>();
    return true;
}

bool CPaintOptionsControlBar::ShowEraseSettingPage(int mode) {
    Host<CEraseSettingPage>()->SetMode(mode);
    return true;
}

bool CPaintOptionsControlBar::ShowFloodFillSettingPage() {
    Host<CFloodFillSettingPage>();
    return true;
}

bool CPaintOptionsControlBar::ShowPickColorPage() {
    Host<CPickColorPage>();
    return true;
}

// The check comes before the delete, which would otherwise destroy the toolbar m_pAlign still
// points to. On the constructor's call there is no widget yet, and deleting null does nothing. The
// show() undoes the hide() in Host.
bool CPaintOptionsControlBar::ShowDefaultToolbar() {
    if (widget() == m_pAlign) return true;
    delete widget();
    setWidget(m_pAlign);
    m_pAlign->show();
    return true;
}

// The marquee and lasso tools pass their own number as the kind, so those numbers must be the 1 to
// 3 that SetKind accepts. Pencil and eraser share a page type, so switching between them only
// changes its mode. Tools without a page get the align toolbar.
void CPaintOptionsControlBar::ShowPageForTool(int mode) {
    switch (mode) {
        case kToolRectMarquee:
        case kToolEllipseMarquee:
        case kToolLasso:
            ShowShapeSelectionPage(mode);
            break;
        case kToolMagicWand:
            ShowSelectionPage();
            break;
        case kToolPencil:
            ShowEraseSettingPage(0);
            break;
        case kToolEraser:
            ShowEraseSettingPage(1);
            break;
        case kToolFloodFill:
            ShowFloodFillSettingPage();
            break;
        case kToolColorPicker:
            ShowPickColorPage();
            break;
        default:
            ShowDefaultToolbar();
    }
}

// A colour that arrives while another page is shown is dropped, not kept for later.
void CPaintOptionsControlBar::SetPickedColor(int red, int green, int blue, int alpha) {
    if (auto* page = qobject_cast<CPickColorPage*>(widget()))
        page->SetColor(red, green, blue, alpha);
}

}  // namespace animotra::gui
