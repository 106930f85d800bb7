/*
 * Implements two property pages that share a row of six fill mode buttons: one edits the stroke
 * and fill of vector shapes, the other the colours, fill mode and outline of texts. A control's
 * signal looks up the current shape, pushes the old value as an undo action, stores the new value
 * and ends in RenderTail. In the other direction UpdateFromObject copies the shape into the
 * controls and decides which of them are enabled. The text page can also run without a shape: its
 * controls then hold the settings that StoreInto copies into a new one.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <cmath>

#include "actions/value_actions.h"
#include "base/settings.h"
#include "gui/controls/color_button.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/properties/object_properties_bar.h"
#include "gui/properties/property_bars.h"
#include "gui/properties/property_rules.h"
#include "model/frame_object.h"
#include "model/text_shape.h"

namespace animotra::gui {

namespace {

// Gives null without a placement, and the callers test the result before they touch a field.
CVectorShape* VectorShapeOf(CObjectInstance* inst) {
    return inst ? fields::ShapeOf<CVectorShape>(*inst) : nullptr;
}

// The six fill mode buttons in a row of the grid; each shows its mode's fill.
void AddModeButtons(QWidget* owner, QGridLayout* grid, int row, CFillPreviewButton* (&buttons)[6],
                    const std::function<void(int)>& onClick) {
    // The box has no parent here; addLayout below hands it to the grid, while the buttons belong
    // to owner.
    auto* box = new QHBoxLayout;
    for (int mode = 0; mode < 6; ++mode) {
        auto* b = new CHoverFillButton(owner);
        b->setObjectName(QStringLiteral("FillMode%1").arg(mode));
        b->setCheckable(true);
        b->setFixedSize(30, 24);
        // Qt has already toggled a checkable button when clicked arrives, so the handler toggles
        // it back and leaves the marking to CheckMode. With mode 2 checked, a click on 4 turns 4
        // on, the handler turns it off, and CheckMode then clears 2 and checks 4. onClick is
        // captured by value because the reference parameter is gone by the time of a click.
        QObject::connect(b, &QPushButton::clicked, owner, [b, mode, onClick] {
            // The owner keeps the checked one.
            b->setChecked(!b->isChecked());
            onClick(mode);
        });
        buttons[mode] = b;
        box->addWidget(b);
    }
    box->addStretch();
    grid->addLayout(box, row, 0, 1, 4);
}

void PreviewModes(CFillPreviewButton* (&buttons)[6], unsigned color1, unsigned color2) {
    buttons[0]->SetFill(0, color1, color2, color2);
    for (int mode = 1; mode < 6; ++mode) buttons[mode]->SetFill(mode, color1, color2, color2);
}

// Keeps at most one button checked. The page's m_nChecked comes in by reference and starts at -1,
// for none; a mode outside 0 to 5 is stored but checks no button. setChecked emits no clicked
// signal, so this does not call back into OnMode.
void CheckMode(CFillPreviewButton* (&buttons)[6], int& checked, int mode) {
    if (checked >= 0 && checked < 6) buttons[checked]->setChecked(false);
    checked = mode;
    if (mode >= 0 && mode < 6) buttons[mode]->setChecked(true);
}

}  // namespace

// Fill and stroke.

CFillStrokeDialogBar::CFillStrokeDialogBar(CObjectPropertiesTabedBar& owner)
    : CAttachedObjDialogBar(owner) {
    auto* grid = new QGridLayout(this);
    m_pStroke = AddCheck(grid, 0, 0, tr("Stroke"), "StrokeCheck");
    m_pWidth = AddEdit(grid, 0, 2, tr("Width:"), 1, 100, "StrokeWidthEdit");
    m_pLabel1 = new QLabel(tr("Stroked Color"), this);
    m_pLabel1->setObjectName(QStringLiteral("Color1Label"));
    m_pStrokeColor = new CColorButton(tr("Stroked Color"), this);
    m_pStrokeColor->setObjectName(QStringLiteral("StrokeColor"));
    grid->addWidget(m_pLabel1, 1, 0);
    grid->addWidget(m_pStrokeColor, 1, 1);
    m_pFill = AddCheck(grid, 2, 0, tr("Fill"), "FillCheck");
    m_pLabel2 = new QLabel(tr("Filled Color"), this);
    m_pLabel2->setObjectName(QStringLiteral("Color2Label"));
    m_pFillColor = new CColorButton(tr("Filled Color"), this);
    m_pFillColor->setObjectName(QStringLiteral("FillColor"));
    grid->addWidget(m_pLabel2, 3, 0);
    grid->addWidget(m_pFillColor, 3, 1);
    AddModeButtons(this, grid, 4, m_pModes, [this](int mode) { OnMode(mode); });
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);

    // The handler listens to clicked, which setChecked does not emit, so loading the page cannot
    // push an action here.
    connect(m_pStroke, &QCheckBox::clicked, this, [this](bool on) {
        CVectorShape* s = VectorShapeOf(Instance());
        if (!s) return;
        m_pWidth->setEnabled(on);
        // Stroke and fill cannot both be switched off: without a stroke the fill box is locked,
        // and without a fill the handler below locks the stroke box.
        m_pFill->setEnabled(on);
        const double old = s->m_dLineWidth;
        Push(new CStrokeWidthAction(*Doc(), Instance(), &old));
        // A width of 0 is how the shape stores "no stroke". The edit keeps its number meanwhile:
        // with width 5, unchecking pushes 5 and stores 0, and checking again pushes 0 and stores
        // 5. The push comes before the store because the action needs the old value.
        s->m_dLineWidth = on ? m_pWidth->Value() : 0.0;
        RenderTail();
    });
    connect(m_pWidth, &CIntegerEdit::valueChanged, this, [this](int v) {
        CVectorShape* s = VectorShapeOf(Instance());
        // The cast is needed because PushValue takes field and value as one type T; an int beside
        // a double field would not compile.
        if (s && PushValue<CStrokeWidthAction>(s->m_dLineWidth, double(v), true)) RenderTail();
    });
    connect(m_pStrokeColor, &CColorButton::colorChosen, this, [this](unsigned c) {
        CVectorShape* s = VectorShapeOf(Instance());
        // The comparison is made here, before the preview, so PushValue is told to push without
        // comparing again. The preview gets c directly because the shape still holds the old
        // colour at that point.
        if (!s || s->m_FillMode.crStroke == c) return;
        PreviewModes(m_pModes, c, s->m_FillMode.crFill);
        PushValue<CStrokeColorAction>(s->m_FillMode.crStroke, COLORREF(c), true);
        RenderTail();
    });
    connect(m_pFillColor, &CColorButton::colorChosen, this, [this](unsigned c) {
        CVectorShape* s = VectorShapeOf(Instance());
        if (!s || s->m_FillMode.crFill == c) return;
        PreviewModes(m_pModes, s->m_FillMode.crStroke, c);
        PushValue<CFillColorAction>(s->m_FillMode.crFill, COLORREF(c), true);
        RenderTail();
    });
    connect(m_pFill, &QCheckBox::clicked, this, [this](bool on) {
        CVectorShape* s = VectorShapeOf(Instance());
        if (!s) return;
        m_pStroke->setEnabled(on);
        for (CFillPreviewButton* b : m_pModes) b->setEnabled(on);
        // The enabling above is done even when the shape already has this fill state; only the
        // undo step and the rendering are skipped.
        if (s->m_bFilled == on) return;
        const uint8_t old = s->m_bFilled ? 1 : 0;
        Push(new CFillShapeAction(*Doc(), Instance(), &old));
        s->m_bFilled = on;
        RenderTail();
    });
}

// Mode 0 is the solid fill, where the two colours serve stroke and interior; in modes 1 to 5 the
// same two fields are the gradient's ends, so only the labels change.
void CFillStrokeDialogBar::ShowModes(unsigned color1, unsigned color2, int mode) {
    PreviewModes(m_pModes, color1, color2);
    CheckMode(m_pModes, m_nChecked, mode);
    const bool solid = mode == 0;
    m_pLabel1->setText(solid ? tr("Stroked Color") : tr("Gradient Color1"));
    m_pLabel2->setText(solid ? tr("Filled Color") : tr("Gradient Color2"));
}

// Without a vector shape the controls keep what they last showed. FillStrokeState decides the
// enabling from line width and fill flag, and must agree with what the stroke and fill handlers do
// on a click.
void CFillStrokeDialogBar::UpdateFromObject() {
    CVectorShape* s = VectorShapeOf(Instance());
    if (!s) return;
    const FillStrokeEnabling e = FillStrokeState(s->m_dLineWidth, s->m_bFilled);
    m_pStroke->setChecked(e.stroked);
    m_pWidth->setEnabled(e.widthEdit);
    m_pFill->setEnabled(e.fillCheck);
    m_pWidth->SetValue(e.widthShown);
    m_pStrokeColor->SetColor(s->m_FillMode.crStroke);
    m_pFillColor->SetColor(s->m_FillMode.crFill);
    m_pFill->setChecked(s->m_bFilled);
    for (CFillPreviewButton* b : m_pModes) b->setEnabled(e.modeButtons);
    m_pStroke->setEnabled(e.strokeCheck);
    ShowModes(s->m_FillMode.crStroke, s->m_FillMode.crFill, ClampFillMode(s->m_FillMode.nFillMode));
}

void CFillStrokeDialogBar::OnMode(int mode) {
    CVectorShape* s = VectorShapeOf(Instance());
    // The check moves even without a shape. Clicking the mode the shape already has ends at
    // PushValue, which returns false, so nothing is pushed or rendered.
    if (mode != m_nChecked) CheckMode(m_pModes, m_nChecked, mode);
    if (!s) return;
    ShowModes(s->m_FillMode.crStroke, s->m_FillMode.crFill, mode);
    if (PushValue<CFillModeAction>(s->m_FillMode.nFillMode, int16_t(mode), false)) RenderTail();
}

// Appearance.

CShapeAppearancePropertiesDlgBar::CShapeAppearancePropertiesDlgBar(CObjectPropertiesTabedBar& owner)
    : CAttachedObjDialogBar(owner) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Color 1:"), this), 0, 0);
    m_pColor1 = new CColorButton(tr("Color 1"), this);
    m_pColor1->setObjectName(QStringLiteral("Color1"));
    grid->addWidget(m_pColor1, 0, 1);
    grid->addWidget(new QLabel(tr("Color 2:"), this), 1, 0);
    m_pColor2 = new CColorButton(tr("Color 2"), this);
    m_pColor2->setObjectName(QStringLiteral("Color2"));
    grid->addWidget(m_pColor2, 1, 1);
    AddModeButtons(this, grid, 2, m_pModes, [this](int mode) { OnMode(mode); });
    m_pOutline = AddCheck(grid, 3, 0, tr("Outline"), "OutlineCheck");
    auto* colorLabel = new QLabel(tr("Outline color:"), this);
    m_pOutlineColor = new CColorButton(tr("Outline's Color"), this);
    m_pOutlineColor->setObjectName(QStringLiteral("OutlineColor"));
    grid->addWidget(colorLabel, 4, 0);
    grid->addWidget(m_pOutlineColor, 4, 1);
    m_pThickness = AddEdit(grid, 3, 2, tr("Thickness:"), 1, 100, "ThicknessEdit");
    m_pTransparency = AddEdit(grid, 4, 2, tr("Transparency:"), 0, 255, "OutlineTransparencyEdit");
    m_pSmoothness = AddEdit(grid, 5, 2, tr("Smoothness:"), 0, 150, "SmoothnessEdit");
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(6, 1);
    // Collects what EnableOutline switches. The Outline box itself stays out, or it could not be
    // switched on again.
    m_outlineControls = {colorLabel, m_pOutlineColor};
    // The spin buttons are found by name, such as "ThicknessEditSpin", so the names passed to
    // AddEdit matter here. EnableOutline does not test for null entries.
    for (CIntegerEdit* e : {m_pThickness, m_pTransparency, m_pSmoothness})
        m_outlineControls << e << findChild<CSpinButtons*>(e->objectName() + "Spin");
    // The labels beside the three edits.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() && m_outlineControls.contains(l->buddy())) m_outlineControls << l;

    // Looked up at each signal and not kept, because the current placement changes while the page
    // lives on.
    const auto text = [this]() -> CTextShape* {
        return Instance() ? fields::ShapeOf<CTextShape>(*Instance()) : nullptr;
    };
    connect(m_pColor1, &CColorButton::colorChosen, this, [this, text](unsigned c) {
        CTextShape* s = text();
        if (!s || s->m_FillMode.crStroke == c) return;
        PreviewModes(m_pModes, c, s->m_FillMode.crFill);
        // In a text shape crStroke is the first fill colour; the outline has its own colour in
        // m_crOutline.
        PushValue<CStrokeColorAction>(s->m_FillMode.crStroke, COLORREF(c), true,
                                      CStrokeColorAction::kAppearanceBar);
        RenderTail();
    });
    connect(m_pColor2, &CColorButton::colorChosen, this, [this, text](unsigned c) {
        CTextShape* s = text();
        if (!s || s->m_FillMode.crFill == c) return;
        PreviewModes(m_pModes, s->m_FillMode.crStroke, c);
        PushValue<CFillColorAction>(s->m_FillMode.crFill, COLORREF(c), true);
        RenderTail();
    });
    connect(m_pOutline, &QCheckBox::clicked, this, [this, text](bool on) {
        // Comes before the shape test so that the outline controls follow the box while no object
        // exists yet and the page only collects settings.
        EnableOutline(on);
        CTextShape* s = text();
        if (!s) return;
        const int32_t old = s->m_bOutlineOn ? 1 : 0;
        Push(new CAttachOutlineAction(*Doc(), Instance(), &old));
        s->m_bOutlineOn = on;
        RenderTail();
    });
    connect(m_pOutlineColor, &CColorButton::colorChosen, this, [this, text](unsigned c) {
        CTextShape* s = text();
        if (s && PushValue<COutlineColorAction>(s->m_crOutline, COLORREF(c), false)) RenderTail();
    });
    connect(m_pThickness, &CIntegerEdit::valueChanged, this, [this, text](int v) {
        CTextShape* s = text();
        if (s && PushValue<COutlineThicknessAction>(s->m_dOutlineThickness, double(v), false))
            RenderTail();
    });
    // Transparency and smoothness push a step for every value the edit reports.
    connect(m_pTransparency, &CIntegerEdit::valueChanged, this, [this, text](int v) {
        CTextShape* s = text();
        if (s && PushValue<COutlineTransparencyAction>(s->m_nOutlineTransparency, v, true))
            RenderTail();
    });
    connect(m_pSmoothness, &CIntegerEdit::valueChanged, this, [this, text](int v) {
        CTextShape* s = text();
        if (s && PushValue<COutlineSmoothnessAction>(s->m_nOutlineSmoothness, v, true))
            RenderTail();
    });
    // Needs the mode buttons and m_outlineControls in place, so it runs last.
    Reset();
}

void CShapeAppearancePropertiesDlgBar::EnableOutline(bool on) {
    for (QWidget* w : m_outlineControls) w->setEnabled(on);
}

// Colour 1 is locked in mode 0, since the solid fill takes colour 2.
void CShapeAppearancePropertiesDlgBar::ShowModes(unsigned color1, unsigned color2, int mode) {
    PreviewModes(m_pModes, color1, color2);
    CheckMode(m_pModes, m_nChecked, mode);
    m_pColor1->setEnabled(mode != 0);
}

// Sets the starting values of a new text and pushes nothing.
void CShapeAppearancePropertiesDlgBar::Reset() {
    m_pOutline->setChecked(false);
    EnableOutline(false);
    m_pThickness->SetValue(4);
    m_pTransparency->SetValue(0);
    m_pSmoothness->SetValue(0);
    m_pOutlineColor->SetColor(0);
    // The mask keeps the low 24 bits, so 0xFF112233 becomes 0x112233. These settings serve only
    // while the owner has no paintColors callback.
    unsigned c1 = unsigned(AppSettings().PaintForeColor) & 0xFFFFFF;
    unsigned c2 = unsigned(AppSettings().PaintBackgndColor) & 0xFFFFFF;
    if (m_owner.paintColors) std::tie(c1, c2) = m_owner.paintColors();
    m_pColor1->SetColor(c1);
    m_pColor2->SetColor(c2);
    ShowModes(c1, c2, 0);
}

void CShapeAppearancePropertiesDlgBar::UpdateFromObject() {
    CTextShape* s = Instance() ? fields::ShapeOf<CTextShape>(*Instance()) : nullptr;
    if (!s) {
        // Reset may follow because it only disables controls (the outline group and colour 1) and
        // enables none.
        EnableChildWindows(false);
        Reset();
        return;
    }
    // Everything is enabled first and then narrowed by EnableOutline and ShowModes; the reverse
    // order would unlock the outline controls and colour 1 again.
    EnableChildWindows(true);
    m_pOutline->setChecked(s->m_bOutlineOn);
    EnableOutline(s->m_bOutlineOn);
    m_pOutlineColor->SetColor(s->m_crOutline);
    // The edit holds whole numbers: 2.7 is shown as 2, and the shape keeps 2.7 until the user
    // edits it.
    m_pThickness->SetValue(int(std::floor(s->m_dOutlineThickness)));
    m_pTransparency->SetValue(s->m_nOutlineTransparency);
    m_pSmoothness->SetValue(s->m_nOutlineSmoothness);
    m_pColor1->SetColor(s->m_FillMode.crStroke);
    m_pColor2->SetColor(s->m_FillMode.crFill);
    ShowModes(s->m_FillMode.crStroke, s->m_FillMode.crFill, ClampFillMode(s->m_FillMode.nFillMode));
}

// Writes straight into the shape without undo actions. The fill is always on, as this page has no
// control for it.
void CShapeAppearancePropertiesDlgBar::StoreInto(CTextShape& shape) const {
    shape.m_bFilled = true;
    shape.m_bOutlineOn = m_pOutline->isChecked();
    shape.m_crOutline = m_pOutlineColor->Color();
    shape.m_dOutlineThickness = m_pThickness->Value();
    shape.m_nOutlineTransparency = m_pTransparency->Value();
    shape.m_nOutlineSmoothness = m_pSmoothness->Value();
    shape.m_FillMode.crStroke = m_pColor1->Color();
    shape.m_FillMode.crFill = m_pColor2->Color();
    shape.m_FillMode.nFillMode = int16_t(m_nChecked < 0 ? 0 : m_nChecked);
}

// Keeps the values the user chose and restores only the enabling, in the same order as
// UpdateFromObject: all on, then the exceptions off.
void CShapeAppearancePropertiesDlgBar::LoadAfterCreation() {
    EnableChildWindows(true);
    EnableOutline(m_pOutline->isChecked());
    m_pColor1->setEnabled(m_nChecked != 0);
}

void CShapeAppearancePropertiesDlgBar::OnMode(int mode) {
    // The colours come from the page's buttons and not from a shape, so the row also follows a
    // click while there is none; the mode then waits in m_nChecked for StoreInto.
    unsigned c1 = m_pColor1->Color(), c2 = m_pColor2->Color();
    ShowModes(c1, c2, mode);
    CTextShape* s = Instance() ? fields::ShapeOf<CTextShape>(*Instance()) : nullptr;
    if (s && PushValue<CFillModeAction>(s->m_FillMode.nFillMode, int16_t(mode), false))
        RenderTail();
}

}  // namespace animotra::gui
