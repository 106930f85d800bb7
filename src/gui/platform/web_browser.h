// Where the program hands a page or an address to the user's web browser (the previews, the
// help pages, the support page). Always through QDesktopServices with a URL, never a command
// line; tests put an opener of their own in its place, so no browser starts while they run.
#pragma once

#include <QUrl>
#include <functional>

namespace animotra::gui {

// Returns whether the browser took the address.
using WebBrowserOpener = std::function<bool(const QUrl& url)>;

// Replaces how addresses are opened; an empty opener goes back to the desktop's browser.
void SetWebBrowserOpener(WebBrowserOpener opener);

bool OpenInWebBrowser(const QUrl& url);

}  // namespace animotra::gui
