/*
 * Works out the preview's geometry, zoom steps and clock from plain numbers, keeping no state
 * between calls. PreviewTransform::Make builds the mapping between canvas and window; the hit test
 * uses it to give a handle number, and DragBannerArea takes such a number with the mapping and a
 * saved area. The other functions do not depend on these or on each other.
 */
#include "gui/effects/banner_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace animotra::gui {

PreviewTransform PreviewTransform::Make(Size canvas, int zoom, Size window, Point scroll) {
    PreviewTransform t;
    t.zoom = zoom;
    // The zoom has to be set first, since ToWindow reads it. A canvas 100 wide at zoom 2 becomes
    // 200, so a window 300 wide puts its origin at 50.
    t.image = {t.ToWindow(canvas.cx), t.ToWindow(canvas.cy)};
    t.origin.x = t.image.cx < window.cx ? (window.cx - t.image.cx) / 2 : -scroll.x;
    t.origin.y = t.image.cy < window.cy ? (window.cy - t.image.cy) / 2 : -scroll.y;
    return t;
}

namespace {

// The handle points of an area in window pixels, in hit-test order.
void HandlePoints(const PreviewTransform& t, const Rect& area, Point (&pts)[8]) {
    const Point tl = t.ToWindow(Point{area.left, area.top});
    const Point br = t.ToWindow(Point{area.right, area.bottom});
    const int mx = (tl.x + br.x) / 2, my = (tl.y + br.y) / 2;
    const Point p[8] = {{tl.x, tl.y}, {mx, tl.y}, {br.x, tl.y}, {br.x, my},
                        {br.x, br.y}, {mx, br.y}, {tl.x, br.y}, {tl.x, my}};
    std::copy(std::begin(p), std::end(p), pts);
}

}  // namespace

int BannerAreaHitTest(const PreviewTransform& t, const Rect& area, Size canvas, Point pt) {
    Point pts[8];
    HandlePoints(t, area, pts);
    // The first match wins, so where a small area makes handles overlap, the lower number is
    // taken.
    for (int k = 0; k < 8; ++k)
        if (std::abs(pt.x - pts[k].x) <= 3 && std::abs(pt.y - pts[k].y) <= 3) return k;
    const Point tl = t.ToWindow(Point{area.left, area.top});
    const Point br = t.ToWindow(Point{area.right, area.bottom});
    const bool whole = area == Rect{0, 0, canvas.cx, canvas.cy};
    if (!whole && pt.x >= tl.x && pt.x < br.x && pt.y >= tl.y && pt.y < br.y) return 8;
    return -1;
}

Rect DragBannerArea(const Rect& saved, int handle, Point movement, const PreviewTransform& t,
                    Size canvas) {
    const int dx = t.ToCanvas(movement.x), dy = t.ToCanvas(movement.y);
    Rect r = saved;
    if (handle == 8) {
        // clamp needs its low bound no higher than its high one, so the saved area must fit inside
        // the canvas. An area from 10 to 60 on a canvas 100 wide can move by -10 to 40.
        const int mx = std::clamp(dx, -saved.left, canvas.cx - saved.right);
        const int my = std::clamp(dy, -saved.top, canvas.cy - saved.bottom);
        return saved.Offset(mx, my);
    }
    if (handle == 0 || handle == 6 || handle == 7) r.left += dx;
    if (handle == 2 || handle == 3 || handle == 4) r.right += dx;
    if (handle == 0 || handle == 1 || handle == 2) r.top += dy;
    if (handle == 4 || handle == 5 || handle == 6) r.bottom += dy;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    r.left = std::clamp(r.left, 0, canvas.cx);
    r.right = std::clamp(r.right, 0, canvas.cx);
    r.top = std::clamp(r.top, 0, canvas.cy);
    r.bottom = std::clamp(r.bottom, 0, canvas.cy);
    return r;
}

int BannerZoomStep(int zoom, int button) {
    if (button == 2) return 1;
    if (button == 0) {
        if (zoom >= 1) return std::min(zoom * 2, 16);
        // The steps run -8, -4, -2, 1, 2 and on to 16. They skip 0, which would make the transform
        // divide by zero.
        return zoom == -2 ? 1 : zoom / 2;
    }
    if (zoom > 1) return zoom / 2;
    return zoom == 1 ? -2 : std::max(zoom * 2, -8);
}

Point CenterTextInArea(const Rect& a, int w, int h) {
    return {a.left + (a.right - w - a.left) / 2, a.top + (a.bottom - a.top - h) / 2};
}

PercentRange ScalePercentRange(double side) {
    // The side must be above zero. A side of 50 gives 2 to 4000 percent; a side of 3000 gives 1 to
    // 100.
    return {int(std::ceil(100 / side)), int(std::floor(std::max(side, 2000.0) / (side * 0.01)))};
}

int BannerStepWait(int step, bool enterOn, int enterFrames, int keyDelay, int frameDelay) {
    const bool key = enterOn ? step + 1 == enterFrames : step == 0;
    return key ? keyDelay : frameDelay;
}

int NextBannerStep(int step, int count, long long elapsedMs, int wait) {
    // The wait is widened before it is turned into milliseconds, so that the product cannot
    // overflow int.
    if (count <= 0 || elapsedMs < (long long)wait * 10) return step;
    return step + 1 >= count ? 0 : step + 1;
}

}  // namespace animotra::gui
