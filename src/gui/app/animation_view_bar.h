// The contents of the main window's left docking bar: the tabs "Frames List" (the frames
// toolbar, the list and the Frame page below it) and "Animation" (the Animation page).
#pragma once

#include <QTabWidget>

#include "document/animotra_doc.h"

class QToolBar;

namespace animotra::gui {

class CCommandRouter;
class CFramesListView;
class CFramePropertiesPage;
class CAnimationPropertiesPage;

// The frames toolbar above the list, the Frame page below it keeping its own height.
class CFramesListWnd : public QWidget {
    Q_OBJECT
public:
    explicit CFramesListWnd(QWidget* parent = nullptr);
    CFramesListView* List() const { return m_list; }
    QToolBar* ToolBar() const { return m_toolBar; }
    CFramePropertiesPage* FramePage() const { return m_page; }

private:
    QToolBar* m_toolBar;
    CFramesListView* m_list;
    CFramePropertiesPage* m_page;
};

class CAnimationViewBar : public QTabWidget {
    Q_OBJECT
public:
    explicit CAnimationViewBar(QWidget* parent = nullptr);
    ~CAnimationViewBar() override;

    // The list observes the document, the pages are attached to it (null: neither).
    void AttachDocument(CAnimotraDoc* doc);
    // The frames toolbar and the list's menu take the main window's actions.
    void SetCommandRouter(CCommandRouter* router);

    CFramesListWnd* FramesListWnd() const { return m_wnd; }
    CFramesListView* FramesList() const;
    CFramePropertiesPage* FramePage() const;
    CAnimationPropertiesPage* AnimationPage() const { return m_animationPage; }

    void ShowFramesListTab() { setCurrentIndex(0); }
    void ShowAnimationTab() { setCurrentIndex(1); }

private:
    CFramesListWnd* m_wnd;
    CAnimationPropertiesPage* m_animationPage;
    CAnimotraDoc* m_doc = nullptr;
};

}  // namespace animotra::gui
