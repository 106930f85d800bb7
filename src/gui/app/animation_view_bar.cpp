/*
 * Assembles the tabbed panel of frame list and property pages and ties it to one document at a
 * time. AttachDocument is the single place where the document changes: it releases the old one,
 * connects the new one and then refreshes the pages. SetCommandRouter separately supplies the
 * commands and fills the frames toolbar.
 */
#include "gui/app/animation_view_bar.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "gui/app/frame_commands_ui.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/property_pages.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

CFramesListWnd::CFramesListWnd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FramesListWnd"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(tr("Frames Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("FramesToolBar"));
    m_toolBar->setIconSize(QSize(20, 20));
    // Created without a parent, like the toolbar and the page; adding them to the layout makes
    // this widget their owner.
    m_list = new CFramesListView;
    m_page = new CFramePropertiesPage;
    layout->addWidget(m_toolBar);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_page);
}

CAnimationViewBar::CAnimationViewBar(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("AnimationViewBar"));
    setMovable(false);
    m_wnd = new CFramesListWnd;
    m_animationPage = new CAnimationPropertiesPage;
    addTab(m_wnd, tr("Frames List"));
    addTab(m_animationPage, tr("Animation"));
}

// Detaching has to happen here, while the pages still exist: the base class destructor deletes the
// child widgets afterwards, and the document would be left with pages that are gone.
CAnimationViewBar::~CAnimationViewBar() {
    AttachDocument(nullptr);
}

CFramesListView* CAnimationViewBar::FramesList() const {
    return m_wnd->List();
}

CFramePropertiesPage* CAnimationViewBar::FramePage() const {
    return m_wnd->FramePage();
}

void CAnimationViewBar::AttachDocument(CAnimotraDoc* doc) {
    // Both pages leave the old document before m_doc is replaced, since it is the old document
    // that has to detach them. Passing null stops after this release and leaves the panel without
    // a document.
    if (m_doc) {
        m_doc->DetachPage(m_animationPage);
        m_doc->DetachPage(FramePage());
        m_animationPage->m_pDocument = nullptr;
        FramePage()->m_pDocument = nullptr;
    }
    m_doc = doc;
    FramesList()->AttachDocument(doc);
    if (doc) {
        doc->AttachPage(m_animationPage);
        doc->AttachPage(FramePage());
    }
    // The refresh comes after the switch, so the pages show the new document's state; without a
    // document the frame page is given a null frame.
    m_animationPage->UpdateControls();
    FramePage()->SetFrame(doc ? doc->m_session.currentFrame.get() : nullptr);
}

void CAnimationViewBar::SetCommandRouter(CCommandRouter* router) {
    FramesList()->SetCommandRouter(router);
    m_animationPage->SetCommandRouter(router);
    QToolBar* bar = m_wnd->ToolBar();
    // Clearing first lets a later call rebuild the toolbar without doubling its buttons. In the
    // command table 0 stands for a separator, and an id for which the router has no action is
    // skipped.
    bar->clear();
    for (int id : kFrameListCommands) {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* a = router->ActionFor(id))
            bar->addAction(a);
    }
}

}  // namespace animotra::gui
