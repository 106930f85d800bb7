/*
 * Puts the PSD import question and the messages of file opening to the user. COpenFileUi either
 * hands the PSD question to the askPsd callback or runs CPsdImportDialog, which writes the answers
 * straight into the caller's variables. Errors and yes/no questions go through the shared message
 * box.
 */
#include "gui/io/open_file_ui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/platform/string_table.h"

namespace animotra::gui {

// Both references stay bound to the caller's variables, which must outlive the dialog.
CPsdImportDialog::CPsdImportDialog(int& fashion, bool& showNextTime, QWidget* parent)
    : QDialog(parent), m_fashion(fashion), m_showNextTime(showNextTime) {
    setWindowTitle(LoadStringText(IDS_APP_TITLE));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* group = new QGroupBox(tr("This PSD file has several layers. How should it be imported?"));
    auto* gl = new QVBoxLayout(group);
    m_layers = new QRadioButton(tr("Import the &layers as separate objects"));
    m_oneLayer = new QRadioButton(tr("Import all images into &one layer"));
    gl->addWidget(m_layers);
    gl->addWidget(m_oneLayer);
    top->addWidget(group, 1);
    layout->addLayout(top);
    m_again = new QCheckBox(tr("&Show this question next time"));
    layout->addWidget(m_again);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // The slot is virtual, so OK reaches the accept below, which stores the answers.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    (fashion == 1 ? m_oneLayer : m_layers)->setChecked(true);
    m_again->setChecked(showNextTime);
}

void CPsdImportDialog::accept() {
    // The dialog writes to the caller's variables only here, so Escape or the close button changes
    // nothing.
    m_fashion = m_oneLayer->isChecked() ? 1 : 0;
    m_showNextTime = m_again->isChecked();
    QDialog::accept();
}

void COpenFileUi::AskPsdImport(int& fashion, bool& showNextTime) {
    if (askPsd) {
        askPsd(fashion, showNextTime);
        return;
    }
    // The result of exec is not needed: a cancelled dialog has left both values alone.
    CPsdImportDialog dialog(fashion, showNextTime, m_parent);
    dialog.exec();
}

void COpenFileUi::ShowError(int id, const std::string& argument) {
    AppMessageBox(id, QString::fromStdString(argument), QMessageBox::Critical, QMessageBox::Ok,
                  m_parent);
}

bool COpenFileUi::AskYesNo(int id, const std::string& argument) {
    // Any result but Yes counts as no.
    return AppMessageBox(id, QString::fromStdString(argument), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No, m_parent) == QMessageBox::Yes;
}

}  // namespace animotra::gui
