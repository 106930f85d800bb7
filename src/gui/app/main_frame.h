// The program's main window: menu bar, main toolbar, status bar with its progress, the three
// docking bars and the main view. Commands reach the active view, the document, this frame and
// the application in that order.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>

#include "gui/app/workspace_modes.h"
#include "gui/platform/command_router.h"

class QDockWidget;
class QToolBar;
class QMenu;
class QUrl;

namespace animotra::gui {

class CAnimotraView;
class CAnimationViewBar;
class CObjectPropertiesTabedBar;
class CProgressStatusBar;
class CObjectPanelBar;

class CMainFrame : public QMainWindow, public CCommandTarget, private IEditBars {
    Q_OBJECT
public:
    static constexpr int kObjectPropertiesBarId = 1017;
    static constexpr int kAnimationBarId = 1030;
    static constexpr int kObjectsPanelId = 1024;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandRouter& Router() { return *m_router; }
    CProgressStatusBar* StatusBar() const { return m_statusBar; }
    CAnimotraView* View() const { return m_view; }
    QToolBar* MainToolBar() const { return m_toolBar; }
    QDockWidget* ObjectPropertiesBar() const { return m_propertiesBar; }
    // The tabbed bar inside it.
    CObjectPropertiesTabedBar* PropertiesTabs() const { return m_propertiesTabs; }
    QDockWidget* AnimationBar() const { return m_animationBar; }
    // The frames list and the Animation and Frame pages inside the animation bar.
    CAnimationViewBar* AnimationViewBar() const { return m_animationViewBar; }
    QDockWidget* ObjectsPanel() const { return m_objectsPanel; }
    // The options page, the object toolbar and the objects list inside the objects panel.
    CObjectPanelBar* ObjectPanelBar() const { return m_objectPanelBar; }
    QMenu* RecentFilesMenu() const { return m_recentMenu; }

    // The later links of the routing chain.
    void SetDocumentTarget(CCommandTarget* target) { m_docTarget = target; }
    void SetApplicationTarget(CCommandTarget* target) { m_appTarget = target; }

    // Pane 3 of the status bar: the canvas pointer position.
    void SetStatusPaneText(const QString& text);
    void ShowObjectPropertiesBar(bool show);
    void ShowObjectsControlPanel(bool show);
    void SetRecentFiles(const QStringList& files);

    // What a drop of these URLs does: the local files among them go to onDropFiles.
    void DropUrls(const QList<QUrl>& urls);
    // Dropped local files, in drop order.
    std::function<void(const QStringList& files)> onDropFiles;
    // Asked when the window closes; false keeps it open (the document's save prompt).
    std::function<bool()> canClose;

    // The panes F6 and Shift+F6 move the focus through, in order: the animation bar, the page
    // on show, the objects panel and the object-properties bar. Hidden ones and ones without
    // a control that takes the focus are passed over.
    void MoveFocusToPane(bool next);
    // The lock-key panes from the keyboard's state now.
    void UpdateLockPanes();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildObjectMenu(QMenu* object);
    void BuildExportMenus(QMenu* file);
    void BuildDocks();
    void BuildFrameCommands();
    QAction* Add(QMenu* menu, int id, const QString& text, QKeySequence key = {},
                 bool checkable = false);
    QAction* ActionOrNew(int id, const QString& text);
    void ToggleDock(QDockWidget* dock);
    void SetCommandIcons();

    bool IsPropertiesBarVisible() const override;
    bool IsObjectsPanelVisible() const override;
    void ShowPropertiesBar(bool show) override { ShowObjectPropertiesBar(show); }
    void ShowObjectsPanel(bool show) override { ShowObjectsControlPanel(show); }

    CCommandRouter* m_router;
    CCommandTarget* m_docTarget = nullptr;
    CCommandTarget* m_appTarget = nullptr;
    CProgressStatusBar* m_statusBar;
    QToolBar* m_toolBar = nullptr;
    QDockWidget* m_propertiesBar = nullptr;
    CObjectPropertiesTabedBar* m_propertiesTabs = nullptr;
    QDockWidget* m_animationBar = nullptr;
    CAnimationViewBar* m_animationViewBar = nullptr;
    QDockWidget* m_objectsPanel = nullptr;
    CObjectPanelBar* m_objectPanelBar = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_saveAsMenu = nullptr;
    QMenu* m_exportMenu = nullptr;
    CAnimotraView* m_view;
};

}  // namespace animotra::gui
