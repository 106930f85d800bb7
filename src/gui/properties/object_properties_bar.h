// The "Object Properties" bar: one tab set per object kind over the placement being edited,
// and the text and symbol objects that come into being as the user types.
#pragma once

#include <QTabWidget>
#include <functional>

#include "actions/text_object_commands.h"
#include "raster/geometry.h"

namespace animotra {
class CAnimotraDoc;
class CObjectInstance;
}  // namespace animotra

namespace animotra::gui {

class CAttachedObjDialogBar;
class CBlankObjectDlgBar;
class CEditSymbolDialogBar;
class CEditTextDlgBar;
class CEllipseGeneralPropertiesDlgBar;
class CFillStrokeDialogBar;
class CImageGeneralInfoDialogBar;
class CObjectShadowDialogBar;
class CPolygonGeneralPropertiesDlgBar;
class CRectGeneralPropertiesDlgBar;
class CShapeAppearancePropertiesDlgBar;
class CTextGeneralPropertiesDlgBar;
class CTextObjShadowDialogBar;

class CObjectPropertiesTabedBar : public QTabWidget {
    Q_OBJECT
public:
    explicit CObjectPropertiesTabedBar(QWidget* parent = nullptr);
    ~CObjectPropertiesTabedBar() override;

    void AttachDocument(CAnimotraDoc* doc) { m_pDoc = doc; }
    CAnimotraDoc* Doc() const { return m_pDoc; }
    // The placement the pages edit: the session's, while the current frame lists it.
    CObjectInstance* CurrentInstance() const;

    // Shows the tab set of the placement's kind (or "No Object") and loads every page.
    void SetCurrentObject(CObjectInstance* instance);
    // The text (symbol) set, reset for a new object at the point in image pixels.
    void PrepareNewText(Point pt);
    void PrepareNewSymbol(Point pt);
    // Sent by the text and symbol pages.
    void OnTextObjectCreate(bool symbol);
    void OnTextObjectDelete();
    // The views after a page changed the object.
    void RefreshAfterObjectEdit();
    // The General page's scale edits of a text or symbol whose extent changed.
    void SetNewTextScaleRanges();

    // The paint toolbar's two colours, which a new text starts with.
    std::function<std::pair<unsigned, unsigned>()> paintColors;
    // After a text or symbol object was made: the canvas takes the select tool.
    std::function<void()> onObjectCreated;

    CBlankObjectDlgBar* BlankBar() const { return m_pBlank; }
    CImageGeneralInfoDialogBar* ImageGeneralBar() const { return m_pImageGeneral; }
    CObjectShadowDialogBar* ShadowBar() const { return m_pShadow; }
    CRectGeneralPropertiesDlgBar* RectGeneralBar() const { return m_pRectGeneral; }
    CShapeAppearancePropertiesDlgBar* AppearanceBar() const { return m_pAppearance; }
    CEllipseGeneralPropertiesDlgBar* EllipseGeneralBar() const { return m_pEllipseGeneral; }
    CPolygonGeneralPropertiesDlgBar* PolygonGeneralBar() const { return m_pPolygonGeneral; }
    CTextGeneralPropertiesDlgBar* TextGeneralBar() const { return m_pTextGeneral; }
    CFillStrokeDialogBar* FillStrokeBar() const { return m_pFillStroke; }
    CEditTextDlgBar* TextBar() const { return m_pText; }
    CTextObjShadowDialogBar* TextShadowBar() const { return m_pTextShadow; }
    CEditSymbolDialogBar* SymbolBar() const { return m_pSymbol; }
    const CPendingTextObject& Pending() const { return m_pending; }

signals:
    // The object the text or symbol page made, or deleted.
    void textObjectCreated(bool symbol);
    void textObjectDeleted();

private:
    struct Tab {
        CAttachedObjDialogBar* bar;
        QString label;
    };
    std::vector<Tab> TabSet(int kind) const;
    bool ShowsSet(const std::vector<Tab>& set) const;
    void BuildSet(const std::vector<Tab>& set, CObjectInstance* instance, int kind);
    void PrepareNew(Point pt, bool symbol);
    // A new text or symbol object from the pages' settings; false when it renders nothing.
    bool BuildPendingInstances(bool symbol);

    CAnimotraDoc* m_pDoc = nullptr;
    CBlankObjectDlgBar* m_pBlank;
    CImageGeneralInfoDialogBar* m_pImageGeneral;
    CObjectShadowDialogBar* m_pShadow;
    CRectGeneralPropertiesDlgBar* m_pRectGeneral;
    CShapeAppearancePropertiesDlgBar* m_pAppearance;
    CEllipseGeneralPropertiesDlgBar* m_pEllipseGeneral;
    CPolygonGeneralPropertiesDlgBar* m_pPolygonGeneral;
    CTextGeneralPropertiesDlgBar* m_pTextGeneral;
    CFillStrokeDialogBar* m_pFillStroke;
    CEditTextDlgBar* m_pText;
    CTextObjShadowDialogBar* m_pTextShadow;
    CEditSymbolDialogBar* m_pSymbol;
    CPendingTextObject m_pending;
};

}  // namespace animotra::gui
