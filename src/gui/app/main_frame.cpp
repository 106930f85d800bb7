/*
 * Builds the main window around one command router: the central view, docks, status bar, menus and
 * toolbar, with the handlers of the window's own commands. Each command id has a single QAction,
 * made by ActionOrNew at first use and shared by the menus and the toolbar, so its text, icon,
 * shortcut and state agree in both. A triggered command is offered to the canvas while the Edit
 * page shows, then to the document, this window and the application. The constructor's order
 * matters, because later steps use bars, menus and actions made by earlier ones. Dropped files and
 * the question whether to close go out through callbacks.
 */
#include "gui/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_view.h"
#include "gui/app/canvas_edit_commands.h"
#include "gui/app/effect_commands.h"
#include "gui/app/frame_commands_ui.h"
#include "gui/app/property_pages.h"
#include "gui/canvas/edit_picture_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/canvas/paint_options.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/theme_icon.h"
#include "gui/controls/zoom.h"
#include "gui/effects/effects_page.h"
#include "gui/io/save_as_commands.h"
#include "gui/panels/image_commands_ui.h"
#include "gui/panels/object_commands_ui.h"
#include "gui/panels/object_panel_bar.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/keyboard_locks.h"
#include "gui/platform/progress_status_bar.h"
#include "gui/platform/string_table.h"
#include "gui/properties/object_properties_bar.h"

namespace animotra::gui {
namespace {

// The first control inside the widget that takes the focus by the keyboard, in focus order.
QWidget* FirstFocusable(QWidget* root) {
    // A hidden or disabled pane yields null, which makes MoveFocusToPane go on to the next one.
    if (!root || root->isHidden() || !root->isEnabled()) return nullptr;
    const auto takes = [](QWidget* w) {
        // The test is for the Tab bit of the policy: a control with StrongFocus passes, one that
        // takes the focus by click alone does not.
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    if (takes(root)) return root;
    // The focus chain is a ring through the whole window, so widgets outside the pane are skipped
    // and the walk ends when it is back at the root.
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && takes(w)) return w;
    return nullptr;
}

// Without a caption the placeholder shows the object name instead. BuildDocks puts the real
// contents in the label's place.
QDockWidget* CaptionDock(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* dock = new QDockWidget(caption, parent);
    dock->setObjectName(objectName);
    // The bar's contents come with their own pages; until then it shows its caption.
    auto* label = new QLabel(caption.isEmpty() ? objectName : caption);
    label->setAlignment(Qt::AlignCenter);
    dock->setWidget(label);
    return dock;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Untitled - Orvanta Animotra"));
    resize(1024, 720);
    setAcceptDrops(true);
    // The list of targets is built anew at each request, so a document target set later takes part
    // without the router being told. The view is tested for null because this function is handed
    // over before the view exists.
    m_router = new CCommandRouter(
        [this] {
            // The active view comes first: the canvas while the Edit page shows.
            CCommandTarget* active = m_view && m_view->WorkspaceMode() == kModeEdit
                                         ? m_view->EditPictureView()
                                         : nullptr;
            return std::vector<CCommandTarget*>{active, m_docTarget, this, m_appTarget};
        },
        this);
    m_view = new CAnimotraView(this);
    m_view->editBars = this;
    setCentralWidget(m_view);
    m_statusBar = new CProgressStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->SetPaneText(0, tr("Ready"));
    m_view->EditPictureView()->SetStatusSink([this](const QString& t) { SetStatusPaneText(t); });
    // The position pane holds the widest position a picture can have.
    m_statusBar->Pane(3)->setFixedWidth(
        std::max(int(CProgressStatusBar::kPositionPaneWidth),
                 m_statusBar->Pane(3)->fontMetrics().horizontalAdvance(
                     QStringLiteral(" x=-32768 y=-32768")) +
                     2 * m_statusBar->Pane(3)->frameWidth() + 6));

    // The bars exist before any action is bound: binding runs the update handlers, which look at
    // them.
    m_toolBar = addToolBar(tr("Main Toolbar"));
    BuildDocks();
    BuildFrameCommands();
    // Comes before the toolbar, which hangs the Save As and Export menus on one of its buttons. It
    // also comes first so that shared actions carry the menu texts, as ActionOrNew keeps the text
    // an action was made with.
    BuildMenus();
    BuildToolBar();
    // Runs after the menus and the toolbar, since it fills in icons just for actions that exist
    // and, apart from the zoom steps, have none yet.
    SetCommandIcons();
    m_animationViewBar->SetCommandRouter(m_router);
    m_objectPanelBar->SetCommandRouter(m_router);
    // The Caps and Num panes have no command of their own, so they are refreshed along with the
    // command states.
    m_router->OnAfterUpdate([this] { UpdateLockPanes(); });
    m_router->UpdateAfterUserEvents();
    m_router->UpdateAll();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The handlers of every link are in place once the window shows: the first click on a
    // toolbar button must find it in its true state.
    m_router->UpdateAll();
}

// Panes 1 and 2 hold the lock states; pane 0 has the message and pane 3 the position.
void CMainFrame::UpdateLockPanes() {
    const auto locks = ReadKeyboardLocks();
    m_statusBar->SetPaneText(1, CapsPaneText(locks));
    m_statusBar->SetPaneText(2, NumPaneText(locks));
}

// Goes round the four panes from the one that holds the focus and stops at the first that has a
// control to take it. If none has, the focus stays where it is.
void CMainFrame::MoveFocusToPane(bool next) {
    QWidget* panes[] = {m_animationBar, m_view->Tabs()->currentWidget(), m_objectsPanel,
                        m_propertiesBar};
    constexpr int n = int(std::size(panes));
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    // A pane owns the focus when it is the focused widget or contains it. With the focus
    // elsewhere, as in the toolbar, the index stays -1.
    for (int i = 0; i < n; ++i)
        if (focus && (panes[i] == focus || panes[i]->isAncestorOf(focus))) at = i;
    // The last step comes back to the starting pane, so if the others are hidden the focus goes to
    // the first control of its own pane.
    for (int step = 1; step <= n; ++step) {
        // From pane 3 forwards, 4 % 4 gives 0. From pane 0 backwards, -1 % 4 is -1 in C++, so 4 is
        // added and the remainder taken again, which gives 3. Without a starting pane, forwards
        // begins at 0 and backwards at 3.
        const int i =
            at < 0 ? (next ? step - 1 : n - step) : ((at + (next ? step : -step)) % n + n) % n;
        if (QWidget* w = FirstFocusable(panes[i])) {
            // The Tab reasons make a line edit select its text, just as when the user tabs into
            // it.
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

CMainFrame::~CMainFrame() = default;

// The text counts just for a new action; one that exists is returned unchanged, whatever text is
// passed.
QAction* CMainFrame::ActionOrNew(int id, const QString& text) {
    if (QAction* a = m_router->ActionFor(id)) return a;
    auto* a = new QAction(text, this);
    // Accelerators work wherever the focus is in the window.
    a->setShortcutContext(Qt::WindowShortcut);
    // Qt fires an action's shortcut through the widgets it is attached to, so this keeps the keys
    // of actions that sit in no menu working.
    addAction(a);
    return m_router->Bind(a, id);
}

// An empty key leaves an existing shortcut alone, but the checkable flag is set at each call:
// adding an id a second time without it would take away the check mark.
QAction* CMainFrame::Add(QMenu* menu, int id, const QString& text, QKeySequence key,
                         bool checkable) {
    QAction* a = ActionOrNew(id, text);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setCheckable(checkable);
    menu->addAction(a);
    return a;
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    Add(file, ID_FILE_NEW, tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    Add(file, ID_FILE_OPEN, tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    Add(file, ID_FILE_OPEN_AVI, tr("Open A&VI..."));
    file->addSeparator();
    Add(file, ID_FILE_SAVE, tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Add(file, ID_FILE_SAVE_AS, tr("Save &As..."));
    Add(file, ID_SAVE_AS_GIF, tr("Save as &GIF..."));
    // Called in the middle of building the File menu, because the submenus and the HTML item land
    // where the menu has got to.
    BuildExportMenus(file);
    file->addSeparator();
    const QIcon browser = ThemeIcon("internet-web-browser");
    Add(file, ID_PREVIEW_GIF_BROWSER, tr("Preview as GIF in &Browser"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G))
        ->setIcon(browser);
    Add(file, ID_PREVIEW_SWF_BROWSER, tr("Preview as SWF in B&rowser"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F))
        ->setIcon(browser);
    Add(file, ID_FILE_PRINT, tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    Add(file, ID_FILE_PRINT_SETUP, tr("Print Set&up..."));
    file->addSeparator();
    // Stays empty here; SetRecentFiles fills it. Its entries carry file paths instead of command
    // ids.
    m_recentMenu = file->addMenu(tr("Recent &Files"));
    m_recentMenu->setObjectName(QStringLiteral("RecentFiles"));
    file->addSeparator();
    Add(file, ID_APP_EXIT, tr("E&xit"));
    m_router->WatchMenu(file);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    Add(edit, ID_EDIT_UNDO, tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Add(edit, ID_EDIT_REDO, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    Add(edit, ID_EDIT_CUT, tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    Add(edit, ID_EDIT_COPY, tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    Add(edit, ID_EDIT_COPY_MERGED, tr("Copy &Merged"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    Add(edit, ID_EDIT_PASTE, tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    // A plain Delete holds for the whole window, but the frames list claims the key while it has
    // the focus.
    Add(edit, ID_EDIT_CLEAR, tr("&Delete"), QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    Add(edit, ID_EDIT_SELECT_ALL, tr("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    Add(edit, ID_EDIT_SELECT_NONE, tr("Select &None"), QKeySequence(Qt::Key_Escape));
    Add(edit, ID_EDIT_INVERT_SELECTION, tr("&Invert Selection"));
    edit->addSeparator();
    Add(edit, ID_ADD_BANNER_TEXT, tr("Add &Banner Text..."))->setIcon(ThemeIcon("insert-text"));
    edit->addSeparator();
    Add(edit, ID_OBJECT_PROPERTIES, tr("Object Pr&operties"),
        QKeySequence(Qt::ALT | Qt::Key_Return));
    Add(edit, ID_PREFERENCES, tr("Pr&eferences..."));
    m_router->WatchMenu(edit);

    QMenu* objects = bar->addMenu(tr("&Object"));
    objects->setObjectName(QStringLiteral("ObjectMenu"));
    for (const ObjectCommandEntry& c : ObjectCommandTexts()) {
        // The panel's second backward button and its details switch have no menu item.
        if (c.id == ID_ARRANGE_SEND_BACKWARD_2 || c.id == ID_OBJECT_SHOW_DETAILS) continue;
        // Starts a new group before each of these two commands, so it relies on the order of the
        // table.
        if (c.id == ID_ARRANGE_BRING_FORWARD || c.id == ID_OBJECT_COMBINE) objects->addSeparator();
        Add(objects, c.id, ObjectCommandText(c.id))->setIcon(ObjectCommandIcon(c.id));
    }
    BuildObjectMenu(objects);
    m_router->WatchMenu(objects);

    QMenu* image = bar->addMenu(tr("&Image"));
    image->setObjectName(QStringLiteral("ImageMenu"));
    for (const ImageCommandEntry& c : AdjustmentCommandTexts())
        Add(image, c.id, ImageCommandText(c.id))->setIcon(ImageCommandIcon(c.id));
    image->addSeparator();
    for (const ImageCommandEntry& c : QuickImageCommandTexts())
        Add(image, c.id, ImageCommandText(c.id))->setIcon(ImageCommandIcon(c.id));
    m_router->WatchMenu(image);

    QMenu* frames = bar->addMenu(tr("F&rames"));
    for (const FrameCommandText& c : FrameCommandTexts()) {
        // The same three groups as in kFrameListCommands, which the frames list's context menu
        // uses; a change of grouping belongs in both.
        if (c.id == ID_FRAMES_DUPLICATE || c.id == ID_FRAMES_REVERSE ||
            c.id == ID_FRAMES_MOVE_FIRST)
            frames->addSeparator();
        // The table's texts are untranslated and filed under their own context, so tr(), which
        // searches this class's context, would not find them.
        Add(frames, c.id, qApp->translate("FrameCommands", c.menuText))
            ->setIcon(FrameCommandIcon(c.iconName));
    }
    frames->addSeparator();
    Add(frames, ID_FRAMES_SAME_DELAY, tr("Make &Same Delay..."));
    m_router->WatchMenu(frames);

    QMenu* view = bar->addMenu(tr("&View"));
    // The empty braces mean no shortcut. The check marks are set by the update handlers that
    // BuildFrameCommands installs.
    Add(view, ID_VIEW_TOOLBAR, tr("&Toolbar"), {}, true);
    Add(view, ID_VIEW_STATUS_BAR, tr("&Status Bar"), {}, true);
    view->addSeparator();
    Add(view, ID_VIEW_FRAMES_LIST, tr("&Frames List"));
    Add(view, ID_VIEW_ANIMATION_PAGE, tr("&Animation Page"));
    Add(view, ID_VIEW_OBJECT_PROPERTIES, tr("Object &Properties Bar"), {}, true);
    Add(view, ID_VIEW_OBJECTS_PANEL, tr("Objects &Control Panel"), {}, true);
    Add(view, ID_VIEW_PAINT_TOOLBAR, tr("Pa&int Toolbar"), {}, true);
    Add(view, ID_VIEW_PAINT_OPTIONS, tr("Paint &Options Bar"), {}, true);
    Add(view, ID_VIEW_FRAMES_TOOLBAR, tr("Fra&mes Toolbar"), {}, true);
    Add(view, ID_VIEW_OBJECTS_TOOLBAR, tr("O&bjects Toolbar"), {}, true);
    view->addSeparator();
    QMenu* zoom = view->addMenu(tr("&Zoom"));
    // Counts through the ids, so they must be consecutive, and ZoomForCommand must know each one,
    // as its result is used unchecked.
    for (int id = ID_ZOOM_IN_2X; id <= ID_ZOOM_IN_8X; ++id)
        Add(zoom, id, tr("Zoom In %1x").arg(*ZoomForCommand(id)), {}, true);
    zoom->addSeparator();
    // Reductions are negative numbers: -2 becomes the text Zoom Out 1/2.
    for (int id = ID_ZOOM_OUT_2; id <= ID_ZOOM_OUT_8; ++id)
        Add(zoom, id, tr("Zoom Out 1/%1").arg(-*ZoomForCommand(id)), {}, true);
    zoom->addSeparator();
    Add(zoom, ID_ZOOM_ACTUAL, tr("&Actual Size"), {}, true);
    m_router->WatchMenu(view);
    // A submenu is watched on its own, besides the menu that holds it.
    m_router->WatchMenu(zoom);

    QMenu* effects = bar->addMenu(tr("Effe&cts"));
    for (int k = 0; k < kTransitionEffectCount; ++k)
        Add(effects, kTransitionEffectCommands[size_t(k)], EffectName(k))->setIcon(EffectIcon(k));
    effects->addSeparator();
    Add(effects, ID_EFFECT_RIPPLE, tr("&Ripple..."))->setIcon(EffectIcon(kRippleIcon));
    Add(effects, ID_EFFECT_DIAMOND, tr("&Diamond..."))->setIcon(EffectIcon(kDiamondIcon));
    m_router->WatchMenu(effects);

    QMenu* help = bar->addMenu(tr("&Help"));
    Add(help, ID_HELP_TOPICS, tr("&Help Topics"), QKeySequence(Qt::Key_F1));
    Add(help, ID_SUPPORT_PAGE, tr("&Support Page"));
    help->addSeparator();
    Add(help, ID_APP_ABOUT, tr("&About Orvanta Animotra..."));
    m_router->WatchMenu(help);

    // The Edit page's paint toolbar (tools, zoom steps, colours) and align toolbar.
    m_view->EditFrame()->BindCommands(*m_router);
    // In none of the menus built here; the action exists so that ActionFor can hand it out by its
    // id.
    ActionOrNew(ID_FRAME_PROPERTIES, tr("Frame Properties"));

    // Accelerators without a menu item of their own.
    ActionOrNew(ID_NEXT_PANE, tr("Next Pane"))->setShortcut(QKeySequence(Qt::Key_F6));
    ActionOrNew(ID_PREV_PANE, tr("Previous Pane"))
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    OnCommand(ID_NEXT_PANE, [this] { MoveFocusToPane(true); });
    OnCommand(ID_PREV_PANE, [this] { MoveFocusToPane(false); });
}

void CMainFrame::SetCommandIcons() {
    // The icons of the main toolbar and of the menu items of the same commands, by their
    // freedesktop names; an item that has its own icon already keeps it.
    static const std::pair<int, const char*> icons[] = {
        {ID_FILE_NEW, "document-new"},
        {ID_FILE_OPEN, "document-open"},
        {ID_FILE_OPEN_AVI, "video-x-generic"},
        {ID_FILE_SAVE, "document-save"},
        {ID_FILE_SAVE_AS, "document-save-as"},
        {ID_SAVE_AS_GIF, "image-x-generic"},
        {ID_EXPORT_HTML, "text-html"},
        {ID_PREVIEW_GIF_BROWSER, "internet-web-browser"},
        {ID_PREVIEW_SWF_BROWSER, "internet-web-browser"},
        {ID_FILE_PRINT, "document-print"},
        {ID_FILE_PRINT_SETUP, "document-print-frame"},
        {ID_APP_EXIT, "application-exit"},
        {ID_EDIT_UNDO, "edit-undo"},
        {ID_EDIT_REDO, "edit-redo"},
        {ID_EDIT_CUT, "edit-cut"},
        {ID_EDIT_COPY, "edit-copy"},
        {ID_EDIT_COPY_MERGED, "edit-copy"},
        {ID_EDIT_PASTE, "edit-paste"},
        {ID_EDIT_CLEAR, "edit-delete"},
        {ID_EDIT_SELECT_ALL, "edit-select-all"},
        {ID_EDIT_SELECT_NONE, "edit-select-none"},
        {ID_EDIT_INVERT_SELECTION, "edit-select-invert"},
        {ID_ADD_BANNER_TEXT, "insert-text"},
        {ID_SPLIT_SELECTION, "object-ungroup"},
        {ID_RESIZE_ANIMATION, "transform-scale"},
        {ID_OBJECT_PROPERTIES, "document-properties"},
        {ID_IMAGE_RGB, "adjustrgb"},
        {ID_IMAGE_HUE_SATURATION, "adjusthsl"},
        {ID_IMAGE_GAUSSIAN_BLUR, "blurimage"},
        {ID_IMAGE_SHARPEN, "sharpenimage"},
        {ID_IMAGE_EMBOSS, "embosstool"},
        {ID_PREFERENCES, "configure"},
        {ID_ZOOM_ACTUAL, "zoom-original"},
        {ID_HELP_TOPICS, "help-contents"},
        {ID_CONTEXT_HELP, "help-contextual"},
        {ID_SUPPORT_PAGE, "help-browser"},
        {ID_APP_ABOUT, "help-about"},
    };
    // An id without an action is skipped, so the table may name commands that nothing has made.
    for (const auto& [id, name] : icons)
        if (QAction* a = m_router->ActionFor(id); a && a->icon().isNull())
            a->setIcon(ThemeIcon(name));
    // Unlike the table above, the zoom steps get their icon even when the action already has one.
    for (int id = ID_ZOOM_IN_2X; id <= ID_ZOOM_IN_8X; ++id)
        if (QAction* a = m_router->ActionFor(id)) a->setIcon(ThemeIcon("zoom-in"));
    for (int id = ID_ZOOM_OUT_2; id <= ID_ZOOM_OUT_8; ++id)
        if (QAction* a = m_router->ActionFor(id)) a->setIcon(ThemeIcon("zoom-out"));
}

// Appends to the Object menu, so it has to run after BuildMenus has added the objects list's
// commands.
void CMainFrame::BuildObjectMenu(QMenu* object) {
    // The canvas's and the document's own commands after the objects list's.
    object->addSeparator();
    // The id speaks of splitting, but the text shown, here and as the toolbar's own label, is Crop
    // to Selection.
    Add(object, ID_SPLIT_SELECTION, tr("&Crop to Selection"));
    Add(object, ID_ADD_IMAGE_OBJECTS, tr("Add &Image Objects..."));
    Add(object, ID_ADD_IMAGE_OBJECTS_AVI, tr("Add Image Objects from &AVI..."));
    object->addSeparator();
    Add(object, ID_CANVAS_SIZE, tr("Canvas &Size..."));
    Add(object, ID_RESIZE_ANIMATION, tr("Resi&ze Animation..."));
    // The canvas's object menu adds a text or a symbol where it was opened.
    ActionOrNew(ID_ADD_TEXT_HERE, MenuTextOf(LoadStringText(IDS_ADD_TEXT)));
    // Like the text command above, this gets an action but no place in the menu bar.
    ActionOrNew(ID_ADD_SYMBOL_HERE, MenuTextOf(LoadStringText(IDS_ADD_SYMBOL)));
}

void CMainFrame::BuildExportMenus(QMenu* file) {
    // Every format the animation can be written in, and every picture format for its frames.
    m_saveAsMenu = file->addMenu(ThemeIcon("document-save-as"), tr("Save As &Type"));
    m_saveAsMenu->setObjectName(QStringLiteral("SaveAsType"));
    for (const ExportMenuItem& item : SaveAsMenuItems()) {
        QAction* a =
            Add(m_saveAsMenu, item.id, QCoreApplication::translate("CSaveAsCommands", item.text));
        // The video and the movie have icons of their kinds; the picture formats share one.
        if (item.id == ID_SAVE_AS_AVI) a->setIcon(ThemeIcon("video-x-generic"));
        if (item.id == ID_SAVE_AS_SWF) a->setIcon(ThemeIcon("application-x-shockwave-flash"));
    }
    m_router->WatchMenu(m_saveAsMenu);
    m_exportMenu = file->addMenu(ThemeIcon("document-export"), tr("&Export Frames"));
    m_exportMenu->setObjectName(QStringLiteral("ExportFrames"));
    // The texts are looked up in the context of the class that lists the formats, as in the loop
    // for the other submenu.
    for (const ExportMenuItem& item : ExportFramesMenuItems())
        Add(m_exportMenu, item.id, QCoreApplication::translate("CSaveAsCommands", item.text));
    m_router->WatchMenu(m_exportMenu);
    Add(file, ID_EXPORT_HTML, tr("Export &HTML..."))->setIcon(ThemeIcon("text-html"));
    const QIcon saveIcon = ThemeIcon("document-save-as");
    const QIcon fileIcon = ThemeIcon("document-export");
    // Runs after the special icons are set, so the video and the movie keep theirs and the rest
    // take the icon of their submenu.
    for (QMenu* menu : {m_saveAsMenu, m_exportMenu})
        for (QAction* a : menu->actions())
            if (a->icon().isNull()) a->setIcon(menu == m_saveAsMenu ? saveIcon : fileIcon);
}

void CMainFrame::BuildToolBar() {
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    struct Button {
        int id;
        const char* text;
    };
    // QT_TR_NOOP just marks a text for the translators; tr() looks it up when the button is made.
    // A text is used only if its id has no action yet: New, for one, already has its menu text.
    const Button buttons[] = {
        {ID_FILE_NEW, QT_TR_NOOP("New")},
        {ID_FILE_OPEN, QT_TR_NOOP("Open")},
        {ID_FILE_OPEN_AVI, QT_TR_NOOP("Open AVI")},
        {ID_FILE_SAVE, QT_TR_NOOP("Save")},
        {ID_SAVE_AS_GIF, QT_TR_NOOP("Save as GIF")},
        {ID_FILE_PRINT, QT_TR_NOOP("Print")},
        {ID_EDIT_UNDO, QT_TR_NOOP("Undo")},
        {ID_EDIT_REDO, QT_TR_NOOP("Redo")},
        {ID_EDIT_CUT, QT_TR_NOOP("Cut")},
        {ID_EDIT_COPY, QT_TR_NOOP("Copy")},
        {ID_EDIT_PASTE, QT_TR_NOOP("Paste")},
        {ID_EDIT_CLEAR, QT_TR_NOOP("Delete")},
        {ID_ADD_BANNER_TEXT, QT_TR_NOOP("Add Banner Text")},
        {ID_SPLIT_SELECTION, QT_TR_NOOP("Crop to Selection")},
        {ID_RESIZE_ANIMATION, QT_TR_NOOP("Resize Animation")},
        {ID_OBJECT_PROPERTIES, QT_TR_NOOP("Object Properties")},
        {ID_IMAGE_RGB, QT_TR_NOOP("RGB")},
        {ID_IMAGE_HUE_SATURATION, QT_TR_NOOP("Hue/Saturation")},
        {ID_IMAGE_GAUSSIAN_BLUR, QT_TR_NOOP("Gaussian Blur")},
        {ID_IMAGE_SHARPEN, QT_TR_NOOP("Sharpen")},
        {ID_IMAGE_EMBOSS, QT_TR_NOOP("Emboss")},
        {ID_CONTEXT_HELP, QT_TR_NOOP("Help")},
    };
    for (const Button& b : buttons) {
        QAction* a = ActionOrNew(b.id, tr(b.text));
        m_toolBar->addAction(a);
        if (b.id == ID_SAVE_AS_GIF) {
            // The button's arrow offers the other formats and the frame exports.
            auto* more = new QMenu(m_toolBar);
            // These are the File menu's own submenus, not copies, so a change to one shows in both
            // places.
            more->addMenu(m_saveAsMenu);
            more->addMenu(m_exportMenu);
            // The toolbar creates the button when the action is added, so it can be asked for only
            // after that.
            auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(a));
            if (button) {
                button->setObjectName(QStringLiteral("SaveAsButton"));
                button->setMenu(more);
                // A click on the button itself still saves as GIF; the arrow part alone opens the
                // menu.
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    }
    // Comes before SetCommandIcons in the constructor, so for a command in both tables the icon
    // from this one stays.
    for (const EditCommandIcon& i : EditCommandIcons())
        if (QAction* a = m_router->ActionFor(i.id); a && a->icon().isNull())
            a->setIcon(ThemeIcon(i.themeName));
}

void CMainFrame::BuildDocks() {
    // Naming just this option turns off Qt's default of letting docks be stacked as tabs.
    setDockOptions(QMainWindow::AnimatedDocks);
    // Nothing of the layout is kept between runs: the bars start in these places every time.
    // The bars start at their contents' sizes (the objects panel at least 268 wide, the
    // properties bar 200 high) but scroll where a small screen leaves them less.
    m_animationBar = CaptionDock(QString(), QStringLiteral("AnimationBar"), this);
    m_animationViewBar = new CAnimationViewBar;
    m_animationBar->setWidget(ScrollingArea(m_animationViewBar));
    // Each dock is tied to one side of the window, so it cannot be docked among the others.
    m_animationBar->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_animationBar);
    m_objectsPanel = CaptionDock(tr("Objects Control Panel"), QStringLiteral("ObjectsPanel"), this);
    m_objectPanelBar = new CObjectPanelBar;
    m_objectsPanel->setWidget(ScrollingArea(m_objectPanelBar));
    m_objectsPanel->setAllowedAreas(Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_objectsPanel);
    m_propertiesBar =
        CaptionDock(tr("Object Properties"), QStringLiteral("ObjectProperties"), this);
    m_propertiesBar->setAllowedAreas(Qt::BottomDockWidgetArea);
    m_propertiesTabs = new CObjectPropertiesTabedBar;
    m_propertiesBar->setWidget(ScrollingArea(m_propertiesTabs));
    addDockWidget(Qt::BottomDockWidgetArea, m_propertiesBar);
    // Done once the docks are in the layout, as resizeDocks works on docks already placed. The
    // objects panel gets 268 for a hint of 240 but 300 for a hint of 300.
    resizeDocks({m_animationBar, m_objectsPanel},
                {m_animationViewBar->sizeHint().width(),
                 std::max(268, m_objectPanelBar->sizeHint().width())},
                Qt::Horizontal);
    // On a low screen the canvas keeps most of the height: the bar takes at most a third.
    int barHeight = std::max(200, m_propertiesTabs->sizeHint().height());
    // The cap is applied after the minimum and so wins over it. A wanted height of 260 becomes 240
    // on a screen with 720 usable pixels and stays 260 with 1080; below 600 the bar gets less than
    // 200.
    if (const QScreen* s = screen())
        barHeight = std::min(barHeight, s->availableGeometry().height() / 3);
    resizeDocks({m_propertiesBar}, {barHeight}, Qt::Vertical);
}

void CMainFrame::BuildFrameCommands() {
    const auto editOnly = [this](CCmdUI& ui) { ui.Enable(m_view->WorkspaceMode() == kModeEdit); };
    OnCommand(ID_VIEW_OBJECTS_PANEL, [this] { ToggleDock(m_objectsPanel); });
    // The handler keeps its own copy of editOnly, since it is called long after this function has
    // returned.
    OnUpdate(ID_VIEW_OBJECTS_PANEL, [this, editOnly](CCmdUI& ui) {
        ui.SetCheck(IsObjectsPanelVisible());
        editOnly(ui);
    });
    OnCommand(ID_VIEW_OBJECT_PROPERTIES, [this] { ToggleDock(m_propertiesBar); });
    OnUpdate(ID_VIEW_OBJECT_PROPERTIES, [this, editOnly](CCmdUI& ui) {
        ui.SetCheck(IsPropertiesBarVisible());
        editOnly(ui);
    });
    // Shows the dock and brings its tab forward; unlike the two commands above it never hides
    // anything, so it has no check mark.
    OnCommand(ID_VIEW_FRAMES_LIST, [this] {
        m_animationBar->show();
        m_animationViewBar->ShowFramesListTab();
    });
    OnUpdate(ID_VIEW_FRAMES_LIST, [](CCmdUI& ui) { ui.Enable(); });
    // The current frame's properties: the Frame page under the frames list, ready to type in.
    OnCommand(ID_FRAME_PROPERTIES, [this] {
        // The dock and the tab are shown before the focus is set, because a hidden field cannot
        // take it at once.
        m_animationBar->show();
        m_animationViewBar->ShowFramesListTab();
        CSpinIntegerEdit* delay = m_animationViewBar->FramePage()->Delay();
        delay->Edit()->setFocus();
        // With the whole text selected, the first digit typed replaces the old delay.
        delay->Edit()->selectAll();
    });
    OnCommand(ID_VIEW_ANIMATION_PAGE, [this] {
        m_animationBar->show();
        m_animationViewBar->ShowAnimationTab();
    });
    OnCommand(ID_VIEW_FRAMES_TOOLBAR, [this] {
        QToolBar* bar = m_animationViewBar->FramesListWnd()->ToolBar();
        // isHidden looks at the bar's own state. isVisible is also false while the dock or tab
        // around the bar is out of sight, and a toggle based on it would then show a bar that is
        // already on.
        bar->setVisible(bar->isHidden());
    });
    OnUpdate(ID_VIEW_FRAMES_TOOLBAR, [this](CCmdUI& ui) {
        ui.SetCheck(!m_animationViewBar->FramesListWnd()->ToolBar()->isHidden());
    });
    OnCommand(ID_VIEW_TOOLBAR, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    // Before the window first shows, isVisible is false for every bar; isHidden lets the item
    // start out checked.
    OnUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) { ui.SetCheck(!m_toolBar->isHidden()); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { m_statusBar->setVisible(!m_statusBar->isVisible()); });
    OnUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.SetCheck(!m_statusBar->isHidden()); });
    // The Edit page's own bars.
    const auto toggle = [this](int id, QWidget* (*bar)(CEditPictureFrameWnd&)) {
        // The getter is copied into the handlers and asked for the bar at each run, so they hold
        // no widget pointer. It must be a lambda without captures, since the parameter is a plain
        // function pointer.
        OnCommand(id, [this, bar] {
            QWidget* w = bar(*m_view->EditFrame());
            w->setVisible(w->isHidden());
        });
        OnUpdate(id,
                 [this, bar](CCmdUI& ui) { ui.SetCheck(!bar(*m_view->EditFrame())->isHidden()); });
    };
    toggle(ID_VIEW_PAINT_TOOLBAR,
           [](CEditPictureFrameWnd& f) -> QWidget* { return f.PaintToolbar(); });
    toggle(ID_VIEW_PAINT_OPTIONS,
           [](CEditPictureFrameWnd& f) -> QWidget* { return f.OptionsBar(); });
    // The toggle helper passes the Edit page's frame to its getter, so this bar, which belongs to
    // the objects panel, needs handlers of its own.
    OnCommand(ID_VIEW_OBJECTS_TOOLBAR, [this] {
        QToolBar* bar = m_objectPanelBar->Frame()->ToolBar();
        bar->setVisible(bar->isHidden());
    });
    OnUpdate(ID_VIEW_OBJECTS_TOOLBAR, [this](CCmdUI& ui) {
        ui.SetCheck(!m_objectPanelBar->Frame()->ToolBar()->isHidden());
    });

    // Zoom acts on the view of the page on show.
    const auto zoomCommand = [this](int id) {
        m_view->SetPageZoom(m_view->WorkspaceMode(), *ZoomForCommand(id));
    };
    const auto zoomUpdate = [this](int id, CCmdUI& ui) {
        const std::optional<int> zoom = m_view->PageZoom(m_view->WorkspaceMode());
        // A page that cannot zoom reports no value: its zoom items are disabled and, as an empty
        // value equals no step, unchecked.
        ui.Enable(zoom.has_value());
        ui.SetCheck(zoom == ZoomForCommand(id));
    };
    // One pair of handlers serves the whole range, so each id between its ends must be one
    // ZoomForCommand knows, as zoomCommand uses the result unchecked.
    OnCommandRange(ID_ZOOM_IN_2X, ID_ZOOM_ACTUAL, zoomCommand);
    OnUpdateRange(ID_ZOOM_IN_2X, ID_ZOOM_ACTUAL, zoomUpdate);
}

void CMainFrame::ToggleDock(QDockWidget* dock) {
    dock->setVisible(dock->isHidden());
}

bool CMainFrame::IsPropertiesBarVisible() const {
    // True unless the dock itself was hidden, so it also holds before the window shows and while
    // it is minimised.
    return !m_propertiesBar->isHidden();
}
bool CMainFrame::IsObjectsPanelVisible() const {
    return !m_objectsPanel->isHidden();
}

void CMainFrame::ShowObjectPropertiesBar(bool show) {
    // A request for the present state returns early, so a bar already on show is not raised again.
    if (show == IsPropertiesBarVisible()) return;
    m_propertiesBar->setVisible(show);
    if (show) m_propertiesBar->raise();
}

void CMainFrame::ShowObjectsControlPanel(bool show) {
    if (show == IsObjectsPanelVisible()) return;
    m_objectsPanel->setVisible(show);
    if (show) m_objectsPanel->raise();
}

// The canvas view writes here through the status sink set in the constructor, to the pane whose
// width was fitted to positions.
void CMainFrame::SetStatusPaneText(const QString& text) {
    m_statusBar->SetPaneText(3, text);
}

// Replaces the whole list: clear removes the old entries first, and an empty list leaves the
// submenu greyed out.
void CMainFrame::SetRecentFiles(const QStringList& files) {
    m_recentMenu->clear();
    for (int i = 0; i < files.size(); ++i) {
        // The first file reads "&1 name", so pressing 1 picks it. The name alone can be ambiguous,
        // so the full path goes into the action's data and tool tip.
        QAction* a = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        a->setData(files[i]);
        a->setToolTip(files[i]);
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop event unless the drag was accepted on entering. Links of any kind pass
    // here; DropUrls sorts them out.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    DropUrls(event->mimeData()->urls());
}

// Keeps local files in their order and hands them over in one call. A drop of nothing but web
// links, or one with no callback set, does nothing.
void CMainFrame::DropUrls(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files << url.toLocalFile();
    if (!files.isEmpty() && onDropFiles) onDropFiles(files);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Without a callback the window closes freely. When it answers no, ignoring the event keeps
    // the window open.
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace animotra::gui
