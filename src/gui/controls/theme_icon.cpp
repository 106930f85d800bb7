#include "gui/controls/theme_icon.h"

#include <QFile>

// The resources live in the GUI library; a static link needs them registered by hand.
static void RegisterResources() {
    static const bool once = [] {
        Q_INIT_RESOURCE(animotra);
        return true;
    }();
    (void)once;
}

namespace animotra::gui {

void RegisterGuiResources() {
    RegisterResources();
}

QIcon ResourceIcon(const QString& path) {
    RegisterResources();
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

void EnsureIconTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

QIcon ThemeIcon(const char* name, const char* fallback) {
    EnsureIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull()) return icon;
    return fallback ? ResourceIcon(QString::fromLatin1(fallback)) : QIcon();
}

}  // namespace animotra::gui
