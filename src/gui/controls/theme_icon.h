// Icons by freedesktop name from the installed theme (Breeze), with our own drawing as the
// fallback where the theme has none.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace animotra::gui {

// Makes the GUI library's resources (":/res/...") available; safe to call often.
void RegisterGuiResources();
// An icon of our resources (":/res/icons/..."); null when there is none. An SVG is drawn at the
// size and device resolution asked, and on a dark palette its dark ink takes the palette's text
// colour.
QIcon ResourceIcon(const QString& path);
// A palette whose window colour is darker than mid-grey.
bool IsDarkPalette(const QPalette& palette);
// The colour our drawings' dark ink takes now: the text colour of a dark application palette,
// invalid (the drawing's own) on a light one.
QColor IconInk();
// Makes sure a theme with drawing-tool icons is searched when the desktop names none; the theme
// chosen then is the dark variant while the application's palette is dark.
void EnsureIconTheme();
// The theme's icon of that name, else the resource at fallback (empty: none).
QIcon ThemeIcon(const char* name, const char* fallback = nullptr);

}  // namespace animotra::gui
