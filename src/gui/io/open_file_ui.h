// The windows the opening roads need: the question how to import a PSD file with several
// layers, and the import messages as message boxes of the string table.
#pragma once

#include <QDialog>
#include <functional>

#include "files/anim_open.h"

class QCheckBox;
class QRadioButton;
class QWidget;

namespace animotra::gui {

// The PSD import question: import the layers as objects of one frame, or all images into one
// layer. OK writes both answers back; closing the box any other way leaves them as they were.
class CPsdImportDialog : public QDialog {
    Q_OBJECT
public:
    CPsdImportDialog(int& fashion, bool& showNextTime, QWidget* parent = nullptr);
    void accept() override;

private:
    int& m_fashion;
    bool& m_showNextTime;
    QRadioButton* m_layers;
    QRadioButton* m_oneLayer;
    QCheckBox* m_again;
};

class COpenFileUi final : public IOpenFileUi {
public:
    explicit COpenFileUi(QWidget* parent) : m_parent(parent) {}

    // Answers the PSD question in place of the dialog (tests); unset, the dialog is shown.
    std::function<void(int& fashion, bool& showNextTime)> askPsd;

    void AskPsdImport(int& fashion, bool& showNextTime) override;
    void ShowError(int id, const std::string& argument) override;
    bool AskYesNo(int id, const std::string& argument) override;

private:
    QWidget* m_parent;
};

}  // namespace animotra::gui
