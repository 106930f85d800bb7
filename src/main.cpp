#include <QApplication>

#include "gui/app/main_frame.h"
#include "gui/platform/termination.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationName(QStringLiteral("Orvanta Animotra"));
    animotra::gui::QuitOnTerminationSignals(app);
    animotra::gui::CMainFrame frame;
    frame.show();
    return app.exec();
}
