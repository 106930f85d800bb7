#include "gui/app/animotra_app.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include "actions/files_as_frames.h"
#include "actions/transform_actions.h"
#include "base/message_text.h"
#include "base/settings.h"
#include "gui/app/about_dialog.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_view.h"
#include "gui/app/doc_manager.h"
#include "gui/app/document_shell.h"
#include "gui/app/drop_decision.h"
#include "gui/app/drop_files_dialog.h"
#include "gui/app/main_frame.h"
#include "gui/app/new_animation_dialog.h"
#include "gui/app/preferences_dialog.h"
#include "gui/effects/effects_page.h"
#include "gui/io/export_file_dialog.h"
#include "gui/io/open_preview_dialogs.h"
#include "gui/optimize/optimize_page.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/string_table.h"
#include "gui/platform/termination.h"
#include "gui/platform/web_browser.h"
#include "model/name_counters.h"

// The resources live in a static library, whose registration the linker would drop unasked.
static void InitResources() {
    Q_INIT_RESOURCE(animotra);
}

namespace animotra::gui {

namespace {

// Puts a window that was just shown on the screen before the program goes on with long work.
// Only the window system's answer to the showing is waited for, a second at most, with user
// input held back: nothing has started yet that an event could run into.
void PaintNow(QWidget& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000 &&
           !(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    window.repaint();
}

}  // namespace

CAnimotraApp::CAnimotraApp() = default;

CAnimotraApp::~CAnimotraApp() = default;

int CAnimotraApp::WorkspaceMode() const {
    return m_frame ? m_frame->View()->WorkspaceMode() : kModeEdit;
}

bool CAnimotraApp::InitInstance(const QStringList& arguments, const StartOptions& options) {
    SetMessageTextProvider([](int id) { return LoadStringText(id).toStdString(); });
    // Shapes build their transform undo actions through a factory that lives with the actions.
    RegisterTransformActions();
    m_store = options.settingsFile.isEmpty()
                  ? std::make_unique<CQSettingsStore>()
                  : std::make_unique<CQSettingsStore>(options.settingsFile);
    AppSettings().LoadSettings(*m_store);
    m_recent.Load(m_store->Raw());

    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetApplicationTarget(this);
    BuildCommands();
    AttachDocument();
    m_frame->SetRecentFiles(m_recent.Files());
    m_frame->onDropFiles = [this](const QStringList& files) { OnDropFiles(files); };
    connect(m_frame->RecentFilesMenu(), &QMenu::triggered, this,
            [this](QAction* a) { OpenDocumentFile(a->data().toString()); });
    m_dataFolder = options.dataFolder.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                       : options.dataFolder;

    // A file named on the command line is opened; without one the program starts with a blank
    // animation, without the New Animation dialog.
    const QString file = arguments.isEmpty() ? QString() : arguments.front();
    if (file.isEmpty()) OnFileNew();
    if (options.registerDesktopFiles) RegisterDesktopFiles();
    // The window comes back where the user left it; the first run fills the screen.
    QSettings& raw = m_store->Raw();
    const QByteArray geometry = raw.value(QStringLiteral("MainFrame/Geometry")).toByteArray();
    if (!geometry.isEmpty()) m_frame->restoreGeometry(geometry);
    // A place kept on a larger screen, or with another scale, is fitted to this one.
    FitWindowToScreen(*m_frame);
    if (options.showMaximized && raw.value(QStringLiteral("MainFrame/Maximized"), true).toBool())
        m_frame->showMaximized();
    else
        m_frame->show();
    if (!file.isEmpty()) {
        // Reading a long animation takes seconds: the window is on the screen first, and the
        // open's progress shows in its status bar.
        PaintNow(*m_frame);
        if (!OpenDocumentFile(file)) return false;
    }
    m_frame->Router().UpdateAll();
    OfferRecovery();
    return true;
}

void FitWindowToScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    // The frame's decoration, when the window manager drew one already; none before showing.
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    const QSize frameExtra = outer.size() - inner.size();
    QSize size = inner.size().boundedTo(avail.size() - frameExtra);
    size = size.expandedTo(window.minimumSize());
    if (size != inner.size()) window.resize(size);
    QRect placed(outer.topLeft(), size + frameExtra);
    // Inside the screen's free area: moved back from the right and bottom, then the left and top.
    if (placed.right() > avail.right()) placed.moveRight(avail.right());
    if (placed.bottom() > avail.bottom()) placed.moveBottom(avail.bottom());
    if (placed.left() < avail.left()) placed.moveLeft(avail.left());
    if (placed.top() < avail.top()) placed.moveTop(avail.top());
    if (placed.topLeft() != outer.topLeft()) window.move(placed.topLeft());
}

QString CAnimotraApp::RecoveryProjectPath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("recovery.amt"));
}

QString CAnimotraApp::RecoveryNamePath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("recovery-name.txt"));
}

void CAnimotraApp::KeepForRecovery() {
    if (!m_docShell || !m_docShell->Doc().IsModified() || m_dataFolder.isEmpty()) return;
    const CAnimotraDoc& doc = m_docShell->Doc();
    if (!QDir().mkpath(m_dataFolder)) return;
    // The name the document had comes back with it, so a save goes where it would have gone.
    QFile name(RecoveryNamePath());
    if (name.open(QIODevice::WriteOnly | QIODevice::Truncate))
        name.write((QString::fromStdString(doc.GetPathName().string()) + '\n' +
                    QString::fromStdString(doc.GetTitle()))
                       .toUtf8());
    name.close();
    doc.WriteProject(RecoveryProjectPath().toStdString(), nullptr);
}

void CAnimotraApp::OfferRecovery() {
    const QString project = RecoveryProjectPath();
    if (!m_docShell || !QFileInfo::exists(project)) return;
    const bool open =
        AppMessageBox(IDS_OPEN_RECOVERED, {}, QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No, m_frame.get()) == QMessageBox::Yes;
    QStringList name;
    if (QFile f(RecoveryNamePath()); f.open(QIODevice::ReadOnly))
        name = QString::fromUtf8(f.readAll()).split('\n');
    if (open && (!saveModified || saveModified()) && m_docShell->OpenDocument(project)) {
        CAnimotraDoc& doc = m_docShell->Doc();
        doc.SetPathName(name.size() == 2 ? name[0].toStdString() : std::string());
        if (name.size() == 2 && !name[1].isEmpty()) doc.SetTitle(name[1].toStdString());
        // What was kept was never saved.
        doc.SetModifiedFlag(true);
        m_docShell->UpdateTitle();
    }
    QFile::remove(project);
    QFile::remove(RecoveryNamePath());
}

int RunProgram(const QStringList& arguments, const StartOptions& options,
               const std::function<void(CAnimotraApp&)>& started) {
    QuitOnTerminationSignals(*QCoreApplication::instance());
    CAnimotraApp theApp;
    SetTerminationWork([&theApp] { theApp.KeepForRecovery(); });
    int rc = 1;
    if (theApp.InitInstance(arguments, options)) {
        if (started) started(theApp);
        // A termination during start-up (say while a message box was open) ends the program
        // here rather than being lost before the main loop runs.
        rc = TerminationRequested() ? 0 : QApplication::exec();
        const int exitRc = theApp.ExitInstance();
        if (rc == 0) rc = exitRc;
    }
    SetTerminationWork(nullptr);
    return rc;
}

int CAnimotraApp::ExitInstance() {
    if (!m_store) return 0;
    AppSettings().SaveSettings(*m_store);
    if (m_frame) {
        // Beside the settings, not among them: the window's place is not a setting of the
        // program's table, and the bars' layout is never kept.
        m_store->Raw().setValue(QStringLiteral("MainFrame/Geometry"), m_frame->saveGeometry());
        m_store->Raw().setValue(QStringLiteral("MainFrame/Maximized"), m_frame->isMaximized());
    }
    m_recent.Save(m_store->Raw());
    m_store->Sync();
    return m_store->Raw().status() == QSettings::NoError ? 0 : 1;
}

void CAnimotraApp::AttachDocument() {
    m_docShell = std::make_unique<CDocumentShell>(*this, *m_frame);
    CDocumentShell* shell = m_docShell.get();
    newDocument = [shell] { return shell->NewDocument(); };
    openDocument = [shell](const QString& path) { return shell->OpenDocument(path); };
    saveModified = [shell] { return shell->SaveModified(); };
    documentHasFrames = [shell] { return shell->Doc().GetFrameCount() > 0; };
    openFiles = [shell](const QStringList& files) { return shell->OpenFiles(files); };
    addFramesFromFiles = [shell](const QStringList& files) {
        std::vector<std::filesystem::path> names;
        for (const QString& f : files) names.emplace_back(f.toStdString());
        AddFramesFromFiles(shell->Doc(), names, true);
    };
    newAnimationDialog = [this] {
        CNewAnimationDialog dialog(AppSettings(), m_frame.get());
        return dialog.exec() == QDialog::Accepted;
    };
    m_frame->canClose = [shell] { return shell->SaveModified(); };
    m_frame->View()->onModeChange = [this, shell](int mode, bool enter) {
        if (mode == kModeEffects) {
            // The frame the page shows and the selection the effects start from must not change
            // under it: the frames list, its toolbar and the Frame page rest meanwhile.
            CEffectsFrameWnd* page = m_frame->View()->EffectsPage();
            m_frame->AnimationViewBar()->FramesListWnd()->setEnabled(!enter);
            if (enter)
                page->EnterEffectsTab();
            else
                page->LeaveEffectsTab();
        }
        if (mode == kModeOptimize) {
            COptimizeFrameWnd* page = m_frame->View()->OptimizePage();
            if (enter)
                page->EnterOptimizeTab();
            else
                page->LeaveOptimizeTab();
        }
        if (mode != kModePreview) return;
        if (enter)
            shell->EnterPreview();
        else
            shell->LeavePreview();
    };
}

void CAnimotraApp::OnFileNew() {
    if (m_firstNew) {
        m_firstNew = false;
    } else if (newAnimationDialog && !newAnimationDialog()) {
        return;
    }
    if (saveModified && !saveModified()) return;
    if (newDocument) newDocument();
}

bool CAnimotraApp::OpenDocumentFile(const QString& path) {
    if (saveModified && !saveModified()) return false;
    if (!openDocument) {
        AppMessageBox(IDS_CANNOT_OPEN_FILE, QFileInfo(path).fileName(), QMessageBox::Critical);
        return false;
    }
    if (!openDocument(path)) return false;
    AddToRecentFiles(path);
    return true;
}

void CAnimotraApp::OnDropFiles(const QStringList& files) {
    CSettings& s = AppSettings();
    const bool hasFrames = documentHasFrames && documentHasFrames();
    std::optional<bool> answer;
    if (DropAsksFirst(hasFrames, s.ShowDragedFileTip != 0)) {
        if (dropQuestion) {
            answer = dropQuestion();
        } else {
            CDropFilesOptionDialog dialog(s.HandlingDragedFile, s.ShowDragedFileTip, m_frame.get());
            answer = dialog.exec() == QDialog::Accepted;
        }
    }
    switch (DecideDrop(int(files.size()), hasFrames, s.HandlingDragedFile, answer)) {
        case DropAction::None:
            break;
        case DropAction::AddFrames:
            if (addFramesFromFiles) addFramesFromFiles(files);
            break;
        case DropAction::OpenOne:
            OpenDocumentFile(files.front());
            break;
        case DropAction::OpenSeveral:
            // Replacing the animation asks to save it first, as opening one file does.
            if (saveModified && !saveModified()) break;
            if (openFiles && !openFiles(files))
                AppMessageBox(IDS_ALL_FILES_FAILED, {}, QMessageBox::Critical);
            break;
    }
}

void CAnimotraApp::AddToRecentFiles(const QString& path) {
    m_recent.Add(path);
    if (m_frame) m_frame->SetRecentFiles(m_recent.Files());
}

void CAnimotraApp::BuildCommands() {
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnUpdate(ID_FILE_NEW, [](CCmdUI& ui) { ui.Enable(); });
    // The open dialogs show what the selected file holds before it is opened.
    const auto chosen = [](QFileDialog& dialog) {
        if (!ExecFileDialog(dialog)) return QString();
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.front();
    };
    OnCommand(ID_FILE_OPEN, [this, chosen] {
        CBrowseImageDialog dialog(m_frame.get(), tr("Open"), OpenImageFilter());
        const QString path = chosen(dialog);
        if (!path.isEmpty()) OpenDocumentFile(path);
    });
    OnUpdate(ID_FILE_OPEN, [](CCmdUI& ui) { ui.Enable(); });
    OnCommand(ID_FILE_OPEN_AVI, [this, chosen] {
        CBrowseVideoDialog dialog(m_frame.get(), tr("Open AVI"), OpenAviFilter());
        const QString path = chosen(dialog);
        if (!path.isEmpty()) OpenDocumentFile(path);
    });
    OnUpdate(ID_FILE_OPEN_AVI, [](CCmdUI& ui) { ui.Enable(); });
    OnCommand(ID_PREFERENCES, [this] { OnPreferences(); });
    OnUpdate(ID_PREFERENCES, [](CCmdUI& ui) { ui.Enable(); });
    OnCommand(ID_APP_ABOUT, [this] {
        CAboutDialog dialog(m_frame.get());
        dialog.exec();
    });
    OnCommand(ID_APP_EXIT, [this] { m_frame->close(); });
    for (int id : {ID_HELP_TOPICS, ID_CONTEXT_HELP, ID_DEFAULT_HELP})
        OnCommand(id, [this] { OpenHelpPage(QStringLiteral("index.html")); });
    OnCommand(ID_SUPPORT_PAGE, [this] { OpenHelpPage(QStringLiteral("support.html")); });
}

void CAnimotraApp::OpenHelpPage(const QString& page) {
    const QString path = HelpFolder() + page;
    // Without a browser the user is told where the page is, to open it some other way.
    if (!ShellOpenUrl(path))
        AppMessageBox(IDS_NO_BROWSER, QDir::toNativeSeparators(path), QMessageBox::Warning,
                      QMessageBox::Ok, m_frame.get());
}

void CAnimotraApp::OnPreferences() {
    CSettings& s = AppSettings();
    PreferenceValues values;
    values.backgroundColor = unsigned(s.DefaultBackgroundColor);
    values.defaultDelay = s.DefaultDelay;
    values.undoLevels = s.UndoMaxTimes;
    values.psdMode = s.PSDOpenFashion;
    values.horizontalStep = s.HorizontalOffset;
    values.verticalStep = s.VerticalOffset;
    if (preferencesAnswer) {
        if (!preferencesAnswer(values)) return;
    } else {
        CPreferencesDialog dialog(values, m_frame.get());
        if (dialog.exec() != QDialog::Accepted) return;
        values = dialog.Values();
    }
    // Kept in the settings now, written to the profile at exit.
    s.DefaultBackgroundColor = int32_t(values.backgroundColor);
    s.DefaultDelay = values.defaultDelay;
    s.UndoMaxTimes = values.undoLevels;
    s.PSDOpenFashion = values.psdMode;
    s.HorizontalOffset = values.horizontalStep;
    s.VerticalOffset = values.verticalStep;
}

QString CAnimotraApp::GetProgramFolder() {
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';
}

QString CAnimotraApp::HelpFolder() {
    const QString installed =
        QDir(GetProgramFolder() + QStringLiteral("../share/orvanta-animotra/help")).absolutePath();
    if (QFileInfo::exists(installed + QStringLiteral("/index.html"))) return installed + '/';
    return QStringLiteral(ANIMOTRA_RES_DIR "/help/");
}

QUrl CAnimotraApp::UrlForTarget(const QString& target) {
    const QUrl url(target, QUrl::TolerantMode);
    // A drive-less path has no scheme; a one-letter "scheme" would be a drive, not a protocol.
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool CAnimotraApp::ShellOpenUrl(const QString& target) {
    return OpenInWebBrowser(UrlForTarget(target));
}

void CAnimotraApp::RegisterDesktopFiles() {
    // In place of registering the file type at every start: the user's data folder gets our
    // desktop entry, the project file type and the icon once, and is left alone afterwards.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return;
    InitResources();
    const struct {
        const char* resource;
        const char* target;
    } files[] = {
        {":/res/orvanta-animotra.desktop", "/applications/orvanta-animotra.desktop"},
        {":/res/orvanta-animotra.xml", "/mime/packages/orvanta-animotra.xml"},
        {":/res/orvanta-animotra.svg", "/icons/hicolor/scalable/apps/orvanta-animotra.svg"},
    };
    for (const auto& f : files) {
        const QString target = data + QString::fromLatin1(f.target);
        if (QFileInfo::exists(target)) continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(QString::fromLatin1(f.resource), target);
        QFile::setPermissions(
            target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

}  // namespace animotra::gui
