// The save dialogs of the export commands: Qt's own widget file dialog, so an options panel of
// the format can stand below the file controls, and the one place where a file dialog is run,
// so tests can give the dialog's answer instead of a person.
#pragma once

#include <QFileDialog>
#include <functional>

namespace animotra::gui {

// A filter written as "Name|*.a;*.b||" in Qt's syntax: "Name (*.a *.b)", the patterns named
// once even where the name already holds them. Qt's dialog matches them in either case.
QString QtFilterFromPipes(const QString& filter);

// Gives a file dialog of ours a useful first size, within the screen, and columns that show
// whole names, sizes, kinds and dates; the name column takes what the others leave.
void FitFileDialog(QFileDialog& dialog);

// Runs a file dialog modally; true when it was accepted. With an answer set (tests), the answer
// gets the dialog instead of a person: it may select a file, use the options panel, and
// accept() or reject() it; the dialog is never shown then.
using FileDialogAnswer = std::function<void(QFileDialog& dialog)>;
void SetFileDialogAnswer(FileDialogAnswer answer);
bool ExecFileDialog(QFileDialog& dialog);

// A save dialog that asks before replacing a file, with the format's filter, default
// extension (appended when the typed name has none) and initial name.
class CExportFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CExportFileDialog(QWidget* parent, const QString& pipeFilter, const QString& defaultExtension,
                      const QString& initialName);

    // Puts the panel below the file controls; the dialog owns it.
    void SetOptionsPanel(QWidget* panel);
    QWidget* OptionsPanel() const { return m_panel; }
    // The chosen path (empty before OK).
    QString ChosenPath() const;

    void accept() override;

protected:
    // Asked when the name is confirmed: false keeps the dialog open (a refused value).
    virtual bool OnFileNameOK() { return true; }

private:
    QWidget* m_panel = nullptr;
};

}  // namespace animotra::gui
