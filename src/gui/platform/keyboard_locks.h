// The keyboard's lock keys for the status bar's indicator panes. Only an X11 display tells
// them; elsewhere they are unknown and the panes stay empty.
#pragma once

#include <QString>
#include <optional>

namespace animotra::gui {

struct KeyboardLocks {
    bool caps = false;
    bool num = false;
};

// The lock state now; nothing when the platform does not say.
std::optional<KeyboardLocks> ReadKeyboardLocks();
// The texts of the CAPS and NUM panes for a state: "CAP" and "NUM" while the lock is on.
QString CapsPaneText(const std::optional<KeyboardLocks>& locks);
QString NumPaneText(const std::optional<KeyboardLocks>& locks);

}  // namespace animotra::gui
