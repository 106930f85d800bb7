// Shapes: the geometry behind ellipse, rectangle, polygon, text and transformable-image
// objects. A shape renders its object's picture at its scale factors and angle, answers its
// scaled size, and writes and reads itself as a record in project files and on the clipboard.
#pragma once

#include <cstddef>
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

// What records may hold: the most the editor's own tools and bars make. A record beyond them
// is damaged, and refusing it keeps a few bytes from asking for a huge render.
constexpr double kMaxLineWidth = 100.0;       // the stroke width edit's top
constexpr double kMaxRoundness = 100.0;       // percent; the bars stop at 50
constexpr double kMaxArcAngle = 720.0;        // start and sweep, degrees
constexpr int32_t kMaxPolygonPoints = 65536;  // far beyond what a hand draws

// What drawing a shape (or a shadow) will take, estimated from its fields before any pixel is
// allocated: the bytes its pictures take at their largest while it draws, the bytes of the
// picture it keeps once drawn (the scratch canvases are freed by then), a count of pixel
// operations (heavier filters and blurs count several a pixel), and the canvas it draws on.
struct RenderCost {
    uint64_t bytes = 0;
    uint64_t work = 0;
    int width = 0;
    int height = 0;
    uint64_t keeps = 0;
};
// A canvas of w x h 32-bit pixels held `copies` times while drawing, each pixel costing
// perPixel operations; one picture of the canvas's size stays.
RenderCost CanvasCost(int w, int h, uint64_t perPixel, int copies = 2);
// The cost of drawing first and then second, the first's picture kept while the second draws.
RenderCost ThenCost(const RenderCost& first, const RenderCost& second);

// What one open may spend drawing the objects of a file, charged in the order they are
// drawn: memory, as the pictures kept so far plus what the next drawing takes at its largest,
// and work, summed, at a few seconds' worth.
class RenderBudget {
public:
    static constexpr uint64_t kDefaultWork = uint64_t(1) << 31;
    explicit RenderBudget(uint64_t bytes, uint64_t work = kDefaultWork)
        : bytes_(bytes), work_(work) {}
    // Adds a cost; false (and nothing added) once either would pass its limit.
    bool Charge(const RenderCost& cost);
    // The bytes of the pictures kept so far.
    uint64_t Held() const { return heldBytes_; }

private:
    uint64_t bytes_, work_;
    uint64_t heldBytes_ = 0, usedWork_ = 0;
};

class CShape : public CRefObject {
public:
    CShape() = default;
    CShape(const CShape&) = default;
    ~CShape() override = default;

    // A new shape with every field of this one (count 0; the caller takes the first
    // reference). Each concrete shape answers it itself, so a copied object can never lose its
    // shape because some code forgot to register how to copy one kind.
    virtual CShape* Clone() const = 0;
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
    // What Render would take now; zero when it would draw nothing.
    virtual RenderCost EstimateRender() const = 0;
    // True when the last Render gave null because the picture could not be made (too large,
    // or no memory), not because there was nothing to draw.
    bool LastRenderFailed() const { return m_bRenderFailed; }

    // Folds into 0..360 (360 itself stays 360); a non-finite angle is ignored.
    void SetAngle(double degrees);
    double GetAngle() const { return m_dAngle; }

    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;

protected:
    // Marks the render under way as failed; returns null for the caller to return.
    std::nullptr_t RenderFailed() {
        m_bRenderFailed = true;
        return nullptr;
    }

    double m_dAngle = 0.0;
    bool m_bRenderFailed = false;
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

// The canvas every shape draws on: the box around a w x h picture turned by the angle
// (degrees), plus extra on each side in all, rounded. False when there is nothing to draw;
// tooLarge when a side passes kMaxShapeCanvasSide.
bool TurnedCanvas(double w, double h, double degrees, double extra, int& cw, int& ch,
                  bool& tooLarge);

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
    // The canvas RenderVector would draw on; false when it draws nothing. tooLarge tells a
    // canvas past the side cap from a shape with nothing to draw.
    bool VectorCanvas(double scaledW, double scaledH, int& cw, int& ch, bool& tooLarge) const;
    RenderCost VectorCost(double scaledW, double scaledH) const;
    bool DrawsSomething() const;
};

class CEllipseShape : public CVectorShape {
public:
    CEllipseShape();
    CEllipseShape(const CEllipseShape& o);

    CShape* Clone() const override { return new CEllipseShape(*this); }

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;
    RenderCost EstimateRender() const override;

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

    CShape* Clone() const override { return new CRectShape(*this); }

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;
    RenderCost EstimateRender() const override;

    double m_dWidth = 0;
    double m_dHeight = 0;
    double m_dRoundness = 50.0;  // percent of the shorter side
};

class CPolygonShape : public CVectorShape {
public:
    CPolygonShape();
    CPolygonShape(const CPolygonShape& o);

    CShape* Clone() const override { return new CPolygonShape(*this); }

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;
    RenderCost EstimateRender() const override;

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

    CShape* Clone() const override { return new CImageShape(*this); }

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;  // always null
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;
    RenderCost EstimateRender() const override;

    // Takes ownership of the source picture.
    void SetSource(ImagePtr img) { m_pSource = std::move(img); }
    const Image* GetSource() const { return m_pSource.get(); }

    int32_t m_nFilter;

private:
    ImagePtr m_pSource;
};

}  // namespace animotra
