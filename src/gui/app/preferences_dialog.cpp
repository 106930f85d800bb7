/*
 * Edits a private copy of the preference values and replaces its fields only once the numeric
 * entries have passed their range checks. The number field lets out-of-range numbers be typed and
 * reports them as having no value, while its arrow buttons clamp to the range. The dialog relies
 * on that empty result in accept() to find the first bad field and stay open. The values passed to
 * the constructor are not modified, so results have to be taken from the dialog's own copy.
 */
#include "gui/app/preferences_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/controls/color_button.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {

CRangeEdit::CRangeEdit(int id, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_min(minimum), m_max(maximum) {
    setObjectName(QStringLiteral("Edit_%1").arg(id));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    // The row's label names this widget as its buddy: its mnemonic has to land in the edit, and
    // a label gives the focus only to a buddy that takes it.
    setFocusPolicy(m_edit->focusPolicy());
    // Passes focus given to this widget on to the edit, so the label's mnemonic ends up where the
    // digits are typed.
    setFocusProxy(m_edit);
    // Any whole number can be typed; the range is the dialog's to check.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), this));
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    layout->addWidget(m_edit);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    // The up arrow is created first and so sits on top; each button captures its own step of 1 or
    // -1.
    for (int delta : {1, -1}) {
        auto* b = new QToolButton(this);
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        // Holding a button down repeats its clicked signal, so the value keeps stepping.
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, delta] {
            bool ok = false;
            const int typed = m_edit->text().toInt(&ok);
            // Empty text or a lone minus sign fails to parse and yields the minimum. With a range
            // of 1 to 300, stepping up from 300 stays at 300 and stepping down from 5000 gives
            // 300. Typed text has at most nine digits, so adding the step cannot overflow a 32-bit
            // int.
            SetValue(std::clamp(ok ? typed + delta : m_min, m_min, m_max));
        });
        arrows->addWidget(b);
    }
    layout->addLayout(arrows);
    layout->addStretch(1);
}

// Does not clamp: a number outside the range is shown as it is, and Value() then reports it as
// missing.
void CRangeEdit::SetValue(int value) {
    m_edit->setText(QString::number(value));
}

// Both bounds are inclusive. For 1 to 300, the text 300 is returned, while 0, 301 and empty text
// give no value.
std::optional<int> CRangeEdit::Value() const {
    bool ok = false;
    const int value = m_edit->text().toInt(&ok);
    if (!ok || value < m_min || value > m_max) return std::nullopt;
    return value;
}

CPreferencesDialog::CPreferencesDialog(const PreferenceValues& values, QWidget* parent)
    : QDialog(parent), m_values(values) {
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    auto* layout = new QVBoxLayout(this);
    // Builds one numeric row with a minimum of 1. Adding the row with a text label makes the edit
    // that label's buddy, which is what the ampersand mnemonics depend on.
    const auto field = [](QFormLayout* form, const QString& label, int id, int maximum, int value) {
        auto* edit = new CRangeEdit(id, 1, maximum, form->parentWidget());
        edit->SetValue(value);
        form->addRow(label, edit);
        return edit;
    };

    auto* general = new QGroupBox(tr("General"), this);
    auto* form = new QFormLayout(general);
    m_color = new CColorButton(tr("Background colour"), general);
    m_color->SetColor(values.backgroundColor);
    form->addRow(tr("&Background colour of flattened frames:"), m_color);
    m_delay = field(form, tr("Default frame &delay (1/100 s):"), 1186, 300, values.defaultDelay);
    m_undo = field(form, tr("&Undo levels:"), 1240, 1000, values.undoLevels);
    layout->addWidget(general);

    auto* psd = new QGroupBox(tr("PSD files with layers"), this);
    auto* psdLayout = new QVBoxLayout(psd);
    // The two buttons share a parent and so exclude each other. Mode 1 selects merging and any
    // other value selects separate objects, which accept() writes back as 0.
    m_psdLayers = new QRadioButton(tr("Import the layers as &separate objects"), psd);
    m_psdMerged = new QRadioButton(tr("Import all layers into &one object"), psd);
    psdLayout->addWidget(m_psdLayers);
    psdLayout->addWidget(m_psdMerged);
    (values.psdMode == 1 ? m_psdMerged : m_psdLayers)->setChecked(true);
    layout->addWidget(psd);

    auto* arrows = new QGroupBox(tr("Arrow keys move the selected objects by"), this);
    auto* arrowsForm = new QFormLayout(arrows);
    m_horizontal =
        field(arrowsForm, tr("&Horizontally (pixels):"), 1187, 100, values.horizontalStep);
    m_vertical = field(arrowsForm, tr("&Vertically (pixels):"), 1190, 100, values.verticalStep);
    layout->addWidget(arrows);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Runs in two passes, checking first and storing second, so a rejected entry leaves the whole copy
// unchanged.
void CPreferencesDialog::accept() {
    // In the order of the fields: the first number out of its range is named and taken up
    // again, and nothing is kept until all are good.
    for (CRangeEdit* e : {m_delay, m_undo, m_horizontal, m_vertical})
        if (!e->Value()) {
            AppMessageBox(tr("Please enter an integer between %1 and %2.")
                              .arg(e->Minimum())
                              .arg(e->Maximum()),
                          QMessageBox::Warning, QMessageBox::Ok, this);
            e->Edit()->setFocus();
            // With the text selected, the next digit typed replaces the rejected number.
            e->Edit()->selectAll();
            // Returning without calling the base class keeps the dialog open.
            return;
        }
    m_values.backgroundColor = m_color->Color();
    // The loop has established that these four optionals hold a value, which the dereferences here
    // require.
    m_values.defaultDelay = *m_delay->Value();
    m_values.undoLevels = *m_undo->Value();
    m_values.horizontalStep = *m_horizontal->Value();
    m_values.verticalStep = *m_vertical->Value();
    m_values.psdMode = m_psdMerged->isChecked() ? 1 : 0;
    // Called after the copy is complete, so code reacting to the acceptance finds the new values.
    QDialog::accept();
}

}  // namespace animotra::gui
