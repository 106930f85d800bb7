/*
 * Provides the save dialogs of the Flash and HTML exports by adding a panel of options to the
 * common export dialog through SetOptionsPanel. The callers run a dialog and read its getters once
 * it is accepted. In the Flash dialog the radio buttons act through SetJpeg, which keeps m_jpeg
 * and the quality row in step, and OnFileNameOK uses m_jpeg to decide whether the quality matters.
 */
#include "gui/io/web_export_dialogs.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/io/export_dialogs.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {

// ---- SWF ----

CBrowseSWFDialog::CBrowseSWFDialog(QWidget* parent, const QString& initialName, bool jpeg,
                                   int quality, int frameRate)
    : CExportFileDialog(parent, QStringLiteral("Macromedia Flash File(*.swf)|*.swf||"),
                        QStringLiteral("SWF"), initialName) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SwfOptions"));
    m_lossless = new QRadioButton(tr("&Lossless bitmaps"), panel);
    m_lossless->setObjectName(QStringLiteral("Lossless"));
    m_jpegRadio = new QRadioButton(tr("&JPEG bitmaps"), panel);
    m_jpegRadio->setObjectName(QStringLiteral("Jpeg"));
    // A button group is exclusive by default, so checking one radio button clears the other.
    auto* group = new QButtonGroup(panel);
    group->addButton(m_lossless);
    group->addButton(m_jpegRadio);
    m_quality = new CJpegQualityRow(quality, panel);
    m_rate = new QSpinBox(panel);
    m_rate->setObjectName(QStringLiteral("FrameRate"));
    m_rate->setRange(1, 30);
    // A proposed rate outside the range is moved to its nearest end: 60 becomes 30 and 0 becomes
    // 1.
    m_rate->setValue(std::clamp(frameRate, 1, 30));
    m_rate->setSuffix(tr(" frames a second"));
    m_rate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* choice = new QHBoxLayout;
    choice->addWidget(m_lossless);
    choice->addWidget(m_jpegRadio);
    choice->addStretch();
    auto* form = new QFormLayout;
    form->addRow(m_quality);
    form->addRow(tr("&Frame rate:"), m_rate);
    // Constructed with the panel, this layout becomes the panel's own; the two inner layouts have
    // no parent until they are added to it.
    auto* column = new QVBoxLayout(panel);
    column->addLayout(choice);
    column->addLayout(form);
    SetOptionsPanel(panel);

    (jpeg ? m_jpegRadio : m_lossless)->setChecked(true);
    // setChecked does not emit clicked, so the first state has to be applied by hand.
    SetJpeg(jpeg);
    connect(m_lossless, &QRadioButton::clicked, this, [this] { SetJpeg(false); });
    connect(m_jpegRadio, &QRadioButton::clicked, this, [this] { SetJpeg(true); });
}

// The only place that changes m_jpeg after construction starts, so the flag and the enabled state
// of the quality row cannot differ.
void CBrowseSWFDialog::SetJpeg(bool jpeg) {
    m_jpeg = jpeg;
    m_quality->setEnabled(jpeg);
}

int CBrowseSWFDialog::Quality() const {
    return m_quality->Quality();
}

int CBrowseSWFDialog::FrameRate() const {
    return m_rate->value();
}

bool CBrowseSWFDialog::OnFileNameOK() {
    // A quality the user cannot reach (its edit is off with lossless bitmaps) holds nothing up.
    if (!m_jpeg || (Quality() >= 1 && Quality() <= 100)) return true;
    AppMessageBox(tr("Please enter a quality from 1 to 100."), QMessageBox::Warning,
                  QMessageBox::Ok, this);
    // The rejected number is selected, so that typing replaces it; returning false then keeps the
    // dialog open.
    m_quality->Edit()->setFocus();
    m_quality->Edit()->selectAll();
    return false;
}

// ---- HTML ----

CBrowseHtmlDialog::CBrowseHtmlDialog(QWidget* parent, const QString& initialName)
    : CExportFileDialog(parent, QStringLiteral("HTML File(*.htm)|*.htm;*.html||"),
                        QStringLiteral("htm"), initialName) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("HtmlOptions"));
    m_gif = new QRadioButton(tr("Show the &GIF animation"), panel);
    m_gif->setObjectName(QStringLiteral("HtmlGif"));
    m_flash = new QRadioButton(tr("Show the &Flash animation"), panel);
    m_flash->setObjectName(QStringLiteral("HtmlFlash"));
    auto* group = new QButtonGroup(panel);
    group->addButton(m_gif);
    group->addButton(m_flash);
    // One button must start checked, because Flash() reads the answer from the Flash button alone.
    m_gif->setChecked(true);
    auto* row = new QHBoxLayout(panel);
    row->addWidget(m_gif);
    row->addWidget(m_flash);
    row->addStretch();
    SetOptionsPanel(panel);
}

bool CBrowseHtmlDialog::Flash() const {
    return m_flash->isChecked();
}

}  // namespace animotra::gui
