#include "gui/io/export_file_dialog.h"

#include <QGridLayout>

namespace animotra::gui {
namespace {

FileDialogAnswer& Answer() {
    static FileDialogAnswer answer;
    return answer;
}

}  // namespace

QString QtFilterFromPipes(const QString& filter) {
    const QStringList parts = filter.split('|', Qt::SkipEmptyParts);
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            patterns << p;
            if (p.toUpper() != p) patterns << p.toUpper();
        }
        entries << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return entries.join(QStringLiteral(";;"));
}

void SetFileDialogAnswer(FileDialogAnswer answer) {
    Answer() = std::move(answer);
}

bool ExecFileDialog(QFileDialog& dialog) {
    if (Answer()) {
        dialog.setResult(QDialog::Rejected);
        // A copy runs: the answer may set the one for a dialog that this one opens.
        const FileDialogAnswer answer = Answer();
        answer(dialog);
        return dialog.result() == QDialog::Accepted;
    }
    return dialog.exec() == QDialog::Accepted;
}

CExportFileDialog::CExportFileDialog(QWidget* parent, const QString& pipeFilter,
                                     const QString& defaultExtension, const QString& initialName)
    : QFileDialog(parent) {
    // Qt's own dialog: a platform dialog could not hold the options panel.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QtFilterFromPipes(pipeFilter));
    setDefaultSuffix(defaultExtension.toLower());
    if (!initialName.isEmpty()) selectFile(initialName);
}

void CExportFileDialog::SetOptionsPanel(QWidget* panel) {
    m_panel = panel;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid) {
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        panel->setParent(this);
    }
}

QString CExportFileDialog::ChosenPath() const {
    if (result() != QDialog::Accepted) return {};
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

void CExportFileDialog::accept() {
    if (!OnFileNameOK()) return;
    QFileDialog::accept();
}

}  // namespace animotra::gui
