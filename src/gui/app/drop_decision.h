// What a drop of files on the main window does.
#pragma once

#include <optional>

namespace animotra::gui {

enum class DropAction {
    None,         // nothing dropped, or the user cancelled the question
    AddFrames,    // insert the files as frames after the current frame
    OpenOne,      // open the one file as the document
    OpenSeveral,  // build one new animation of all the files
};

// Whether the drop asks the user first (the document has frames and the tip is on).
bool DropAsksFirst(bool documentHasFrames, bool showDropTip);

// The action, given the answer to the question when it was asked (true OK, false Cancel) and the
// handling setting as it stands after the answer (1: open as a new project).
DropAction DecideDrop(int fileCount, bool documentHasFrames, int handlingSetting,
                      std::optional<bool> questionAnswer);

}  // namespace animotra::gui
