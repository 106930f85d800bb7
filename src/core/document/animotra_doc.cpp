/*
 * Runs the document's life cycle: it builds a blank animation, opens a file, saves a project,
 * steps through the undo history and notifies pages and views. New and Open share one path:
 * DeleteContents empties the model, the empty history becomes the saved position,
 * ForgetWindowState clears what windows and counters remember, the model is filled, and
 * ShowFirstFrame announces it. Open loads into a scratch animation first, so a file that cannot be
 * read leaves the current document alone. The modified flag follows the undo manager's saved
 * position, and m_nRevision moves with the changes.
 */
#include "document/animotra_doc.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <system_error>

#include "base/file_names.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/settings.h"
#include "files/anim_open.h"
#include "model/frame_object.h"
#include "model/name_counters.h"
#include "model/project_file.h"
#include "raster/compositing.h"

namespace animotra {

// A plain pointer that owns nothing; the document constructed last holds it.
CAnimotraDoc* g_pCurrentDoc = nullptr;

namespace {

// Reads project files only; other kinds need an opener given through SetFileOpener.
bool DefaultOpener(CAnimation& scratch, const std::filesystem::path& path,
                   CProgressCallback* progress, LoadFlags& flags) {
    if (!IsProjectPath(path)) return false;
    return scratch.ReadProject(path, progress, &flags);
}

// Every road that builds the document's model must leave one placement per object per frame.
void AssertCentralRule([[maybe_unused]] const CAnimation& animation) {
    assert(CheckCentralRule(animation).empty());
}

}  // namespace

// "Walk cycle #2" is cut at its first space and gives "Walk.amt"; "Untitled" has nothing to cut,
// so find_first_of returns npos and substr keeps it whole.
std::string ProposedProjectName(const std::string& title) {
    std::string name = title.substr(0, title.find_first_of(" #%;/\\"));
    return name + ".amt";
}

bool IsProjectPath(const std::filesystem::path& path) {
    return UpperExtension(path) == "AMT";
}

// The undo limit is a lambda because m_undoManager is declared, and so initialised, before
// m_pSettings: the pointer may be read only when the lambda runs later. Reading it then also picks
// up a changed UndoMaxTimes.
CAnimotraDoc::CAnimotraDoc(IDocWindows* windows, CSettings* settings, CNameCounters* counters)
    : m_undoManager([this] { return int(m_pSettings->UndoMaxTimes); }),
      m_pWindows(windows),
      m_pSettings(settings ? settings : &AppSettings()),
      m_pCounters(counters ? counters : &AppNameCounters()),
      m_opener(DefaultOpener) {
    g_pCurrentDoc = this;
}

CAnimotraDoc::~CAnimotraDoc() {
    m_undoManager.Clear();
    m_session.Reset();
    m_selectedObjects.ReleaseAll();
    // Another document may have been constructed since and taken the pointer over; that one must
    // stay current.
    if (g_pCurrentDoc == this) g_pCurrentDoc = nullptr;
}

// Leaves the path, the title and the modified flag to the caller, which sets what it needs
// afterwards.
void CAnimotraDoc::DeleteContents() {
    ++m_nRevision;
    // The undo actions and the session hold references into the model; drop them first.
    m_undoManager.Clear();
    m_session.Reset();
    m_selectedObjects.ReleaseAll();
    Clear();
}

// Must run before any object is named, because it restarts the counters: OnNewDocument calls it
// ahead of CreateBlankAnimation and OnOpenDocument ahead of RenameObjects. The session is reset
// even when there are no windows.
void CAnimotraDoc::ForgetWindowState() {
    if (m_pWindows) {
        m_pWindows->SetCurrentObject(nullptr);
        m_pWindows->ResetCanvasEditState();
        m_pWindows->FreeOptimizedFrames();
    }
    m_session.Reset();
    m_pCounters->ResetForNewDocument();
}

// Expects a filled model. The first frame is selected and the Edit page activated before the
// updates go out, so pages and views already find the new selection when they are told.
void CAnimotraDoc::ShowFirstFrame() {
    CAnimFrame* first = GetFrameCount() > 0 ? GetFrame(0) : nullptr;
    if (first) m_session.selectedFrames.AddUnique(first);
    if (m_pWindows && m_pWindows->WorkspaceMode() != 0) m_pWindows->ActivateEditPage();
    UpdateAllPages(nullptr, HINT_FRAMES_CHANGED, first);
    UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, first);
}

void CAnimotraDoc::CreateBlankAnimation(int width, int height, bool transparent, COLORREF color) {
    m_nWidth = width;
    m_nHeight = height;
    m_nGifVersion = 2;
    auto* frame = new CAnimFrame(uint16_t(m_pSettings->DefaultDelay));
    // This function's own reference keeps the frame alive while it is filled; it is given back
    // after AddFrame.
    frame->AddRef();
    // Objects may remain (the frames list deletes its last frame this way while the deleting
    // action still holds them): the new frame places each of them, hidden, so every frame keeps
    // one placement of every object.
    for (CFrameObject* object : m_objects) {
        auto* hidden = new CObjectInstance;
        hidden->SetObject(object);
        frame->m_instances.AddTail(hidden);
    }
    if (!transparent) {
        ImagePtr image = CreateSolidDIB(width, height, color, 255);
        // Without an image the frame is still added, just as in the transparent case, so the
        // document gets its frame either way.
        if (image) {
            auto* object = new CFrameObject(0);
            object->AddRef();
            object->SetImage(std::move(image));
            object->m_strName = m_pCounters->NextObjectName();
            m_selectedObjects.AddTail(object);
            auto* placement = new CObjectInstance;
            placement->SetObject(object);
            placement->m_bVisible = true;
            frame->m_instances.AddTail(placement);
            // Joins the list only after the loop above has run; earlier, the object would get a
            // hidden placement besides its visible one and break the rule of one per frame.
            m_objects.AddTail(object);
            object->Release();
        }
    }
    AddFrame(frame);
    frame->Release();
    AssertCentralRule(*this);
}

bool CAnimotraDoc::OnNewDocument() {
    DeleteContents();
    m_undoManager.MarkSaved();
    m_bModified = false;
    m_path.clear();
    ForgetWindowState();
    ResetOutputOptions();
    m_nOpenedFileSize = 0;
    CreateBlankAnimation(m_pSettings->NewAnimationWidth, m_pSettings->NewAnimationHeight,
                         m_pSettings->InitTransparent != 0, COLORREF(m_pSettings->InitColor));
    ShowFirstFrame();
    return true;
}

bool CAnimotraDoc::OpenFileInto(CAnimation& scratch, const std::filesystem::path& path,
                                CProgressCallback* progress, LoadFlags& flags) const {
    return m_opener && m_opener(scratch, path, progress, flags);
}

// Clearing first matters for the result: frames left from an earlier load would otherwise count as
// loaded ones. Progress is ended before the result is looked at, so a failed load closes it too.
bool CAnimotraDoc::LoadIntoScratch(CAnimation& scratch, const std::filesystem::path& path,
                                   LoadFlags& flags) {
    scratch.Clear();
    CProgressCallback* progress = m_pWindows ? m_pWindows->StatusProgress() : nullptr;
    if (progress) progress->Begin(MessageText(IDS_LOADING_FILE) + path.filename().string(), 100, 0);
    const bool loaded = OpenFileInto(scratch, path, progress, flags);
    if (progress) progress->End();
    return loaded && scratch.GetFrameCount() > 0;
}

void CAnimotraDoc::ReportOpenWarning(const LoadFlags& flags, const std::string& fileName) const {
    if (!flags.warning || !m_pWindows) return;
    if (flags.warningReason)
        m_pWindows->ShowWarningWithReason(flags.warning, fileName, flags.warningReason,
                                          flags.warningNumber);
    else
        m_pWindows->ShowMessage(flags.warning, fileName);
}

// Everything that can fail comes before DeleteContents; after that call the old contents are gone
// and the function runs through to true.
bool CAnimotraDoc::OnOpenDocument(const std::filesystem::path& path) {
    CAnimation scratch;
    CProgressCallback* progress = m_pWindows ? m_pWindows->StatusProgress() : nullptr;
    const std::string fileName = path.filename().string();
    if (progress) progress->Begin(MessageText(IDS_LOADING_FILE) + fileName, 100, 0);
    LoadFlags flags;
    bool loaded = m_opener && m_opener(scratch, path, progress, flags);
    if (progress) progress->End();
    // A file without frames cannot become the document: it always holds at least one frame.
    if (!loaded || scratch.GetFrameCount() == 0) {
        // The reader's reason goes under the message; a file read whole without a frame is
        // damaged as far as the user can tell.
        const int reason = !loaded ? OpenFailureReason(path, flags) : IDS_OPEN_REASON_DAMAGED;
        if (m_pWindows) m_pWindows->ShowMessageWithReason(IDS_CANNOT_OPEN_FILE, fileName, reason);
        return false;
    }
    ReportOpenWarning(flags, fileName);

    // The framework's own open step: the file must still be readable.
    std::error_code ec;
    // Uses the error-code overload, so a file that has vanished since loading ends in false rather
    // than an exception.
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) return false;
    DeleteContents();
    m_undoManager.MarkSaved();
    m_bModified = false;
    m_path = path;
    m_strTitle = fileName;

    ForgetWindowState();
    // A project keeps its stored names and placements. Other files get fresh names from the
    // counters that were just restarted, and their objects are spread to every frame so that the
    // one-placement rule holds; imported PSD layers skip the spreading.
    if (!flags.loadedFromProject) scratch.RenameObjects(*m_pCounters);
    if (!flags.loadedFromProject && !flags.psdLayersImported) scratch.SpreadObjectsToAllFrames();

    m_nGifVersion = scratch.m_nGifVersion;
    m_bLoopForever = scratch.m_bLoopForever;
    m_clrBackground = scratch.m_clrBackground;
    m_nSourceTransparentIndex = scratch.m_nSourceTransparentIndex;
    m_nRepeatCount = scratch.m_nRepeatCount;
    m_strComment = scratch.m_strComment;
    m_nWidth = scratch.m_nWidth;
    m_nHeight = scratch.m_nHeight;
    ResetOutputOptions();
    // The document's list takes the objects before scratch lets go of them, so none loses its last
    // reference in between. The frames follow in scratch's order.
    for (CFrameObject* object : scratch.m_objects) m_objects.AddUnique(object);
    scratch.m_objects.ReleaseAll();
    for (CAnimFrame* frame : scratch.Frames()) AddFrame(frame);
    AssertCentralRule(*this);

    ShowFirstFrame();
    // The size is clamped to fit the 32-bit field: a file of 3,000,000,000 bytes is stored as
    // 2,147,483,647.
    m_nOpenedFileSize = int32_t(std::min<uintmax_t>(fileSize, INT32_MAX));
    return true;
}

// A failed write returns before the saved position and the flag are touched, so the document still
// counts as modified; WriteProject is handed m_nLastSaveReason to report why.
bool CAnimotraDoc::OnSaveDocument(const std::filesystem::path& path) {
    CProgressCallback* progress = m_pWindows ? m_pWindows->StatusProgress() : nullptr;
    if (!WriteProject(path, progress, &m_nLastSaveReason)) return false;
    m_undoManager.MarkSaved();
    m_bModified = false;
    return true;
}

bool CAnimotraDoc::DoSave(const std::optional<std::filesystem::path>& path, bool replace) {
    std::filesystem::path name = path.value_or(std::filesystem::path{});
    // A document opened from an image, a video or several files is saved as a new project.
    if (name.empty() || !IsProjectPath(name)) {
        // The document's own path is proposed first. Only a save that will replace that path falls
        // back to a name made from the title; otherwise the proposal stays empty.
        std::filesystem::path proposed = m_path;
        if (proposed.empty() && replace) proposed = ProposedProjectName(m_strTitle);
        // With no windows nobody can be asked for a name, so the save ends here, as it does when
        // the user cancels.
        if (!m_pWindows) return false;
        auto chosen = m_pWindows->PromptSaveName(proposed, replace);
        if (!chosen) return false;
        name = *chosen;
    }
    // The project is written to a temporary file and renamed over the target only when every
    // write succeeded, so a failed save leaves no partial file and the user's file untouched;
    // nothing needs deleting here.
    if (!OnSaveDocument(name)) return false;
    // Path, title and recent files change only after the write succeeded, so a failed save leaves
    // the document under its former name.
    if (replace) {
        m_path = name;
        m_strTitle = name.filename().string();
        if (m_pWindows) m_pWindows->AddToRecentFiles(name);
    }
    return true;
}

// The flag is worked out from the history position instead of simply being set. After a save at
// the third action, one undo makes the document modified, and the redo that returns to the third
// makes it unmodified again.
void CAnimotraDoc::OnEditUndo() {
    m_undoManager.Undo();
    m_bModified = !m_undoManager.AtSavedPosition();
    ++m_nRevision;
}

void CAnimotraDoc::OnEditRedo() {
    m_undoManager.Redo();
    m_bModified = !m_undoManager.AtSavedPosition();
    ++m_nRevision;
}

EditMenuItemState CAnimotraDoc::OnUpdateEditUndo() const {
    // Without windows the mode counts as 0, the Edit page.
    return UndoMenuState(m_undoManager, m_pWindows ? m_pWindows->WorkspaceMode() : 0);
}

EditMenuItemState CAnimotraDoc::OnUpdateEditRedo() const {
    return RedoMenuState(m_undoManager, m_pWindows ? m_pWindows->WorkspaceMode() : 0);
}

// Adding a view twice keeps one entry, so it is told once per update. The list holds plain
// pointers: a view must be removed before it is destroyed.
void CAnimotraDoc::AddObserver(IDocObserver* view) {
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CAnimotraDoc::RemoveObserver(IDocObserver* view) {
    std::erase(m_views, view);
}

// A null sender matches no view, so all of them are told.
void CAnimotraDoc::UpdateAllViews(IDocObserver* sender, int hint, CAnimFrame* frame) {
    ++m_nRevision;
    // A copy: a view may detach itself while it is told.
    std::vector<IDocObserver*> views = m_views;
    for (IDocObserver* v : views)
        if (v != sender) v->OnUpdate(sender, hint, frame);
}

// Sets the page's back pointer before listing it, so a page reached by an update can already use
// its document.
void CAnimotraDoc::AttachPage(CAttachDocPage* page) {
    if (std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) return;
    page->m_pDocument = this;
    m_pages.push_back(page);
}

void CAnimotraDoc::DetachPage(CAttachDocPage* page) {
    std::erase(m_pages, page);
}

void CAnimotraDoc::UpdateAllPages(CAttachDocPage* sender, int hint, CAnimFrame* frame) {
    ++m_nRevision;
    // Copied for the same reason as the views: a page may attach or detach pages while it is told,
    // which would upset a loop over m_pages itself.
    std::vector<CAttachDocPage*> pages = m_pages;
    for (CAttachDocPage* p : pages)
        if (p != sender) p->OnUpdate(sender, hint, frame);
}

}  // namespace animotra
