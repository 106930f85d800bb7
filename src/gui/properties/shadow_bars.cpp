/*
 * Edits an object's shadow from a page of controls, with a variant for texts and symbols that also
 * holds the settings while no object exists yet. A user's change is compared with the object's
 * value, pushed as an action carrying the old value, stored through a field and followed by a
 * refresh. Loading runs the other way, from the object into the controls. The shadow type decides
 * which value rows are visible and the shadow check decides which controls are enabled, so the two
 * are kept in separate lists.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "actions/value_actions.h"
#include "gui/controls/color_button.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/properties/object_properties_bar.h"
#include "gui/properties/property_bars.h"
#include "model/frame_object.h"

namespace animotra::gui {

namespace {

// The icons of the nine types, in type order.
constexpr int kTypeIcons[9] = {24, 23, 22, 21, 25, 27, 26, 36, 35};
// Types count from 1 and both tables from 0, so type t reads entry t - 1.
const char* const kTypeTips[9] = {"Up-left offset shadow",
                                  "Up-right offset shadow",
                                  "Down-left offset shadow",
                                  "Down-right offset shadow",
                                  "Centred shadow",
                                  "Cast shadow, back left",
                                  "Cast shadow, back right",
                                  "Cast shadow, forward left",
                                  "Cast shadow, forward right"};

// One value edit with its icon in front and its caption.
struct ValueRow {
    // Becomes the edit's object name, from which the constructor also finds its spin.
    const char* name;
    const char* label;
    int icon;
    int lo, hi;
};

}  // namespace

// Puts the check in row 0, the colour in row 1, the type buttons in row 2 and the values below.
// The shadow check stays out of m_valueControls, or switching the shadow off would lock the
// control that switches it on again.
CObjectShadowDialogBar::CObjectShadowDialogBar(CObjectPropertiesTabedBar& owner)
    : CAttachedObjDialogBar(owner) {
    auto* grid = new QGridLayout(this);
    m_pShadow = AddCheck(grid, 0, 0, tr("Shadow"), "ShadowCheck");
    auto* colorLabel = new QLabel(tr("Color:"), this);
    colorLabel->setObjectName(QStringLiteral("ShadowColorLabel"));
    grid->addWidget(colorLabel, 1, 0);
    m_pColor = new CColorButton(tr("Shadow Color"), this);
    m_pColor->setObjectName(QStringLiteral("ShadowColor"));
    grid->addWidget(m_pColor, 1, 1);
    auto* types = new QHBoxLayout;
    for (int t = 1; t <= 9; ++t) {
        auto* b = new CIconToggleButton(kTypeIcons[t - 1], this);
        b->setObjectName(QStringLiteral("ShadowType%1").arg(t));
        b->setToolTip(tr(kTypeTips[t - 1]));
        // t is captured by value, so each button keeps its own type after the loop ends.
        connect(b, &QPushButton::clicked, this, [this, t] { OnType(t); });
        m_pTypes[t - 1] = b;
        types->addWidget(b);
        m_valueControls << b;
    }
    types->addStretch();
    grid->addLayout(types, 2, 0, 1, 6);
    m_valueControls << colorLabel << m_pColor;

    // The order matters: the loop below takes entries 0 and 1 as the offsets and 2 and 3 as the
    // cast settings, and the member pointers are assigned by index.
    const ValueRow rows[] = {
        {"ShadowOffsetXEdit", "Offset X:", 28, 0, 1000},
        {"ShadowOffsetYEdit", "Offset Y:", 29, 0, 1000},
        {"ShadowSkewEdit", "Skew:", 30, 0, 75},
        {"ShadowPerspectiveEdit", "Perspective (%):", 31, 0, 100},
        {"ShadowSizeEdit", "Size (%):", 32, 50, 200},
        {"ShadowTransparencyEdit", "Transparency:", 33, 0, 255},
        {"ShadowSmoothEdit", "Smoothness:", 34, 0, 150},
    };
    CIntegerEdit* edits[7];
    for (int i = 0; i < 7; ++i) {
        // Offsets and the cast settings share the first two rows: one pair shows at a time.
        const int row = 3 + (i < 4 ? i % 2 : i - 2);
        // Entries 0 and 2 land in row 3 and entries 1 and 3 in row 4, all from column 0. The rest
        // start at column 4, entry 4 in row 3 + 2 = 5.
        const int column = i < 4 ? 0 : 4;
        auto* icon = new QLabel(this);
        icon->setPixmap(CIconToggleButton::OptionIcon(rows[i].icon).pixmap(16, 15));
        auto* box = new QHBoxLayout;
        box->addWidget(icon);
        grid->addLayout(box, row, column);
        edits[i] =
            AddEdit(grid, row, column + 1, tr(rows[i].label), rows[i].lo, rows[i].hi, rows[i].name);
        // The spin is looked up by the edit's name plus "Spin". It must be found, because the
        // enabling and showing loops dereference each entry of these lists.
        QList<QWidget*> parts{
            icon, edits[i],
            findChild<CSpinButtons*>(edits[i]->objectName() + QStringLiteral("Spin"))};
        // The caption is recognised as the label whose buddy is this edit.
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == edits[i]) parts << l;
        m_valueControls << parts;
        // A part can be in two lists: m_valueControls for enabling and one of the pair lists for
        // showing.
        if (i < 2) m_offsetControls << parts;
        if (i == 2 || i == 3) m_castControls << parts;
    }
    m_pOffsetX = edits[0];
    m_pOffsetY = edits[1];
    m_pSkew = edits[2];
    m_pPerspective = edits[3];
    m_pSize = edits[4];
    m_pTransparency = edits[5];
    m_pSmooth = edits[6];
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(7, 1);

    // clicked comes from the user and not from setChecked, so loading an object does not run
    // OnCheck.
    connect(m_pShadow, &QCheckBox::clicked, this, [this](bool on) { OnCheck(on); });
    connect(m_pColor, &CColorButton::colorChosen, this, [this](unsigned c) {
        CFrameObject* o = Object();
        // Choosing the colour the object already has pushes no action.
        if (!o || o->m_crShadowColor == c) return;
        const COLORREF old = o->m_crShadowColor;
        Push(new CShadowColorAction(*Doc(), Instance(), &old));
        fields::ShadowColor::Set(*Instance(), c);
        Refresh();
    });
    // Each value: compare, one action with the old value, store (a present shadow is built
    // again by the field), refresh.
    const auto value = [this](CIntegerEdit* edit, auto field, auto makeAction) {
        // The field type picks the member at compile time, and makeAction supplies the matching
        // action class.
        connect(edit, &CIntegerEdit::valueChanged, this, [this, field, makeAction](int v) {
            CObjectInstance* inst = Instance();
            if (!inst) return;
            using F = decltype(field);
            const typename F::Type old = F::Get(*inst);
            // This also stops an edit that reports a value just loaded from the object.
            if (int(old) == v) return;
            Push(makeAction(inst, old));
            // The narrowing loses nothing while the row's range fits the field: transparency ends
            // at 255 and size at 200, both within uint8_t. A wider range needs a wider field.
            F::Set(*inst, typename F::Type(v));
            Refresh();
        });
    };
    value(m_pOffsetX, fields::ShadowOffsetX{}, [this](CObjectInstance* i, int32_t old) {
        return new CShadowOffsetXAction(*Doc(), i, &old);
    });
    value(m_pOffsetY, fields::ShadowOffsetY{}, [this](CObjectInstance* i, int32_t old) {
        return new CShadowOffsetYAction(*Doc(), i, &old);
    });
    value(m_pTransparency, fields::ShadowTransparency{}, [this](CObjectInstance* i, uint8_t old) {
        return new CShadowTransparencyAction(*Doc(), i, &old);
    });
    value(m_pSize, fields::ShadowSize{}, [this](CObjectInstance* i, uint8_t old) {
        return new CShadowSizeAction(*Doc(), i, &old);
    });
    value(m_pSmooth, fields::ShadowSmooth{}, [this](CObjectInstance* i, uint8_t old) {
        return new CShadowSmoothAction(*Doc(), i, &old);
    });
    value(m_pSkew, fields::ShadowSkew{}, [this](CObjectInstance* i, int16_t old) {
        return new CShadowSkewAction(*Doc(), i, &old);
    });
    value(m_pPerspective, fields::ShadowPerspective{}, [this](CObjectInstance* i, int16_t old) {
        return new CShadowPerspectiveAction(*Doc(), i, &old);
    });
    // Brings the buttons and the visible rows into line with m_nType before the first load.
    CheckType(m_nType);
    ShowTypeControls();
}

// Updates the buttons and m_nType without touching the object, so loading can use it as well as a
// click.
void CObjectShadowDialogBar::CheckType(int type) {
    // A type from a file outside 1..9 has no button: none shows checked.
    for (int t = 1; t <= 9; ++t) m_pTypes[t - 1]->SetCheck(t == type);
    m_nType = type;
}

// Shows the offset pair for the types from kShadowUpLeft to kShadowCentred and the cast pair for
// any other value. It reads m_nType, so CheckType has to run first.
void CObjectShadowDialogBar::ShowTypeControls() {
    const bool offset = m_nType >= kShadowUpLeft && m_nType <= kShadowCentred;
    for (QWidget* w : m_offsetControls) w->setVisible(offset);
    for (QWidget* w : m_castControls) w->setVisible(!offset);
}

void CObjectShadowDialogBar::EnableValues(bool on) {
    for (QWidget* w : m_valueControls) w->setEnabled(on);
}

// Fills the controls from the object. The values are loaded even without a shadow, when their
// controls are disabled.
void CObjectShadowDialogBar::LoadShadow(const CFrameObject& o) {
    m_pShadow->setChecked(o.HasShadow());
    m_pColor->SetColor(o.m_crShadowColor);
    CheckType(o.m_nShadowType);
    m_pOffsetX->SetValue(o.m_nShadowOffsetX);
    m_pOffsetY->SetValue(o.m_nShadowOffsetY);
    m_pTransparency->SetValue(o.m_nShadowTransparency);
    m_pSize->SetValue(o.m_nShadowSize);
    // The Smoothness edit shows what the object calls its blur.
    m_pSmooth->SetValue(o.m_nShadowBlur);
    m_pPerspective->SetValue(o.m_nShadowPerspective);
    m_pSkew->SetValue(o.m_nShadowSkew);
    EnableValues(o.HasShadow());
    ShowTypeControls();
}

void CObjectShadowDialogBar::UpdateFromObject() {
    if (CFrameObject* o = Object()) LoadShadow(*o);
}

// Enables the controls before looking for an object, so a shadow can be set up for a text that is
// not created yet.
void CObjectShadowDialogBar::OnCheck(bool on) {
    EnableValues(on);
    if (on) ShowTypeControls();
    CFrameObject* o = Object();
    if (!o || o->HasShadow() == on) return;
    // The test above leaves only a real change, so the old state is the opposite of the new one.
    const int32_t old = on ? 0 : 1;
    Push(new CAttachShadowAction(*Doc(), Instance(), &old));
    fields::AttachShadow::Set(*Instance(), on ? 1 : 0);
    Refresh();
}

void CObjectShadowDialogBar::OnType(int type) {
    // The button keeps the checked look the bar gives it.
    m_pTypes[type - 1]->SetCheck(type == m_nType);
    // m_nType is the bar's own record, so this test works without an object too.
    if (type == m_nType) return;
    CheckType(type);
    ShowTypeControls();
    CFrameObject* o = Object();
    // Without an object the choice stays in m_nType, where StoreInto picks it up.
    if (!o) return;
    // Read from the object, because CheckType has already overwritten m_nType with the new type.
    const int32_t old = o->m_nShadowType;
    Push(new CShadowTypeAction(*Doc(), Instance(), &old));
    fields::ShadowType::Set(*Instance(), type);
    Refresh();
}

// Texts and symbols: the same page with defaults of its own while a new object is typed.

CTextObjShadowDialogBar::CTextObjShadowDialogBar(CObjectPropertiesTabedBar& owner)
    : CObjectShadowDialogBar(owner) {
    Reset();
}

// Sets values and visible rows but leaves the enabled states to the callers.
void CTextObjShadowDialogBar::Reset() {
    // Not the frame object's own defaults: a text's shadow starts closer and crisper.
    m_pShadow->setChecked(false);
    m_pColor->SetColor(0x000000);
    CheckType(kShadowDownRight);
    m_pOffsetX->SetValue(3);
    m_pOffsetY->SetValue(3);
    m_pTransparency->SetValue(0);
    m_pSize->SetValue(100);
    m_pSmooth->SetValue(3);
    m_pPerspective->SetValue(80);
    m_pSkew->SetValue(30);
    ShowTypeControls();
}

void CTextObjShadowDialogBar::UpdateFromObject() {
    CFrameObject* o = Object();
    if (!o) {
        EnableChildWindows(false);
        // Going back to the defaults keeps one text's shadow settings from carrying over to the
        // next.
        Reset();
        return;
    }
    // Has to come before LoadShadow, which disables the value controls again when the object has
    // no shadow.
    EnableChildWindows(true);
    LoadShadow(*o);
}

// Copies the settings into an object directly, with no action. It does not attach the shadow;
// WantsShadow reports that choice separately.
void CTextObjShadowDialogBar::StoreInto(CFrameObject& o) const {
    o.m_nShadowOffsetX = m_pOffsetX->Value();
    o.m_nShadowOffsetY = m_pOffsetY->Value();
    o.m_nShadowTransparency = uint8_t(m_pTransparency->Value());
    o.m_nShadowSize = uint8_t(m_pSize->Value());
    o.m_nShadowBlur = uint8_t(m_pSmooth->Value());
    o.m_nShadowSkew = int16_t(m_pSkew->Value());
    o.m_nShadowPerspective = int16_t(m_pPerspective->Value());
    o.m_crShadowColor = m_pColor->Color();
    o.m_nShadowType = m_nType;
}

bool CTextObjShadowDialogBar::WantsShadow() const {
    return m_pShadow->isChecked();
}

// Corrects the enabled states only; the values in the controls are left as they are.
void CTextObjShadowDialogBar::LoadAfterCreation() {
    EnableChildWindows(true);
    CFrameObject* o = Object();
    EnableValues(o && o->HasShadow());
}

}  // namespace animotra::gui
