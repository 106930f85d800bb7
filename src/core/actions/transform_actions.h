// The transform tracker's action: one object's geometry (size, rotation) and its placement's
// position before a transform, with one variant per kind of object. Its name stays
// "Undo Transform object" in both lists.
#pragma once

#include <memory>
#include <vector>

#include "document/animotra_doc.h"
#include "model/shape.h"
#include "undo/undo_action.h"

namespace animotra {

class CTextShape;

class CTransformObjectAction : public CUndoAction {
public:
    // doc may be null for an action a shape builds; SetDocument gives it one before use.
    explicit CTransformObjectAction(CAnimotraDoc* doc);
    void SetDocument(CAnimotraDoc& doc) { m_pDoc = &doc; }
    // The placement and its position before the transform.
    void SetInstance(CObjectInstance* instance, Point position) {
        m_instance.reset(instance);
        m_position = position;
    }
    CObjectInstance* GetInstance() const { return m_instance.get(); }
    bool Undo() override;
    bool Redo() override;

protected:
    // Exchanges the placement's position and refreshes the tracker, the bar and the views.
    void ExchangePosition();
    CAnimotraDoc* m_pDoc;
    RefPtr<CObjectInstance> m_instance;
    Point m_position;
};

// A vector or text shape's geometry G, read and written by Geometry (static Get and Set).
template <class S, class Geometry>
class CShapeTransformAction : public CTransformObjectAction {
public:
    using G = typename Geometry::Type;
    CShapeTransformAction(CAnimotraDoc* doc, S& shape)
        : CTransformObjectAction(doc),
          m_shape(&shape),
          m_geometry(Geometry::Get(shape)),
          m_dAngle(shape.GetAngle()) {}
    bool Undo() override { return Exchange(); }
    bool Redo() override {
        if (!Exchange()) return false;
        SetName("Undo Transform object");
        return true;
    }
    const G& StoredGeometry() const { return m_geometry; }
    double StoredAngle() const { return m_dAngle; }

private:
    // On a render that shows nothing the shape gets its geometry back and nothing else
    // changes: the action reports failure and stays where it is.
    bool Exchange();
    RefPtr<S> m_shape;
    G m_geometry;
    double m_dAngle;
};

namespace transform_geometry {
struct EllipseRadii {
    using Type = std::pair<double, double>;
    static Type Get(const CEllipseShape& s) { return {s.m_dRadiusX, s.m_dRadiusY}; }
    static void Set(CEllipseShape& s, const Type& v) { std::tie(s.m_dRadiusX, s.m_dRadiusY) = v; }
};
struct RectSize {
    using Type = std::pair<double, double>;
    static Type Get(const CRectShape& s) { return {s.m_dWidth, s.m_dHeight}; }
    static void Set(CRectShape& s, const Type& v) { std::tie(s.m_dWidth, s.m_dHeight) = v; }
};
struct PolygonPoints {
    using Type = std::vector<DPoint>;
    static Type Get(const CPolygonShape& s) { return s.Points(); }
    static void Set(CPolygonShape& s, const Type& v) { s.SetPoints(v.data(), int(v.size())); }
};
struct TextScale {
    using Type = std::pair<double, double>;
    static Type Get(const CTextShape& s);
    static void Set(CTextShape& s, const Type& v);
};
}  // namespace transform_geometry

using CTransformEllipseAction =
    CShapeTransformAction<CEllipseShape, transform_geometry::EllipseRadii>;
using CTransformRectAction = CShapeTransformAction<CRectShape, transform_geometry::RectSize>;
using CTransformPolygonAction =
    CShapeTransformAction<CPolygonShape, transform_geometry::PolygonPoints>;
using CTransformTextAction = CShapeTransformAction<CTextShape, transform_geometry::TextScale>;

// An image object (plain or transformable). A transform makes a plain image transformable, so
// Undo of such a transform makes it plain again with its former pixels.
class CTransformImageAction : public CTransformObjectAction {
public:
    CTransformImageAction(CAnimotraDoc* doc, bool hadShape, double scaleX, double scaleY,
                          double angle)
        : CTransformObjectAction(doc),
          m_bHadShape(hadShape),
          m_dScaleX(scaleX),
          m_dScaleY(scaleY),
          m_dAngle(angle) {}
    bool Undo() override;
    bool Redo() override;

private:
    bool m_bHadShape;
    double m_dScaleX, m_dScaleY, m_dAngle;
    // The image shape an Undo detached, given back by the Redo (the same shape, so the
    // object is exactly the one the transform made).
    RefPtr<CShape> m_detached;
};

// The action for a transform of the placement's object, by its kind, with the placement and
// its position set; null without an object or for a shape that cannot make one.
std::unique_ptr<CTransformObjectAction> CreateTransformAction(CAnimotraDoc& doc,
                                                              CObjectInstance* instance);

// Lets the shapes' CreateTransformAction build these actions (done once, at start-up or by the
// first CreateTransformAction above).
void RegisterTransformActions();

}  // namespace animotra
