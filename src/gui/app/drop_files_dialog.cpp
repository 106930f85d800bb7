/*
 * Edits two settings that belong to the caller through references, so both variables must outlive
 * the dialog. The constructor only reads them into the buttons; OK writes them back before the
 * dialog closes, while Cancel goes to reject and leaves them untouched.
 */
#include "gui/app/drop_files_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace animotra::gui {

CDropFilesOptionDialog::CDropFilesOptionDialog(int& handling, int& showTip, QWidget* parent)
    : QDialog(parent), m_handling(handling), m_showTip(showTip) {
    setWindowTitle(tr("Dropped Files"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("What should be done with the dropped files?"));
    auto* gl = new QVBoxLayout(group);
    m_add = new QRadioButton(tr("&Add the images to the current animation"));
    m_open = new QRadioButton(tr("&Open them as a new project"));
    gl->addWidget(m_add);
    gl->addWidget(m_open);
    layout->addWidget(group);
    m_again = new QCheckBox(tr("&Show this question again"));
    layout->addWidget(m_again);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept is virtual, so this pointer to the base method still runs the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    (handling == 1 ? m_open : m_add)->setChecked(true);
    m_again->setChecked(showTip != 0);
}

void CDropFilesOptionDialog::accept() {
    // Any value but 1 was shown as "add" and is stored as 0: OK on an untouched 5 writes 0.
    m_handling = m_open->isChecked() ? 1 : 0;
    m_showTip = m_again->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace animotra::gui
