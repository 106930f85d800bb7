/*
 * Builds the objects control panel and keeps its option controls in step with the attached
 * document. CObjectPanelBar stacks the options page above a frame that holds the toolbar and the
 * list, and passes the document to both. A choice on the page is written to the document's
 * settings and the list is then refilled; a transparency goes to the selected objects. In the
 * other direction the list reports the selection's transparency through a callback, which the bar
 * forwards to the page. The document must be detached before it goes away, since the page and the
 * list keep plain pointers to it.
 */
#include "gui/panels/object_panel_bar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "actions/object_list_commands.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/panels/object_commands_ui.h"
#include "gui/panels/objects_list_view.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

// Index i stands for a size of 32 + 16 * i, so index 3 is 80 x 80. AttachDocument clamps the
// setting to 0..6, a range that must change together with the number of entries here.
QStringList ThumbnailSizeTexts() {
    return {QStringLiteral("32 x 32"),  QStringLiteral("48 x 48"), QStringLiteral("64 x 64"),
            QStringLiteral("80 x 80"),  QStringLiteral("96 x 96"), QStringLiteral("112 x 112"),
            QStringLiteral("128 x 128")};
}

CObjectPanelPage::CObjectPanelPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ObjectPanelPage"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_all = new QRadioButton(tr("All o&bjects"));
    m_visible = new QRadioButton(tr("Visible objec&ts"));
    m_all->setObjectName(QStringLiteral("AllObjects"));
    m_visible->setObjectName(QStringLiteral("VisibleObjects"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_all);
    group->addButton(m_visible);
    layout->addWidget(m_all, 0, 0);
    layout->addWidget(m_visible, 0, 1, 1, 2);
    layout->addWidget(new QLabel(tr("Transparency:")), 1, 0);
    // Typing is taken when it is committed (Enter or leaving the field), so a value can pass
    // through digits of its own on the way.
    m_transparency = new QSpinBox;
    m_transparency->setObjectName(QStringLiteral("Transparency"));
    m_transparency->setRange(0, 255);
    m_transparency->setKeyboardTracking(false);
    layout->addWidget(m_transparency, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("(0-255)")), 1, 2);
    layout->addWidget(new QLabel(tr("Thumbnail size:")), 2, 0);
    m_thumbnails = new QComboBox;
    m_thumbnails->setObjectName(QStringLiteral("ThumbnailSize"));
    m_thumbnails->addItems(ThumbnailSizeTexts());
    layout->addWidget(m_thumbnails, 2, 1, 1, 2);
    connect(m_all, &QRadioButton::clicked, this, [this] { ChooseListing(true); });
    connect(m_visible, &QRadioButton::clicked, this, [this] { ChooseListing(false); });
    // activated reports the user's choice and not setCurrentIndex, so showing the stored setting
    // does not write it again.
    connect(m_thumbnails, &QComboBox::activated, this, &CObjectPanelPage::ThumbnailChosen);
    connect(m_transparency, &QSpinBox::valueChanged, this, [this](int value) {
        // The field can step down to its blank value -1 while the selected objects differ; that is
        // no transparency and is not applied.
        if (m_doc && value >= 0) SetSelectionTransparency(*m_doc, value, m_list);
    });
    SetTransparencyState(0, -1);
}

// Without a document the controls keep what they show, and their handlers do nothing because m_doc
// is null.
void CObjectPanelPage::AttachDocument(CAnimotraDoc* doc, CObjectsListView* list) {
    m_doc = doc;
    m_list = list;
    if (!doc) return;
    const QSignalBlocker b1(m_all), b2(m_visible), b3(m_thumbnails);
    (doc->Settings().ShowAllItems ? m_all : m_visible)->setChecked(true);
    m_thumbnails->setCurrentIndex(std::clamp(doc->Settings().ThumbnailSizeOption, 0, 6));
}

void CObjectPanelPage::SetTransparencyState(int count, int common) {
    // Only an edit by the user may reach the objects. Unblocked, showing a value here would send
    // valueChanged and set it on the selection.
    const QSignalBlocker block(m_transparency);
    m_transparency->setEnabled(count > 0);
    // The value -1 shows as an empty field: nothing, or objects that differ.
    if (count > 0 && common >= 0) {
        // The special text replaces the number at the minimum, so it has to be cleared, or a
        // common transparency of 0 would show as blank.
        m_transparency->setSpecialValueText({});
        m_transparency->setMinimum(0);
        m_transparency->setValue(common);
    } else {
        // The minimum is lowered first, because setValue(-1) would otherwise be clamped to 0. The
        // text is a space since an empty special text turns the feature off. With count 3 and
        // common -1 the field is enabled but blank, and with count 0 it is disabled and blank.
        m_transparency->setMinimum(-1);
        m_transparency->setSpecialValueText(QStringLiteral(" "));
        m_transparency->setValue(-1);
    }
}

void CObjectPanelPage::ChooseListing(bool all) {
    // Clicking the button that is already checked changes nothing, so the list is not refilled and
    // keeps its state.
    if (!m_doc || (m_doc->Settings().ShowAllItems != 0) == all) return;
    m_doc->Settings().ShowAllItems = all ? 1 : 0;
    if (m_list) m_list->Fill(all);
}

void CObjectPanelPage::ThumbnailChosen(int index) {
    if (!m_doc || index < 0) return;
    m_doc->Settings().ThumbnailSizeOption = index;
    // The refill also lays the rows out again, which gives them the height of the new size.
    if (m_list) m_list->Fill(m_doc->Settings().ShowAllItems != 0);
}

CControlPanelFrameWnd::CControlPanelFrameWnd(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ControlPanelFrame"));
    // QMainWindow starts out as a top-level window; this flag makes it an ordinary child that can
    // sit in the panel's layout.
    setWindowFlags(Qt::Widget);
    m_toolBar = new QToolBar(tr("Objects Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("ObjectsToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_list = new CObjectsListView;
    setCentralWidget(m_list);
}

CObjectPanelBar::CObjectPanelBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ObjectPanelBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_page = new CObjectPanelPage;
    m_frame = new CControlPanelFrameWnd;
    layout->addWidget(m_page);
    // The stretch of 1 gives the frame all spare height, so the list grows with the panel and the
    // page does not.
    layout->addWidget(m_frame, 1);
    List()->onTransparencyState = [this](int count, int common) {
        SetTransparencyState(count, common);
    };
}

CObjectPanelBar::~CObjectPanelBar() {
    // Runs while the child widgets still exist, so the list can stop observing the document and
    // the page can drop its pointer.
    AttachDocument(nullptr);
}

CObjectsListView* CObjectPanelBar::List() const {
    return m_frame->List();
}

void CObjectPanelBar::AttachDocument(CAnimotraDoc* doc) {
    List()->AttachDocument(doc);
    m_page->AttachDocument(doc, List());
    // Filling the list does not report the transparency, so it is asked for here, once the page
    // has its new document.
    List()->UpdatePanelTransparency();
}

void CObjectPanelBar::SetCommandRouter(CCommandRouter* router) {
    List()->SetCommandRouter(router);
    QToolBar* bar = m_frame->ToolBar();
    // Cleared first so that a second call does not double the buttons. The router must not be null
    // here, and an id it has no action for is left out.
    bar->clear();
    for (int id : kObjectPanelCommands) {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* a = router->ActionFor(id))
            bar->addAction(a);
    }
}

}  // namespace animotra::gui
