#include "gui/platform/keyboard_locks.h"

#include <QGuiApplication>

// Last: X11 defines names (Status, Bool) that Qt's headers use.
#include <X11/XKBlib.h>

namespace animotra::gui {

std::optional<KeyboardLocks> ReadKeyboardLocks() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    // By the indicators' names: their numbers differ between keyboard maps.
    const auto lit = [display](const char* name) {
        Bool on = False;
        const Atom atom = XInternAtom(display, name, False);
        return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    return KeyboardLocks{lit("Caps Lock"), lit("Num Lock")};
}

QString CapsPaneText(const std::optional<KeyboardLocks>& locks) {
    return locks && locks->caps ? QStringLiteral("CAP") : QString();
}

QString NumPaneText(const std::optional<KeyboardLocks>& locks) {
    return locks && locks->num ? QStringLiteral("NUM") : QString();
}

}  // namespace animotra::gui
