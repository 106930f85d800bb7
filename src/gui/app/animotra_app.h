// The application object: start-up and exit, the settings store, the application commands
// (New, Open, Open AVI, Preferences, About, help and the support page) and the main window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "gui/platform/command_router.h"
#include "gui/platform/settings_store.h"

namespace animotra::gui {

class CMainFrame;
class CDocumentShell;
struct PreferenceValues;

struct StartOptions {
    // Settings file; empty for the user's own.
    QString settingsFile;
    // Writes the desktop entry, the project file type and the icon into the user's data folder
    // when they are missing.
    bool registerDesktopFiles = true;
    bool showMaximized = true;
    // The program's data folder, where a document is kept when the program is ended with
    // unsaved changes; empty for the user's own.
    QString dataFolder;
};

// Resizes and moves a window so that it lies within its screen's free area, never below its
// minimum size.
void FitWindowToScreen(QWidget& window);

class CAnimotraApp : public QObject, public CCommandTarget {
    Q_OBJECT
public:
    CAnimotraApp();
    ~CAnimotraApp() override;

    // Start-up; false ends the program. arguments are the command line without the program.
    bool InitInstance(const QStringList& arguments, const StartOptions& options = {});
    // Saves the settings and the recent-file list.
    int ExitInstance();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    // The document with its window side; null when started without one.
    CDocumentShell* DocumentShell() const { return m_docShell.get(); }
    CRecentFileList& RecentFiles() { return m_recent; }
    int WorkspaceMode() const;
    bool FirstNewPending() const { return m_firstNew; }
    int MarkerPhase() const { return m_markerPhase; }
    void AdvanceMarkerPhase() { m_markerPhase = m_markerPhase >= 5 ? 0 : m_markerPhase + 1; }

    void OnFileNew();
    // Preferences: six settings through the dialog, kept on OK.
    void OnPreferences();
    // A page of the shipped help in the browser; without one, a message names the page.
    void OpenHelpPage(const QString& page);
    // Opens a file as the document; false when it could not be opened (already reported).
    bool OpenDocumentFile(const QString& path);
    void AddToRecentFiles(const QString& path);

    // What the document side does; installed once the document exists.
    std::function<bool()> newDocument;                 // the New road
    std::function<bool(const QString&)> openDocument;  // the Open road
    std::function<bool()> saveModified;                // asks to save; false cancels
    std::function<bool()> newAnimationDialog;          // true when it ends with OK
    // Answers the Preferences dialog in place of the user (tests): true for OK, with the
    // values changed. Without it the dialog is shown.
    std::function<bool(PreferenceValues&)> preferencesAnswer;
    std::function<bool()> documentHasFrames;
    std::function<void(const QStringList&)> addFramesFromFiles;  // after the current frame
    // Builds one new animation of the files; false when none of them could be opened, and the
    // document is then left as it was.
    std::function<bool(const QStringList&)> openFiles;
    // The drop question: true OK, false Cancel. By default the dialog.
    std::function<bool()> dropQuestion;

    // Files dropped on the main window.
    void OnDropFiles(const QStringList& files);

    // The program is ended from outside: a document with unsaved changes is written as a
    // project into the data folder, for the next start to offer.
    void KeepForRecovery();
    // Where that project goes.
    QString RecoveryProjectPath() const;

    // The program's own folder, ending in '/'.
    static QString GetProgramFolder();
    // The folder of the shipped help pages.
    static QString HelpFolder();
    // Opens a web address or a local file in the user's browser; never through a shell.
    static bool ShellOpenUrl(const QString& target);
    // The URL a target stands for: an address with a scheme as it is, anything else a local file.
    static QUrl UrlForTarget(const QString& target);

private:
    void BuildCommands();
    void RegisterDesktopFiles();
    void AttachDocument();
    // A document kept at the last ending is offered; answered either way, it is removed.
    void OfferRecovery();
    QString RecoveryNamePath() const;

    std::unique_ptr<CQSettingsStore> m_store;
    std::unique_ptr<CMainFrame> m_frame;
    // Destroyed before the frame, whose canvas observes the document.
    std::unique_ptr<CDocumentShell> m_docShell;
    CRecentFileList m_recent;
    bool m_firstNew = true;
    int m_markerPhase = 0;
    QString m_dataFolder;
};

// The whole program as main runs it, on the application that exists: start-up, the event
// loop and exit; a termination signal ends it after keeping an unsaved document. started,
// when given, runs once the window is up, before the loop. Returns the exit code.
int RunProgram(const QStringList& arguments, const StartOptions& options = {},
               const std::function<void(CAnimotraApp&)>& started = {});

}  // namespace animotra::gui
