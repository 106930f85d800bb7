/*
 * Undo and redo of moving, scaling and rotating an object work by exchange: the action holds one
 * state, the model the other, and each run swaps them, so the same code serves both directions.
 * The shape or image part is swapped and rendered first, and the position follows only when that
 * succeeded. CreateTransformAction picks the action for an object and stores its present state, so
 * it has to be called before the object is changed. Vector and text shapes reach their actions
 * through a registered factory, image objects directly.
 */
#include "actions/transform_actions.h"

#include "actions/undo_support.h"
#include "document/refresh.h"
#include "model/frame_object.h"
#include "model/text_shape.h"
#include "raster/dib_trim.h"

namespace animotra {

CTransformObjectAction::CTransformObjectAction(CAnimotraDoc* doc) : m_pDoc(doc) {
    SetName("Undo Transform object");
}

// With (10,20) stored and the placement at (50,60), the placement goes to (10,20) and (50,60) is
// stored; a second call reverses that. Without a document the swap still happens, but no view is
// refreshed.
void CTransformObjectAction::ExchangePosition() {
    if (!m_instance) return;
    const Point current{m_instance->m_nLeft, m_instance->m_nTop};
    m_instance->m_nLeft = m_position.x;
    m_instance->m_nTop = m_position.y;
    m_position = current;
    if (!m_pDoc) return;
    // The tracker is attached again only when it is on this very placement and the picture editing
    // view exists, so undoing a move of another object leaves it alone.
    if (m_instance == m_pDoc->m_session.trackerTarget && m_pDoc->Windows() &&
        m_pDoc->Windows()->HasView(DocView::EditPicture))
        m_pDoc->Windows()->AttachTracker(m_instance.get());
    RefreshPropertiesBar(*m_pDoc);
    RefreshFrameViews(*m_pDoc);
}

bool CTransformObjectAction::Undo() {
    ExchangePosition();
    return true;
}

bool CTransformObjectAction::Redo() {
    ExchangePosition();
    SetName("Undo Transform object");
    return true;
}

namespace transform_geometry {
TextScale::Type TextScale::Get(const CTextShape& s) {
    return {s.m_dScaleX, s.m_dScaleY};
}
void TextScale::Set(CTextShape& s, const Type& v) {
    std::tie(s.m_dScaleX, s.m_dScaleY) = v;
    // Keep the measured text extent: a transform only scales it.
    s.m_bMeasure = false;
}
}  // namespace transform_geometry

namespace {
// The vector shapes' pictures: nothing visible counts as no picture.
ImagePtr Visible(ImagePtr img) {
    if (!img) return nullptr;
    int l = 0, t = 0, r = 0, b = 0;
    if (!GetTransparentMargins(img.get(), l, t, r, b)) return nullptr;
    // A left margin as wide as the picture means no visible column is left: width 100 with l = 100
    // gives null, and cropping is never tried on it.
    if (l >= DibWidth(img.get())) return nullptr;
    if (l > 0 || t > 0 || r > 0 || b > 0) return CropDIB(img.get(), l, t, r, b);
    return img;
}
}  // namespace

// Swaps the shape's geometry and angle with the stored ones and renders the result. The stored
// values are replaced only after rendering succeeded; on failure the shape gets its own values
// back, the position stays and false is returned.
template <class S, class Geometry>
bool CShapeTransformAction<S, Geometry>::Exchange() {
    CFrameObject* object = m_instance ? m_instance->GetObject() : nullptr;
    if (!object || !m_shape) return false;
    S& shape = *m_shape;
    G saved = Geometry::Get(shape);
    const double savedAngle = shape.GetAngle();
    // TextScale::Set clears m_bMeasure, so its earlier value is kept for the failure path. The
    // constexpr branch leaves the field out for shapes of other types.
    const bool savedMeasure = [&] {
        if constexpr (std::is_same_v<S, CTextShape>)
            return shape.m_bMeasure;
        else
            return false;
    }();
    Geometry::Set(shape, m_geometry);
    shape.SetAngle(m_dAngle);
    ImagePtr img = shape.Render();
    // Text keeps its picture as rendered; the other shapes are cropped to their visible part, and
    // a fully transparent result counts as a failure.
    if constexpr (!std::is_same_v<S, CTextShape>) img = Visible(std::move(img));
    if (!img) {
        Geometry::Set(shape, saved);
        shape.SetAngle(savedAngle);
        if constexpr (std::is_same_v<S, CTextShape>) shape.m_bMeasure = savedMeasure;
        return false;
    }
    TakeRenderedImage(*object, std::move(img));
    m_geometry = std::move(saved);
    m_dAngle = savedAngle;
    ExchangePosition();
    return true;
}

// The template's body is in this source file, so each shape and geometry pair used elsewhere has
// to be instantiated here or it will not link.
template class CShapeTransformAction<CEllipseShape, transform_geometry::EllipseRadii>;
template class CShapeTransformAction<CRectShape, transform_geometry::RectSize>;
template class CShapeTransformAction<CPolygonShape, transform_geometry::PolygonPoints>;
template class CShapeTransformAction<CTextShape, transform_geometry::TextScale>;

// Image objects.

namespace {
// Null for a null object, for an object without a shape and for a shape of another type, so
// callers need just one test.
CImageShape* ImageShapeOf(CFrameObject* o) {
    return o ? dynamic_cast<CImageShape*>(o->GetShape()) : nullptr;
}

// Writes scale and angle into the image shape and renders; on failure the shape gets its
// values back. The values it had are returned through the arguments on success.
bool ApplyImageTransform(CFrameObject& object, CImageShape& shape, double& sx, double& sy,
                         double& angle) {
    // The arguments are both input and output: with sx = 2 and a shape at 1, the shape ends at 2
    // and sx at 1, ready for the opposite step. On failure the arguments are untouched.
    const double oldX = shape.m_dScaleX, oldY = shape.m_dScaleY, oldAngle = shape.GetAngle();
    shape.m_dScaleX = sx;
    shape.m_dScaleY = sy;
    shape.SetAngle(angle);
    ImagePtr img = shape.Render();
    if (!img) {
        shape.m_dScaleX = oldX;
        shape.m_dScaleY = oldY;
        shape.SetAngle(oldAngle);
        return false;
    }
    TakeRenderedImage(object, std::move(img));
    sx = oldX;
    sy = oldY;
    angle = oldAngle;
    return true;
}
}  // namespace

bool CTransformImageAction::Undo() {
    CFrameObject* object = m_instance ? m_instance->GetObject() : nullptr;
    CImageShape* shape = ImageShapeOf(object);
    if (!shape) return false;
    // An image that already had its shape only swaps scale and angle. One that got its shape
    // through the transform goes back to being a plain image, and the shape is set aside for Redo.
    if (m_bHadShape) {
        if (!ApplyImageTransform(*object, *shape, m_dScaleX, m_dScaleY, m_dAngle)) return false;
    } else {
        // The copy is made before anything changes, so a failure here leaves object and action as
        // they were.
        ImagePtr copy = DibCopy(shape->GetSource());
        if (!copy) return false;
        m_dScaleX = shape->m_dScaleX;
        m_dScaleY = shape->m_dScaleY;
        m_dAngle = shape->GetAngle();
        TakeRenderedImage(*object, std::move(copy));
        // The action takes its reference before SetShape(nullptr), which could otherwise release
        // the shape.
        m_detached.reset(shape);
        object->SetShape(nullptr);
        object->m_nKind = kObjImage;
    }
    ExchangePosition();
    return true;
}

bool CTransformImageAction::Redo() {
    CFrameObject* object = m_instance ? m_instance->GetObject() : nullptr;
    if (!object) return false;
    // Remembers that this call attached the shape, so that a failed render below undoes just that
    // and leaves a shape that was there before in place.
    const bool madeTransformable = !m_bHadShape && !ImageShapeOf(object);
    if (madeTransformable) {
        // The shape set aside by Undo is reused while the object is still a plain image; otherwise
        // the object makes a new one.
        if (m_detached && object->m_nKind == kObjImage) {
            object->SetShape(m_detached.get());
            object->m_nKind = kObjTransformableImage;
        } else if (!object->MakeTransformable()) {
            return false;
        }
    }
    CImageShape* shape = ImageShapeOf(object);
    if (!shape || !ApplyImageTransform(*object, *shape, m_dScaleX, m_dScaleY, m_dAngle)) {
        if (madeTransformable) object->MakePlainImage();
        return false;
    }
    m_detached.reset();
    ExchangePosition();
    SetName("Undo Transform object");
    return true;
}

// Building.

namespace {
// Image shapes are not handled here and give null, as CreateTransformAction builds their action
// itself. The current document passed in is replaced there by the caller's through SetDocument.
CUndoAction* MakeShapeTransformAction(CShape& shape) {
    CAnimotraDoc* doc = g_pCurrentDoc;
    if (auto* s = dynamic_cast<CEllipseShape*>(&shape)) return new CTransformEllipseAction(doc, *s);
    if (auto* s = dynamic_cast<CRectShape*>(&shape)) return new CTransformRectAction(doc, *s);
    if (auto* s = dynamic_cast<CPolygonShape*>(&shape)) return new CTransformPolygonAction(doc, *s);
    if (auto* s = dynamic_cast<CTextShape*>(&shape)) return new CTransformTextAction(doc, *s);
    return nullptr;
}

// The comma expression registers the factory during static initialization and yields true as the
// variable's value.
const bool g_registered = (SetTransformActionFactory(&MakeShapeTransformAction), true);
}  // namespace

void RegisterTransformActions() {
    (void)g_registered;
    SetTransformActionFactory(&MakeShapeTransformAction);
}

std::unique_ptr<CTransformObjectAction> CreateTransformAction(CAnimotraDoc& doc,
                                                              CObjectInstance* instance) {
    RegisterTransformActions();
    CFrameObject* object = instance ? instance->GetObject() : nullptr;
    if (!object) return nullptr;
    std::unique_ptr<CTransformObjectAction> action;
    if (object->m_nKind == kObjImage || object->m_nKind == kObjTransformableImage) {
        CImageShape* shape = ImageShapeOf(object);
        // A plain image has no scale or angle to record. The 1, 1, 0 are overwritten by Undo with
        // the values of the shape it detaches, and those are what Redo applies.
        action = shape ? std::make_unique<CTransformImageAction>(
                             &doc, true, shape->m_dScaleX, shape->m_dScaleY, shape->GetAngle())
                       : std::make_unique<CTransformImageAction>(&doc, false, 1, 1, 0);
    } else if (CShape* shape = object->GetShape()) {
        // The result is null when the shape offers no action of this type, and the check below
        // then returns null to the caller.
        action.reset(dynamic_cast<CTransformObjectAction*>(shape->CreateTransformAction()));
    }
    if (!action) return nullptr;
    action->SetDocument(doc);
    action->SetInstance(instance, {instance->m_nLeft, instance->m_nTop});
    return action;
}

}  // namespace animotra
