/*
 * Works out the canvas a turned shape needs, prices the drawing before any pixel is allocated,
 * then draws, trims and returns the picture. VectorCost and RenderVector both get their canvas
 * from VectorCanvas, so an estimate and the render after it agree on size while the shape's fields
 * stay the same. The cost helpers combine such estimates and charge them to a budget. For records,
 * LoadCommon fills a separate Common and ApplyCommon moves it into the shape, so a caller can
 * finish reading before it changes anything.
 */
#include "model/shape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "raster/dib_trim.h"

namespace animotra {

namespace {
TransformActionFactory g_transformActionFactory = nullptr;
}

void SetTransformActionFactory(TransformActionFactory factory) {
    g_transformActionFactory = factory;
}

CUndoAction* MakeTransformAction(CShape& shape) {
    return g_transformActionFactory ? g_transformActionFactory(shape) : nullptr;
}

// Angles already in 0..360 pass through unchanged. 725 becomes 5, 720 becomes 360 and -90 becomes
// 270.
double FoldAngle(double a) {
    if (!std::isfinite(a)) return 0.0;
    if (a > 360.0) {
        a = std::fmod(a, 360.0);
        if (a == 0.0) a = 360.0;  // whole turns above 360 stop at 360
    } else if (a < 0.0) {
        // fmod keeps the sign of its first operand, so -450 gives -90 and then 270, while -360
        // gives -0.0, which the last addition turns into 0.0.
        a = std::fmod(a, 360.0);
        if (a < 0.0) a += 360.0;
        a += 0.0;  // no negative zero
    }
    return a;
}

void CShape::SetAngle(double degrees) {
    // Tested here as well because FoldAngle turns a non-finite value into 0, which would overwrite
    // the current angle.
    if (std::isfinite(degrees)) m_dAngle = FoldAngle(degrees);
}

DSize RotatedBoundingSize(const DPoint* points, int count, DPoint centre, double radians) {
    if (!points || count <= 0) return {};
    const double c = std::cos(radians), s = std::sin(radians);
    double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - centre.x, dy = points[i].y - centre.y;
        const double x = centre.x + dx * c - dy * s;
        const double y = centre.y + dx * s + dy * c;
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
    }
    return {x2 - x1, y2 - y1};
}

RenderCost CanvasCost(int w, int h, uint64_t perPixel, int copies) {
    if (w <= 0 || h <= 0) return {};
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    return {pixels * 4 * uint64_t(std::max(copies, 1)), pixels * perPixel, w, h, pixels * 4};
}

namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace

RenderCost ThenCost(const RenderCost& first, const RenderCost& second) {
    RenderCost c = first;
    // The peak is either the first drawing's own or the second's on top of the picture the first
    // left. With bytes 40 and keeps 20, then bytes 30 and keeps 10, it is max(40, 20 + 30) = 50,
    // and 30 stay held. Width and height remain those of the first.
    c.bytes = std::max(first.bytes, SaturatingAdd(first.keeps, second.bytes));
    c.keeps = SaturatingAdd(first.keeps, second.keeps);
    c.work = SaturatingAdd(first.work, second.work);
    return c;
}

bool RenderBudget::Charge(const RenderCost& c) {
    // Comparing with what is left, instead of adding first, keeps a saturated cost from wrapping
    // round and passing.
    if (heldBytes_ > bytes_ || c.bytes > bytes_ - heldBytes_ || c.work > work_ - usedWork_)
        return false;
    heldBytes_ += std::min(c.keeps, c.bytes);
    usedWork_ += c.work;
    return true;
}

// ----- records -----

bool WriteDouble(LEWriter& out, double v) {
    return out.U64(std::bit_cast<uint64_t>(v));
}

bool ReadDouble(LEReader& in, double& v) {
    uint64_t u = 0;
    if (!in.U64(u)) return false;
    v = std::bit_cast<double>(u);
    return true;
}

// Finite and within the given magnitude: anything else in a record is damage.
bool ReadBoundedDouble(LEReader& in, double& v, double limit) {
    // On failure v may already hold the rejected value, so callers must discard it.
    if (!ReadDouble(in, v)) return false;
    if (!std::isfinite(v) || std::fabs(v) > limit) {
        in.Fail();
        return false;
    }
    return true;
}

CVectorShape::CVectorShape(const CVectorShape& o)
    : CShape(o), m_bFilled(o.m_bFilled), m_dLineWidth(o.m_dLineWidth), m_FillMode(o.m_FillMode) {
    std::copy(o.m_nMargins, o.m_nMargins + 4, m_nMargins);
    // Copies start from the unscaled geometry.
    m_dScaleX = m_dScaleY = 1.0;
}

uint64_t CVectorShape::SaveCommon(LEWriter& out) const {
    // The fields take 8 + 4 + 8 + 4 + 4 + 2 + 2 = 32 bytes, and LoadCommon must read them in this
    // same order.
    const uint64_t start = out.Tell();
    WriteDouble(out, m_dAngle);
    out.I32(m_bFilled ? 1 : 0);
    WriteDouble(out, m_dLineWidth);
    out.U32(m_FillMode.crStroke);
    out.U32(m_FillMode.crFill);
    out.I16(m_FillMode.nFillMode);
    out.I16(m_FillMode.nReserved);
    return out.Tell() - start;
}

bool CVectorShape::LoadCommon(LEReader& in, Common& c) {
    int32_t filled = 0;
    uint32_t stroke = 0, fill = 0;
    int16_t mode = 0, reserved = 0;
    if (!ReadBoundedDouble(in, c.angle, 1e9) || !in.I32(filled) ||
        !ReadBoundedDouble(in, c.lineWidth, kMaxLineWidth) || !in.U32(stroke) || !in.U32(fill) ||
        !in.I16(mode) || !in.I16(reserved))
        return false;
    c.filled = filled != 0;
    // Older files left 0xFF in the top byte from drawing; the colour is the low three bytes.
    c.fill.crStroke = stroke & 0xFFFFFF;
    c.fill.crFill = fill & 0xFFFFFF;
    // An unknown fill mode falls back to 0 and does not refuse the record.
    c.fill.nFillMode = (mode >= 0 && mode <= 5) ? mode : 0;
    c.fill.nReserved = reserved;
    return true;
}

void CVectorShape::ApplyCommon(const Common& c) {
    SetAngle(c.angle);
    m_bFilled = c.filled;
    m_dLineWidth = c.lineWidth;
    m_FillMode = c.fill;
}

bool CVectorShape::DrawsSomething() const {
    // A line thinner than 5e-8 counts as no line; the same threshold is used for the canvas, the
    // cost and the stroke, and must stay equal in all of them.
    return std::fabs(m_dLineWidth) >= 5e-8 || m_bFilled;
}

bool TurnedCanvas(double w, double h, double degrees, double extra, int& cw, int& ch,
                  bool& tooLarge) {
    tooLarge = false;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return false;
    const double rad = degrees * std::numbers::pi / 180.0;
    const DPoint corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    const DSize box = RotatedBoundingSize(corners, 4, {0, 0}, rad);
    // A 100 x 50 picture turned by 90 degrees with extra 4 has a 50 x 100 box and gets a 54 x 104
    // canvas.
    const double fw = std::floor(box.cx + extra + 0.5), fh = std::floor(box.cy + extra + 0.5);
    // Written as negations so that NaN is refused too. A side that rounds to 0 means nothing to
    // draw, not too large.
    if (!(fw > 0) || !(fh > 0)) return false;
    // Must come before the casts, since converting a double outside int's range is undefined.
    if (fw > kMaxShapeCanvasSide || fh > kMaxShapeCanvasSide) {
        tooLarge = true;
        return false;
    }
    cw = int(fw), ch = int(fh);
    return true;
}

bool CVectorShape::VectorCanvas(double w, double h, int& cw, int& ch, bool& tooLarge) const {
    tooLarge = false;
    if (!DrawsSomething()) return false;
    const double lw = std::fabs(m_dLineWidth) >= 5e-8 ? std::fabs(m_dLineWidth) : 0.0;
    return TurnedCanvas(w, h, m_dAngle, lw, cw, ch, tooLarge);
}

// The canvas and its trimmed copy; filling and stroking each pass over the canvas once.
RenderCost CVectorShape::VectorCost(double w, double h) const {
    int cw = 0, ch = 0;
    bool tooLarge = false;
    if (!VectorCanvas(w, h, cw, ch, tooLarge)) {
        // Beyond the cap the render fails; the cost says it cannot be had.
        return tooLarge ? RenderCost{UINT64_MAX, UINT64_MAX, 0, 0} : RenderCost{};
    }
    const bool stroked = std::fabs(m_dLineWidth) >= 5e-8;
    // Filled and stroked comes to 4 operations a pixel, filled alone to 2.
    return CanvasCost(cw, ch, 1 + (m_bFilled ? 1 : 0) + (stroked ? 2 : 0));
}

ImagePtr CVectorShape::RenderVector(
    double w, double h, const std::function<void(COrvPathBase&, double, double)>& addPath,
    int* margins) {
    // Cleared first, so that a null result with the flag still false means there was nothing to
    // draw.
    m_bRenderFailed = false;
    int cw = 0, ch = 0;
    bool tooLarge = false;
    if (!VectorCanvas(w, h, cw, ch, tooLarge)) return tooLarge ? RenderFailed() : nullptr;
    const double lw = std::fabs(m_dLineWidth) >= 5e-8 ? std::fabs(m_dLineWidth) : 0.0;
    const double rad = m_dAngle * std::numbers::pi / 180.0;
    ImagePtr canvas = CreateSolidDIB(cw, ch, RGB(255, 255, 255), 0);
    if (!canvas) return RenderFailed();

    COrvPathBase path;
    addPath(path, cw, ch);
    path.Close();

    COrvTransMatrix mtx;
    // Moves the canvas centre to the origin, turns, and moves back; without the two moves the
    // shape would turn about the canvas corner. The fill and the stroke are given the inverse of
    // this.
    mtx.Translate(-cw / 2.0, -ch / 2.0).Multiply(COrvTransMatrixRotation(rad));
    mtx.Translate(cw / 2.0, ch / 2.0).Invert();

    // The renderer draws opaque copies of the colours; the stored ones stay as they are.
    if (m_bFilled) FillShape(canvas.get(), path, mtx, m_FillMode, 1);
    // Stroked after the fill so the line lies over the fill's edge.
    if (lw > 0) StrokeShape(canvas.get(), path, mtx, lw, m_FillMode, 0);

    int l = 0, t = 0, r = 0, b = 0;
    if (!GetTransparentMargins(canvas.get(), l, t, r, b)) return RenderFailed();
    if (l >= cw) return nullptr;  // nothing was drawn
    if (margins) {
        margins[0] = l;
        margins[1] = t;
        margins[2] = r;
        margins[3] = b;
    }
    if (l > 0 || t > 0 || r > 0 || b > 0) {
        ImagePtr cropped = CropDIB(canvas.get(), l, t, r, b);
        return cropped ? std::move(cropped) : RenderFailed();
    }
    return canvas;
}

}  // namespace animotra
