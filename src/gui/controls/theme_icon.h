// Icons by freedesktop name from the installed theme (Breeze), with our own drawing as the
// fallback where the theme has none.
#pragma once

#include <QIcon>

namespace animotra::gui {

// Makes the GUI library's resources (":/res/...") available; safe to call often.
void RegisterGuiResources();
// An icon of our resources (":/res/icons/..."); null when there is none.
QIcon ResourceIcon(const QString& path);
// Makes sure a theme with drawing-tool icons is searched when the desktop names none.
void EnsureIconTheme();
// The theme's icon of that name, else the resource at fallback (empty: none).
QIcon ThemeIcon(const char* name, const char* fallback = nullptr);

}  // namespace animotra::gui
