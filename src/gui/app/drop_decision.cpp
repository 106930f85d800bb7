/*
 * Turns a drop's file count, the document's state and the user's choices into one action, without
 * touching files or windows.
 */
#include "gui/app/drop_decision.h"

namespace animotra::gui {

bool DropAsksFirst(bool documentHasFrames, bool showDropTip) {
    return documentHasFrames && showDropTip;
}

DropAction DecideDrop(int fileCount, bool documentHasFrames, int handlingSetting,
                      std::optional<bool> questionAnswer) {
    if (fileCount <= 0) return DropAction::None;
    // Cancel means "don't do this": the files are not taken.
    if (questionAnswer && !*questionAnswer) return DropAction::None;
    // With frames present, three files give AddFrames for setting 0 but OpenSeveral for 1; without
    // frames the setting has no effect.
    if (documentHasFrames && handlingSetting != 1) return DropAction::AddFrames;
    return fileCount == 1 ? DropAction::OpenOne : DropAction::OpenSeveral;
}

}  // namespace animotra::gui
