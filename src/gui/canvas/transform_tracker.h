// The transform tracker: the rotated box with eight handles, a centre mark and a rotation
// handle round the object the transform tool works on. The geometry is in canvas (image)
// coordinates as reals; the angle is in radians, counter-clockwise as seen on screen (y grows
// downward, so every upward distance is a decrease in y).
#pragma once

#include "model/object_instance.h"
#include "model/shape.h"

class QPainter;
class QPoint;

namespace animotra::gui {

class CTransformTracker {
public:
    // Below this a real number counts as zero.
    static constexpr double kZero = 5e-8;

    // P0 top-left, P1 top-middle, P2 top-right, P3 right-middle, P4 bottom-right, P5
    // bottom-middle, P6 bottom-left, P7 left-middle at angle 0; the odd points are the midpoints
    // of their neighbours.
    DPoint m_pt[8];
    double m_dAngle = 0;
    double m_dSlope = 0;  // of the top edge, (P0.y - P2.y) / (P0.x - P2.x)
    bool m_bVertical = false;

    // The box of the placement's shape rectangle at the shape's rotation.
    void SetFromInstance(const CObjectInstance& instance);
    // The rectangle's corners turned about the centre by the angle.
    void SetBox(const RectD& rect, DPoint centre, double angle);
    void SetAngle(const RectD& rect, double angle);
    // Width |P2 - P0| and height |P4 - P2|.
    DSize GetSize() const;
    DPoint Centre() const { return {(m_pt[0].x + m_pt[4].x) / 2, (m_pt[0].y + m_pt[4].y) / 2}; }
    // The first handle within 3 canvas pixels in both directions, else -1.
    int HitTest(double x, double y) const;
    // Moves the handle to m keeping the angle: the box stays a rectangle and the side or corner
    // opposite the handle stays where it is.
    void MoveHandle(int handle, double x, double y);
    // The angle of the point seen from the centre, in [0, 2 pi).
    double GetAngleAt(double x, double y) const;
    // The rotation handle in zoomed pixels from the image box's top-left: 30 screen pixels
    // beyond the middle of the right edge, on the box's axis.
    DPoint GetRotationHandlePoint(int zoom) const;
    // The resize cursor that matches the handle's direction on screen (a ToolCursor).
    int GetResizeCursor(int handle) const;
    // The outline, handles, centre and rotation handle, origin being the image box's top-left
    // on the painter.
    void Draw(QPainter& p, const QPoint& origin, int zoom) const;

private:
    void UpdateMidpoints();
    // The foot of the perpendicular from m on the line through k along the top edge (topEdge)
    // or the side.
    DPoint Foot(DPoint k, DPoint m, bool topEdge) const;
};

// Canvas units per screen pixel inverse: the zoom as a scale factor.
inline double ZoomScale(int zoom) {
    return zoom >= 1 ? double(zoom) : 1.0 / (zoom < 0 ? -zoom : 1);
}

}  // namespace animotra::gui
