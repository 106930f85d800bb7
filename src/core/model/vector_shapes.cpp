// Ellipse, rectangle and polygon shapes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/shape.h"

namespace animotra {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
// Geometry beyond this is a damaged record: no canvas could hold it.
constexpr double kMaxGeometry = kMaxShapeCanvasSide;
}  // namespace

// ----- ellipse -----

CEllipseShape::CEllipseShape() {
    m_bFilled = true;
    m_dLineWidth = 8.0;
}

CEllipseShape::CEllipseShape(const CEllipseShape& o)
    : CVectorShape(o),
      m_dRadiusX(o.m_dRadiusX),
      m_dRadiusY(o.m_dRadiusY),
      m_dStartAngle(o.m_dStartAngle),
      m_dSweep(o.m_dSweep),
      m_bArc(o.m_bArc) {}

// The box of the whole ellipse, whatever the sweep: a quarter arc with radii of 50 still reports
// 100 by 100 at scale 1.
DSize CEllipseShape::GetSize() const {
    return {2 * m_dRadiusX * m_dScaleX, 2 * m_dRadiusY * m_dScaleY};
}

ImagePtr CEllipseShape::Render() {
    const double rx = m_dRadiusX * m_dScaleX, ry = m_dRadiusY * m_dScaleY;
    return RenderVector(
        2 * rx, 2 * ry,
        [&](COrvPathBase& path, double cw, double ch) {
            // A full turn or more in either direction is drawn as a whole ellipse, so a sweep of
            // -400 degrees goes round once and the start angle no longer matters.
            if (std::fabs(m_dSweep) >= 360.0) {
                COrvEllipse whole(cw / 2, ch / 2, rx, ry);
                path.Add(whole);
                return;
            }
            COrvArc arc;
            arc.Init(cw / 2, ch / 2, rx, ry, m_dStartAngle * kDegToRad, m_dSweep * kDegToRad, true);
            path.Add(arc);
        },
        nullptr);
}

// Uses the same width and height as Render(), so the two must change together.
RenderCost CEllipseShape::EstimateRender() const {
    return VectorCost(2 * m_dRadiusX * m_dScaleX, 2 * m_dRadiusY * m_dScaleY);
}

CUndoAction* CEllipseShape::CreateTransformAction() {
    return MakeTransformAction(*this);
}

// The factors go into the radii, so the transform's undo (which keeps radii and angle), copies
// and records all keep the transformed size.
ImagePtr CEllipseShape::RenderScaled(double fx, double fy, double angle) {
    // Refused before anything is changed, so there is nothing to restore on this path.
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(angle)) return nullptr;
    const double oldRx = m_dRadiusX, oldRy = m_dRadiusY, oldAngle = m_dAngle;
    // A negative factor changes the size without mirroring: radius 40 by -1.5 becomes 60.
    m_dRadiusX = std::fabs(m_dRadiusX * fx);
    m_dRadiusY = std::fabs(m_dRadiusY * fy);
    SetAngle(angle);
    ImagePtr img = Render();
    if (!img) {
        m_dRadiusX = oldRx;
        m_dRadiusY = oldRy;
        // Set directly rather than through SetAngle(), so exactly the saved value comes back.
        m_dAngle = oldAngle;
    }
    return img;
}

// The order of fields is the one Load() reads, so changing one side alone breaks stored records.
// Returns the number of bytes written.
uint64_t CEllipseShape::Save(LEWriter& out) const {
    const uint64_t start = out.Tell();
    SaveCommon(out);
    out.I32(m_bArc ? 1 : 0);
    WriteDouble(out, m_dStartAngle);
    WriteDouble(out, m_dSweep);
    WriteDouble(out, m_dRadiusX);
    WriteDouble(out, m_dRadiusY);
    return out.Tell() - start;
}

// Values go into locals through a chain that stops at the first failed read, and the shape is
// touched only once all have passed. The radius bound is half of kMaxGeometry because the diameter
// is what a canvas has to hold.
bool CEllipseShape::Load(LEReader& in) {
    Common c;
    int32_t arc = 0;
    double start = 0, sweep = 0, rx = 0, ry = 0;
    // An arc's vertex count grows with its sweep, so the angles are held to a few turns.
    if (!LoadCommon(in, c) || !in.I32(arc) || !ReadBoundedDouble(in, start, kMaxArcAngle) ||
        !ReadBoundedDouble(in, sweep, kMaxArcAngle) ||
        !ReadBoundedDouble(in, rx, kMaxGeometry / 2) ||
        !ReadBoundedDouble(in, ry, kMaxGeometry / 2))
        return false;
    ApplyCommon(c);
    m_bArc = arc != 0 ? 1 : 0;
    m_dStartAngle = start;
    m_dSweep = sweep;
    m_dRadiusX = rx;
    m_dRadiusY = ry;
    // The size now lives in the radii, so scales left from earlier use must not multiply it.
    m_dScaleX = m_dScaleY = 1.0;
    return true;
}

// ----- rectangle -----

CRectShape::CRectShape() {
    m_bFilled = true;
    m_dLineWidth = 0.0;
}

CRectShape::CRectShape(const CRectShape& o)
    : CVectorShape(o), m_dWidth(o.m_dWidth), m_dHeight(o.m_dHeight), m_dRoundness(o.m_dRoundness) {}

DSize CRectShape::GetSize() const {
    return {m_dWidth * m_dScaleX, m_dHeight * m_dScaleY};
}

ImagePtr CRectShape::Render() {
    const double w = m_dWidth * m_dScaleX, h = m_dHeight * m_dScaleY;
    return RenderVector(
        w, h,
        [&](COrvPathBase& path, double cw, double ch) {
            const double x = (cw - w) / 2, y = (ch - h) / 2;
            // Roundness is a percentage of the shorter side: 30 on a 200 by 100 rectangle gives a
            // corner value of 30. Values as small as rounding noise count as zero and take the
            // plain four-sided path.
            if (m_dRoundness > 5e-8) {
                COrvRoundRect rr(x, y, x + w, y + h, std::min(w, h) * m_dRoundness * 0.01);
                path.Add(rr);
            } else {
                path.MoveTo(x, y);
                path.LineTo(x, y + h);
                path.LineTo(x + w, y + h);
                path.LineTo(x + w, y);
                path.LineTo(x, y);
            }
        },
        nullptr);
}

RenderCost CRectShape::EstimateRender() const {
    return VectorCost(m_dWidth * m_dScaleX, m_dHeight * m_dScaleY);
}

CUndoAction* CRectShape::CreateTransformAction() {
    return MakeTransformAction(*this);
}

// The factors go into the stored width and height rather than the scales, so repeated calls build
// up: width 120 by 0.5 becomes 60, and by 0.5 again 30. A null picture puts size and angle back.
ImagePtr CRectShape::RenderScaled(double fx, double fy, double angle) {
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(angle)) return nullptr;
    const double oldW = m_dWidth, oldH = m_dHeight, oldAngle = m_dAngle;
    m_dWidth = std::fabs(m_dWidth * fx);
    m_dHeight = std::fabs(m_dHeight * fy);
    SetAngle(angle);
    ImagePtr img = Render();
    if (!img) {
        m_dWidth = oldW;
        m_dHeight = oldH;
        m_dAngle = oldAngle;
    }
    return img;
}

uint64_t CRectShape::Save(LEWriter& out) const {
    const uint64_t start = out.Tell();
    SaveCommon(out);
    WriteDouble(out, m_dRoundness);
    WriteDouble(out, m_dWidth);
    WriteDouble(out, m_dHeight);
    return out.Tell() - start;
}

// A failed read returns before ApplyCommon(), leaving the old rectangle untouched. The three
// doubles must be read in the order Save() writes them: roundness, width, height.
bool CRectShape::Load(LEReader& in) {
    Common c;
    double round = 0, w = 0, h = 0;
    if (!LoadCommon(in, c) || !ReadBoundedDouble(in, round, kMaxRoundness) ||
        !ReadBoundedDouble(in, w, kMaxGeometry) || !ReadBoundedDouble(in, h, kMaxGeometry))
        return false;
    ApplyCommon(c);
    m_dRoundness = round;
    m_dWidth = w;
    m_dHeight = h;
    m_dScaleX = m_dScaleY = 1.0;
    return true;
}

// ----- polygon -----

CPolygonShape::CPolygonShape() {
    m_bFilled = true;
    m_dLineWidth = 8.0;
}

CPolygonShape::CPolygonShape(const CPolygonShape& o) : CVectorShape(o), m_Points(o.m_Points) {}

// A null array or a count of 0 or less leaves the polygon empty, not unchanged.
void CPolygonShape::SetPoints(const Point* points, int count) {
    m_Points.clear();
    if (!points || count <= 0) return;
    m_Points.reserve(size_t(count));
    for (int i = 0; i < count; ++i) m_Points.push_back({double(points[i].x), double(points[i].y)});
}

// The array passed in must not lie inside m_Points, which is cleared before the copy.
void CPolygonShape::SetPoints(const DPoint* points, int count) {
    m_Points.clear();
    if (!points || count <= 0) return;
    m_Points.assign(points, points + count);
}

// Copies at most n points from the start and returns how many: a buffer for 3 of 5 points gets the
// first 3. A null buffer or an n of 0 or less copies nothing and returns 0.
int CPolygonShape::GetPoints(DPoint* buffer, int n) const {
    const int k = std::min(n, GetPointCount());
    if (!buffer || k <= 0) return 0;
    std::copy(m_Points.begin(), m_Points.begin() + k, buffer);
    return k;
}

// The list must not be empty, as its first point seeds the extremes; the callers here test for
// that first.
static void PointExtent(const std::vector<DPoint>& pts, double& minX, double& minY, double& maxX,
                        double& maxY) {
    minX = maxX = pts[0].x;
    minY = maxY = pts[0].y;
    for (const DPoint& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
}

// Width and height before scale and angle: points (10, 5) and (40, 25) give 30 by 20. An empty
// polygon gives 0 by 0.
DSize CPolygonShape::GetBounds() const {
    if (m_Points.empty()) return {};
    double x1, y1, x2, y2;
    PointExtent(m_Points, x1, y1, x2, y2);
    return {x2 - x1, y2 - y1};
}

DSize CPolygonShape::GetSize() const {
    const DSize b = GetBounds();
    return {b.cx * m_dScaleX, b.cy * m_dScaleY};
}

ImagePtr CPolygonShape::Render() {
    m_bRenderFailed = false;
    if (m_Points.empty()) return nullptr;
    double x1, y1, x2, y2;
    PointExtent(m_Points, x1, y1, x2, y2);
    const double w = (x2 - x1) * m_dScaleX, h = (y2 - y1) * m_dScaleY;
    int margins[4] = {0, 0, 0, 0};
    // The points are laid from their box's own corner, so a list that does not start at the
    // origin is still centred on the canvas.
    ImagePtr img = RenderVector(
        w, h,
        [&](COrvPathBase& path, double cw, double ch) {
            // Half the spare room goes on each side. A box 30 wide on a canvas 60 wide gives ox =
            // 15, so at scale 1 a point at x = 40 with x1 = 10 lands at 45.
            const double ox = (cw - w) / 2, oy = (ch - h) / 2;
            for (size_t i = 0; i < m_Points.size(); ++i) {
                const double x = (m_Points[i].x - x1) * m_dScaleX + ox;
                const double y = (m_Points[i].y - y1) * m_dScaleY + oy;
                if (i == 0)
                    path.MoveTo(x, y);
                else
                    path.LineTo(x, y);
            }
        },
        margins);
    if (img) std::copy(margins, margins + 4, m_nMargins);
    return img;
}

RenderCost CPolygonShape::EstimateRender() const {
    const DSize b = GetSize();
    // Each edge is one more piece of path for the rasteriser.
    RenderCost cost = VectorCost(b.cx, b.cy);
    // Adding to UINT64_MAX would wrap the largest cost round to a small one. Otherwise 100 points
    // add 1600.
    if (cost.work != UINT64_MAX) cost.work += uint64_t(m_Points.size()) * 16;
    return cost;
}

CUndoAction* CPolygonShape::CreateTransformAction() {
    return MakeTransformAction(*this);
}

ImagePtr CPolygonShape::RenderScaled(double fx, double fy, double angle) {
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(angle)) return nullptr;
    // Kept as a full copy because the scaling cannot be divided back, for instance after a factor
    // of 0.
    const std::vector<DPoint> oldPoints = m_Points;
    const double oldAngle = m_dAngle, oldSx = m_dScaleX, oldSy = m_dScaleY;
    int oldMargins[4];
    std::copy(m_nMargins, m_nMargins + 4, oldMargins);
    if (!m_Points.empty()) {
        double x1, y1, x2, y2;
        PointExtent(m_Points, x1, y1, x2, y2);
        for (DPoint& p : m_Points) {
            // Scales about the low corner of the points' box: x values 10 and 40 by 2 become 10
            // and 70. A negative factor mirrors the points here, unlike the ellipse and the
            // rectangle, which take the absolute size.
            p.x = x1 + (p.x - x1) * fx;
            p.y = y1 + (p.y - y1) * fy;
        }
    }
    SetAngle(angle);
    ImagePtr img = Render();
    if (!img) {
        // A failed render leaves the shape exactly as it was, points included.
        m_Points = oldPoints;
        m_dAngle = oldAngle;
        m_dScaleX = oldSx;
        m_dScaleY = oldSy;
        std::copy(oldMargins, oldMargins + 4, m_nMargins);
    }
    return img;
}

uint64_t CPolygonShape::Save(LEWriter& out) const {
    const uint64_t start = out.Tell();
    SaveCommon(out);
    out.I32(int32_t(m_Points.size()));
    for (const DPoint& p : m_Points) {
        WriteDouble(out, p.x);
        WriteDouble(out, p.y);
    }
    return out.Tell() - start;
}

bool CPolygonShape::Load(LEReader& in) {
    Common c;
    int32_t count = 0;
    if (!LoadCommon(in, c) || !in.I32(count)) return false;
    // The count is checked before the resize, so a damaged one cannot ask for a huge list; 16 is
    // the size of a point's two doubles.
    if (count < 0 || count > kMaxPolygonPoints || !in.Fits(uint64_t(count), 16)) {
        in.Fail();
        return false;
    }
    std::vector<DPoint> pts;
    pts.resize(size_t(count));
    for (DPoint& p : pts)
        if (!ReadBoundedDouble(in, p.x, kMaxGeometry) || !ReadBoundedDouble(in, p.y, kMaxGeometry))
            return false;
    ApplyCommon(c);
    m_Points = std::move(pts);
    m_dScaleX = m_dScaleY = 1.0;
    return true;
}

}  // namespace animotra
