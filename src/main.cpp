#include <QApplication>

#include "gui/app/animotra_app.h"
#include "gui/platform/termination.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationName(QStringLiteral("Orvanta Animotra"));
    animotra::gui::QuitOnTerminationSignals(app);
    animotra::gui::CAnimotraApp theApp;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!theApp.InitInstance(args)) return 1;
    // A termination during start-up (say while a message box was open) ends the program
    // here rather than being lost before the main loop runs.
    const int rc = animotra::gui::TerminationRequested() ? 0 : QApplication::exec();
    const int exitRc = theApp.ExitInstance();
    return rc != 0 ? rc : exitRc;
}
