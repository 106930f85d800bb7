#include "gui/app/main_frame.h"

namespace animotra::gui {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Untitled - Orvanta Animotra"));
    resize(1024, 720);
}

}  // namespace animotra::gui
