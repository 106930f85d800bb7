/*
 * Keeps a turnable frame of eight handles round an object, in image coordinates, and does the
 * geometry for dragging, turning and drawing it. The points run clockwise from the top left, with
 * corners at even indices and edge midpoints at odd ones. SetBox fills them together with the
 * angle and the slope of the top edge, and has to run before MoveHandle, which relies on that
 * slope. Dragging a handle moves corners but keeps the angle, so the slope stays valid. The
 * transform tool reads the size, centre and angle back when the drag ends.
 */
#include "gui/canvas/transform_tracker.h"

#include <QPainter>
#include <cmath>

#include "gui/canvas/canvas_tool.h"
#include "model/frame_object.h"

namespace animotra::gui {

// An object without a shape, or no object, gives an unturned box. The shape's degrees become
// radians here.
void CTransformTracker::SetFromInstance(const CObjectInstance& instance) {
    const CFrameObject* object = instance.GetObject();
    const double degrees = object && object->GetShape() ? object->GetShape()->GetAngle() : 0;
    const RectD r = instance.GetShapeRect();
    SetBox(r, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, degrees * 0.017453292519943295);
}

// Image y grows downwards, so heights are flipped before and after the turn to make positive
// angles run counter-clockwise on screen. A quarter turn of a 100 by 40 box at the origin takes
// its top left corner from (0, 0) to (30, 70).
void CTransformTracker::SetBox(const RectD& r, DPoint c, double angle) {
    const double s = std::sin(angle), co = std::cos(angle);
    const auto turn = [&](double x, double y) {
        const double dx = x - c.x, up = c.y - y;
        return DPoint{c.x + co * dx - s * up, c.y - (s * dx + co * up)};
    };
    m_pt[0] = turn(r.left, r.top);
    m_pt[2] = turn(r.right, r.top);
    m_pt[4] = turn(r.right, r.bottom);
    m_pt[6] = turn(r.left, r.bottom);
    m_dAngle = angle;
    UpdateMidpoints();
    const double dx = m_pt[0].x - m_pt[2].x;
    // A vertical top edge has no slope. The flag stands for that case, and Foot tests it before
    // using m_dSlope.
    m_bVertical = std::fabs(dx) < kZero;
    m_dSlope = m_bVertical ? 0 : (m_pt[0].y - m_pt[2].y) / dx;
}

void CTransformTracker::SetAngle(const RectD& r, double angle) {
    SetBox(r, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, angle);
}

void CTransformTracker::UpdateMidpoints() {
    for (int i = 1; i < 8; i += 2) {
        const DPoint& a = m_pt[i - 1];
        // The remainder closes the ring: midpoint 7 lies between corners 6 and 0.
        const DPoint& b = m_pt[(i + 1) % 8];
        m_pt[i] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
}

// These are lengths along the turned edges, not the extent of an upright box round them.
DSize CTransformTracker::GetSize() const {
    return {std::hypot(m_pt[2].x - m_pt[0].x, m_pt[2].y - m_pt[0].y),
            std::hypot(m_pt[4].x - m_pt[2].x, m_pt[4].y - m_pt[2].y)};
}

// The reach is 3 image pixels both ways. On a tiny box where handles overlap, the lowest index
// wins.
int CTransformTracker::HitTest(double x, double y) const {
    for (int i = 0; i < 8; ++i)
        if (std::fabs(m_pt[i].x - x) <= 3 && std::fabs(m_pt[i].y - y) <= 3) return i;
    return -1;
}

// Slides corner k along its edge direction until it is level with the pointer m, by crossing the
// line through k with the perpendicular through m. Upright and level edges are answered first, as
// their slopes would divide by zero. With slope 1, k (10, 0) and m (0, 4) meet at (7, -3).
DPoint CTransformTracker::Foot(DPoint k, DPoint m, bool topEdge) const {
    double a;
    if (topEdge) {
        if (m_bVertical) return {k.x, m.y};
        a = m_dSlope;
    } else if (m_bVertical) {
        a = 0;
    } else {
        if (std::fabs(m_dSlope) < kZero) return {k.x, m.y};
        a = -1 / m_dSlope;
    }
    if (std::fabs(a) < kZero) return {m.x, k.y};
    const double b = -1 / a;
    const double c = m.y - b * m.x;
    const double d = k.y - a * k.x;
    return {(c - d) / (a - b), (b * d - a * c) / (b - a)};
}

void CTransformTracker::MoveHandle(int handle, double x, double y) {
    if (handle < 0 || handle > 7) return;
    // The two neighbouring corners and the direction each moves along.
    struct Rule {
        int a;
        bool aTop;
        int b;
        bool bTop;
    };
    // Dragging corner 0 moves corner 2 along the right side and corner 6 along the bottom edge,
    // while corner 4 stays fixed. A midpoint moves both ends of its edge the same way.
    static const Rule kRules[8] = {{2, false, 6, true}, {2, false, 0, false}, {4, true, 0, false},
                                   {2, true, 4, true},  {2, true, 6, false},  {6, false, 4, false},
                                   {0, true, 4, false}, {0, true, 6, true}};
    const DPoint m{x, y};
    const Rule& r = kRules[handle];
    const DPoint a = Foot(m_pt[r.a], m, r.aTop);
    const DPoint b = Foot(m_pt[r.b], m, r.bTop);
    m_pt[r.a] = a;
    m_pt[r.b] = b;
    // A corner follows the pointer exactly. A midpoint does not, since it may move only across its
    // edge, and UpdateMidpoints places it.
    if (handle % 2 == 0) m_pt[handle] = m;
    UpdateMidpoints();
}

// The result runs from 0 up to, but not including, a full turn. A pointer exactly on the centre
// counts as straight up.
double CTransformTracker::GetAngleAt(double x, double y) const {
    const DPoint c = Centre();
    const double dx = x - c.x, up = c.y - y;
    if (std::fabs(dx) < kZero) return up >= 0 ? M_PI / 2 : 3 * M_PI / 2;
    double a = std::atan2(up, dx);
    if (a < 0) a += 2 * M_PI;
    return a;
}

DPoint CTransformTracker::GetRotationHandlePoint(int zoom) const {
    const double k = ZoomScale(zoom);
    const DPoint c = Centre();
    const DPoint cz{k * c.x, k * c.y};
    // The 30 is added after scaling, so the gap beyond the right edge's midpoint is the same at
    // every zoom. A box 100 wide at scale 2 puts the handle 130 from the centre. The result is
    // relative to the image origin.
    const double r = std::hypot(cz.x - k * m_pt[3].x, cz.y - k * m_pt[3].y) + 30;
    return {cz.x + r * std::cos(m_dAngle), cz.y - r * std::sin(m_dAngle)};
}

int CTransformTracker::GetResizeCursor(int handle) const {
    static const double kBase[8] = {3 * M_PI / 4, M_PI / 2, M_PI / 4, 0,
                                    3 * M_PI / 4, M_PI / 2, M_PI / 4, 0};
    if (handle < 0 || handle > 7) return kCursorDefault;
    double a = kBase[handle] + m_dAngle;
    while (a < 0) a += 2 * M_PI;
    while (a > 2 * M_PI) a -= 2 * M_PI;
    // A resize cursor points both ways, so half a turn is enough. Handle 1 on a box turned by 45
    // degrees comes to 135 degrees and gets the NWSE cursor. The limits lie halfway between the
    // four directions.
    if (a >= M_PI) a -= M_PI;
    if (a < 0.39269908169872414) return kCursorSizeWE;
    if (a < 1.1780972450961724) return kCursorSizeNESW;
    if (a < 1.9634954084936207) return kCursorSizeNS;
    if (a < 2.748893571891069) return kCursorSizeNWSE;
    return kCursorSizeWE;
}

void CTransformTracker::Draw(QPainter& p, const QPoint& origin, int zoom) const {
    const double k = ZoomScale(zoom);
    const auto at = [&](DPoint pt) {
        return QPoint(int(std::floor(origin.x() + k * pt.x + 0.5)),
                      int(std::floor(origin.y() + k * pt.y + 0.5)));
    };
    // Pen 0xBF4000 and brush 0xFF8000 are blue-green-red values: a dark and a light blue.
    const QColor pen(0x00, 0x40, 0xBF);
    const QColor brush(0x00, 0x80, 0xFF);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(pen, 0));
    p.setBrush(Qt::NoBrush);
    const QPoint corners[] = {at(m_pt[0]), at(m_pt[2]), at(m_pt[4]), at(m_pt[6])};
    p.drawPolygon(corners, 4);
    for (const DPoint& pt : m_pt) {
        const QPoint q = at(pt);
        p.fillRect(QRect(q.x() - 3, q.y() - 3, 6, 6), brush);
    }
    const QPoint c = at(Centre());
    p.setBrush(brush);
    p.drawEllipse(QRect(c.x() - 4, c.y() - 4, 8, 8));
    const DPoint h = GetRotationHandlePoint(zoom);
    // The rotation point is already scaled, so it must not go through the lambda, which would
    // apply the zoom again.
    const QPoint hq(int(std::floor(origin.x() + h.x + 0.5)),
                    int(std::floor(origin.y() + h.y + 0.5)));
    p.setPen(QPen(pen, 0, Qt::DotLine));
    p.drawLine(c, hq);
    // The rotation handle: a small turning arrow round the point.
    p.setPen(QPen(pen, 1.2));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and spans 300,
    // which leaves a gap of 60.
    p.drawArc(QRectF(hq.x() - 4, hq.y() - 4, 8, 8), 30 * 16, 300 * 16);
    p.restore();
}

}  // namespace animotra::gui
