// The document's save and export roads: the status-bar progress and the failure message around
// the animation's own writers.
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "files/frame_export.h"
#include "files/save_roads.h"

namespace animotra {

// Looks at the target when called, so call it after the write has failed and with the path that
// was being written.
int SaveFailureMessage(const std::filesystem::path& path) {
    return TargetIsReadOnly(path) ? IDS_FILE_READ_ONLY : IDS_SAVE_FAILED;
}

std::filesystem::path CAnimotraDoc::GetDefaultExportName() const {
    if (m_path.empty()) return {};
    // Only the file name's own extension goes; a dot in a folder name stays.
    std::string name = m_path.filename().string();
    // Only the last dot counts: "walk.v2.amt" becomes "walk.v2", and a name without a dot is kept
    // whole.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return m_path.parent_path() / name;
}

bool CAnimotraDoc::SaveWithProgress(const std::filesystem::path& path,
                                    const CSaveExtraData& extra) {
    CProgressCallback* progress = m_pWindows ? m_pWindows->StatusProgress() : nullptr;
    if (progress) progress->Begin(MessageText(IDS_WRITING_FILE) + path.filename().string(), 100, 0);
    const bool saved = SaveToFile(path, extra, progress);
    // Progress ends before the failure message is shown, so the status bar is not left busy behind
    // it.
    if (progress) progress->End();
    if (!saved && m_pWindows) m_pWindows->ShowMessage(SaveFailureMessage(path), path.string());
    return saved;
}

bool CAnimotraDoc::ExportFrames(const std::filesystem::path& path, int option, bool selectedOnly) {
    const FrameExportFormat* format = FindFrameExportFormat(m_pSettings->CurrentFilter);
    // A CurrentFilter setting that matches no export format writes nothing and shows no message.
    if (!format) return false;
    const ExportNames names = ForceExportExtension(path, *format);
    std::vector<CAnimFrame*> frames;
    for (CAnimFrame* frame : Frames())
        if (!selectedOnly || m_session.selectedFrames.Contains(frame)) frames.push_back(frame);
    // Nothing chosen is nothing written, and not a success.
    if (frames.empty()) return false;

    CProgressCallback* progress = m_pWindows ? m_pWindows->StatusProgress() : nullptr;
    const COLORREF background = COLORREF(m_pSettings->DefaultBackgroundColor);
    // Reports each failed file by its own name, so callers need only pass the result on.
    auto write = [&](CAnimFrame* frame, const std::filesystem::path& file) {
        const bool ok = frame->SaveToFile(file, option, *this, background, progress);
        if (!ok && m_pWindows) m_pWindows->ShowMessage(SaveFailureMessage(file), file.string());
        return ok;
    };
    // A single frame gets the chosen name without a number, also when it is the only selected one
    // of many.
    if (frames.size() == 1) {
        std::filesystem::path file = names.base;
        file += names.extension;
        return write(frames.front(), file);
    }
    // Numbers count the frames being written, not their places in the animation: selecting the
    // third and seventh frames gives numbers 1 and 2. The width comes from that same count.
    const int width = ExportNumberWidth(int(frames.size()));
    bool last = false;
    // A failed file does not stop the loop; the remaining frames are still tried.
    for (size_t k = 0; k < frames.size(); ++k)
        last = write(frames[k], NumberedExportPath(names, int(k) + 1, width));
    return last;
}

}  // namespace animotra
