#include "gui/platform/termination.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <csignal>

namespace animotra::gui {
namespace {
int g_signalPipe[2] = {-1, -1};
bool g_quitRequested = false;

void OnSignal(int) {
    char c = 1;
    // Only async-signal-safe work here: the event loop reads the byte and quits.
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}
}  // namespace

void QuitOnTerminationSignals(QCoreApplication& app) {
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
        // Before the main loop runs (a message box during start-up) quit() does nothing: the
        // request is kept for main, and open dialogs are dismissed so their loops end.
        g_quitRequested = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
        app.quit();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool TerminationRequested() {
    return g_quitRequested;
}

}  // namespace animotra::gui
