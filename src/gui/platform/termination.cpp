#include "gui/platform/termination.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <csignal>
#include <functional>

namespace animotra::gui {
namespace {
int g_signalPipe[2] = {-1, -1};
bool g_quitRequested = false;

std::function<void()>& Work() {
    static std::function<void()> work;
    return work;
}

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
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
        if (!g_quitRequested) {
            g_quitRequested = true;
            if (Work()) Work()();
        }
        // Open dialogs are dismissed, so the commands waiting on them return; whatever they
        // still ask meanwhile gets no box. exit() rather than quit(): quit() asks the windows
        // to close, and the main window's save question would refuse. Before the main loop
        // runs (a message box during start-up) the request is kept for main.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void SetTerminationWork(std::function<void()> work) {
    Work() = std::move(work);
}

bool TerminationRequested() {
    return g_quitRequested;
}

}  // namespace animotra::gui
