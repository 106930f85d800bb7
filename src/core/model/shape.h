// Shapes: the geometry behind ellipse, rectangle, polygon, text and transformable-image
// objects. A shape renders its object's picture at its scale factors and angle, answers its
// scaled size, and writes and reads itself as a record in project files and on the clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/byte_stream.h"
#include "model/ref_object.h"
#include "raster/dib.h"
#include "raster/geometry.h"
#include "raster/vector_render.h"

namespace animotra {

class CUndoAction;

struct DPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DPoint&, const DPoint&) = default;
};
struct DSize {
    double cx = 0;
    double cy = 0;
    friend bool operator==(const DSize&, const DSize&) = default;
};

// Largest canvas side a shape agrees to render; a bigger one is a damaged record or a runaway
// transform, not a picture.
constexpr double kMaxShapeCanvasSide = 16384.0;

class CShape : public CRefObject {
public:
    CShape() = default;
    CShape(const CShape&) = default;
    ~CShape() override = default;

    // A new 32-bit picture of the shape, or null when there is nothing to draw.
    virtual ImagePtr Render() = 0;
    // The scaled size of the content.
    virtual DSize GetSize() const = 0;
    // A new undo action remembering the geometry before a transform, or null (see
    // SetTransformActionFactory). The caller owns it.
    virtual CUndoAction* CreateTransformAction() = 0;
    // Applies the factors and the new angle and renders; on failure the previous state is put
    // back and null returned.
    virtual ImagePtr RenderScaled(double factorX, double factorY, double angle) = 0;
    // Writes the record; returns the bytes written (check out.Ok() for a failed write).
    virtual uint64_t Save(LEWriter& out) const = 0;
    // Reads a record. False, with the shape unchanged, for a truncated or damaged record.
    virtual bool Load(LEReader& in) = 0;

    // Folds into 0..360 (360 itself stays 360); a non-finite angle is ignored.
    void SetAngle(double degrees);
    double GetAngle() const { return m_dAngle; }

    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;

protected:
    double m_dAngle = 0.0;
};

// Building a shape's transform undo action belongs to the undo code; it registers a factory
// here so shapes need not depend on it. Without a factory CreateTransformAction gives null.
using TransformActionFactory = CUndoAction* (*)(CShape& shape);
void SetTransformActionFactory(TransformActionFactory factory);
CUndoAction* MakeTransformAction(CShape& shape);

// The folding CShape::SetAngle applies.
double FoldAngle(double degrees);

// Width and height of the axis-aligned box around the points turned by the angle (radians)
// about the centre.
DSize RotatedBoundingSize(const DPoint* points, int count, DPoint centre, double radians);

// Doubles in shape records are IEEE little-endian. The bounded read fails (and marks the
// reader failed) for a value that is not finite or beyond the limit in magnitude.
bool WriteDouble(LEWriter& out, double v);
bool ReadDouble(LEReader& in, double& v);
bool ReadBoundedDouble(LEReader& in, double& v, double limit);

// The common part of the ellipse, rectangle, polygon and text shapes.
class CVectorShape : public CShape {
public:
    CVectorShape() = default;
    CVectorShape(const CVectorShape& o);

    bool m_bFilled = true;
    double m_dLineWidth = 0.0;
    TEXTFILLMODE m_FillMode;
    // Transparent margins (left, top, right, bottom) the last successful render trimmed away.
    // Polygons and texts keep them so the object's rotation centre is the untrimmed one.
    int m_nMargins[4] = {0, 0, 0, 0};

    // The 32-byte common record that starts every vector shape's record.
    uint64_t SaveCommon(LEWriter& out) const;
    // Reads the common record into the given fields without touching the shape, so a record
    // that fails later leaves the shape as it was. Colours lose any top byte older files left.
    struct Common {
        double angle = 0;
        bool filled = true;
        double lineWidth = 0;
        TEXTFILLMODE fill;
    };
    static bool LoadCommon(LEReader& in, Common& c);
    void ApplyCommon(const Common& c);

protected:
    // The shared frame of the vector renders: a canvas of the rotated box of halfW x halfH
    // (either side plus the line width), the path built by addPath in canvas coordinates,
    // turned about the canvas centre, filled and stroked, then trimmed. Null when the shape
    // draws nothing.
    // margins, when given, receives the trimmed left, top, right and bottom margins.
    ImagePtr RenderVector(double scaledW, double scaledH,
                          const std::function<void(COrvPathBase&, double, double)>& addPath,
                          int* margins);
    bool DrawsSomething() const;
};

class CEllipseShape : public CVectorShape {
public:
    CEllipseShape();
    CEllipseShape(const CEllipseShape& o);

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;

    double m_dRadiusX = 0;
    double m_dRadiusY = 0;
    double m_dStartAngle = 0;
    double m_dSweep = 360.0;
    uint8_t m_bArc = 1;
};

class CRectShape : public CVectorShape {
public:
    CRectShape();
    CRectShape(const CRectShape& o);

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;

    double m_dWidth = 0;
    double m_dHeight = 0;
    double m_dRoundness = 50.0;  // percent of the shorter side
};

class CPolygonShape : public CVectorShape {
public:
    CPolygonShape();
    CPolygonShape(const CPolygonShape& o);

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;

    void SetPoints(const Point* points, int count);
    void SetPoints(const DPoint* points, int count);
    // Copies min(n, count) points; returns how many.
    int GetPoints(DPoint* buffer, int n) const;
    int GetPointCount() const { return int(m_Points.size()); }
    const std::vector<DPoint>& Points() const { return m_Points; }
    // (max x - min x, max y - min y) of the unscaled points; (0, 0) without points.
    DSize GetBounds() const;

private:
    std::vector<DPoint> m_Points;
};

class CImageShape : public CShape {
public:
    CImageShape();
    CImageShape(const CImageShape& o);

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;  // always null
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;

    // Takes ownership of the source picture.
    void SetSource(ImagePtr img) { m_pSource = std::move(img); }
    const Image* GetSource() const { return m_pSource.get(); }

    int32_t m_nFilter;

private:
    ImagePtr m_pSource;
};

}  // namespace animotra
