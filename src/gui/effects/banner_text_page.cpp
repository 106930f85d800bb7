/*
 * Edits a CTextShape that the page holds by reference, so the shape must outlive the page.
 * Character formatting from the buttons and boxes goes through the rich text edit, whose
 * contentEdited signal copies the runs into the shape. Line spacing, alignment, scale and
 * direction are written to the shape directly. These paths end in textChanged, and
 * UpdateScaleRanges is to be called once the text has been rebuilt. In the other direction a timer
 * calls MirrorSelection, which brings the controls into line with the selection.
 */
#include "gui/effects/banner_text_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "gui/controls/font_size_combo.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/controls/theme_icon.h"
#include "gui/effects/banner_controls.h"
#include "gui/effects/banner_rules.h"
#include "model/text_shape.h"

namespace animotra::gui {

CTextBannerPage::CTextBannerPage(CTextShape& shape, QWidget* parent)
    : QWidget(parent), m_shape(shape) {
    auto* grid = new QGridLayout(this);
    auto* tools = new QHBoxLayout;
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("Banner_1268"));
    m_font->setCurrentFont(QFont(QStringLiteral("Arial")));
    m_size = new CXFontSizeComboBox(this);
    m_size->setObjectName(QStringLiteral("Banner_1269"));
    m_size->FillSizes(m_font->currentFont().family());
    m_size->SetTwips(480);
    tools->addWidget(m_font, 1);
    tools->addWidget(m_size);
    const struct {
        int id;
        const char* icon;
        const char* fallback;
        const char* tip;
    } effects[3] = {
        {1284, "format-text-bold", nullptr, QT_TR_NOOP("Bold")},
        {1285, "format-text-italic", nullptr, QT_TR_NOOP("Italic")},
        {1286, "format-text-outline", ":/res/icons/banner-outline.svg", QT_TR_NOOP("Outline")}};
    for (int k = 0; k < 3; ++k) {
        m_effects[k] =
            ToggleButton(this, effects[k].id, ThemeIcon(effects[k].icon, effects[k].fallback),
                         tr(effects[k].tip));
        // clicked, not toggled, so MirrorSelection can set these buttons without formatting the
        // text.
        connect(m_effects[k], &QToolButton::clicked, this, [this] { ApplyEffects(); });
        tools->addWidget(m_effects[k]);
    }
    const int alignIds[3] = {1287, 1288, 1290};
    const char* alignTips[3] = {QT_TR_NOOP("Align Left"), QT_TR_NOOP("Centre"),
                                QT_TR_NOOP("Align Right")};
    for (int k = 0; k < 3; ++k) {
        m_align[k] = ToggleButton(this, alignIds[k], QIcon(), tr(alignTips[k]));
        connect(m_align[k], &QToolButton::clicked, this, [this, k] { SetAlignment(k); });
        tools->addWidget(m_align[k]);
    }
    m_align[0]->setChecked(true);
    grid->addLayout(tools, 0, 0, 1, 4);

    m_edit = new CRichTextEdit(this);
    m_edit->setObjectName(QStringLiteral("Banner_1283"));
    // The default matches the font and size boxes as set above: 480 twips are 24 points.
    CharFormat def;
    def.szFaceName = "Arial";
    def.yHeight = 480;
    def.bCharSet = 1;
    m_edit->SetDefaultCharFormat(def);
    grid->addWidget(m_edit, 1, 0, 1, 4);
    connect(m_edit, &CRichTextEdit::contentEdited, this, [this] {
        m_shape.m_Runs = m_edit->GetRuns();
        m_shape.m_bMeasure = true;
        emit textChanged(true);
    });

    m_lineSpacing = Spin(this, 1276, 0, 100, 0);
    m_offset = Spin(this, 1277, -100, 100, 0);
    m_spacing = Spin(this, 1280, 0, 100, 0);
    m_width = Spin(this, 1475, 1, 10000, 100);
    m_height = Spin(this, 1469, 1, 10000, 100);
    m_keepRatio = new QCheckBox(tr("Keep ratio"), this);
    m_keepRatio->setObjectName(QStringLiteral("Banner_1386"));
    m_keepRatio->setChecked(true);
    m_vertical = new QCheckBox(tr("Vertical text"), this);
    m_vertical->setObjectName(QStringLiteral("Banner_1289"));
    auto* form = new QFormLayout;
    form->addRow(tr("Line spacing:"), m_lineSpacing);
    form->addRow(tr("Character offset:"), m_offset);
    form->addRow(tr("Character spacing:"), m_spacing);
    auto* form2 = new QFormLayout;
    form2->addRow(tr("Width %:"), m_width);
    form2->addRow(tr("Height %:"), m_height);
    form2->addRow(m_keepRatio);
    form2->addRow(m_vertical);
    grid->addLayout(form, 2, 0, 1, 2);
    grid->addLayout(form2, 2, 2, 1, 2);
    // The scale boxes stay off until UpdateScaleRanges finds text with a usable size.
    m_width->setEnabled(false);
    m_height->setEnabled(false);
    // Called this late because it reads m_vertical and may write to m_edit. It gives the alignment
    // buttons their icons, and sets the shape to left if it was not.
    SetAlignment(0);

    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        m_size->FillSizes(f.family());
        CharFormat c;
        c.dwMask = CFM_FACE | CFM_SIZE;
        c.szFaceName = f.family().toStdString();
        // With no valid size in the box the font change falls back to 480 twips, so the format
        // sent never has a zero height.
        c.yHeight = m_size->GetTwips() > 0 ? m_size->GetTwips() : 480;
        ApplyFormat(c);
    });
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] {
        if (m_size->GetTwips() <= 0) return;
        CharFormat c;
        c.dwMask = CFM_SIZE;
        c.yHeight = m_size->GetTwips();
        ApplyFormat(c);
    });
    connect(m_lineSpacing, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_nLineSpacing = v;
        m_shape.m_bMeasure = true;
        emit textChanged(true);
    });
    connect(m_offset, &QSpinBox::valueChanged, this, [this](int v) {
        CharFormat c;
        c.dwMask = CFM_OFFSET;
        // A box value of 3 is stored as -60; MirrorSelection divides by -20 to get 3 back, so the
        // two factors must change together.
        c.yOffset = v * -20;
        ApplyFormat(c);
    });
    connect(m_spacing, &QSpinBox::valueChanged, this, [this](int v) {
        CharFormat c;
        c.dwMask = CFM_SPACING;
        c.sSpacing = int16_t(v * 20);
        ApplyFormat(c);
    });
    connect(m_width, &QSpinBox::valueChanged, this, [this] { ScaleChanged(true); });
    connect(m_height, &QSpinBox::valueChanged, this, [this] { ScaleChanged(false); });
    connect(m_vertical, &QCheckBox::toggled, this, [this](bool on) {
        // Passing the current alignment back changes no setting; it makes SetAlignment pick the
        // icons for the new direction.
        SetAlignment(m_shape.m_nAlignment == kAlignCenter  ? 1
                     : m_shape.m_nAlignment == kAlignRight ? 2
                                                           : 0);
        m_shape.SetAngle(on ? 270 : 0);
        emit textChanged(true);
    });
    m_mirror.setInterval(500);
    connect(&m_mirror, &QTimer::timeout, this, [this] {
        // Mirroring only while the text has the focus keeps the timer from overwriting a box the
        // user is typing in.
        if (m_edit->hasFocus()) MirrorSelection();
    });
    m_mirror.start();
}

bool CTextBannerPage::IsVertical() const {
    return m_vertical->isChecked();
}

void CTextBannerPage::ApplyFormat(const CharFormat& f) {
    m_edit->ApplyCharFormat(f);
}

void CTextBannerPage::ApplyEffects() {
    CharFormat c;
    // All three bits are in the mask, so a button that is up clears its effect instead of leaving
    // it alone.
    c.dwMask = CFM_BOLD | CFM_ITALIC | CFM_OUTLINE;
    c.dwEffects = (m_effects[0]->isChecked() ? CFE_BOLD : 0) |
                  (m_effects[1]->isChecked() ? CFE_ITALIC : 0) |
                  (m_effects[2]->isChecked() ? CFE_OUTLINE : 0);
    ApplyFormat(c);
}

void CTextBannerPage::SetAlignment(int index) {
    // Set for every button, including the one clicked, as a second click on it could otherwise
    // leave it up.
    for (int k = 0; k < 3; ++k) m_align[k]->setChecked(k == index);
    // Vertical text turns the alignment buttons with it.
    static const char* horizontal[3] = {"format-justify-left", "format-justify-center",
                                        "format-justify-right"};
    static const char* vertical[3] = {"format-align-vertical-top", "format-align-vertical-center",
                                      "format-align-vertical-bottom"};
    for (int k = 0; k < 3; ++k)
        m_align[k]->setIcon(ThemeIcon(IsVertical() ? vertical[k] : horizontal[k]));
    static const int32_t values[3] = {kAlignLeft, kAlignCenter, kAlignRight};
    static const Qt::Alignment qt[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // An unchanged alignment stops here, so refreshing the icons emits no textChanged.
    if (m_shape.m_nAlignment != values[index]) {
        m_edit->SetParagraphAlignment(qt[index]);
        m_shape.m_nAlignment = values[index];
        m_shape.m_bMeasure = true;
        emit textChanged(true);
    }
}

void CTextBannerPage::ScaleChanged(bool width) {
    QSpinBox* changed = width ? m_width : m_height;
    QSpinBox* other = width ? m_height : m_width;
    // With the ratio kept, the other side takes the same percentage as far as its own range
    // allows: 300 against a limit of 200 gives 200.
    if (m_keepRatio->isChecked())
        Signalless(other, std::clamp(changed->value(), other->minimum(), other->maximum()));
    m_shape.m_dScaleX = m_width->value() / 100.0;
    m_shape.m_dScaleY = m_height->value() / 100.0;
    m_shape.m_bMeasure = false;
    emit textChanged(true);
}

void CTextBannerPage::UpdateScaleRanges() {
    const DSize size = m_shape.GetSize();
    const double sx = m_shape.m_dScaleX, sy = m_shape.m_dScaleY;
    // Dividing by the scale recovers the unscaled side: 300 at scale 1.5 is 200, for which
    // ScalePercentRange gives 1 to 1000 percent. A zero scale counts as size 0 and switches the
    // boxes off below.
    const double w = sx > 0 ? size.cx / sx : 0, h = sy > 0 ? size.cy / sy : 0;
    const bool usable = w > 5e-8 && h > 5e-8;
    m_width->setEnabled(usable);
    m_height->setEnabled(usable);
    if (!usable) return;
    const PercentRange rw = ScalePercentRange(w), rh = ScalePercentRange(h);
    // setRange may pull a value in and emit valueChanged; unblocked, that would run ScaleChanged
    // and emit textChanged again from within the update after a rebuild.
    QSignalBlocker bw(m_width), bh(m_height);
    m_width->setRange(rw.low, rw.high);
    m_height->setRange(rh.low, rh.high);
    // Rounded to nearest because a product such as 0.29 * 100 can fall just below 29.
    const int pw = int(std::floor(sx * 100 + 0.5)), ph = int(std::floor(sy * 100 + 0.5));
    if (m_width->value() != pw) m_width->setValue(pw);
    if (m_height->value() != ph) m_height->setValue(ph);
}

void CTextBannerPage::MirrorSelection() {
    const CharFormat f = m_edit->SelectionCharFormat();
    // Without the blockers, showing the selection's format would send it back through ApplyFormat
    // and edit the text.
    QSignalBlocker bf(m_font), bs(m_size), bo(m_offset), bsp(m_spacing);
    // A value whose mask bit is missing leaves its control as it was; the font box alone is
    // blanked.
    if (f.dwMask & CFM_FACE)
        m_font->setCurrentFont(QFont(QString::fromStdString(f.szFaceName)));
    else
        m_font->setCurrentIndex(-1);
    if (f.dwMask & CFM_SIZE) m_size->SetTwips(f.yHeight);
    if (f.dwMask & CFM_OFFSET) m_offset->setValue(f.yOffset / -20);
    if (f.dwMask & CFM_SPACING) m_spacing->setValue(f.sSpacing / 20);
    const uint32_t bits[3] = {CFE_BOLD, CFE_ITALIC, CFE_OUTLINE};
    const uint32_t masks[3] = {CFM_BOLD, CFM_ITALIC, CFM_OUTLINE};
    for (int k = 0; k < 3; ++k)
        if (f.dwMask & masks[k]) m_effects[k]->setChecked((f.dwEffects & bits[k]) != 0);
}

}  // namespace animotra::gui
