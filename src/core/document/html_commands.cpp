/*
 * Writes the animation as a GIF or SWF movie together with an HTML page that shows it, either into
 * a temporary folder for a browser preview or under a name the user chose. Both roads write the
 * movie first and the page second, and stop at the first failure with a message. They share the
 * small writers here, which pass on the status bar's progress when the document has windows.
 */
#include "document/html_commands.h"

#include "base/progress.h"
#include "base/resource_ids.h"
#include "document/animotra_doc.h"
#include "document/save_commands.h"
#include "files/html_pages.h"
#include "files/save_roads.h"
#include "raster/raster_util.h"

namespace animotra {

namespace {

CProgressCallback* Progress(CAnimotraDoc& doc) {
    return doc.Windows() ? doc.Windows()->StatusProgress() : nullptr;
}

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(CAnimotraDoc& doc, int message, const std::filesystem::path& path) {
    if (doc.Windows()) doc.Windows()->ShowMessage(message, path.string());
    return false;
}

bool WriteGif(CAnimotraDoc& doc, const std::filesystem::path& gif) {
    return doc.SaveToFile(gif, CSaveExtraData{}, Progress(doc));
}

bool WriteSwf(CAnimotraDoc& doc, const std::filesystem::path& swf) {
    return doc.SaveSwf(swf, true, kHtmlFlashQuality, ProposedSwfFrameRate(doc), Progress(doc));
}

bool Preview(CAnimotraDoc& doc, bool flash) {
    if (doc.GetFrameCount() == 0) return false;
    const std::filesystem::path& dir = PrivateTempDir();
    const std::filesystem::path movie = dir / (flash ? "FlashTemp.swf" : "Giftemp.gif");
    const std::filesystem::path page = dir / (flash ? "Flashtemp.htm" : "Giftemp.htm");
    // The empty check comes first and short-circuits: without a folder the movie name would be
    // relative to the current directory, and no writer may run then.
    if (dir.empty() || !(flash ? WriteSwf(doc, movie) : WriteGif(doc, movie)))
        return Fail(doc, IDS_SAVE_FAILED, movie);
    const std::string text = flash ? FlashPreviewPage(movie, doc.m_nWidth, doc.m_nHeight)
                                   : GifPreviewPage(movie, doc.m_nWidth, doc.m_nHeight);
    if (!WritePageFile(page, text)) return Fail(doc, IDS_CANNOT_CREATE_FILE, page);
    // The browser is opened last, once both files are complete. Without windows the files are
    // still written and the result is true.
    if (doc.Windows()) doc.Windows()->OpenInBrowser(page);
    return true;
}

}  // namespace

bool OnPreviewGifInBrowser(CAnimotraDoc& doc) {
    return Preview(doc, false);
}

bool OnPreviewFlashInBrowser(CAnimotraDoc& doc) {
    return Preview(doc, true);
}

// A refused replacement returns false without a message and before any file is touched.
bool OnExportHtml(CAnimotraDoc& doc, const HtmlExportChoice& choice) {
    if (doc.GetFrameCount() == 0 || choice.path.empty()) return false;
    const std::filesystem::path page = HtmlPagePath(choice.path);
    const std::filesystem::path movie = HtmlPicturePath(page, choice.flash ? ".swf" : ".gif");
    // The dialog asked about the name the user chose; a file the export writes beside it under
    // another name is asked about here, before anything is written.
    for (const std::filesystem::path& file : {page, movie}) {
        std::error_code ec;
        // The name the user chose is skipped, as are files that do not exist. If the page has the
        // chosen name, only an existing movie leads to a question.
        if (file == choice.path || !std::filesystem::exists(file, ec)) continue;
        // With no windows to ask, an existing file is kept and the export is given up.
        if (!doc.Windows() || !doc.Windows()->AskReplaceFile(file)) return false;
    }
    CProgressCallback* progress = Progress(doc);
    if (progress) progress->Begin(std::string(), 100, 0);
    const bool written = choice.flash ? WriteSwf(doc, movie) : WriteGif(doc, movie);
    // Ended whether or not the movie was written, and before Fail can show its message.
    if (progress) progress->End();
    if (!written) return Fail(doc, IDS_SAVE_FAILED, movie);
    const std::string text = choice.flash ? FlashExportPage(movie, doc.m_nWidth, doc.m_nHeight)
                                          : GifExportPage(movie, doc.m_nWidth, doc.m_nHeight);
    if (!WritePageFile(page, text)) return Fail(doc, IDS_CANNOT_CREATE_FILE, page);
    return true;
}

}  // namespace animotra
