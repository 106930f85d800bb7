// The program's main window.
#pragma once

#include <QMainWindow>

namespace animotra::gui {

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};

}  // namespace animotra::gui
