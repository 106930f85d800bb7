/*
 * Rasterises paths into a 32-bit Image with antialiased edges. A path is mapped through its
 * matrix, has its curves flattened, is widened into an outline when it is to be stroked, and is
 * then filled in a plain colour or a gradient. The rendering state is built anew for each drawing
 * call, so calls share nothing but the canvas.
 */
#include "raster/vector_render.h"

#include <agg_bounding_rect.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <algorithm>
#include <cmath>

#include "raster/gradient.h"
#include "raster/render_buffer.h"

namespace animotra {

namespace {

using PixFmt = agg::pixfmt_bgra32_plain;
using RenBase = agg::renderer_base<PixFmt>;
using Curve = agg::conv_curve<agg::conv_transform<COrvPathBase>>;

bool MatrixIsFinite(const agg::trans_affine& m) {
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) &&
           std::isfinite(m.sy) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

agg::rgba8 Opaque(COLORREF c, uint8_t alpha = 255) {
    return agg::rgba8(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
}

// Colours a pixel by the gradient at the point of the untransformed path it came from, so the
// gradient lies over the path's own box and turns with it.
class GradientSpanGenerator {
public:
    // toPath has to be the inverse of the drawing matrix. With a shape moved right by 10 and a box
    // starting at 0, pixel 10 has its centre at 10.5, which maps back to 0.5 in the box.
    GradientSpanGenerator(const agg::trans_affine& toPath, double bx, double by, double bw,
                          double bh, COLORREF c1, COLORREF c2, int type)
        : toPath_(toPath), bx_(bx), by_(by), bw_(bw), bh_(bh), c1_(c1), c2_(c2), type_(type) {}
    void prepare() {}
    void generate(agg::rgba8* span, int x, int y, unsigned len) {
        for (unsigned i = 0; i < len; ++i) {
            double px = x + i + 0.5, py = y + 0.5;
            toPath_.transform(&px, &py);
            span[i] = Opaque(GradientColorAt(c1_, c2_, bw_, bh_, type_, px - bx_, py - by_));
        }
    }

private:
    agg::trans_affine toPath_;
    double bx_, by_, bw_, bh_;
    COLORREF c1_, c2_;
    int type_;
};

// The members point at one another (pixf at rbuf, ren at pixf), so they must stay in this order
// and a Target must not be copied.
struct Target {
    agg::rendering_buffer rbuf;
    PixFmt pixf{rbuf};
    RenBase ren{pixf};
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_u8 sl;

    // The renderer takes its clip limits from the buffer size at the moment it is attached; it was
    // built over an empty buffer and would draw nothing without this second attach.
    bool Attach(Image* canvas) {
        if (!AttachImage(rbuf, canvas)) return false;
        pixf.attach(rbuf);
        ren.attach(pixf);
        ras.clip_box(0, 0, rbuf.width(), rbuf.height());
        return true;
    }
    void Solid(const agg::rgba8& c) { agg::render_scanlines_aa_solid(ras, sl, ren, c); }
};

template <class Source>
bool FillWith(Image* canvas, Source& src, const agg::rgba8& color, bool nonZero) {
    Target t;
    if (!t.Attach(canvas)) return false;
    t.ras.filling_rule(nonZero ? agg::fill_non_zero : agg::fill_even_odd);
    t.ras.add_path(src);
    t.Solid(color);
    return true;
}

}  // namespace

// Picks the step angle whose chord strays about 1/32 pixel from the mean radius. Radius 100 gives
// an angle near 0.05 and 125.7 steps, rounded up to 128. Zero or NaN radii get 8; both limits are
// multiples of four too.
static unsigned EllipseSteps(double rx, double ry) {
    const double ra = (std::fabs(rx) + std::fabs(ry)) / 2;
    if (!(ra > 0)) return 8;
    const double da = std::acos(ra / (ra + 0.125 / 4.0)) * 2;
    const double steps = std::ceil(2 * agg::pi / da / 4) * 4;
    return unsigned(std::clamp(steps, 8.0, 4096.0));
}

COrvEllipse::COrvEllipse(double cx, double cy, double rx, double ry)
    : agg::ellipse(cx, cy, rx, ry, EllipseSteps(rx, ry)) {}

// Measures the flattened curves rather than their control points, which can lie outside the shape.
bool PathBounds(COrvPathBase& path, const COrvTransMatrix& mtx, double& x1, double& y1, double& x2,
                double& y2) {
    if (path.IsEmpty()) return false;
    agg::trans_affine m = mtx;
    agg::conv_transform<COrvPathBase> tr(path, m);
    Curve curve(tr);
    return agg::bounding_rect_single(curve, 0, &x1, &y1, &x2, &y2);
}

bool FillShape(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx,
               const TEXTFILLMODE& fill, int nonZero) {
    if (!MatrixIsFinite(mtx)) return false;
    if (fill.nFillMode < 1 || fill.nFillMode > 5)
        return FillPath(canvas, path, mtx, fill.crFill, 255, nonZero != 0);

    Target t;
    if (!t.Attach(canvas)) return false;
    double bx1, by1, bx2, by2;
    // Taken under the identity matrix, so the box is in path coordinates, where the generator
    // looks its colours up. An empty path counts as success and draws nothing.
    if (!PathBounds(path, COrvTransMatrix(), bx1, by1, bx2, by2)) return true;
    agg::trans_affine toPath = mtx;
    // Inverting divides by the determinant, so a matrix with a zero scale yields infinities or NaN
    // here.
    toPath.invert();
    if (!MatrixIsFinite(toPath)) return true;  // a collapsed matrix covers no pixel
    agg::trans_affine m = mtx;
    agg::conv_transform<COrvPathBase> tr(path, m);
    Curve curve(tr);
    t.ras.filling_rule(nonZero ? agg::fill_non_zero : agg::fill_even_odd);
    t.ras.add_path(curve);
    GradientSpanGenerator gen(toPath, bx1, by1, bx2 - bx1, by2 - by1, fill.crFill, fill.crStroke,
                              fill.nFillMode - 1);
    agg::span_allocator<agg::rgba8> alloc;
    agg::render_scanlines_aa(t.ras, t.sl, t.ren, alloc, gen);
    return true;
}

bool FillPath(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, COLORREF color,
              uint8_t alpha, bool nonZero) {
    if (!MatrixIsFinite(mtx)) return false;
    agg::trans_affine m = mtx;
    agg::conv_transform<COrvPathBase> tr(path, m);
    Curve curve(tr);
    return FillWith(canvas, curve, Opaque(color, alpha), nonZero);
}

// Widens the path after the matrix has been applied, so the width is in canvas pixels: 3 under a
// doubling matrix is still 3 pixels. The non-zero rule keeps places where the stroke crosses
// itself solid.
static bool StrokeWith(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
                       const agg::rgba8& color, agg::line_cap_e cap, agg::line_join_e join) {
    if (!MatrixIsFinite(mtx) || !std::isfinite(width)) return false;
    if (width <= 0) return true;
    agg::trans_affine m = mtx;
    agg::conv_transform<COrvPathBase> tr(path, m);
    Curve curve(tr);
    agg::conv_stroke<Curve> stroke(curve);
    stroke.width(width);
    stroke.line_cap(cap);
    stroke.line_join(join);
    stroke.miter_limit(4.0);
    return FillWith(canvas, stroke, color, true);
}

// A negative width is drawn at its magnitude here, whereas StrokePath and DrawLines draw nothing
// for it.
bool StrokeShape(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
                 const TEXTFILLMODE& fill, int cap) {
    const agg::line_cap_e c = cap == 1   ? agg::round_cap
                              : cap == 2 ? agg::square_cap
                                         : agg::butt_cap;
    return StrokeWith(canvas, path, mtx, std::fabs(width), Opaque(fill.crStroke), c,
                      agg::miter_join);
}

bool StrokePath(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
                COLORREF color, uint8_t alpha) {
    return StrokeWith(canvas, path, mtx, width, Opaque(color, alpha), agg::butt_cap,
                      agg::miter_join);
}

// Both cap styles reach half the width past the ends of the line, so a width of 10 adds 5 pixels
// at each end.
bool DrawLines(Image* canvas, COrvPathBase& path, const COrvTransMatrix& mtx, double width,
               COLORREF color, uint8_t alpha, bool roundCap) {
    return StrokeWith(canvas, path, mtx, width, Opaque(color, alpha),
                      roundCap ? agg::round_cap : agg::square_cap,
                      roundCap ? agg::round_join : agg::miter_join);
}

}  // namespace animotra
