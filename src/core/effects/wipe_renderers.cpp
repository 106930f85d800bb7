// Wipes: the picture is uncovered by an edge that moves with the progress p; every edge is
// anti-aliased, so a wipe shows no stair-steps. What each one draws at p:
//
// Random Wipe: the picture is cut into square cells about a sixteenth of its longer side; the
//   cells appear in one fixed shuffled order, the first round(p * cells) of them shown.
// Lines Wipe: the picture is cut into `count` equal bands across the direction of `angle`
//   (degrees, anticlockwise from pointing right); in every band a straight edge at right angles
//   to that direction travels along it, uncovering the fraction p of the band, all bands at once.
// Arcs Wipe: rings of equal width around the middle of the bottom edge, `count` of them across
//   the picture; each ring opens like a fan over the fraction p of its half circle, the rings
//   sweeping alternately from the right and from the left (the innermost from the right unless
//   `firstReversed`).
// Circles Wipe: a grid of square cells, `count` along the shorter side; in each cell a disc grows
//   from the cell's centre until, at p = 1, it covers the cell's corners.
// Diamonds Wipe: the same grid with diamonds (squares standing on a corner) growing instead.
// Clock Wipe: a grid of `horizontalCount` x `verticalCount` cells; in each a clock hand starting
//   at twelve sweeps the angle 360 p (anticlockwise or clockwise) and uncovers what it passed.
// Star Wipe: a five-pointed star, upright, grows from the centre of the picture; at p = 1 even
//   its inner corners lie beyond the picture's corners.
// Iris Wipe: an ellipse of the picture's proportions opens from the centre and reaches the
//   corners at p = 1.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "effects/renderers.h"
#include "raster/vector_render.h"

namespace animotra {

using namespace effects_detail;

namespace {

constexpr double kPi = std::numbers::pi;

// Coverage of a pixel whose distance from where the region starts growing is s, when the region
// reaches out to `reach`: a one-pixel ramp, so the edge is smooth and the region grows
// continuously with the reach.
inline double Ramp(double reach, double s) {
    return std::clamp(reach - s, 0.0, 1.0);
}

// Runs the coverage function over every pixel and writes the covered source into dst. The
// special ends make p = 0 exactly nothing and p = 1 exactly the source.
template <class Coverage>
bool WipeEach(Image* dst, const Image* src, double p, Coverage cover) {
    if (!Usable(dst, src)) return false;
    p = ClampProgress(p);
    const int w = std::min(DibWidth(dst), DibWidth(src));
    const int h = std::min(DibHeight(dst), DibHeight(src));
    Clear(dst);
    if (p <= 0) return true;
    if (p >= 1) {
        CopyAll(dst, src);
        return true;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = DibRow(src, y);
        uint8_t* d = DibRow(dst, y);
        for (int x = 0; x < w; ++x) {
            const double c = cover(x, y);
            if (c > 0) PutCovered(d + x * 4, s + x * 4, c);
        }
    }
    return true;
}

// Square cells with `count` along the shorter side, at least one pixel each.
struct Grid {
    double cw, ch;
    Grid(int w, int h, int count) {
        const int n = std::max(1, count);
        const double side = std::max(1.0, double(std::min(w, h)) / n);
        const int gx = std::max(1, int(std::lround(w / side)));
        const int gy = std::max(1, int(std::lround(h / side)));
        cw = double(w) / gx;
        ch = double(h) / gy;
    }
    // The pixel centre relative to its cell's centre.
    void Local(int x, int y, double& dx, double& dy) const {
        const double fx = (x + 0.5) / cw, fy = (y + 0.5) / ch;
        dx = (fx - std::floor(fx) - 0.5) * cw;
        dy = (fy - std::floor(fy) - 0.5) * ch;
    }
};

}  // namespace

bool CRandomWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int w = DibWidth(src), h = DibHeight(src);
    const int cell = std::max(4, int(std::lround(std::max(w, h) / 16.0)));
    const int gx = (w + cell - 1) / cell, gy = (h + cell - 1) / cell;
    const int cells = gx * gy;
    std::vector<int> order(static_cast<size_t>(cells));
    SeededOrder(cells, 0x5EED1234u, order.data());
    const int shown = int(std::lround(ClampProgress(p) * cells));
    std::vector<uint8_t> visible(size_t(cells), 0);
    for (int k = 0; k < shown; ++k) visible[size_t(order[size_t(k)])] = 1;
    return WipeEach(dst, src, p, [&](int x, int y) {
        return visible[size_t((y / cell) * gx + x / cell)] ? 1.0 : 0.0;
    });
}

bool CLinesWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int w = DibWidth(src), h = DibHeight(src);
    const double a = angle * kPi / 180.0;
    const double ux = std::cos(a), uy = -std::sin(a);  // rows run downwards
    const double half = (std::fabs(ux) * w + std::fabs(uy) * h) / 2;
    const int n = std::max(1, count);
    const double band = 2 * half / n;
    const double reach = ClampProgress(p) * (band + 1);
    return WipeEach(dst, src, p, [&](int x, int y) {
        const double t = (x + 0.5 - w / 2.0) * ux + (y + 0.5 - h / 2.0) * uy + half;
        const double inBand = t - std::floor(t / band) * band;
        return Ramp(reach, inBand);
    });
}

bool CArcsWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int w = DibWidth(src), h = DibHeight(src);
    const double cx = w / 2.0, cy = h;
    const double rmax = std::hypot(cx, cy) + 1;
    const int n = std::max(1, count);
    const double ring = rmax / n;
    const double sweep = ClampProgress(p) * kPi;
    return WipeEach(dst, src, p, [&](int x, int y) {
        const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
        const double r = std::hypot(dx, dy);
        double theta = std::atan2(dy, dx);  // 0 right .. pi left
        const int k = int(r / ring);
        if (((k + firstReversed) & 1) != 0) theta = kPi - theta;
        return Ramp((sweep - theta) * std::max(r, 1.0) + 0.5, 0);
    });
}

bool CCirclesWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const Grid grid(DibWidth(src), DibHeight(src), count);
    const double reach = ClampProgress(p) * (std::hypot(grid.cw, grid.ch) / 2 + 1);
    return WipeEach(dst, src, p, [&](int x, int y) {
        double dx, dy;
        grid.Local(x, y, dx, dy);
        return Ramp(reach, std::hypot(dx, dy));
    });
}

bool CDiamondWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const Grid grid(DibWidth(src), DibHeight(src), count);
    // The L1 distance is sqrt(2) times the true distance to the diamond's edge.
    const double reach = ClampProgress(p) * ((grid.cw + grid.ch) / 2 + 1.5) / std::numbers::sqrt2;
    return WipeEach(dst, src, p, [&](int x, int y) {
        double dx, dy;
        grid.Local(x, y, dx, dy);
        return Ramp(reach, (std::fabs(dx) + std::fabs(dy)) / std::numbers::sqrt2);
    });
}

bool CClockWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int w = DibWidth(src), h = DibHeight(src);
    const double cw = double(w) / std::clamp(horizontalCount, 1, w);
    const double ch = double(h) / std::clamp(verticalCount, 1, h);
    const double sweep = ClampProgress(p) * 2 * kPi;
    return WipeEach(dst, src, p, [&](int x, int y) {
        const double fx = (x + 0.5) / cw, fy = (y + 0.5) / ch;
        const double dx = (fx - std::floor(fx) - 0.5) * cw;
        const double dy = (fy - std::floor(fy) - 0.5) * ch;
        // Angle from twelve o'clock, growing in the hand's direction.
        double theta = std::atan2(anticlockwise ? -dx : dx, -dy);
        if (theta < 0) theta += 2 * kPi;
        return Ramp((sweep - theta) * std::max(std::hypot(dx, dy), 1.0) + 0.5, 0);
    });
}

bool CStarWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int w = DibWidth(src), h = DibHeight(src);
    p = ClampProgress(p);
    ImagePtr mask = CreateTransparentDIB(w, h);
    if (!mask) return false;
    // The inner corners sit at half the outer radius, so the star covers the picture once they
    // pass its corners.
    const double outer = p * (std::hypot(w, h) + 4);
    COrvPathBase star;
    for (int k = 0; k < 10; ++k) {
        const double r = (k % 2) ? outer * 0.5 : outer;
        const double a = -kPi / 2 + k * kPi / 5;
        const double x = w / 2.0 + r * std::cos(a), y = h / 2.0 + r * std::sin(a);
        if (k == 0)
            star.MoveTo(x, y);
        else
            star.LineTo(x, y);
    }
    star.Close();
    if (p > 0 && p < 1) FillPath(mask.get(), star, COrvTransMatrix(), RGB(255, 255, 255));
    return WipeEach(dst, src, p,
                    [&](int x, int y) { return DibPixel32(mask.get(), x, y)[3] / 255.0; });
}

bool CIrisWipeEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int w = DibWidth(src), h = DibHeight(src);
    const double rx = w / std::numbers::sqrt2, ry = h / std::numbers::sqrt2;
    const double scale = std::min(rx, ry);
    const double reach = ClampProgress(p) * (scale + 1);
    return WipeEach(dst, src, p, [&](int x, int y) {
        const double dx = (x + 0.5 - w / 2.0) / rx, dy = (y + 0.5 - h / 2.0) / ry;
        return Ramp(reach, std::hypot(dx, dy) * scale);
    });
}

}  // namespace animotra
