/*
 * Checks the geometry, hit test, drawing and cursors of the transform box on a tracker alone, with
 * no canvas or document. The box has eight points numbered clockwise from the top-left corner:
 * even numbers are corners, odd ones the middles of the edges between them. Angles are in radians
 * and grow counter-clockwise on screen although y runs downwards. Each case sets a box, then
 * moves, queries or draws it.
 */
#include "gui/canvas/transform_tracker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "gui/canvas/canvas_tool.h"

namespace animotra::gui {
namespace {

void ExpectPoint(DPoint p, double x, double y, const char* what) {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// The box is 100 by 50 and turns about its own centre at 50, 25, so the expected points can be
// worked out by hand from that centre.
CTransformTracker Box(double angle) {
    CTransformTracker t;
    t.SetBox({0, 0, 100, 50}, {50, 25}, angle);
    return t;
}

TEST(TransformTracker, BoxTurnsCounterClockwiseOnScreen) {
    // With y downwards, this turn takes an offset x, y from the centre to y, -x. P0 goes from -50,
    // -25 to -25, 50 and so ends at 25, 75.
    const CTransformTracker t = Box(M_PI / 2);
    // A quarter turn counter-clockwise brings the top-left corner to the bottom-left.
    ExpectPoint(t.m_pt[0], 50 - 25, 25 + 50, "P0");
    ExpectPoint(t.m_pt[2], 50 - 25, 25 - 50, "P2");
    ExpectPoint(t.m_pt[1], 25, 25, "P1 between P0 and P2");
    EXPECT_TRUE(t.m_bVertical);
    // The size is measured along the box's own sides: it stays 100 by 50 though the turned box
    // covers 50 by 100 on screen.
    const DSize s = t.GetSize();
    EXPECT_NEAR(s.cx, 100, 1e-9);
    EXPECT_NEAR(s.cy, 50, 1e-9);
}

TEST(TransformTracker, MovingHandlesKeepsTheOppositeSide) {
    CTransformTracker t = Box(0);
    t.MoveHandle(0, -10, -10);
    ExpectPoint(t.m_pt[0], -10, -10, "P0");
    ExpectPoint(t.m_pt[2], 100, -10, "P2");
    ExpectPoint(t.m_pt[6], -10, 50, "P6");
    ExpectPoint(t.m_pt[4], 100, 50, "P4 stays");
    ExpectPoint(t.m_pt[7], -10, 20, "P7 is the new midpoint");

    // Edges move only their own side.
    t = Box(0);
    // The pointer's y of 999 must have no effect, because the right edge of an unturned box
    // follows x alone.
    t.MoveHandle(3, 130, 999);
    ExpectPoint(t.m_pt[2], 130, 0, "P2");
    ExpectPoint(t.m_pt[4], 130, 50, "P4");
    ExpectPoint(t.m_pt[0], 0, 0, "P0");

    // With the top edge vertical, handle 3 moves P2 and P4 up or down to the pointer's y and
    // handle 1 moves P2 and P0 sideways to its x.
    t = Box(M_PI / 2);
    t.MoveHandle(3, 7, -40);
    ExpectPoint(t.m_pt[2], 25, -40, "P2 at angle pi/2");
    ExpectPoint(t.m_pt[4], 75, -40, "P4 at angle pi/2");
    t = Box(M_PI / 2);
    t.MoveHandle(1, 10, 3);
    ExpectPoint(t.m_pt[2], 10, -25, "P2 sideways");
    ExpectPoint(t.m_pt[0], 10, 75, "P0 sideways");

    // At 30 degrees the box stays a rectangle at its angle.
    t = Box(M_PI / 6);
    // The target is where the corner should land, not a distance to move it.
    t.MoveHandle(4, 120, 80);
    const auto dot = [](DPoint a, DPoint b, DPoint c) {
        return (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y);
    };
    // A zero dot product means a right angle. Checking it at P2 and P6, which both had to move,
    // shows that the box was not skewed.
    EXPECT_NEAR(dot(t.m_pt[2], t.m_pt[0], t.m_pt[4]), 0, 1e-6);
    EXPECT_NEAR(dot(t.m_pt[6], t.m_pt[0], t.m_pt[4]), 0, 1e-6);
    ExpectPoint(t.m_pt[4], 120, 80, "the dragged corner");
    ExpectPoint(t.m_pt[0], Box(M_PI / 6).m_pt[0].x, Box(M_PI / 6).m_pt[0].y, "P0 stays");
}

TEST(TransformTracker, HitAnglesAndRotationHandle) {
    const CTransformTracker t = Box(0);
    // The reach is three pixels on each axis, not a radius: 3, -3 is about 4.2 away from P0 and
    // still hits, while 3.5 along x alone misses and gives -1.
    EXPECT_EQ(t.HitTest(3, -3), 0);
    EXPECT_EQ(t.HitTest(3.5, 0), -1);
    EXPECT_EQ(t.HitTest(101, 27), 3);
    // Angles are taken about the centre 50, 25 and run from 0 up to a full turn, so a point
    // straight below gives three quarters of a turn and not a negative quarter.
    const std::pair<DPoint, double> angles[] = {
        {{60, 25}, 0},
        {{50, 0}, M_PI / 2},
        {{40, 25}, M_PI},
        {{50, 40}, 3 * M_PI / 2},
        {{40, 35}, 5 * M_PI / 4},
    };
    for (auto [p, a] : angles) EXPECT_NEAR(t.GetAngleAt(p.x, p.y), a, 1e-9) << p.x << "," << p.y;
    // 30 screen pixels beyond the right edge's middle at every zoom.
    ExpectPoint(t.GetRotationHandlePoint(1), 130, 25, "zoom 1");
    // Zoom multiplies the box but not the 30 pixels: 100 * 4 + 30 is 430. A zoom of -2 means half
    // size, hence 100 / 2 + 30 = 80.
    ExpectPoint(t.GetRotationHandlePoint(4), 430, 100, "zoom 4");
    ExpectPoint(t.GetRotationHandlePoint(-2), 80, 12.5, "zoom -2");
}

TEST(TransformTracker, DrawsTheBoxDarkBlueAndTheHandlesLightBlue) {
    // The colours are given as blue-green-red values: 0xBF4000 is a dark blue, 0xFF8000 a
    // light one, not orange.
    const CTransformTracker t = Box(0);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        t.Draw(p, QPoint(20, 20), 1);
    }
    const struct {
        QPoint at;
        QRgb color;
        const char* what;
    } cases[] = {
        {{20 + 50, 20}, qRgb(0x00, 0x80, 0xFF), "top-middle handle"},
        {{20 + 25, 20}, qRgb(0x00, 0x40, 0xBF), "top edge"},
        {{20 + 100, 20 + 40}, qRgb(0x00, 0x40, 0xBF), "right edge"},
        {{20 + 50, 20 + 23},
         qRgb(0x00, 0x80, 0xFF),
         "centre mark, off the line to the rotation handle"},
        {{20 + 30, 20 + 30}, qRgb(0xFF, 0xFF, 0xFF), "inside the box"},
    };
    for (const auto& c : cases) EXPECT_EQ(img.pixel(c.at), c.color) << c.what;
}

// A resize cursor points both ways, so it repeats every half turn, and angles below zero or beyond
// a full turn must work too. Handle 3 at three half turns points left and gets the same cursor as
// at zero.
TEST(TransformTracker, ResizeCursorsFollowTheAngle) {
    const struct {
        double angle;
        int handle;
        int cursor;
    } cases[] = {
        {0, 3, kCursorSizeWE},          {0, 1, kCursorSizeNS},
        {0, 0, kCursorSizeNWSE},        {0, 2, kCursorSizeNESW},
        {M_PI / 2, 3, kCursorSizeNS},   {M_PI / 4, 3, kCursorSizeNESW},
        {M_PI / 2, 0, kCursorSizeNESW}, {-M_PI / 2, 1, kCursorSizeWE},
        {3 * M_PI, 3, kCursorSizeWE},
    };
    for (const auto& c : cases) {
        CTransformTracker t = Box(c.angle);
        EXPECT_EQ(t.GetResizeCursor(c.handle), c.cursor) << c.angle << " handle " << c.handle;
    }
}

}  // namespace
}  // namespace animotra::gui
