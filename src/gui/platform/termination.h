// Turns SIGTERM and SIGINT into an orderly quit of the event loop, so a logout or a kill from
// the terminal closes the program the same way the window's close button does.
#pragma once

class QCoreApplication;

namespace animotra::gui {

void QuitOnTerminationSignals(QCoreApplication& app);
// True once a termination signal has been handled: the main loop is not to start, and no
// further message box is shown.
bool TerminationRequested();

}  // namespace animotra::gui
