// The question asked when files are dropped on an animation that has frames: add them to it, or
// open them as a new project; and whether to ask again.
#pragma once

#include <QDialog>

class QRadioButton;
class QCheckBox;

namespace animotra::gui {

class CDropFilesOptionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHandlingGroupId = 1248;
    static constexpr int kShowAgainId = 1076;
    // Shows the two settings; OK writes them back, Cancel leaves them.
    CDropFilesOptionDialog(int& handling, int& showTip, QWidget* parent = nullptr);
    void accept() override;

private:
    int& m_handling;
    int& m_showTip;
    QRadioButton* m_add;
    QRadioButton* m_open;
    QCheckBox* m_again;
};

}  // namespace animotra::gui
