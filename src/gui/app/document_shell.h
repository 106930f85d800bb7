// The document and what the windows do for it: the window side of the document's roads (save
// prompts, messages, progress, the recent-file list), the document's own commands (Save, Save
// As, Undo, Redo), the close prompt and the Preview page's temporary GIF.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "document/animotra_doc.h"
#include "document/doc_windows.h"
#include "gui/io/open_file_ui.h"
#include "gui/optimize/optimize_page.h"
#include "gui/platform/command_router.h"
#include "gui/platform/progress_status_bar.h"

namespace animotra::gui {

class CAnimotraApp;
class CMainFrame;
class CSaveAsCommands;
class CAdjustmentFrame;
class CPrintCommands;
class CPreviewWriter;

class CDocumentShell : public IDocWindows, public CCommandTarget {
public:
    CDocumentShell(CAnimotraApp& app, CMainFrame& frame);
    ~CDocumentShell() override;

    CAnimotraDoc& Doc() { return *m_doc; }

    bool NewDocument();
    bool OpenDocument(const QString& path);
    // One new animation of every file that can be read, in order. False, with the document as
    // it was, when none could be read.
    bool OpenFiles(const QStringList& files);
    // Asks whether to save a modified document: Yes saves (false when that fails or is
    // cancelled), No goes on, Cancel gives false.
    bool SaveModified();
    // Save and Save As; false when cancelled or failed (a failure is reported).
    bool Save(bool saveAs);
    // The main window's caption: the document's title and the program's name.
    void UpdateTitle();

    // The Preview page shows the file of the document's revision; a changed document is written
    // again on a worker while the page says so.
    void EnterPreview();
    void LeavePreview();
    // Null until the Preview page was first shown.
    CPreviewWriter* PreviewWriter() const { return m_previewWriter.get(); }

    // The save prompt; by default the document manager's file dialog.
    std::function<std::optional<QString>(const QString& proposed, bool replace)> promptSaveName;
    // Told of every adjustment window that opens.
    std::function<void(CAdjustmentFrame*)> onAdjustmentOpened;
    // The image files to add as frames; by default the multi-selection open dialog.
    std::function<QStringList()> promptImageFiles;
    // The image files and the video file to add as objects; by default the open dialogs.
    std::function<QStringList()> promptObjectFiles;
    std::function<QString()> promptObjectVideo;
    // The video file whose frames to add; by default the open dialog.
    std::function<QString()> promptFramesVideo;

    // IDocWindows
    bool HasView(DocView view) const override;
    void InvalidateView(DocView view) override;
    void SetCurrentObject(CObjectInstance* instance) override;
    void ResetCanvasEditState() override;
    void FreeOptimizedFrames() override;
    void UpdateOptimizeFileSize() override;
    void ActivateEditPage() override;
    void FillObjectsList(bool allItems) override;
    void UpdatePanelTransparency() override;
    void AttachTracker(CObjectInstance* instance) override;
    std::optional<std::filesystem::path> PromptSaveName(const std::filesystem::path& proposed,
                                                        bool replace) override;
    void AddToRecentFiles(const std::filesystem::path& path) override;
    void ShowMessage(int id, const std::string& argument) override;
    int AskYesNoAll(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    void ShowMessageWithReason(int id, const std::string& argument, int reason) override;
    void ShowWarningWithReason(int id, const std::string& argument, int reason,
                               int number) override;
    CProgressCallback* StatusProgress() override { return &m_progress; }
    int WorkspaceMode() const override;
    void OpenInBrowser(const std::filesystem::path& page) override;
    bool AskReplaceFile(const std::filesystem::path& path) override;
    void ReloadAnimationPage() override;
    void ReloadFramePage(CAnimFrame* frame) override;
    void InvalidateFramesListRow(int index) override;

    // The PSD question and the import messages of every opening road.
    COpenFileUi& OpenFileUi() { return *m_openUi; }
    CPrintCommands& PrintCommands() { return *m_print; }

    // The placement the properties bar was last given (that bar comes with its own page).
    CObjectInstance* CurrentObject() const { return m_currentObject.get(); }

private:
    void OnPreviewWritten(bool ok, uint64_t revision);
    void BuildCommands();
    // The properties bar edits this document; the text and symbol tools hand it their point.
    void AttachPropertiesBar();
    void BuildCanvasEditCommands();
    CAnimotraApp& m_app;
    CMainFrame& m_frame;
    CStatusBarProgress m_progress;
    std::unique_ptr<CAnimotraDoc> m_doc;
    std::unique_ptr<COpenFileUi> m_openUi;
    std::unique_ptr<CSaveAsCommands> m_saveAs;
    std::unique_ptr<CPrintCommands> m_print;
    // What every opening road takes from outside: the application's settings and name
    // counters, this window's questions and messages.
    COpenFileEnv m_openEnv;
    RefPtr<CObjectInstance> m_currentObject;
    QPointer<CAdjustmentFrame> m_adjustmentFrame;
    bool m_promptCancelled = false;
    std::filesystem::path m_lastSaveName;
    bool m_quiet = false;
    // The document's revision the Preview page's file was written from.
    std::optional<uint64_t> m_previewRevision;
    // The output options of the preview file, and of the one being written.
    CGifOutputOptions m_previewOptions, m_writingOptions;
    std::unique_ptr<CPreviewWriter> m_previewWriter;
    bool m_previewShown = false;
};

}  // namespace animotra::gui
