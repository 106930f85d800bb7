// The program's single document: the animation with its undo history, the selected objects,
// the attached property pages and the views that observe it. New, Open and Save replace or
// write its contents in place.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/doc_windows.h"
#include "document/edit_session.h"
#include "model/animation.h"
#include "model/project_file.h"
#include "undo/undo_manager.h"

namespace animotra {

class CAnimotraDoc;
class CProgressCallback;
struct CSettings;
class CNameCounters;
struct CSaveExtraData;

// Update hints passed with every change.
constexpr int HINT_FRAMES_CHANGED = 1;  // the frame list changed; the frame is the one to show
constexpr int HINT_FRAME_OBJECTS_CHANGED = 2;  // objects of the frame changed; it becomes current
constexpr int HINT_OBJECTS_CHANGED = 3;        // objects changed in place

// A view of the document (canvas, frames list, objects list...).
class IDocObserver {
public:
    virtual ~IDocObserver() = default;
    virtual void OnUpdate(IDocObserver* sender, int hint, CAnimFrame* frame) = 0;
};

// A property page that receives the document's update hints.
class CAttachDocPage {
public:
    virtual ~CAttachDocPage() = default;
    virtual void OnUpdate(CAttachDocPage* sender, int hint, CAnimFrame* frame) = 0;
    CAnimotraDoc* m_pDocument = nullptr;
};

// Loads a file of any supported kind into a cleared scratch animation.
using FileOpener = std::function<bool(CAnimation& scratch, const std::filesystem::path& path,
                                      CProgressCallback* progress, LoadFlags& flags)>;

// The message for a save to the path that failed: the file is read-only, or saving failed.
int SaveFailureMessage(const std::filesystem::path& path);

class CAnimotraDoc : public CAnimation {
public:
    // windows may be null (no window is told anything). settings and counters default to the
    // application's.
    explicit CAnimotraDoc(IDocWindows* windows = nullptr, CSettings* settings = nullptr,
                          CNameCounters* counters = nullptr);
    ~CAnimotraDoc() override;

    bool IsModified() const { return m_bModified; }
    // Unmodified means the document is what was last saved or opened: the undo history's
    // position is noted, and undoing or redoing back to it clears the mark again. A change
    // marked while the history stands there is one no action records, so no position is the
    // saved one any more.
    void SetModifiedFlag(bool modified = true) {
        if (!modified)
            m_undoManager.MarkSaved();
        else if (m_undoManager.AtSavedPosition())
            m_undoManager.ForgetSaved();
        m_bModified = modified;
        ++m_nRevision;
    }
    // Counts the changes: it moves on every change of the contents (each edit marks the
    // document modified and tells the views), so equal numbers mean the same animation.
    uint64_t Revision() const { return m_nRevision; }

    void DeleteContents();
    bool OnNewDocument();
    bool OnOpenDocument(const std::filesystem::path& path);
    // Saves as a project. Without a path, or with a path that is not a project file, the user
    // is asked for a name first. With replace, the name becomes the document's path.
    bool DoSave(const std::optional<std::filesystem::path>& path, bool replace = true);
    bool OnSaveDocument(const std::filesystem::path& path);
    // Why the last project save failed, as a message shown under the failure (0 for none or
    // for a failed write).
    int LastSaveFailureReason() const { return m_nLastSaveReason; }
    // One frame of the given size: empty when transparent, else one opaque object of the colour.
    void CreateBlankAnimation(int width, int height, bool transparent, COLORREF color);

    // Saving through the image library (io/save_roads.cpp, io/frame_export.cpp).
    // The path without the extension of its last component; empty without a path.
    std::filesystem::path GetDefaultExportName() const;
    // Writes the animation with a status text and progress; a failure is told to the user.
    bool SaveWithProgress(const std::filesystem::path& path, const CSaveExtraData& extra);
    // One picture file per frame in the format of the CurrentFilter setting; the result of the
    // last file written, false when there is no frame to write.
    bool ExportFrames(const std::filesystem::path& path, int option, bool selectedOnly);

    void OnEditUndo();
    void OnEditRedo();
    EditMenuItemState OnUpdateEditUndo() const;
    EditMenuItemState OnUpdateEditRedo() const;

    void AddObserver(IDocObserver* view);
    void RemoveObserver(IDocObserver* view);
    // Calls every view but the sender.
    void UpdateAllViews(IDocObserver* sender, int hint, CAnimFrame* frame);
    // Attaching twice leaves the page as it is.
    void AttachPage(CAttachDocPage* page);
    void DetachPage(CAttachDocPage* page);
    // Calls every attached page but the sender, in attaching order.
    void UpdateAllPages(CAttachDocPage* sender, int hint, CAnimFrame* frame);
    template <class Page>
    Page* FindAttachedPage() const {
        for (CAttachDocPage* p : m_pages)
            if (auto* page = dynamic_cast<Page*>(p)) return page;
        return nullptr;
    }

    const std::filesystem::path& GetPathName() const { return m_path; }
    void SetPathName(const std::filesystem::path& path) { m_path = path; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string title) { m_strTitle = std::move(title); }
    void SetFileOpener(FileOpener opener) { m_opener = std::move(opener); }
    // Loads a file into a cleared scratch animation through the document's opener.
    bool OpenFileInto(CAnimation& scratch, const std::filesystem::path& path,
                      CProgressCallback* progress, LoadFlags& flags) const;
    // Loads a file into the cleared scratch animation through the opener, showing the loading
    // text and progress; false when it cannot be read or holds no frame.
    bool LoadIntoScratch(CAnimation& scratch, const std::filesystem::path& path, LoadFlags& flags);
    // Tells the user what a load that succeeded left out of the file, if anything.
    void ReportOpenWarning(const LoadFlags& flags, const std::string& fileName) const;
    IDocWindows* Windows() const { return m_pWindows; }
    CSettings& Settings() const { return *m_pSettings; }
    CNameCounters& Counters() const { return *m_pCounters; }

    int32_t m_nOpenedFileSize = 0;
    CUndoManager m_undoManager;
    CFrameObjectList m_selectedObjects;  // the last one is the current object
    CEditSession m_session;

private:
    void ForgetWindowState();
    void ShowFirstFrame();

    IDocWindows* m_pWindows;
    CSettings* m_pSettings;
    CNameCounters* m_pCounters;
    std::vector<CAttachDocPage*> m_pages;
    std::vector<IDocObserver*> m_views;
    FileOpener m_opener;
    std::filesystem::path m_path;
    std::string m_strTitle = "Untitled";
    bool m_bModified = false;
    int m_nLastSaveReason = 0;
    uint64_t m_nRevision = 0;
};

// The document the windows work on (set by the document's constructor).
extern CAnimotraDoc* g_pCurrentDoc;

// The name proposed for saving a document without a path: its title cut before the first
// space, '#', '%', ';', '/' or '\', plus the project extension.
std::string ProposedProjectName(const std::string& title);
// Whether the path names a project file (the last component's extension, any case).
bool IsProjectPath(const std::filesystem::path& path);

}  // namespace animotra
