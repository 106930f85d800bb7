/*
 * Lets the user choose the size and background of a new animation, with one settings object
 * supplying the starting values and receiving the result. The constructor builds the controls,
 * fills them from the settings and only then connects the radio buttons that decide which inputs
 * are enabled. Accepting stores the chosen size, the background mode and the colour, while
 * cancelling leaves the settings as they were. The settings are held by reference, so they must
 * outlive the dialog.
 */
#include "gui/app/new_animation_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/settings.h"
#include "gui/app/property_pages.h"
#include "gui/controls/color_button.h"
#include "gui/controls/integer_edit.h"

namespace animotra::gui {

// An entry's position is also its row in the combo box: the constructor adds the sizes in this
// order and accept() uses the selected row as an index here.
const std::array<AnimationSize, 10> kNewAnimationPresets = {{{60, 60},
                                                             {75, 75},
                                                             {88, 31},
                                                             {120, 120},
                                                             {120, 240},
                                                             {180, 150},
                                                             {230, 33},
                                                             {234, 60},
                                                             {300, 250},
                                                             {336, 280}}};

// Both numbers must match in the same order: 120 by 240 gives 4, while 240 by 120 gives -1.
int NewAnimationPresetIndex(int width, int height) {
    // By the numbers, not by the list's text, which a translation may word differently.
    for (size_t i = 0; i < kNewAnimationPresets.size(); ++i)
        if (kNewAnimationPresets[i].width == width && kNewAnimationPresets[i].height == height)
            return int(i);
    return -1;
}

CNewAnimationDialog::CNewAnimationDialog(CSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("NewAnimationDialog"));
    setWindowTitle(tr("New Animation"));
    auto* layout = new QVBoxLayout(this);

    auto* sizeBox = new QGroupBox(tr("Size"), this);
    auto* sizeGrid = new QGridLayout(sizeBox);
    // Radio buttons with the same parent exclude one another, so the size pair belongs to sizeBox
    // and the background pair to backBox. Under one common parent, choosing a background would
    // clear the size choice.
    m_standard = new QRadioButton(tr("&Standard size:"), sizeBox);
    m_presets = new QComboBox(sizeBox);
    for (const AnimationSize& s : kNewAnimationPresets)
        m_presets->addItem(tr("%1 x %2 pixels").arg(s.width).arg(s.height));
    m_custom = new QRadioButton(tr("C&ustom size:"), sizeBox);
    m_width = new CSpinIntegerEdit(1106, 1, 2000, sizeBox);
    m_height = new CSpinIntegerEdit(1091, 1, 2000, sizeBox);
    auto* widthLabel = new QLabel(tr("&Width:"), sizeBox);
    widthLabel->setBuddy(m_width->Edit());
    auto* heightLabel = new QLabel(tr("&Height:"), sizeBox);
    heightLabel->setBuddy(m_height->Edit());
    sizeGrid->addWidget(m_standard, 0, 0);
    sizeGrid->addWidget(m_presets, 0, 1, 1, 3);
    sizeGrid->addWidget(m_custom, 1, 0, 1, 4);
    sizeGrid->addWidget(widthLabel, 2, 0, Qt::AlignRight);
    sizeGrid->addWidget(m_width, 2, 1);
    sizeGrid->addWidget(new QLabel(tr("pixels"), sizeBox), 2, 2);
    sizeGrid->addWidget(heightLabel, 3, 0, Qt::AlignRight);
    sizeGrid->addWidget(m_height, 3, 1);
    sizeGrid->addWidget(new QLabel(tr("pixels"), sizeBox), 3, 2);
    layout->addWidget(sizeBox);

    auto* backBox = new QGroupBox(tr("Background"), this);
    auto* backGrid = new QGridLayout(backBox);
    m_transparent = new QRadioButton(tr("&Transparent"), backBox);
    m_plain = new QRadioButton(tr("Co&lour:"), backBox);
    m_color = new CColorButton(tr("Background colour"), backBox);
    backGrid->addWidget(m_transparent, 0, 0, 1, 2);
    backGrid->addWidget(m_plain, 1, 0);
    backGrid->addWidget(m_color, 1, 1, Qt::AlignLeft);
    backGrid->setColumnStretch(2, 1);
    layout->addWidget(backBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection reaches the override below, which stores the choices
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The stored size alone decides the starting mode: 300 by 250 finds index 8 and checks the
    // standard button, while 300 by 200 finds -1 and checks the custom one.
    const int preset =
        NewAnimationPresetIndex(settings.NewAnimationWidth, settings.NewAnimationHeight);
    (preset >= 0 ? m_standard : m_custom)->setChecked(true);
    // For a custom size, -1 becomes 0, so the list has its first entry ready if the user switches
    // to a standard size.
    m_presets->setCurrentIndex(std::max(preset, 0));
    // Filled even when a preset matches, so switching to a custom size starts from the stored
    // numbers.
    m_width->SetValue(settings.NewAnimationWidth);
    m_height->SetValue(settings.NewAnimationHeight);
    (settings.InitTransparent ? m_transparent : m_plain)->setChecked(true);
    m_color->SetColor(unsigned(settings.InitColor));
    // The buttons were checked before their signals were connected, so the initial enabled states
    // have to be set by this direct call.
    EnableControls();
    for (QRadioButton* r : {m_standard, m_custom, m_transparent, m_plain})
        connect(r, &QRadioButton::toggled, this, &CNewAnimationDialog::EnableControls);
}

// Works out each state from the buttons as they are now, so repeated calls do no harm when one
// switch toggles both buttons of a pair. Disabled inputs keep their values.
void CNewAnimationDialog::EnableControls() {
    const bool standard = m_standard->isChecked();
    m_presets->setEnabled(standard);
    m_width->setEnabled(!standard);
    m_height->setEnabled(!standard);
    m_color->setEnabled(m_plain->isChecked());
}

void CNewAnimationDialog::accept() {
    if (m_standard->isChecked()) {
        const int i = m_presets->currentIndex();
        // A combo box without a selection reports -1; the stored size then stays unchanged.
        if (i >= 0 && i < int(kNewAnimationPresets.size())) {
            m_settings.NewAnimationWidth = kNewAnimationPresets[size_t(i)].width;
            m_settings.NewAnimationHeight = kNewAnimationPresets[size_t(i)].height;
        }
    } else {
        m_settings.NewAnimationWidth = m_width->Value();
        m_settings.NewAnimationHeight = m_height->Value();
    }
    m_settings.InitTransparent = m_transparent->isChecked() ? 1 : 0;
    // Stored even when the background is transparent, so the colour is offered again next time.
    // The cast mirrors the unsigned conversion in the constructor.
    m_settings.InitColor = int32_t(m_color->Color());
    // Comes last so that the settings are already updated when the dialog signals its acceptance.
    QDialog::accept();
}

}  // namespace animotra::gui
