/*
 * Sets up Qt, then passes the command-line arguments to RunProgram, whose result is the exit code.
 */
#include <QApplication>

#include "gui/app/animotra_app.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationName(QStringLiteral("Orvanta Animotra"));
    QStringList args = QApplication::arguments();
    // Entry 0 is normally the program's own name, not an argument.
    args.removeFirst();
    return animotra::gui::RunProgram(args);
}
