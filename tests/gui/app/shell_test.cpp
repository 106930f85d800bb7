// The application shell on the offscreen platform: start-up, pages and modes, zoom commands,
// the Edit menu's undo texts, drops, and settings written at exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

#include "../app_fixture.h"
#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/main_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/string_table.h"
#include "undo/undo_manager.h"

namespace animotra::gui {
namespace {

// Runs the real application through the fixture and drives it as a user would, by tabs, router
// commands and menu actions, then reads the state back from widgets, the document or the settings
// file. SetUp starts the program and wraps the view's mode callback, so that the tests can compare
// the exact order of leaving and entering pages. The tests outside the fixture cover what it
// cannot: a start-up that fails, URL building, and a whole run in a separate process.
struct Shell : test::AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        answer = QMessageBox::No;
        ASSERT_NO_FATAL_FAILURE(Start());
        view = frame->View();
        // The program's own mode changes run, and each is noted on the way.
        auto modeChange = view->onModeChange;
        // The previous callback is copied into the lambda because the local variable ends with
        // SetUp. It has to be called as well as recorded, since the tests also look at the bars
        // and the workspace mode that follow from it.
        view->onModeChange = [this, modeChange](int m, bool enter) {
            modeCalls.emplace_back(m, enter);
            modeChange(m, enter);
        };
    }
    CCmdUI State(int id) { return frame->Router().QueryState(id); }
    // A small file of the kind the name says, written by the program.
    QString Write(const QString& name) {
        CAnimation a;
        test::MakeMovingSquare(a, 2);
        const QString path = dir.filePath(name);
        // The suffix picks the writer: ".amt" makes a project, any other name goes through
        // SaveToFile. EXPECT is used because ASSERT cannot return from a function that has a
        // result.
        EXPECT_TRUE(name.endsWith(".amt") ? a.WriteProject(path.toStdString(), nullptr)
                                          : a.SaveToFile(path.toStdString(), {}, nullptr));
        return path;
    }

    CAnimotraView* view = nullptr;
    std::vector<std::pair<int, bool>> modeCalls;
};

TEST_F(Shell, StartsWithABlankAnimationAndTheBuiltInLayout) {
    // The start-up New, without the dialog: the blank animation of the settings.
    EXPECT_FALSE(app->FirstNewPending());
    ASSERT_EQ(Doc().GetFrameCount(), 1);
    EXPECT_EQ(Doc().m_nWidth, 120);
    EXPECT_EQ(test::ShownTitle(frame), "Untitled - Orvanta Animotra");
    // The count includes separators, which are actions of the toolbar too.
    EXPECT_EQ(frame->MainToolBar()->actions().size(), 22);
    EXPECT_EQ(frame->ObjectPropertiesBar()->windowTitle(), "Object Properties");
    EXPECT_EQ(frame->ObjectsPanel()->windowTitle(), "Objects Control Panel");
    EXPECT_EQ(frame->dockWidgetArea(frame->AnimationBar()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->ObjectsPanel()), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->ObjectPropertiesBar()), Qt::BottomDockWidgetArea);
    QTabWidget* tabs = view->Tabs();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Edit");
    EXPECT_EQ(tabs->tabText(1), "Effects");
    EXPECT_EQ(tabs->tabText(2), "Optimize");
    EXPECT_EQ(tabs->tabText(3), "Preview");
    EXPECT_EQ(frame->Router().ActionFor(ID_EDIT_UNDO)->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(frame->Router().ActionFor(ID_EDIT_SELECT_NONE)->shortcut(), QKeySequence("Esc"));
}

TEST_F(Shell, TabsSwitchModesInPairsAndTheEditBarsComeBackAsTheyWere) {
    // Hidden while the Edit page is still active, so that leaving the page finds the panel hidden
    // and remembers it so.
    frame->ShowObjectsControlPanel(false);
    view->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(app->WorkspaceMode(), 2);
    EXPECT_TRUE(frame->ObjectPropertiesBar()->isHidden());
    EXPECT_FALSE(State(ID_VIEW_OBJECT_PROPERTIES).enabled);
    EXPECT_FALSE(State(ID_VIEW_OBJECTS_PANEL).enabled);
    // Choosing the current tab again must add nothing to modeCalls; the list below goes straight
    // from entering 2 to leaving 2.
    view->Tabs()->setCurrentIndex(2);
    view->Tabs()->setCurrentIndex(3);
    view->Tabs()->setCurrentIndex(0);
    using C = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(modeCalls, (C{{0, false}, {2, true}, {2, false}, {3, true}, {3, false}, {0, true}}));
    EXPECT_FALSE(frame->ObjectPropertiesBar()->isHidden());
    EXPECT_TRUE(frame->ObjectsPanel()->isHidden());  // hidden by the user, stays hidden
    EXPECT_TRUE(State(ID_VIEW_OBJECTS_PANEL).enabled);
    EXPECT_FALSE(State(ID_VIEW_OBJECTS_PANEL).checked);
}

TEST_F(Shell, ZoomCommandsActOnTheCanvasAndAreOffInPreview) {
    CEditPictureView* canvas = view->EditPictureView();
    canvas->SetCanvasSizeSource([] { return std::optional<Size>(Size{120, 120}); });
    EXPECT_TRUE(State(ID_ZOOM_ACTUAL).checked);
    // At actual size the canvas's own command has nothing to do and is disabled, while the menu's
    // zoom entry stays on as a checked choice.
    EXPECT_FALSE(State(ID_CANVAS_ZOOM_ACTUAL).enabled);
    ASSERT_TRUE(frame->Router().Execute(ID_ZOOM_IN_8X));
    EXPECT_EQ(canvas->GetZoom(), 8);
    EXPECT_TRUE(State(ID_ZOOM_IN_8X).checked);
    EXPECT_FALSE(State(ID_ZOOM_IN_2X).checked);
    // The canvas's own steps stop at the ends: their commands are disabled there.
    EXPECT_FALSE(State(ID_CANVAS_ZOOM_IN).enabled);
    // Execute returns false for a disabled command and does not run it, so the zoom stays at 8.
    EXPECT_FALSE(frame->Router().Execute(ID_CANVAS_ZOOM_IN));
    EXPECT_EQ(canvas->GetZoom(), 8);
    ASSERT_TRUE(frame->Router().Execute(ID_ZOOM_OUT_8));
    // Negative values are reductions: -8 shows the picture at one eighth.
    EXPECT_EQ(canvas->GetZoom(), -8);
    EXPECT_FALSE(State(ID_CANVAS_ZOOM_OUT).enabled);
    // Called directly, past the router's enabled check, to show that the canvas holds the limit by
    // itself.
    canvas->OnZoomOut();
    EXPECT_EQ(canvas->GetZoom(), -8);
    ASSERT_TRUE(frame->Router().Execute(ID_CANVAS_ZOOM_ACTUAL));
    ASSERT_TRUE(frame->Router().Execute(ID_CANVAS_ZOOM_OUT));
    // The steps run 1, -2 going out and -2, 1, 2 coming back in.
    EXPECT_EQ(canvas->GetZoom(), -2);  // no zoom 0 or -1 between
    ASSERT_TRUE(frame->Router().Execute(ID_CANVAS_ZOOM_IN));
    EXPECT_EQ(canvas->GetZoom(), 1);
    ASSERT_TRUE(frame->Router().Execute(ID_CANVAS_ZOOM_IN));
    EXPECT_EQ(canvas->GetZoom(), 2);
    view->Tabs()->setCurrentIndex(3);
    // The loop relies on the command ids from ID_ZOOM_IN_2X to ID_ZOOM_ACTUAL being consecutive.
    for (int id = ID_ZOOM_IN_2X; id <= ID_ZOOM_ACTUAL; ++id) EXPECT_FALSE(State(id).enabled) << id;
    EXPECT_FALSE(frame->Router().Execute(ID_ZOOM_IN_2X));
    EXPECT_FALSE(frame->Router().Execute(ID_CANVAS_ZOOM_IN));  // the canvas is not on show
    EXPECT_EQ(canvas->GetZoom(), 2);
}

TEST_F(Shell, UndoMenuTextFollowsTheUndoManager) {
    struct Action : CUndoAction {
        explicit Action(std::string n) { m_strName = std::move(n); }
        // An action names itself for the list it moves to.
        bool Undo() override {
            m_strName = "Redo Paint line";
            return true;
        }
        bool Redo() override {
            m_strName = "Undo Paint line";
            return true;
        }
    };
    QAction* undo = frame->Router().ActionFor(ID_EDIT_UNDO);
    QAction* redo = frame->Router().ActionFor(ID_EDIT_REDO);
    // The menu items follow the undo manager only when the router updates them, so a change made
    // directly on the document needs an UpdateAll before the items are read.
    frame->Router().UpdateAll();
    EXPECT_FALSE(undo->isEnabled());
    // The manager takes ownership of the action. Its name is used as the whole menu text, "Undo"
    // included, which is why Undo() and Redo() rewrite it.
    Doc().m_undoManager.PushAction(std::make_unique<Action>("Undo Paint line"));
    frame->Router().UpdateAll();
    EXPECT_EQ(undo->text().toStdString(), "Undo Paint line");
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();  // routed to the document, then every item updated
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo Paint line");
    // The redo list still holds the action here, so the disabled item can come only from the page.
    view->Tabs()->setCurrentIndex(1);
    frame->Router().UpdateAll();
    EXPECT_FALSE(redo->isEnabled());  // editing only on the Edit page
    view->Tabs()->setCurrentIndex(0);
}

TEST_F(Shell, RecentFilesAreKeptAndOfferedInTheFileMenu) {
    const QString walk = Write("walk.amt"), run = Write("run.gif");
    EXPECT_TRUE(app->OpenDocumentFile(walk));
    EXPECT_FALSE(app->OpenDocumentFile(dir.filePath("bad.gif")));  // failed opens are not listed
    EXPECT_TRUE(app->OpenDocumentFile(run));
    // The latest file comes first: run was opened after walk.
    EXPECT_EQ(app->RecentFiles().Files(), (QStringList{run, walk}));
    ASSERT_EQ(frame->RecentFilesMenu()->actions().size(), 2);
    // The entry shows its place in the list as the mnemonic and the file name without the folder.
    EXPECT_EQ(frame->RecentFilesMenu()->actions()[1]->text(), "&2 walk.amt");
    // The settings reach the file on exit, so this must come before the file is read below.
    EXPECT_EQ(app->ExitInstance(), 0);
    QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Recent File List/File1").toString(), run);
    EXPECT_EQ(ini.value("Default/DefaultDelay").toInt(), 20);
}

TEST(ShellStart, AFileThatCannotBeOpenedEndsStartUp) {
    test::App();
    QTemporaryDir dir;
    QStringList messages;
    // The handler holds a reference to messages, so it is removed before that list goes out of
    // scope. The inner block ends first, so a message shown while the application is destroyed
    // would still be caught.
    SetMessageBoxHandler([&](QMessageBox::Icon, const QString& t, QMessageBox::StandardButtons) {
        messages << t;
        return QMessageBox::Ok;
    });
    {
        CAnimotraApp app;
        StartOptions opt{dir.filePath("s.ini"), false, false, dir.filePath("data")};
        // Nothing has written walk.gif into the fresh folder, so the open fails and InitInstance
        // returns false.
        EXPECT_FALSE(app.InitInstance({dir.filePath("walk.gif")}, opt));
        EXPECT_TRUE(app.FirstNewPending());  // the user's first New then needs no dialog
    }
    SetMessageBoxHandler(nullptr);
    ASSERT_EQ(messages.size(), 1);
    // Only the start is compared, which leaves room for a reason after the first sentence.
    EXPECT_TRUE(messages[0].startsWith(FormatMessage(IDS_CANNOT_OPEN_FILE, "walk.gif")));
}

TEST(ShellUrl, TargetsBecomeProperUrlsWithoutAShell) {
    EXPECT_EQ(CAnimotraApp::UrlForTarget("https://example.org/a b"),
              QUrl("https://example.org/a%20b"));
    const QUrl local = CAnimotraApp::UrlForTarget("/tmp/my dir/it's & \"so\".html");
    EXPECT_TRUE(local.isLocalFile());
    EXPECT_EQ(local.toLocalFile(), "/tmp/my dir/it's & \"so\".html");
    // Encoding changes the spaces and the double quotes but leaves the apostrophe and the
    // ampersand, which are legal in a URL path.
    EXPECT_EQ(local.toString(QUrl::FullyEncoded), "file:///tmp/my%20dir/it's%20&%20%22so%22.html");
    // The name is appended directly, so HelpFolder() has to end with a separator.
    EXPECT_TRUE(QFileInfo::exists(CAnimotraApp::HelpFolder() + "index.html"));
    EXPECT_TRUE(QFileInfo::exists(CAnimotraApp::HelpFolder() + "support.html"));
}

TEST(ShellProcess, WritesEverySettingAtExitAndRegistersTheDesktopFiles) {
    test::App();
    QTemporaryDir config, data;
    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Both XDG folders point to temporary directories, so the run neither reads nor changes the
    // settings and desktop files of the person running the tests.
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_DATA_HOME", data.path());
    proc.setProcessEnvironment(env);
    proc.start(QString::fromUtf8(ANIMOTRA_PROGRAM), {});
    ASSERT_TRUE(proc.waitForStarted(10000));
    // A timeout is the expected result: the program must still be running after 1.5 seconds, which
    // also gives it time to finish starting before it is told to end.
    EXPECT_FALSE(proc.waitForFinished(1500));
    // On Unix this sends SIGTERM, whose default action would kill the process before it saved
    // anything. Exit code 0 and the settings below show that the program turns it into an ordinary
    // exit.
    proc.terminate();
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitCode(), 0);
    QSettings ini(config.filePath("Orvanta/Orvanta Animotra.ini"), QSettings::IniFormat);
    ini.beginGroup("Default");
    // Comparing with the table's size makes a setting that is added to the table but not written
    // at exit fail here.
    EXPECT_EQ(size_t(ini.childKeys().size()), SettingsTable().size());
    EXPECT_EQ(ini.value("UndoMaxTimes").toInt(), 26);
    EXPECT_TRUE(QFileInfo::exists(data.filePath("applications/orvanta-animotra.desktop")));
    EXPECT_TRUE(QFileInfo::exists(data.filePath("mime/packages/orvanta-animotra.xml")));
    EXPECT_TRUE(
        QFileInfo::exists(data.filePath("icons/hicolor/scalable/apps/orvanta-animotra.svg")));
}

}  // namespace
}  // namespace animotra::gui
