/*
 * Carries out the exchanges behind the property-bar edits and refreshes what shows the result. An
 * exchange reads the current value, writes the stored one and keeps what it read, so Undo and Redo
 * can share it. Shape values are written before the shape renders, and the object takes the new
 * picture only if the render gives one. Image scale and angle can also switch the object between
 * plain and transformable. Template bodies are defined here and instantiated explicitly, so a new
 * value type or text field needs its own line here to link.
 */
#include "actions/value_actions.h"

#include "actions/undo_support.h"
#include "document/refresh.h"
#include "model/text_shape.h"

namespace animotra {

// Cases that break go on to reload the properties bar; Object and None return before that.
void RunValueRefresh(ValueRefresh kind, CAnimotraDoc& doc, CObjectInstance* target) {
    IDocWindows* w = doc.Windows();
    switch (kind) {
        case ValueRefresh::Name:
            InvalidateIfShown(doc, DocView::ObjectsList);
            break;
        case ValueRefresh::Position:
            InvalidateIfShown(doc, DocView::EditPicture);
            InvalidateIfShown(doc, DocView::ObjectsList);
            InvalidateIfShown(doc, DocView::FramesList);
            break;
        case ValueRefresh::Visibility:
            InvalidateIfShown(doc, DocView::EditPicture);
            if (w && w->HasView(DocView::ObjectsList)) {
                w->InvalidateView(DocView::ObjectsList);
                w->UpdatePanelTransparency();
            }
            InvalidateIfShown(doc, DocView::FramesList);
            break;
        case ValueRefresh::Lock:
            InvalidateIfShown(doc, DocView::ObjectsList);
            break;
        case ValueRefresh::Object:
            RefreshObjectViews(doc, target);
            return;
        case ValueRefresh::None:
            return;
    }
    ReloadBarIfCurrent(doc, target);
}

// False means either no shape or a render that gave nothing; the object keeps its picture in both
// cases.
bool RerenderObject(CFrameObject& object) {
    CShape* shape = object.GetShape();
    if (!shape) return false;
    return TakeRenderedImage(object, shape->Render());
}

// The value has already been exchanged at this point. A failed render only skips the refresh and
// is not reported, so the action still counts as run.
template <class T>
void CRenderingValueChangeAction<T>::RenderAfterExchange() {
    CFrameObject* object = this->Object();
    if (object && RerenderObject(*object)) RefreshObjectViews(*this->m_pDoc, this->m_target.get());
}

// The value types the shape rows use.
template class CRenderingValueChangeAction<double>;
// DoublePair serves the radius, rectangle size and shape scale fields.
template class CRenderingValueChangeAction<DoublePair>;
template class CRenderingValueChangeAction<int32_t>;
template class CRenderingValueChangeAction<uint32_t>;
template class CRenderingValueChangeAction<int16_t>;
template class CRenderingValueChangeAction<uint8_t>;

namespace fields {
// The header only declares the text shape class, so its members have to be reached from here. The
// accessors use the cast shape without a null test: Applies must have held first, which
// CanExchange checks before an exchange. Get converts the member to the field's Type.
#define TEXT_FIELD(Name, member)                           \
    Name::Type Name::Get(const CObjectInstance& i) {       \
        return Name::Type(ShapeOf<CTextShape>(i)->member); \
    }                                                      \
    void Name::Set(CObjectInstance& i, Type v) {           \
        ShapeOf<CTextShape>(i)->member = v;                \
    }
TEXT_FIELD(OutlineColor, m_crOutline)
TEXT_FIELD(OutlineThickness, m_dOutlineThickness)
TEXT_FIELD(OutlineTransparency, m_nOutlineTransparency)
TEXT_FIELD(OutlineSmoothness, m_nOutlineSmoothness)
TEXT_FIELD(LineSpacing, m_nLineSpacing)
TEXT_FIELD(Alignment, m_nAlignment)
#undef TEXT_FIELD
OutlineOn::Type OutlineOn::Get(const CObjectInstance& i) {
    return ShapeOf<CTextShape>(i)->m_bOutlineOn ? 1 : 0;
}
// Any non-zero value switches the outline on, while Get reports just 0 or 1.
void OutlineOn::Set(CObjectInstance& i, Type v) {
    ShapeOf<CTextShape>(i)->m_bOutlineOn = v != 0;
}
}  // namespace fields

namespace {
// Swaps in place: a shape at 1, 1 with 2, 3 stored ends at 2, 3 with 1, 1 stored.
void ExchangeScale(CShape& shape, DoublePair& scale) {
    DoublePair current{shape.m_dScaleX, shape.m_dScaleY};
    shape.m_dScaleX = scale.first;
    shape.m_dScaleY = scale.second;
    scale = current;
}
}  // namespace

template <class Field>
bool CTextShapeValueAction<Field>::Exchange() {
    // Success here proves that the target, its object and its text shape exist, so the lines below
    // use them without tests.
    if (!CValueChangeAction<int>::Exchange()) return false;
    CFrameObject* object = Object();
    // The scale is swapped before the render, so the picture is made once, with the value and
    // scale that belong together.
    ExchangeScale(*object->GetShape(), scale);
    if (RerenderObject(*object)) RefreshObjectViews(*m_pDoc, m_target.get());
    return true;
}
template class CTextShapeValueAction<fields::LineSpacing>;
template class CTextShapeValueAction<fields::Alignment>;

// Image transform values.

namespace {
// Null without an object, without a shape, or for a shape of another class; the callers treat
// these alike.
CImageShape* ImageShapeOf(const CFrameObject* o) {
    return o ? dynamic_cast<CImageShape*>(o->GetShape()) : nullptr;
}
}  // namespace

DoublePair CScaleImageAction::GetValue() const {
    if (CImageShape* s = ImageShapeOf(Object())) return {s->m_dScaleX, s->m_dScaleY};
    return {1, 1};
}
// Does nothing on a plain image, so Exchange must attach the shape before it writes a value.
void CScaleImageAction::SetValue(const DoublePair* v) {
    if (CImageShape* s = ImageShapeOf(Object())) {
        s->m_dScaleX = v->first;
        s->m_dScaleY = v->second;
    }
}
double CRotateImageAction::GetValue() const {
    if (CImageShape* s = ImageShapeOf(Object())) return s->GetAngle();
    return 0;
}
void CRotateImageAction::SetValue(const double* v) {
    if (CImageShape* s = ImageShapeOf(Object())) s->SetAngle(*v);
}

// Replaces the base exchange. Two facts choose the case: whether the object has an image shape
// now, and whether the action holds one. Only the object: it becomes plain. Both: the values are
// swapped. Only the action: the object becomes transformable again. Neither: nothing to do. After
// an edit from plain to scale 2, 2 the action holds 1, 1 and no shape; Undo leaves it with 2, 2
// and the shape, and Redo returns it to the first state.
template <class T>
bool CImageTransformValueAction<T>::Exchange() {
    CFrameObject* object = this->Object();
    if (!object) return false;
    CImageShape* current = ImageShapeOf(object);
    if (current) {
        if (!m_shape) {
            // The edit made a plain image transformable: it becomes plain again, with the
            // pixels its shape was made from. The action keeps the shape and its value.
            ImagePtr copy = DibCopy(current->GetSource());
            // The copy is made before anything changes, so a failure leaves object and action as
            // they were.
            if (!copy) return false;
            // Read while the shape is attached; afterwards the getter would report the plain 1, 1
            // or 0.
            T value = this->GetValue();
            // The action takes its reference before the object lets go of the shape.
            m_shape = current;
            object->SetImage(std::move(copy));
            object->SetShape(nullptr);
            object->m_nKind = kObjImage;
            this->m_value = value;
        } else {
            T value = this->GetValue();
            this->SetValue(&this->m_value);
            ImagePtr img = current->Render();
            if (!img) {
                // Nothing to show at the stored value: keep the picture and the stored value.
                this->SetValue(&value);
                return false;
            }
            object->SetImage(std::move(img));
            // The stored value is replaced only once the render has succeeded, so a failed
            // exchange can be tried again.
            this->m_value = value;
        }
    } else if (!current && m_shape) {
        // The edit made the object plain: it takes its image shape back at the stored value.
        const T plainValue = this->GetValue();  // what a plain image reads
        const int32_t kind = object->m_nKind;
        RefPtr<CImageShape> shape = m_shape;
        // The getter and setter work through the object's shape, so it is attached before its
        // value is read and replaced.
        object->SetShape(shape.get());
        object->m_nKind = kObjTransformableImage;
        const T shapeValue = this->GetValue();
        this->SetValue(&this->m_value);
        ImagePtr img = shape->Render();
        if (!img) {
            // The value is put back while the shape is still attached, because SetValue has no
            // effect on a plain image.
            this->SetValue(&shapeValue);
            object->SetShape(nullptr);
            object->m_nKind = kind;
            return false;
        }
        object->SetImage(std::move(img));
        // With no shape held, the next exchange takes the branch that makes the object plain.
        m_shape.reset();
        this->m_value = plainValue;
    } else {
        // A plain image before and after: there is no scale or angle to exchange.
        return true;
    }
    if (object->HasShadow()) object->UpdateShadow();
    return true;
}

template <class T>
void CImageTransformValueAction<T>::Refresh() {
    InvalidateIfShown(*this->m_pDoc, DocView::ObjectsList);
    InvalidateIfShown(*this->m_pDoc, DocView::FramesList);
    InvalidateIfShown(*this->m_pDoc, DocView::EditPicture);
    CObjectInstance* target = this->m_target.get();
    // A tracker on this placement is attached again, as the size or angle has just changed. The
    // null test keeps a missing target from matching an empty tracker target.
    if (target && target == this->m_pDoc->m_session.trackerTarget.get()) {
        IDocWindows* w = this->m_pDoc->Windows();
        if (w && w->HasView(DocView::EditPicture)) w->AttachTracker(target);
    }
    ReloadBarIfCurrent(*this->m_pDoc, target);
}
template class CImageTransformValueAction<DoublePair>;
template class CImageTransformValueAction<double>;

// Resampling filter.

CModifyTransformFilterAction::CModifyTransformFilterAction(CAnimotraDoc& doc,
                                                           CObjectInstance* target,
                                                           const int* oldValue)
    : CExchangeAction("Modify Transform Filter"),
      m_pDoc(&doc),
      m_target(target),
      m_value(*oldValue) {}

bool CModifyTransformFilterAction::Exchange() {
    CFrameObject* object = m_target ? m_target->GetObject() : nullptr;
    if (!object) return false;
    const int current = object->m_nResamplingFilter;
    // The object takes the filter whatever its kind, so a plain image keeps the setting too.
    object->m_nResamplingFilter = m_value;
    CImageShape* shape = ImageShapeOf(object);
    if (object->m_nKind == kObjTransformableImage && shape) {
        // The shape has its own copy of the filter, which must be set before it renders.
        shape->m_nFilter = m_value;
        if (TakeRenderedImage(*object, shape->Render())) {
            InvalidateIfShown(*m_pDoc, DocView::ObjectsList);
            InvalidateIfShown(*m_pDoc, DocView::FramesList);
            InvalidateIfShown(*m_pDoc, DocView::EditPicture);
        }
    }
    ReloadBarIfCurrent(*m_pDoc, m_target.get());
    // Overwritten last, because the shape still needed the stored filter above.
    m_value = current;
    return true;
}

// Text style.

CModifyTextStyleAction::CModifyTextStyleAction(CAnimotraDoc& doc, CObjectInstance* target,
                                               const CTextRunArray& runs)
    : CModifyTextStyleAction(doc, target, runs, "Modify Text or Its Style") {}

// The scale is not a parameter and starts at 1, 1. The builder must set it before the first
// exchange, or that value is written to the shape.
CModifyTextStyleAction::CModifyTextStyleAction(CAnimotraDoc& doc, CObjectInstance* target,
                                               const CTextRunArray& runs, const char* text)
    : CExchangeAction(text), m_pDoc(&doc), m_target(target) {
    CopyTextRuns(m_runs, runs);
}

bool CModifyTextStyleAction::Exchange() {
    CTextShape* shape = m_target ? fields::ShapeOf<CTextShape>(*m_target) : nullptr;
    if (!shape) return false;
    CTextRunArray aside;
    // The current runs are saved before SetRuns replaces them, then become the stored ones.
    CopyTextRuns(aside, shape->m_Runs);
    shape->SetRuns(m_runs);
    m_runs = std::move(aside);
    ExchangeScale(*shape, scale);
    // Runs and scale stay exchanged even when the render gives nothing; only the refresh is
    // skipped.
    if (RerenderObject(*m_target->GetObject())) {
        RefreshFrameViews(*m_pDoc);
        ReloadBarIfCurrent(*m_pDoc, m_target.get());
    }
    return true;
}

}  // namespace animotra
