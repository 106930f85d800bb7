/*
 * Owns the document and ties it to the main window. The constructor attaches the document to the
 * canvas, bars and pages and installs the command handlers; the destructor detaches them again,
 * since those windows outlive the shell. In the other direction the document calls back into the
 * shell for prompts, messages and repaints. Opening and saving go through the document, and the
 * title is refreshed afterwards whether they worked or not. The preview file is tied to a document
 * revision and a set of output options, and is written again only when either has changed.
 */
#include "gui/app/document_shell.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "base/message_text.h"
#include "base/progress.h"
#include "document/doc_open.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/canvas_edit_commands.h"
#include "gui/app/doc_manager.h"
#include "gui/app/effect_commands.h"
#include "gui/app/frame_commands_ui.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/main_frame.h"
#include "gui/app/preview_page.h"
#include "gui/app/print_commands.h"
#include "gui/app/property_pages.h"
#include "gui/canvas/edit_picture_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/effects/banner_dialog.h"
#include "gui/effects/effects_page.h"
#include "gui/effects/ripple_dialog.h"
#include "gui/io/export_file_dialog.h"
#include "gui/io/open_file_ui.h"
#include "gui/io/open_preview_dialogs.h"
#include "gui/io/save_as_commands.h"
#include "gui/optimize/optimize_page.h"
#include "gui/panels/adjustment_frame.h"
#include "gui/panels/image_commands_ui.h"
#include "gui/panels/object_commands_ui.h"
#include "gui/panels/object_panel_bar.h"
#include "gui/panels/objects_list_view.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/string_table.h"
#include "gui/platform/web_browser.h"
#include "gui/properties/object_properties_bar.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "model/project_file.h"
#include "optimize/optimize_run.h"

namespace animotra::gui {
namespace {

std::filesystem::path ToPath(const QString& s) {
    return std::filesystem::path(s.toStdString());
}

QString FromPath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Undo and redo supply their own text along with the enabled state, so both are taken over on
// every update.
void ApplyMenuState(const EditMenuItemState& state, CCmdUI& ui) {
    ui.Enable(state.enabled);
    ui.SetText(QString::fromStdString(state.text));
}

}  // namespace

CDocumentShell::CDocumentShell(CAnimotraApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_progress(frame.StatusBar()) {
    // The document comes first because what follows attaches to it. It is given the shell as its
    // way to the windows.
    m_doc = std::make_unique<CAnimotraDoc>(this);
    m_openUi = std::make_unique<COpenFileUi>(&frame);
    // The environment keeps a plain pointer to m_openUi. It is a member because OpenFiles imports
    // with it too and makes the normal opener from it again afterwards.
    m_openEnv.ui = m_openUi.get();
    m_doc->SetFileOpener(MakeFileOpener(m_openEnv));
    CEditPictureView* canvas = frame.View()->EditPictureView();
    canvas->AttachDocument(m_doc.get());
    canvas->SetMarkerClock(
        {[&app] { return app.MarkerPhase(); }, [&app] { app.AdvanceMarkerPhase(); }});
    // A replaceable function rather than a direct call: PromptSaveName uses whatever is stored
    // here and treats an empty one as a cancelled prompt. The replace flag only selects the dialog
    // title, save as or save a copy.
    promptSaveName = [this](const QString& proposed, bool replace) {
        return CGifDocManager::DoPromptFileName(
            &m_frame, proposed,
            LoadStringText(replace ? IDS_SAVE_AS_TITLE : IDS_SAVE_COPY_AS_TITLE));
    };
    frame.AnimationViewBar()->AttachDocument(m_doc.get());
    frame.ObjectPanelBar()->AttachDocument(m_doc.get());
    frame.View()->EffectsPage()->SetDocument(m_doc.get());
    AttachPropertiesBar();
    COptimizeFrameWnd* optimize = frame.View()->OptimizePage();
    optimize->SetDocument(m_doc.get());
    // Goes through the router, so the button on the Optimize page runs the same handler as the
    // menu command.
    optimize->View()->saveAsGif = [&frame] { frame.Router().Execute(ID_SAVE_AS_GIF); };
    BuildCommands();
    // The router is given the shell only after BuildCommands has installed the handlers; the
    // destructor takes it back early for the same reason.
    frame.SetDocumentTarget(this);
    // The title's modified mark follows every edit: edits end in a command or a user event,
    // after which every command's state is updated.
    frame.Router().OnAfterUpdate([this] { m_frame.setWindowModified(m_doc->IsModified()); });
}

// Links the properties bar and the canvas, which do not know each other. A click with the text or
// symbol tool opens the bar and prepares a new object at that point; when the bar has created the
// object, the canvas returns to the select tool.
void CDocumentShell::AttachPropertiesBar() {
    CObjectPropertiesTabedBar* bar = m_frame.PropertiesTabs();
    CEditPictureView* canvas = m_frame.View()->EditPictureView();
    bar->AttachDocument(m_doc.get());
    // A new text starts in the paint toolbar's colours.
    bar->paintColors = [this] {
        const CEditPictureFrameWnd* page = m_frame.View()->EditFrame();
        return std::pair<unsigned, unsigned>(page->GetStrokeColor(), page->GetFillColor());
    };
    bar->onObjectCreated = [canvas] { canvas->SetToolMode(kToolSelect); };
    CanvasToolHooks& hooks = canvas->ToolHooks();
    hooks.prepareNewText = [this, bar](Point pt) {
        // The bar is made visible before the new text is prepared in it, and the symbol hook below
        // keeps the same order.
        m_frame.ShowObjectPropertiesBar(true);
        bar->PrepareNewText(pt);
    };
    hooks.prepareNewSymbol = [this, bar](Point pt) {
        m_frame.ShowObjectPropertiesBar(true);
        bar->PrepareNewSymbol(pt);
    };
}

// The windows belong to the frame and would keep pointers to a destroyed document, so they are
// detached in the body, while m_doc still exists; members are destroyed only after it. A new
// window that is attached in the constructor needs its counterpart here.
CDocumentShell::~CDocumentShell() {
    m_frame.PropertiesTabs()->AttachDocument(nullptr);
    m_frame.SetDocumentTarget(nullptr);
    // An adjustment window still open lets go of the document while it is there.
    delete m_adjustmentFrame.data();
    m_frame.AnimationViewBar()->AttachDocument(nullptr);
    m_frame.ObjectPanelBar()->AttachDocument(nullptr);
    m_frame.View()->EffectsPage()->SetDocument(nullptr);
    m_frame.View()->OptimizePage()->SetDocument(nullptr);
    m_frame.View()->EditPictureView()->AttachDocument(nullptr);
    // Let go here in the body, and so ahead of the destruction of the members, the document among
    // them.
    m_currentObject.reset();
}

// Installs the handlers on the shell itself, which is the document's link of the command routing.
// They look up the document, mode and prompts through functions when they run, so the order of the
// calls matters little. The editing commands take WorkspaceMode() == 0 as the sign that the Edit
// page is showing.
void CDocumentShell::BuildCommands() {
    InstallEffectCommands(*this, *m_frame.View());
    InstallGeneratedFrameCommands(*this, *m_doc, &m_frame);
    InstallBannerCommand(
        *this, *m_doc, [this] { return WorkspaceMode(); }, &m_frame);
    OnCommand(ID_FILE_SAVE, [this] { Save(false); });
    OnUpdate(ID_FILE_SAVE, [](CCmdUI& ui) { ui.Enable(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { Save(true); });
    OnUpdate(ID_FILE_SAVE_AS, [](CCmdUI& ui) { ui.Enable(); });
    OnCommand(ID_EDIT_UNDO, [this] { m_doc->OnEditUndo(); });
    OnUpdate(ID_EDIT_UNDO, [this](CCmdUI& ui) { ApplyMenuState(m_doc->OnUpdateEditUndo(), ui); });
    OnCommand(ID_EDIT_REDO, [this] { m_doc->OnEditRedo(); });
    OnUpdate(ID_EDIT_REDO, [this](CCmdUI& ui) { ApplyMenuState(m_doc->OnUpdateEditRedo(), ui); });
    // A cancelled dialog gives an empty list, which callers take as nothing to do.
    promptImageFiles = [this] {
        CAddImageDialog dialog(&m_frame, QObject::tr("Add Image Frame(s)"), OpenImageFilter());
        return ExecFileDialog(dialog) ? dialog.selectedFiles() : QStringList();
    };
    // The prompts are wrapped in lambdas that read the member when the command runs. That lets a
    // prompt be replaced later, and it is needed for promptFramesVideo, which is filled in only by
    // BuildCanvasEditCommands further down.
    BindFrameCommands(
        *this, {[this] { return m_doc.get(); }, [this] { return WorkspaceMode() == 0; }, &m_frame,
                [this] { return promptImageFiles(); }, [this] { return m_app.addFramesFromFiles; },
                [this] { return promptFramesVideo(); }});
    BindObjectCommands(
        *this, [this] { return m_doc.get(); }, [this] { return WorkspaceMode() == 0; });
    // The last hook remembers the adjustment window, so that the destructor can delete it if it is
    // still open, and then passes it on if someone has set onAdjustmentOpened.
    BindImageCommands(
        *this, {[this] { return m_doc.get(); }, [this] { return WorkspaceMode() == 0; }, &m_frame,
                [this](CAdjustmentFrame* f) {
                    m_adjustmentFrame = f;
                    if (onAdjustmentOpened) onAdjustmentOpened(f);
                }});
    // The setting is flipped between 0 and 1 and the list is only repainted, not filled again. The
    // check mark follows from the update handler.
    OnCommand(ID_OBJECT_SHOW_DETAILS, [this] {
        m_doc->Settings().ShowDetails = m_doc->Settings().ShowDetails ? 0 : 1;
        InvalidateView(DocView::ObjectsList);
    });
    OnUpdate(ID_OBJECT_SHOW_DETAILS, [this](CCmdUI& ui) {
        ui.Enable(WorkspaceMode() == 0);
        ui.SetCheck(m_doc->Settings().ShowDetails != 0);
    });
    BuildCanvasEditCommands();
    m_saveAs = std::make_unique<CSaveAsCommands>(*m_doc, &m_frame);
    m_saveAs->Register(*this);
    // The frame and size are fetched through functions, because both can change between this
    // registration and the moment of printing.
    m_print = std::make_unique<CPrintCommands>(
        &m_frame, [this] { return m_doc->m_session.currentFrame.get(); },
        [this] {
            return Size{m_doc->m_nWidth, m_doc->m_nHeight};
        });
    m_print->Register(*this);
}

void CDocumentShell::UpdateTitle() {
    // "[*]" is where the window shows its modified mark.
    m_frame.setWindowTitle(QString::fromStdString(m_doc->GetTitle()) + "[*] - " +
                           LoadStringText(IDS_APP_TITLE));
    // Follows the title because Qt needs the "[*]" placeholder in place to show the mark.
    m_frame.setWindowModified(m_doc->IsModified());
}

// The title is set before the document is reset, and the window title is refreshed even on failure
// so that it matches whatever the document now holds.
bool CDocumentShell::NewDocument() {
    m_doc->SetTitle("Untitled");
    const bool ok = m_doc->OnNewDocument();
    UpdateTitle();
    return ok;
}

bool CDocumentShell::OpenDocument(const QString& path) {
    const bool ok = m_doc->OnOpenDocument(ToPath(path));
    UpdateTitle();
    return ok;
}

// Opens several files as one new animation. The document opens a single path, so the first
// existing file serves as that path, while a temporary opener imports the whole list into the
// scratch animation. Returns false without touching the document when none of the files exists.
bool CDocumentShell::OpenFiles(const QStringList& files) {
    // The document's open road does the replacing, so a failure anywhere leaves the old
    // animation: it gets one scratch animation holding the frames of every readable file.
    QString anchor;
    for (const QString& f : files)
        if (QFileInfo::exists(f)) {
            anchor = f;
            break;
        }
    if (anchor.isEmpty()) return false;
    // The list keeps the missing files as well: the anchor only needs one that exists, and the
    // import deals with the rest.
    std::vector<std::filesystem::path> names;
    for (const QString& f : files) names.push_back(ToPath(f));
    // This opener holds names by reference, so it must not outlive this function. The normal
    // opener is put back right after the one call that uses it.
    m_doc->SetFileOpener([this, &names](CAnimation& scratch, const std::filesystem::path& first,
                                        CProgressCallback* progress, LoadFlags& flags) {
        // The bar counts files: the import moves it once after each.
        if (progress)
            progress->Begin(MessageText(IDS_LOADING_FILE) + first.filename().string(),
                            int(names.size()), 0);
        const bool ok = scratch.ImportFiles(names, progress, m_openEnv);
        // Each file was named and made whole as it was imported, and every frame holds every
        // object: the open road must neither rename nor spread again.
        flags = LoadFlags{};
        flags.loadedFromProject = true;
        return ok;
    });
    // Each failed file was reported on the way.
    m_quiet = true;
    const bool ok = m_doc->OnOpenDocument(ToPath(anchor));
    // While set, the flag mutes ShowMessageWithReason and ShowWarningWithReason, and ShowMessage
    // with them. It has to be cleared at once, or later failures would go unseen; questions and
    // plain information are not affected.
    m_quiet = false;
    m_doc->SetFileOpener(MakeFileOpener(m_openEnv));
    if (ok) {
        // Several files make a new animation, named after the first of them as the user knows
        // it; being no project, it is saved under a name the user chooses, proposed beside
        // that file.
        m_doc->SetPathName(ToPath(anchor));
        m_doc->SetTitle(ToPath(anchor).filename().string());
        // The combined animation exists in no file yet, so it counts as modified and SaveModified
        // will ask before it is lost.
        m_doc->SetModifiedFlag(true);
    }
    UpdateTitle();
    return ok;
}

// True means the caller may go on and replace or close the document: nothing was modified, the
// user declined to save, or the save succeeded. If the user says yes but the save fails or its
// prompt is cancelled, the answer is false and the document stays.
bool CDocumentShell::SaveModified() {
    if (!m_doc->IsModified()) return true;
    const QString name = m_doc->GetPathName().empty() ? QString::fromStdString(m_doc->GetTitle())
                                                      : FromPath(m_doc->GetPathName());
    switch (AppMessageBox(IDS_ASK_TO_SAVE, name, QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &m_frame)) {
        case QMessageBox::Yes:
            return Save(false);
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

// Path stays empty for Save As and for a document without a path, which leaves the name to be
// prompted for. DoSave can come back into PromptSaveName, which records the chosen name and a
// cancel in the two members set here.
bool CDocumentShell::Save(bool saveAs) {
    // Cleared at every save: a cancel left over from an earlier one would hide the message of a
    // real failure below.
    m_promptCancelled = false;
    std::optional<std::filesystem::path> path;
    if (!saveAs && !m_doc->GetPathName().empty()) path = m_doc->GetPathName();
    m_lastSaveName = path.value_or(std::filesystem::path{});
    // Qt keeps override cursors on a stack, so this needs the matching restore below, ahead of the
    // message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_doc->DoSave(path, true);
    QApplication::restoreOverrideCursor();
    // A cancelled prompt also makes DoSave fail, but the user knows about that already. Otherwise
    // the message names the file last tried, and the reason is added only if its id is not 0.
    if (!ok && !m_promptCancelled) {
        QString text = FormatMessage(SaveFailureMessage(m_lastSaveName), FromPath(m_lastSaveName));
        if (const int reason = m_doc->LastSaveFailureReason())
            text += '\n' + LoadStringText(reason);
        AppMessageBox(text, QMessageBox::Critical, QMessageBox::Ok, &m_frame);
    }
    UpdateTitle();
    return ok;
}

// Finds the cheapest way to show the current animation. The file of the last visit is used if
// revision and options still match; next come the bytes the Optimize page has built; only then is
// the file written by m_previewWriter, with the page showing a notice until OnPreviewWritten is
// called.
void CDocumentShell::EnterPreview() {
    CPreviewGIFView* page = m_frame.View()->PreviewPage();
    const std::filesystem::path path = PreviewGifPath();
    m_previewShown = true;
    page->SetMatte(m_doc->m_clrMatte);
    // The file of the last visit still shows the animation while nothing has changed since,
    // neither the frames nor the output options.
    const CGifOutputOptions options = CGifOutputOptions::Of(*m_doc);
    std::error_code ec;
    // The file can have vanished since the last visit, hence the test on disk. With the error
    // code, exists() reports a file system error as false instead of throwing, and the file is
    // simply written again.
    if (m_previewRevision && *m_previewRevision == m_doc->Revision() &&
        m_previewOptions == options && std::filesystem::exists(path, ec)) {
        page->Navigate(QUrl(PreviewUrlText(path), QUrl::StrictMode));
        return;
    }
    // Forgotten before anything overwrites the file, so a write that fails halfway is not taken
    // for a good preview on the next visit.
    m_previewRevision.reset();
    // The Optimize page's last run already wrote this animation's file into memory.
    if (const auto gif = m_frame.View()->OptimizePage()->View()->BuiltGif()) {
        // If these bytes cannot be written, control falls through to the writer below, whose
        // failure is the one reported to the user.
        if (WritePreviewBytes(path, *gif)) {
            m_previewRevision = m_doc->Revision();
            m_previewOptions = options;
            page->Navigate(
                QUrl(PreviewUrlText(path), QUrl::StrictMode),
                QByteArray(reinterpret_cast<const char*>(gif->data()), qsizetype(gif->size())));
            return;
        }
    }
    page->ShowWriting();
    if (!m_previewWriter) {
        // Made on first use and kept. The function it is given hands over a snapshot, together
        // with the revision and options that snapshot belongs to; these are what OnPreviewWritten
        // compares. An animation without frames gives null.
        m_previewWriter = std::make_unique<CPreviewWriter>(
            [this](uint64_t& revision) -> std::unique_ptr<CAnimation> {
                revision = m_doc->Revision();
                m_writingOptions = CGifOutputOptions::Of(*m_doc);
                if (m_doc->GetFrameCount() == 0) return nullptr;
                return SnapshotAnimation(*m_doc);
            },
            path);
        QObject::connect(m_previewWriter.get(), &CPreviewWriter::finished,
                         [this](bool ok, uint64_t revision) { OnPreviewWritten(ok, revision); });
    }
    m_previewWriter->Request();
}

// Runs when the writer is done, by which time the user may have edited the animation or left the
// page. Say the snapshot was taken at revision 7 and the document is now at 8: with the page
// showing, another write is requested; with the page left, the result is dropped. Changed output
// options count the same as a changed revision.
void CDocumentShell::OnPreviewWritten(bool ok, uint64_t revision) {
    const bool current =
        revision == m_doc->Revision() && m_writingOptions == CGifOutputOptions::Of(*m_doc);
    if (ok && current) m_previewOptions = m_writingOptions;
    if (!m_previewShown) {
        // Kept for the next visit, which then has nothing to write.
        if (ok && current) m_previewRevision = revision;
        return;
    }
    // Tested before ok, so a failed write of an outdated animation is not reported but simply
    // replaced by a new request.
    if (!current) {
        // The animation changed while it was written: that file is already out of date.
        m_previewWriter->Request();
        return;
    }
    CPreviewGIFView* page = m_frame.View()->PreviewPage();
    const std::filesystem::path path = PreviewGifPath();
    if (ok) {
        // Together with m_previewOptions, set above, this lets the next EnterPreview show the file
        // without writing.
        m_previewRevision = revision;
        page->Navigate(QUrl(PreviewUrlText(path), QUrl::StrictMode));
    } else {
        // The page would otherwise go on showing an animation that is no longer the document.
        page->ShowEmpty();
        AppMessageBox(IDS_SAVE_FAILED, FromPath(path), QMessageBox::Critical, QMessageBox::Ok,
                      &m_frame);
    }
}

// A write under way is not stopped. With the flag cleared, OnPreviewWritten keeps a good result
// for the next visit and leaves the page alone.
void CDocumentShell::LeavePreview() {
    m_previewShown = false;
    m_frame.View()->PreviewPage()->ShowEmpty();
}

// Names the same four views that InvalidateView can repaint, so a view added to one belongs in the
// other too.
bool CDocumentShell::HasView(DocView view) const {
    return view == DocView::EditPicture || view == DocView::MainView ||
           view == DocView::FramesList || view == DocView::ObjectsList;
}

// The canvas and the objects list are repainted through their viewport, because a Qt scroll area
// draws its content there; an update of the outer widget would not redraw it. A view not named
// here is ignored.
void CDocumentShell::InvalidateView(DocView view) {
    if (view == DocView::FramesList) m_frame.AnimationViewBar()->FramesList()->InvalidateAll();
    if (view == DocView::EditPicture) m_frame.View()->EditPictureView()->viewport()->update();
    if (view == DocView::MainView) m_frame.View()->update();
    if (view == DocView::ObjectsList) m_frame.ObjectPanelBar()->List()->viewport()->update();
}

// EnterPreview asks this same view for its built file, so the Optimize result matters beyond its
// own page.
void CDocumentShell::FreeOptimizedFrames() {
    m_frame.View()->OptimizePage()->View()->DropResult();
}

void CDocumentShell::UpdateOptimizeFileSize() {
    m_frame.View()->OptimizePage()->View()->Recompute();
}

// Null is allowed and means no current object; the Object Properties command passes it when the
// frame or the selection is missing. The shell's own hold on the instance is renewed before the
// bar gets it.
void CDocumentShell::SetCurrentObject(CObjectInstance* instance) {
    m_currentObject.reset(instance);
    m_frame.PropertiesTabs()->SetCurrentObject(instance);
}

void CDocumentShell::FillObjectsList(bool allItems) {
    m_frame.ObjectPanelBar()->List()->Fill(allItems);
}

void CDocumentShell::UpdatePanelTransparency() {
    m_frame.ObjectPanelBar()->List()->UpdatePanelTransparency();
}

void CDocumentShell::ResetCanvasEditState() {
    m_frame.View()->EditPictureView()->ResetEditState();
}

// Page 0 is the Edit page, matching the WorkspaceMode() == 0 test that enables the editing
// commands.
void CDocumentShell::ActivateEditPage() {
    m_frame.View()->ActivatePage(0);
}

void CDocumentShell::AttachTracker(CObjectInstance* instance) {
    m_frame.View()->EditPictureView()->AttachTracker(instance);
}

// A missing prompt function, no answer and an empty name all count as cancelled, which Save needs
// to know to stay silent. Otherwise the name is also remembered for the failure message.
std::optional<std::filesystem::path> CDocumentShell::PromptSaveName(
    const std::filesystem::path& proposed, bool replace) {
    const auto chosen = promptSaveName ? promptSaveName(FromPath(proposed), replace) : std::nullopt;
    if (!chosen || chosen->isEmpty()) {
        m_promptCancelled = true;
        return std::nullopt;
    }
    // The document manager forces the project extension on every name it hands out.
    m_lastSaveName = ToPath(QString::fromStdString(ProposeProjectFileName(chosen->toStdString())));
    return m_lastSaveName;
}

void CDocumentShell::AddToRecentFiles(const std::filesystem::path& path) {
    m_app.AddToRecentFiles(FromPath(path));
}

void CDocumentShell::ShowMessage(int id, const std::string& argument) {
    ShowMessageWithReason(id, argument, 0);
}

// A reason of 0 means none is known, and the text then has just its first line. ShowMessage comes
// through here with 0, so m_quiet covers it as well.
void CDocumentShell::ShowMessageWithReason(int id, const std::string& argument, int reason) {
    if (m_quiet) return;
    QString text = FormatMessage(id, QString::fromStdString(argument));
    if (reason) text += '\n' + LoadStringText(reason);
    AppMessageBox(text, QMessageBox::Critical, QMessageBox::Ok, &m_frame);
}

// Differs from the method above in its icon and in the number: "%d" in the reason's text is
// replaced by it, so a reason without that mark is shown as it stands.
void CDocumentShell::ShowWarningWithReason(int id, const std::string& argument, int reason,
                                           int number) {
    if (m_quiet) return;
    QString text = FormatMessage(id, QString::fromStdString(argument));
    if (reason)
        text += '\n' + LoadStringText(reason).replace(QLatin1String("%d"), QString::number(number));
    AppMessageBox(text, QMessageBox::Warning, QMessageBox::Ok, &m_frame);
}

int CDocumentShell::AskYesNoAll(const std::string& text) {
    switch (AppMessageBox(
        QString::fromStdString(text), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
        &m_frame)) {
        case QMessageBox::Yes:
            return kAnswerYes;
        case QMessageBox::YesToAll:
            return kAnswerYesToAll;
        case QMessageBox::NoToAll:
            return kAnswerNoToAll;
        default:
            // No, and closing the box.
            return kAnswerNo;
    }
}

void CDocumentShell::ShowInformation(const std::string& text) {
    AppMessageBox(QString::fromStdString(text), QMessageBox::Information, QMessageBox::Ok,
                  &m_frame);
}

int CDocumentShell::WorkspaceMode() const {
    return m_frame.View()->WorkspaceMode();
}

void CDocumentShell::OpenInBrowser(const std::filesystem::path& page) {
    // Without a browser the preview would otherwise end with nothing to show for it.
    if (!OpenInWebBrowser(QUrl::fromLocalFile(FromPath(page))))
        AppMessageBox(IDS_NO_BROWSER, FromPath(page), QMessageBox::Warning, QMessageBox::Ok,
                      &m_frame);
}

// Anything but Yes, closing the box included, leaves the existing file alone.
bool CDocumentShell::AskReplaceFile(const std::filesystem::path& path) {
    return AppMessageBox(IDS_REPLACE_EXISTING_FILE, FromPath(path), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No, &m_frame) == QMessageBox::Yes;
}

void CDocumentShell::ReloadAnimationPage() {
    m_frame.AnimationViewBar()->AnimationPage()->UpdateControls();
}

// The page shows one frame at a time, so a change to another frame needs no reload.
void CDocumentShell::ReloadFramePage(CAnimFrame* frame) {
    CFramePropertiesPage* page = m_frame.AnimationViewBar()->FramePage();
    if (page->Frame() == frame) page->Reload();
}

void CDocumentShell::InvalidateFramesListRow(int index) {
    m_frame.AnimationViewBar()->FramesList()->InvalidateRow(index);
}

// Fills in the remaining prompt functions and then binds the canvas commands and context menus
// that use them. It runs from BuildCommands, after the frame commands have been bound to
// promptFramesVideo.
void CDocumentShell::BuildCanvasEditCommands() {
    // The video dialog shows the selected AVI's size and frame count and plays it.
    const auto promptVideo = [this](const QString& title) {
        CBrowseVideoDialog dialog(&m_frame, title, OpenAviFilter());
        const QStringList files = ExecFileDialog(dialog) ? dialog.selectedFiles() : QStringList();
        // One video is taken per command: an empty string stands for a cancelled dialog, and of
        // several files the first is used.
        return files.isEmpty() ? QString() : files.front();
    };
    // promptVideo is copied into the stored function, since the local goes away when this method
    // returns.
    promptFramesVideo = [promptVideo] { return promptVideo(QObject::tr("Add Frames from AVI")); };
    promptObjectFiles = [this] {
        CAddImageDialog dialog(&m_frame, QObject::tr("Add Image Object(s)"), OpenImageFilter());
        return ExecFileDialog(dialog) ? dialog.selectedFiles() : QStringList();
    };
    promptObjectVideo = [promptVideo] {
        return promptVideo(QObject::tr("Add Image Objects from AVI"));
    };
    CEditPictureView* canvas = m_frame.View()->EditPictureView();
    // The hooks are filled by position, so their order has to follow the fields of
    // CanvasEditHooks: document, edit mode, canvas, parent, image files, video file, properties
    // bar.
    BindCanvasEditCommands(
        *this,
        {[this] { return m_doc.get(); }, [this] { return WorkspaceMode() == 0; }, canvas, &m_frame,
         [this] { return promptObjectFiles(); }, [this] { return promptObjectVideo(); },
         [this] { m_frame.ShowObjectPropertiesBar(true); }});
    canvas->showSelectionMenu = [this, canvas](QPoint at) {
        ShowSelectionContextMenu(m_frame.Router(), at, canvas);
    };
    // The menu reads the selection when it is opened, so the document is looked up at that point
    // and not when the hook is set.
    canvas->showObjectMenu = [this, canvas](QPoint at) {
        ShowObjectContextMenu(m_frame.Router(), *m_doc, at, canvas);
    };
}

}  // namespace animotra::gui
