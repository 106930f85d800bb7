/*
 * Sends a URL to the opener set by SetWebBrowserOpener, or to QDesktopServices when none is set,
 * and returns that call's result.
 */
#include "gui/platform/web_browser.h"

#include <QDesktopServices>

namespace animotra::gui {
namespace {

WebBrowserOpener& Opener() {
    static WebBrowserOpener opener;
    return opener;
}

}  // namespace

void SetWebBrowserOpener(WebBrowserOpener opener) {
    Opener() = std::move(opener);
}

bool OpenInWebBrowser(const QUrl& url) {
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace animotra::gui
