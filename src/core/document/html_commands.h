// The two browser previews and File > Export > HTML without their dialog: a GIF or Flash
// movie and a page that shows it. Failures are told to the user; each returns whether the page
// was written.
#pragma once

#include <filesystem>

namespace animotra {

class CAnimotraDoc;

struct HtmlExportChoice {
    std::filesystem::path path;  // the page; its extension becomes .htm unless it is .htm/.html
    bool flash = false;          // the page shows a Flash movie instead of the GIF
};

// The previews write their files into the process's private temporary folder under the same
// names every time, and open the page in the browser.
bool OnPreviewGifInBrowser(CAnimotraDoc& doc);
bool OnPreviewFlashInBrowser(CAnimotraDoc& doc);
// Writes the GIF or movie beside the page, with the page's base name; the page is not opened.
bool OnExportHtml(CAnimotraDoc& doc, const HtmlExportChoice& choice);

// Quality of the Flash movies the pages show.
constexpr int kHtmlFlashQuality = 90;

}  // namespace animotra
