#include "gui/io/export_file_dialog.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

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
        const QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        QString name = parts[i].trimmed();
        // A name that already ends in its patterns ("GIF File(*.gif)") gets them once, from the
        // pattern list.
        const qsizetype open = name.lastIndexOf('(');
        if (open >= 0 && name.endsWith(')') && name.mid(open).contains('*'))
            name = name.left(open).trimmed();
        entries << name + " (" + patterns.join(' ') + ")";
    }
    return entries.join(QStringLiteral(";;"));
}

void FitFileDialog(QFileDialog& dialog) {
    // Qt's own first size is small enough to cut the names and hide the dates.
    QSize size(960, 600);
    const QScreen* screen =
        dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* header = tree->header();
    const QFontMetrics fm(tree->font());
    const int pad = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    // Size, kind and date as wide as their longest usual texts; the name takes the rest. The
    // date is written the way the dialog's model writes it, in the system's locale.
    const QDateTime late(QDate(2026, 12, 28), QTime(23, 59, 59));
    const QString widest[] = {
        QStringLiteral("1023.9 KiB"), QStringLiteral("JPEG Image File"),
        QLocale::system().toString(late, QLocale::ShortFormat) + QStringLiteral("00")};
    header->setStretchLastSection(false);
    for (int i = 1; i <= 3 && i < header->count(); ++i)
        header->resizeSection(i, fm.horizontalAdvance(widest[i - 1]) + pad);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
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
    FitFileDialog(*this);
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
