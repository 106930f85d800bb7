/*
 * Shows the property pages that fit the kind of the current object as tabs. SetCurrentObject
 * rebuilds the tabs only when another set is needed and otherwise refills the pages in place. For
 * a new text or symbol, PrepareNew opens the pages without an object, OnTextObjectCreate builds
 * one from what they hold, and OnTextObjectDelete removes it while the tabs stay. The bar and its
 * pages ask the document for the current instance, so the session must be set before the pages
 * update.
 */
#include "gui/properties/object_properties_bar.h"

#include <QTabBar>

#include "actions/text_object_commands.h"
#include "actions/value_actions.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "document/refresh.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/rich_text_edit.h"
#include "gui/properties/property_bars.h"
#include "model/frame_object.h"
#include "model/name_counters.h"
#include "model/text_shape.h"

namespace animotra::gui {

CObjectPropertiesTabedBar::CObjectPropertiesTabedBar(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("ObjectPropertiesTabs"));
    setTabPosition(QTabWidget::South);
    setMovable(false);
    // Every page is made once and lives as long as the bar; only the tabs come and go.
    m_pBlank = new CBlankObjectDlgBar(*this);
    m_pImageGeneral = new CImageGeneralInfoDialogBar(*this);
    m_pShadow = new CObjectShadowDialogBar(*this);
    m_pRectGeneral = new CRectGeneralPropertiesDlgBar(*this);
    m_pAppearance = new CShapeAppearancePropertiesDlgBar(*this);
    m_pEllipseGeneral = new CEllipseGeneralPropertiesDlgBar(*this);
    m_pPolygonGeneral = new CPolygonGeneralPropertiesDlgBar(*this);
    m_pTextGeneral = new CTextGeneralPropertiesDlgBar(*this);
    m_pFillStroke = new CFillStrokeDialogBar(*this);
    m_pText = new CEditTextDlgBar(*this);
    m_pTextShadow = new CTextObjShadowDialogBar(*this);
    m_pSymbol = new CEditSymbolDialogBar(*this);
    // The blank page is left out, as it becomes the first tab right below.
    for (QWidget* page : std::initializer_list<QWidget*>{
             m_pImageGeneral, m_pShadow, m_pRectGeneral, m_pAppearance, m_pEllipseGeneral,
             m_pPolygonGeneral, m_pTextGeneral, m_pFillStroke, m_pText, m_pTextShadow, m_pSymbol})
        page->hide();
    addTab(m_pBlank, tr("No Object"));
}

// This body runs before the QTabWidget part is destroyed, so indexOf still works. A page is
// deleted either here or by the tab widget, not by both.
CObjectPropertiesTabedBar::~CObjectPropertiesTabedBar() {
    // Pages not shown as tabs have no parent; the shown ones go with the tab widget.
    for (QWidget* page : std::initializer_list<QWidget*>{
             m_pBlank, m_pImageGeneral, m_pShadow, m_pRectGeneral, m_pAppearance, m_pEllipseGeneral,
             m_pPolygonGeneral, m_pTextGeneral, m_pFillStroke, m_pText, m_pTextShadow, m_pSymbol})
        if (indexOf(page) < 0) delete page;
}

CObjectInstance* CObjectPropertiesTabedBar::CurrentInstance() const {
    return m_pDoc ? CurrentEditInstance(*m_pDoc) : nullptr;
}

// Pages are shared between kinds, so a set is only a choice and an order. Text and symbol differ
// in the page at index 1, which BuildSet and PrepareNew select by that number. An unknown kind, or
// -1 for no object, gets the blank page.
std::vector<CObjectPropertiesTabedBar::Tab> CObjectPropertiesTabedBar::TabSet(int kind) const {
    const QString general = tr("General"), shadow = tr("Shadow");
    switch (kind) {
        case kObjImage:
        case kObjTransformableImage:
            return {{m_pImageGeneral, general}, {m_pShadow, shadow}};
        case kObjEllipse:
            return {{m_pEllipseGeneral, general},
                    {m_pFillStroke, tr("Fill and Stroke")},
                    {m_pShadow, shadow}};
        case kObjRectangle:
            return {{m_pRectGeneral, general},
                    {m_pFillStroke, tr("Fill and Stroke")},
                    {m_pShadow, shadow}};
        case kObjPolygon:
            return {{m_pPolygonGeneral, general},
                    {m_pFillStroke, tr("Fill and Stroke")},
                    {m_pShadow, shadow}};
        case kObjText:
            return {{m_pTextGeneral, general},
                    {m_pText, tr("Text")},
                    {m_pAppearance, tr("Appearance")},
                    {m_pTextShadow, shadow}};
        case kObjSymbol:
            return {{m_pTextGeneral, general},
                    {m_pSymbol, tr("Symbol")},
                    {m_pAppearance, tr("Appearance")},
                    {m_pTextShadow, shadow}};
        default:
            return {{m_pBlank, tr("No Object")}};
    }
}

// Compares pages and their order, not labels. Going from one rectangle to another therefore keeps
// the tabs and the one the user has open.
bool CObjectPropertiesTabedBar::ShowsSet(const std::vector<Tab>& set) const {
    if (count() != int(set.size())) return false;
    for (int i = 0; i < count(); ++i)
        if (widget(i) != set[size_t(i)].bar) return false;
    return true;
}

void CObjectPropertiesTabedBar::BuildSet(const std::vector<Tab>& set, CObjectInstance* instance,
                                         int kind) {
    // Painting is held back until the new tabs are in, so the half-built bar does not show.
    setUpdatesEnabled(false);
    while (count() > 0) {
        QWidget* page = widget(0);
        // removeTab does not delete the page, which is what lets the pages be used again.
        removeTab(0);
        page->hide();
    }
    // Set before the pages update below, since they look the instance up and are not handed it.
    if (m_pDoc) m_pDoc->m_session.currentInstance.reset(instance);
    if (kind == kObjText || kind == kObjSymbol) {
        // Drops what was prepared for an earlier text, then notes where this object stands in the
        // document's list, for use if it is emptied and typed again.
        m_pending.Reset();
        if (instance && m_pDoc)
            m_pending.insertIndex = m_pDoc->m_objects.IndexOf(instance->GetObject());
    }
    for (const Tab& tab : set) {
        tab.bar->UpdateFromObject();
        addTab(tab.bar, tab.label);
    }
    setUpdatesEnabled(true);
    if (kind == kObjText || kind == kObjSymbol) {
        // Index 1 is the Text or Symbol tab, where the user types or picks the content.
        setCurrentIndex(1);
        if (kind == kObjText) m_pText->RichEdit()->setFocus();
    }
}

// An instance without an object is treated as no selection, which leads to kind -1 and the blank
// page.
void CObjectPropertiesTabedBar::SetCurrentObject(CObjectInstance* instance) {
    if (instance && !instance->GetObject()) instance = nullptr;
    const int kind = instance ? instance->GetObject()->m_nKind : -1;
    const std::vector<Tab> set = TabSet(kind);
    if (!ShowsSet(set)) {
        BuildSet(set, instance, kind);
        return;
    }
    // Reached without an instance only when the blank page is already showing, so there is nothing
    // to fill.
    if (!instance) return;
    if (m_pDoc) m_pDoc->m_session.currentInstance.reset(instance);
    for (const Tab& tab : set) tab.bar->UpdateFromObject();
}

// Both branches clear the pending instances and the current instance, so the pages update without
// an object and fall back to their defaults.
void CObjectPropertiesTabedBar::PrepareNew(Point pt, bool symbol) {
    const int kind = symbol ? kObjSymbol : kObjText;
    const std::vector<Tab> set = TabSet(kind);
    if (ShowsSet(set)) {
        m_pending.Reset();
        if (m_pDoc) m_pDoc->m_session.currentInstance.reset();
        for (const Tab& tab : set) tab.bar->UpdateFromObject();
        setCurrentIndex(1);
        if (!symbol) m_pText->RichEdit()->setFocus();
    } else {
        BuildSet(set, nullptr, kind);
    }
    // Has to come after the update, which resets both fields to 0 when there is no instance.
    m_pTextGeneral->XEdit()->SetValue(pt.x);
    m_pTextGeneral->YEdit()->SetValue(pt.y);
}

void CObjectPropertiesTabedBar::PrepareNewText(Point pt) {
    PrepareNew(pt, false);
}
void CObjectPropertiesTabedBar::PrepareNewSymbol(Point pt) {
    PrepareNew(pt, true);
}

// Needs a document; the caller checks for it. The new parts are held by RefPtr, so an early return
// releases them.
bool CObjectPropertiesTabedBar::BuildPendingInstances(bool symbol) {
    RefPtr<CFrameObject> object(new CFrameObject(symbol ? kObjSymbol : kObjText));
    RefPtr<CTextShape> shape(new CTextShape);
    object->SetShape(shape.get());
    RefPtr<CObjectInstance> instance(new CObjectInstance);
    instance->SetObject(object.get());
    m_pTextGeneral->StoreInto(*object, *instance, *shape);
    if (symbol)
        m_pSymbol->StoreInto(*shape);
    else
        m_pText->StoreInto(*shape);
    m_pAppearance->StoreInto(*shape);
    m_pTextShadow->StoreInto(*object);
    CNameCounters& counters = m_pDoc->Counters();
    // Replaces the name that StoreInto took from the page with the next one from the document's
    // counters.
    object->SetName(symbol ? counters.NextSymbolName() : counters.NextTextName());
    ImagePtr image = shape->Render();
    if (!image) return false;
    object->SetImage(std::move(image));
    if (m_pTextShadow->WantsShadow()) object->UpdateShadow();
    // Qualified because this member function has the same name and would hide the free function.
    animotra::BuildPendingInstances(*m_pDoc, m_pending, instance.get());
    return true;
}

// Does nothing while an object is current or when there is no frame to put one in. The first call
// builds the object from the pages; a later one can put back pending instances that are already
// there.
void CObjectPropertiesTabedBar::OnTextObjectCreate(bool symbol) {
    if (!m_pDoc || CurrentInstance() || !m_pDoc->m_session.currentFrame) return;
    if (m_pending.instances.IsEmpty()) {
        if (!BuildPendingInstances(symbol)) return;
    } else if (CFrameObject* object = m_pending.shown ? m_pending.shown->GetObject() : nullptr) {
        // The object comes back with what the page holds now, not the text it had when it was
        // emptied.
        if (auto* shape = dynamic_cast<CTextShape*>(object->GetShape())) {
            if (symbol)
                m_pSymbol->StoreInto(*shape);
            else
                m_pText->StoreInto(*shape);
            RerenderObject(*object);
        }
    }
    CObjectInstance* inst = InsertPendingInstances(*m_pDoc, m_pending, symbol);
    if (!inst) return;
    // The pages were disabled while there was no object, so they are opened now that one is
    // current.
    m_pTextGeneral->LoadAfterCreation();
    m_pAppearance->LoadAfterCreation();
    m_pTextShadow->LoadAfterCreation();
    // The scale limits depend on the extents of the text, so they are set once the new object is
    // in place.
    SetNewTextScaleRanges();
    // Only repaints: an update would make the views choose the current object again.
    RefreshFrameViewsAndObjectList(*m_pDoc);
    if (onObjectCreated) onObjectCreated();
    emit textObjectCreated(symbol);
}

// The pages are disabled here and opened again by LoadAfterCreation if the object is typed back.
void CObjectPropertiesTabedBar::OnTextObjectDelete() {
    CObjectInstance* inst = CurrentInstance();
    if (!m_pDoc || !inst) return;
    DeleteTextObject(*m_pDoc, inst);
    m_pTextGeneral->Disable();
    m_pAppearance->Disable();
    m_pTextShadow->Disable();
    // The tabs stay, so the user can type the object back.
    RefreshFrameViewsAndObjectList(*m_pDoc);
    emit textObjectDeleted();
}

// Pages call this after an edit. When the current instance is the tracker's target and the picture
// view exists, the tracker is attached again so that it follows the object's new place and size.
void CObjectPropertiesTabedBar::RefreshAfterObjectEdit() {
    if (!m_pDoc) return;
    RefreshFrameViews(*m_pDoc);
    CObjectInstance* inst = CurrentInstance();
    IDocWindows* w = m_pDoc->Windows();
    if (inst && w && inst == m_pDoc->m_session.trackerTarget.get() &&
        w->HasView(DocView::EditPicture))
        w->AttachTracker(inst);
}

void CObjectPropertiesTabedBar::SetNewTextScaleRanges() {
    CObjectInstance* inst = CurrentInstance();
    auto* shape = inst ? dynamic_cast<CTextShape*>(inst->GetObject()->GetShape()) : nullptr;
    if (!shape) return;
    m_pTextGeneral->SetScaleRanges(shape->m_dExtentWidth, shape->m_dExtentHeight, shape->m_dScaleX,
                                   shape->m_dScaleY, true);
}

}  // namespace animotra::gui
