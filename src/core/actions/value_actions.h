// Actions that remember one value of one placement, object or shape: the edits of the object
// property bars. Undo exchanges the stored value with the current one, refreshes what shows it
// and renames the action; Redo is the same exchange. Each property is one row: a small field
// description (how to read and write the value, its menu text and what to refresh) turned
// into an action class by a template.
#pragma once

#include <cstdint>
#include <string>

#include "document/animotra_doc.h"
#include "model/frame_object.h"
#include "model/object_instance.h"
#include "model/shape.h"
#include "model/text_run.h"
#include "undo/undo_action.h"

namespace animotra {

class CTextShape;

// Two doubles exchanged together: x and y scale, horizontal and vertical radius, width and
// height.
struct DoublePair {
    double first = 0;
    double second = 0;
    friend bool operator==(const DoublePair&, const DoublePair&) = default;
};

// What shows a value and has to follow its exchange.
enum class ValueRefresh {
    Name,        // objects list, properties bar
    Position,    // canvas, objects list, frames list, properties bar
    Visibility,  // the same, and the objects list's transparency
    Lock,        // objects list, properties bar
    Object,      // the object's picture changed (shadow settings)
    None,
};
void RunValueRefresh(ValueRefresh kind, CAnimotraDoc& doc, CObjectInstance* target);

template <class T>
class CValueChangeAction : public CExchangeAction {
public:
    // The placement may be null for values that belong to the animation or a frame.
    CValueChangeAction(CAnimotraDoc& doc, CObjectInstance* target, const T* oldValue,
                       std::string text)
        : CExchangeAction(std::move(text)), m_pDoc(&doc), m_target(target), m_value(*oldValue) {}

    const T& StoredValue() const { return m_value; }
    CObjectInstance* GetTarget() const { return m_target.get(); }
    const void* EditedTarget() const override { return m_target.get(); }

protected:
    virtual T GetValue() const = 0;
    virtual void SetValue(const T* value) = 0;
    // Whether the target still has the value (a shape field needs that shape).
    virtual bool CanExchange() const { return true; }
    bool Exchange() override {
        if (!CanExchange()) return false;
        T current = GetValue();
        SetValue(&m_value);
        m_value = current;
        return true;
    }
    CFrameObject* Object() const { return m_target ? m_target->GetObject() : nullptr; }

    CAnimotraDoc* m_pDoc;
    RefPtr<CObjectInstance> m_target;
    T m_value;
};

// A value of a shape: after the exchange the shape renders again. When the render gives
// nothing the object keeps its picture and views are left alone; the value still was
// exchanged, so the action has run.
template <class T>
class CRenderingValueChangeAction : public CValueChangeAction<T> {
public:
    using CValueChangeAction<T>::CValueChangeAction;

protected:
    bool Exchange() override {
        if (!CValueChangeAction<T>::Exchange()) return false;
        RenderAfterExchange();
        return true;
    }
    void RenderAfterExchange();
};

// A field: Type, kText, kRefresh, and static Applies, Get and Set over the placement.
template <class Field>
class CFieldValueAction : public CValueChangeAction<typename Field::Type> {
public:
    using T = typename Field::Type;
    CFieldValueAction(CAnimotraDoc& doc, CObjectInstance* target, const T* oldValue)
        : CValueChangeAction<T>(doc, target, oldValue, Field::kText) {}

protected:
    T GetValue() const override { return Field::Get(*this->m_target); }
    void SetValue(const T* v) override { Field::Set(*this->m_target, *v); }
    bool CanExchange() const override { return this->m_target && Field::Applies(*this->m_target); }
    void Refresh() override {
        RunValueRefresh(Field::kRefresh, *this->m_pDoc, this->m_target.get());
    }
};

template <class Field>
class CFieldRenderingAction : public CRenderingValueChangeAction<typename Field::Type> {
public:
    using T = typename Field::Type;
    CFieldRenderingAction(CAnimotraDoc& doc, CObjectInstance* target, const T* oldValue,
                          const char* text = Field::kText)
        : CRenderingValueChangeAction<T>(doc, target, oldValue, text) {}

protected:
    T GetValue() const override { return Field::Get(*this->m_target); }
    void SetValue(const T* v) override { Field::Set(*this->m_target, *v); }
    bool CanExchange() const override { return this->m_target && Field::Applies(*this->m_target); }
};

namespace fields {

// Placement fields.
struct Left {
    using Type = int32_t;
    static constexpr const char* kText = "Offset Object";
    static constexpr ValueRefresh kRefresh = ValueRefresh::Position;
    static bool Applies(const CObjectInstance&) { return true; }
    static Type Get(const CObjectInstance& i) { return i.m_nLeft; }
    static void Set(CObjectInstance& i, Type v) { i.m_nLeft = v; }
};
struct Top : Left {
    static Type Get(const CObjectInstance& i) { return i.m_nTop; }
    static void Set(CObjectInstance& i, Type v) { i.m_nTop = v; }
};
struct Transparency : Left {
    static constexpr const char* kText = "Modify Object's Transparency";
    static constexpr ValueRefresh kRefresh = ValueRefresh::Visibility;
    static Type Get(const CObjectInstance& i) { return i.m_nTransparency; }
    static void Set(CObjectInstance& i, Type v) { i.m_nTransparency = uint8_t(v); }
};
struct Visible : Left {
    static constexpr const char* kText = "Object Visible/Invisible";
    static constexpr ValueRefresh kRefresh = ValueRefresh::Visibility;
    static Type Get(const CObjectInstance& i) { return i.m_bVisible ? 1 : 0; }
    static void Set(CObjectInstance& i, Type v) { i.m_bVisible = v != 0; }
};
struct Locked : Left {
    static constexpr const char* kText = "Lock/Unlock Object";
    static constexpr ValueRefresh kRefresh = ValueRefresh::Lock;
    static Type Get(const CObjectInstance& i) { return i.m_bLocked ? 1 : 0; }
    static void Set(CObjectInstance& i, Type v) { i.m_bLocked = v != 0; }
};

// Object fields.
struct ObjectField {
    static bool Applies(const CObjectInstance& i) { return i.GetObject() != nullptr; }
};
struct Name : ObjectField {
    using Type = std::string;
    static constexpr const char* kText = "Modify Object's Name";
    static constexpr ValueRefresh kRefresh = ValueRefresh::Name;
    static Type Get(const CObjectInstance& i) { return i.GetObject()->GetName(); }
    static void Set(CObjectInstance& i, const Type& v) { i.GetObject()->SetName(v); }
};

// Shadow settings: each write rebuilds a present shadow.
template <class V, V CFrameObject::*Member>
struct ShadowField : ObjectField {
    using Type = V;
    static constexpr ValueRefresh kRefresh = ValueRefresh::Object;
    static Type Get(const CObjectInstance& i) { return i.GetObject()->*Member; }
    static void Set(CObjectInstance& i, Type v) {
        CFrameObject* o = i.GetObject();
        o->*Member = v;
        if (o->HasShadow()) o->UpdateShadow();
    }
};
struct ShadowColor : ShadowField<COLORREF, &CFrameObject::m_crShadowColor> {
    static constexpr const char* kText = "Modify Shadow Color";
};
struct ShadowType : ShadowField<int32_t, &CFrameObject::m_nShadowType> {
    static constexpr const char* kText = "Modify Shadow Type";
};
struct ShadowOffsetX : ShadowField<int32_t, &CFrameObject::m_nShadowOffsetX> {
    static constexpr const char* kText = "Offset Shadow";
};
struct ShadowOffsetY : ShadowField<int32_t, &CFrameObject::m_nShadowOffsetY> {
    static constexpr const char* kText = "Offset Shadow";
};
struct ShadowTransparency : ShadowField<uint8_t, &CFrameObject::m_nShadowTransparency> {
    static constexpr const char* kText = "Modify Shadow's Transparency";
};
struct ShadowSize : ShadowField<uint8_t, &CFrameObject::m_nShadowSize> {
    static constexpr const char* kText = "Modify Shadow's Size";
};
struct ShadowSmooth : ShadowField<uint8_t, &CFrameObject::m_nShadowBlur> {
    static constexpr const char* kText = "Smooth Shadow";
};
struct ShadowSkew : ShadowField<int16_t, &CFrameObject::m_nShadowSkew> {
    static constexpr const char* kText = "Skew Shadow";
};
struct ShadowPerspective : ShadowField<int16_t, &CFrameObject::m_nShadowPerspective> {
    static constexpr const char* kText = "Modify Perspective";
};
// 1 when the object has a shadow image. Writing builds or removes it.
struct AttachShadow : ObjectField {
    using Type = int32_t;
    static constexpr const char* kText = "Attach/Unattach Shadow";
    static constexpr ValueRefresh kRefresh = ValueRefresh::Object;
    static Type Get(const CObjectInstance& i) { return i.GetObject()->HasShadow() ? 1 : 0; }
    static void Set(CObjectInstance& i, Type v) {
        CFrameObject* o = i.GetObject();
        if (v && !o->HasShadow()) o->UpdateShadow();
        if (!v && o->HasShadow()) o->RemoveShadow();
    }
};

// Shape fields: the value lives in a shape of class S.
template <class S>
S* ShapeOf(const CObjectInstance& i) {
    return i.GetObject() ? dynamic_cast<S*>(i.GetObject()->GetShape()) : nullptr;
}
template <class S>
struct ShapeField {
    static bool Applies(const CObjectInstance& i) { return ShapeOf<S>(i) != nullptr; }
};
#define ANIMOTRA_SHAPE_FIELD(Name, S, T, text, member)                              \
    struct Name : ShapeField<S> {                                                   \
        using Type = T;                                                             \
        static constexpr const char* kText = text;                                  \
        static Type Get(const CObjectInstance& i) { return ShapeOf<S>(i)->member; } \
        static void Set(CObjectInstance& i, Type v) { ShapeOf<S>(i)->member = v; }  \
    }
ANIMOTRA_SHAPE_FIELD(StrokeWidth, CVectorShape, double, "Modify Stroked Width", m_dLineWidth);
ANIMOTRA_SHAPE_FIELD(StrokeColor, CVectorShape, COLORREF, "Modify Stroked Color",
                     m_FillMode.crStroke);
ANIMOTRA_SHAPE_FIELD(FillColor, CVectorShape, COLORREF, "Modify Filled Color", m_FillMode.crFill);
ANIMOTRA_SHAPE_FIELD(FillMode, CVectorShape, int16_t, "Modify Filled Mode", m_FillMode.nFillMode);
ANIMOTRA_SHAPE_FIELD(Roundness, CRectShape, double, "Modify Roundness", m_dRoundness);
#undef ANIMOTRA_SHAPE_FIELD

struct Filled : ShapeField<CVectorShape> {
    using Type = uint8_t;
    static constexpr const char* kText = "Fill/Unfill Shape";
    static Type Get(const CObjectInstance& i) { return ShapeOf<CVectorShape>(i)->m_bFilled; }
    static void Set(CObjectInstance& i, Type v) { ShapeOf<CVectorShape>(i)->m_bFilled = v != 0; }
};
#define ANIMOTRA_PAIR_FIELD(Name, S, text, a, b)      \
    struct Name : ShapeField<S> {                     \
        using Type = DoublePair;                      \
        static constexpr const char* kText = text;    \
        static Type Get(const CObjectInstance& i) {   \
            const S* s = ShapeOf<S>(i);               \
            return {s->a, s->b};                      \
        }                                             \
        static void Set(CObjectInstance& i, Type v) { \
            S* s = ShapeOf<S>(i);                     \
            s->a = v.first;                           \
            s->b = v.second;                          \
        }                                             \
    }
ANIMOTRA_PAIR_FIELD(Radius, CEllipseShape, "Modify Horizontal Radius", m_dRadiusX, m_dRadiusY);
ANIMOTRA_PAIR_FIELD(RectSize, CRectShape, "Scale Object", m_dWidth, m_dHeight);
ANIMOTRA_PAIR_FIELD(ShapeScale, CShape, "Scale Object", m_dScaleX, m_dScaleY);
#undef ANIMOTRA_PAIR_FIELD

struct ShapeAngle : ShapeField<CShape> {
    using Type = double;
    static constexpr const char* kText = "Rotate Object";
    static Type Get(const CObjectInstance& i) { return ShapeOf<CShape>(i)->GetAngle(); }
    static void Set(CObjectInstance& i, Type v) { ShapeOf<CShape>(i)->SetAngle(v); }
};

// Text shape fields (defined with the text shape's members in value_actions.cpp).
struct OutlineOn : ShapeField<CTextShape> {
    using Type = int32_t;
    static constexpr const char* kText = "Attach/Unattach Outline";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};
struct OutlineColor : ShapeField<CTextShape> {
    using Type = COLORREF;
    static constexpr const char* kText = "Modify Outline's Color";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};
struct OutlineThickness : ShapeField<CTextShape> {
    using Type = double;
    static constexpr const char* kText = "Modify Outline's Thickness";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};
struct OutlineTransparency : ShapeField<CTextShape> {
    using Type = int32_t;
    static constexpr const char* kText = "Modify Outline's Transparency";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};
struct OutlineSmoothness : OutlineTransparency {
    static constexpr const char* kText = "Modify Outline's Smoothness";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};
struct LineSpacing : OutlineTransparency {
    static constexpr const char* kText = "Modify Line Spacing";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};
struct Alignment : OutlineTransparency {
    static constexpr const char* kText = "Align Text";
    static Type Get(const CObjectInstance& i);
    static void Set(CObjectInstance& i, Type v);
};

}  // namespace fields

// Placement values.
using COffsetObjectXAction = CFieldValueAction<fields::Left>;
using COffsetObjectYAction = CFieldValueAction<fields::Top>;
using CObjectTransparencyAction = CFieldValueAction<fields::Transparency>;
using CObjectVisibleAction = CFieldValueAction<fields::Visible>;
using CObjectLockAction = CFieldValueAction<fields::Locked>;
// Object values.
using CModifyObjectNameAction = CFieldValueAction<fields::Name>;
using CAttachShadowAction = CFieldValueAction<fields::AttachShadow>;
using CShadowColorAction = CFieldValueAction<fields::ShadowColor>;
using CShadowTypeAction = CFieldValueAction<fields::ShadowType>;
using CShadowOffsetXAction = CFieldValueAction<fields::ShadowOffsetX>;
using CShadowOffsetYAction = CFieldValueAction<fields::ShadowOffsetY>;
using CShadowTransparencyAction = CFieldValueAction<fields::ShadowTransparency>;
using CShadowSizeAction = CFieldValueAction<fields::ShadowSize>;
using CShadowSmoothAction = CFieldValueAction<fields::ShadowSmooth>;
using CShadowSkewAction = CFieldValueAction<fields::ShadowSkew>;
using CShadowPerspectiveAction = CFieldValueAction<fields::ShadowPerspective>;
// Shape values, re-rendered after each exchange.
using CStrokeWidthAction = CFieldRenderingAction<fields::StrokeWidth>;
using CFillColorAction = CFieldRenderingAction<fields::FillColor>;
using CFillModeAction = CFieldRenderingAction<fields::FillMode>;
using CFillShapeAction = CFieldRenderingAction<fields::Filled>;
using CModifyRadiusAction = CFieldRenderingAction<fields::Radius>;
using CResizeRectangleAction = CFieldRenderingAction<fields::RectSize>;
using CModifyRoundnessAction = CFieldRenderingAction<fields::Roundness>;
using CScaleShapeAction = CFieldRenderingAction<fields::ShapeScale>;
using CRotateShapeAction = CFieldRenderingAction<fields::ShapeAngle>;
using CAttachOutlineAction = CFieldRenderingAction<fields::OutlineOn>;
using COutlineColorAction = CFieldRenderingAction<fields::OutlineColor>;
using COutlineThicknessAction = CFieldRenderingAction<fields::OutlineThickness>;
using COutlineTransparencyAction = CFieldRenderingAction<fields::OutlineTransparency>;
using COutlineSmoothnessAction = CFieldRenderingAction<fields::OutlineSmoothness>;

// The stroke colour is edited from two bars whose actions read differently ("Stroked" and
// "stroked"); each keeps its own text through Undo and Redo.
class CStrokeColorAction : public CFieldRenderingAction<fields::StrokeColor> {
public:
    enum Bar { kFillAndStrokeBar, kAppearanceBar };
    CStrokeColorAction(CAnimotraDoc& doc, CObjectInstance* target, const COLORREF* oldValue,
                       Bar bar = kFillAndStrokeBar)
        : CFieldRenderingAction(
              doc, target, oldValue,
              bar == kAppearanceBar ? "Modify stroked Color" : "Modify Stroked Color") {}
};

// A text shape's line spacing or alignment, which changes its measured size: the builder
// stores the shape's x and y scale before the edit in `scale`, and each exchange swaps it too.
template <class Field>
class CTextShapeValueAction : public CValueChangeAction<int> {
public:
    CTextShapeValueAction(CAnimotraDoc& doc, CObjectInstance* target, const int* oldValue)
        : CValueChangeAction<int>(doc, target, oldValue, Field::kText) {}
    DoublePair scale{1, 1};

protected:
    int GetValue() const override { return Field::Get(*m_target); }
    void SetValue(const int* v) override { Field::Set(*m_target, *v); }
    bool CanExchange() const override { return m_target && Field::Applies(*m_target); }
    bool Exchange() override;
};
using CModifyLineSpacingAction = CTextShapeValueAction<fields::LineSpacing>;
using CAlignTextAction = CTextShapeValueAction<fields::Alignment>;

// The scale or angle of an image object. A plain image has no image shape (its value reads as
// scale 1, 1 or angle 0); an edit that changes either makes it transformable, and one that
// brings both back makes it plain. The action keeps the image shape that the object had before
// the edit (or none), so one exchange moves the object between plain and transformable
// exactly as the edit did.
template <class T>
class CImageTransformValueAction : public CValueChangeAction<T> {
public:
    // shape: the object's image shape before the edit, or null for a plain image.
    CImageTransformValueAction(CAnimotraDoc& doc, CObjectInstance* target, const T* oldValue,
                               std::string text, CImageShape* shape)
        : CValueChangeAction<T>(doc, target, oldValue, std::move(text)), m_shape(shape) {}
    CImageShape* GetShape() const { return m_shape.get(); }

protected:
    bool Exchange() override;
    void Refresh() override;
    RefPtr<CImageShape> m_shape;
};

class CScaleImageAction : public CImageTransformValueAction<DoublePair> {
public:
    CScaleImageAction(CAnimotraDoc& doc, CObjectInstance* target, const DoublePair* oldValue,
                      CImageShape* shape)
        : CImageTransformValueAction(doc, target, oldValue, "Scale Object", shape) {}

protected:
    DoublePair GetValue() const override;
    void SetValue(const DoublePair* v) override;
};

class CRotateImageAction : public CImageTransformValueAction<double> {
public:
    CRotateImageAction(CAnimotraDoc& doc, CObjectInstance* target, const double* oldValue,
                       CImageShape* shape)
        : CImageTransformValueAction(doc, target, oldValue, "Rotate Object", shape) {}

protected:
    double GetValue() const override;
    void SetValue(const double* v) override;
};

// The object's resampling filter; a transformable image renders again with it.
class CModifyTransformFilterAction : public CExchangeAction {
public:
    CModifyTransformFilterAction(CAnimotraDoc& doc, CObjectInstance* target, const int* oldValue);
    int StoredValue() const { return m_value; }

private:
    bool Exchange() override;
    CAnimotraDoc* m_pDoc;
    RefPtr<CObjectInstance> m_target;
    int m_value;
};

// A text or symbol object's runs (its characters and their styles) with its scale.
class CModifyTextStyleAction : public CExchangeAction {
public:
    CModifyTextStyleAction(CAnimotraDoc& doc, CObjectInstance* target, const CTextRunArray& runs);
    DoublePair scale{1, 1};
    const CTextRunArray& StoredRuns() const { return m_runs; }

protected:
    CModifyTextStyleAction(CAnimotraDoc& doc, CObjectInstance* target, const CTextRunArray& runs,
                           const char* text);

private:
    bool Exchange() override;
    CAnimotraDoc* m_pDoc;
    RefPtr<CObjectInstance> m_target;
    CTextRunArray m_runs;
};

class CModifySymbolStyleAction : public CModifyTextStyleAction {
public:
    CModifySymbolStyleAction(CAnimotraDoc& doc, CObjectInstance* target, const CTextRunArray& runs)
        : CModifyTextStyleAction(doc, target, runs, "Modify Symbol or Its Style") {}
};

// Shared by the actions that re-render a shape: the render replaces the object's picture and a
// present shadow follows. False, with the picture kept, when the render gives nothing.
bool RerenderObject(CFrameObject& object);

}  // namespace animotra
