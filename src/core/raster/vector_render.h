// The vector renderer: paths, arcs, rounded rectangles and matrices as thin types over
// Anti-Grain Geometry, and the operations that fill and stroke them into 32-bit Images.
//
// Every drawing entry point works on a straight-alpha 32-bit Image (B,G,R,A, rows bottom-up)
// and maps the path through the matrix it is given into the canvas, whose y axis points down
// (row 0 is the picture's top). Colours come in as 0x00BBGGRR; the top byte is ignored, the
// renderer always works on opaque copies and never writes back into the caller's record.
//
// For text and other outline producers: build a COrvPathBase (it is an agg::path_storage, so
// move_to / line_to / curve3 / curve4 / close_polygon and concat_path all work; quadratic and
// cubic curves are flattened by the renderer) and call FillShape / StrokeShape, or FillPath /
// StrokePath with a plain colour and opacity.
#pragma once

#include <agg_arc.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>
#include <agg_trans_affine.h>

#include <cstdint>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// The fill-mode record of a vector shape: stroke colour, fill colour, the fill mode (0 solid,
// 1..5 the gradient of GradientColorAt kind mode - 1) and a reserved word kept for the record.
// Gradients run from the fill colour (t = 0) to the stroke colour (t = 1).
struct TEXTFILLMODE {
    COLORREF crStroke = 0;
    COLORREF crFill = 0;
    int16_t nFillMode = 0;
    int16_t nReserved = 0;
};

class COrvPathBase : public agg::path_storage {
public:
    // Appends another vertex source as a new sub-path.
    template <class VertexSource>
    void Add(VertexSource& vs) {
        concat_path(vs);
    }
    void MoveTo(double x, double y) { move_to(x, y); }
    void LineTo(double x, double y) { line_to(x, y); }
    void Close() { close_polygon(); }
    bool IsEmpty() const { return total_vertices() == 0; }
};

// An elliptic arc as a vertex source; angles in radians, y down.
class COrvArc : public agg::arc {
public:
    void Init(double cx, double cy, double rx, double ry, double start, double sweep, bool ccw) {
        // Finer than AGG's default so large, turned ellipses stay smooth and symmetric.
        approximation_scale(4.0);
        init(cx, cy, rx, ry, start, start + (ccw ? sweep : -sweep), ccw);
    }
};

// A whole ellipse with a vertex count divisible by four, so its flattened outline is exactly
// symmetric about both axes.
class COrvEllipse : public agg::ellipse {
public:
    COrvEllipse(double cx, double cy, double rx, double ry);
};

class COrvRoundRect : public agg::rounded_rect {
public:
    COrvRoundRect(double x1, double y1, double x2, double y2, double r)
        : agg::rounded_rect(x1, y1, x2, y2, r) {
        normalize_radius();
    }
};

// An affine matrix. Products apply left to right: A * B first maps through A, then B.
class COrvTransMatrix : public agg::trans_affine {
public:
    COrvTransMatrix() = default;
    COrvTransMatrix(const agg::trans_affine& m) : agg::trans_affine(m) {}  // NOLINT
    COrvTransMatrix& Translate(double dx, double dy) {
        multiply(agg::trans_affine_translation(dx, dy));
        return *this;
    }
    COrvTransMatrix& Rotate(double radians) {
        multiply(agg::trans_affine_rotation(radians));
        return *this;
    }
    COrvTransMatrix& Scale(double sx, double sy) {
        multiply(agg::trans_affine_scaling(sx, sy));
        return *this;
    }
    COrvTransMatrix& Multiply(const agg::trans_affine& m) {
        multiply(m);
        return *this;
    }
    COrvTransMatrix& Invert() {
        invert();
        return *this;
    }
    void Apply(double& x, double& y) const { transform(&x, &y); }
};

class COrvTransMatrixRotation : public COrvTransMatrix {
public:
    explicit COrvTransMatrixRotation(double radians)
        : COrvTransMatrix(agg::trans_affine_rotation(radians)) {}
};

// Fills the closed path in the fill colour, or in the gradient of the fill mode laid over the
// path's own bounding box (so the gradient turns with the shape). The flag is kept for callers
// that pass it; non-zero means non-zero winding, 0 even-odd. False for an unusable canvas.
bool FillShape(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx,
               const TEXTFILLMODE& fill, int nonZero = 1);

// Strokes the path in the stroke colour, the width centred on it, with mitred joins. The flag
// selects the cap of open paths: 0 butt, 1 round, 2 square.
bool StrokeShape(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
                 const TEXTFILLMODE& fill, int cap = 0);

// Draws the path as an open polyline of the given width: round caps and joins when roundCap is
// set, else square caps with mitred joins (a square brush). Colour with the given opacity.
bool DrawLines(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
               COLORREF color, uint8_t alpha, bool roundCap);

// Plain-colour fill and stroke for other producers (text outlines).
bool FillPath(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, COLORREF color,
              uint8_t alpha = 255, bool nonZero = true);
bool StrokePath(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
                COLORREF color, uint8_t alpha = 255);

// The bounding box of the path after the matrix; false for an empty path.
bool PathBounds(COrvPathBase& path, const COrvTransMatrix& mtx, double& x1, double& y1, double& x2,
                double& y2);

}  // namespace animotra
