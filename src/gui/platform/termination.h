// Turns SIGTERM and SIGINT into an orderly end of the program: a logout or a kill from the
// terminal must not lose unsaved work, and must not leave the program running either.
#pragma once

#include <functional>

class QCoreApplication;

namespace animotra::gui {

// On the first termination signal the work given last runs (it keeps what must survive), open
// dialogs are dismissed and every event loop is told to end. Nothing can refuse the ending: no
// close question is asked, since nobody would answer it.
void QuitOnTerminationSignals(QCoreApplication& app);
void SetTerminationWork(std::function<void()> work);
// True once a termination signal has been handled: the program is ending, the main loop is not
// to start, and no further message box is shown.
bool TerminationRequested();

}  // namespace animotra::gui
