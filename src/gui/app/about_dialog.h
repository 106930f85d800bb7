// Help > About: the program's icon, name and version, what it is, its licence and the licence's
// full text, shown from the program's own resources so that it reads the same offline.
#pragma once

#include <QDialog>

class QLabel;

namespace animotra::gui {

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
    // The licence link: a window with the licence's whole text.
    void ShowLicence();
    QLabel* LicenceLink() const { return m_link; }
    // The text shipped with the program (empty when the resource is missing).
    static QString LicenceText();

private:
    QLabel* m_link = nullptr;
};

}  // namespace animotra::gui
