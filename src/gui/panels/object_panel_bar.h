// The objects control panel: the options page (all or visible objects, thumbnail size, the
// transparency of the selected objects) above a small frame with the object toolbar and the
// objects list.
#pragma once

#include <QMainWindow>
#include <QWidget>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolBar;

namespace animotra {
class CAnimotraDoc;
}

namespace animotra::gui {

class CCommandRouter;
class CObjectsListView;

// The thumbnail combo's entries, in order (the index is the ThumbnailSizeOption setting).
QStringList ThumbnailSizeTexts();
// The list's horizontal extent for a thumbnail size index.
inline int ObjectsListExtent(int sizeIndex) {
    return 16 * sizeIndex + 252;
}

class CObjectPanelPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAllObjectsId = 1363;
    static constexpr int kVisibleObjectsId = 1364;
    static constexpr int kTransparencyId = 1365;
    static constexpr int kThumbnailComboId = 1371;

    explicit CObjectPanelPage(QWidget* parent = nullptr);
    void AttachDocument(CAnimotraDoc* doc, CObjectsListView* list);
    // count 0 or less: the edit is disabled and empty; else enabled, showing common (-1: the
    // selected objects differ, nothing is shown).
    void SetTransparencyState(int count, int common);
    QRadioButton* AllObjects() const { return m_all; }
    QRadioButton* VisibleObjects() const { return m_visible; }
    QSpinBox* Transparency() const { return m_transparency; }
    QComboBox* ThumbnailCombo() const { return m_thumbnails; }

private:
    void ChooseListing(bool all);
    void ThumbnailChosen(int index);
    CAnimotraDoc* m_doc = nullptr;
    CObjectsListView* m_list = nullptr;
    QRadioButton* m_all;
    QRadioButton* m_visible;
    QSpinBox* m_transparency;
    QComboBox* m_thumbnails;
};

// The toolbar and the list.
class CControlPanelFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit CControlPanelFrameWnd(QWidget* parent = nullptr);
    QToolBar* ToolBar() const { return m_toolBar; }
    CObjectsListView* List() const { return m_list; }

private:
    QToolBar* m_toolBar;
    CObjectsListView* m_list;
};

class CObjectPanelBar : public QWidget {
    Q_OBJECT
public:
    explicit CObjectPanelBar(QWidget* parent = nullptr);
    ~CObjectPanelBar() override;
    void AttachDocument(CAnimotraDoc* doc);
    // Fills the toolbar from the router's actions and gives the list its context menu.
    void SetCommandRouter(CCommandRouter* router);
    void SetTransparencyState(int count, int common) {
        m_page->SetTransparencyState(count, common);
    }
    CObjectPanelPage* Page() const { return m_page; }
    CControlPanelFrameWnd* Frame() const { return m_frame; }
    CObjectsListView* List() const;

private:
    CObjectPanelPage* m_page;
    CControlPanelFrameWnd* m_frame;
};

}  // namespace animotra::gui
