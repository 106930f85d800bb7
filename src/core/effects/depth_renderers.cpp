// Pictures seen in depth, through a true perspective projection: the eye looks at the picture's
// centre from twice its longer side away, and points nearer to it look larger. What each one
// draws at the progress p:
//
// Gate 3D: the picture is a door hinged on one side (`mode`: 0 left, 1 top, 2 right, 3 bottom)
//   that swings shut towards the viewer's plane; at p it stands open by (1 - p) * 90 degrees,
//   its free edge further away and smaller, its face darkening the more it turns away. At p = 0
//   it is edge-on and shows nothing.
// Spin3D: the picture is the face of a cube turning into view about its vertical axis
//   (`horizontal`) or its horizontal axis; the face comes in from the right, or from the bottom,
//   and from the left or the top when `reverse` is set. At p the cube has (1 - p) * 90 degrees
//   left to turn; the edge leading in comes nearer than the picture's plane on the way.
// Rotate Rectangle: the picture flies in from the distance while turning: at p it is scaled by
//   p, turned in its plane by (1 - p) * 180 degrees (anticlockwise into place when
//   `anticlockwise`, else clockwise) and tipped back about its horizontal axis by
//   (1 - p) * 60 degrees.
// Slide Roll: the picture unrolls from a cylinder that travels along `direction` (0 left to
//   right, 1 top to bottom, 2 right to left, 3 bottom to top) with a radius of `radius` times
//   the picture's side along that direction. Behind the roll the picture lies flat; on the roll
//   the next stretch of it wraps round the front half of the cylinder, bulging towards the eye
//   and shaded by the angle it faces. The destination is as long as the part already reached,
//   roll included (CalcuDIBDimension), so a piece never carries empty space ahead of the roll.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/renderers.h"
#include "raster/transform_image.h"

namespace animotra {

using namespace effects_detail;

namespace {

constexpr double kPi = std::numbers::pi;

// Perspective projection of a point of the picture's space (z away from the eye) onto the
// picture's plane, about the picture's centre.
struct Camera {
    double cx, cy, d;
    Camera(int w, int h) : cx(w / 2.0), cy(h / 2.0), d(2.0 * std::max(w, h)) {}
    void Project(double x, double y, double z, double* out) const {
        const double s = d / std::max(d + z, 1e-6);
        out[0] = cx + (x - cx) * s;
        out[1] = cy + (y - cy) * s;
    }
};

// Maps the source onto the quadrilateral of the four projected corners (top-left, top-right,
// bottom-right, bottom-left), scaling the colour by shade.
bool DrawQuad(Image* dst, const Image* src, const double corners[4][3], const Camera& cam,
              double shade) {
    double quad[8];
    for (int k = 0; k < 4; ++k)
        cam.Project(corners[k][0], corners[k][1], corners[k][2], quad + 2 * k);
    // A face turned away from the eye is not seen: its corners come out in the other order.
    double area = 0;
    for (int k = 0; k < 4; ++k) {
        const double* a = quad + 2 * k;
        const double* b = quad + 2 * ((k + 1) % 4);
        area += a[0] * b[1] - b[0] * a[1];
    }
    if (area <= 0) return false;
    if (!BulidPerspective(dst, src, quad)) return false;
    if (shade < 1) {
        for (int y = 0; y < DibHeight(dst); ++y) {
            uint8_t* d = DibRow(dst, y);
            for (int x = 0; x < DibWidth(dst); ++x, d += 4)
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(d[c] * shade + 0.5);
        }
    }
    return true;
}

// The ends of every depth effect: nothing at p = 0, the source itself at p = 1.
bool Ends(Image* dst, const Image* src, double p) {
    Clear(dst);
    if (p >= 1) CopyAll(dst, src);
    return p <= 0 || p >= 1;
}

}  // namespace

bool CGate3DEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    p = ClampProgress(p);
    if (Ends(dst, src, p)) return true;
    const double w = DibWidth(src), h = DibHeight(src);
    const double t = (1 - p) * kPi / 2, c = std::cos(t), s = std::sin(t);
    double q[4][3];
    switch (mode) {
        case 1:  // hinged on the top edge
            q[0][0] = 0, q[0][1] = 0, q[0][2] = 0;
            q[1][0] = w, q[1][1] = 0, q[1][2] = 0;
            q[2][0] = w, q[2][1] = h * c, q[2][2] = h * s;
            q[3][0] = 0, q[3][1] = h * c, q[3][2] = h * s;
            break;
        case 2:  // hinged on the right edge
            q[0][0] = w - w * c, q[0][1] = 0, q[0][2] = w * s;
            q[1][0] = w, q[1][1] = 0, q[1][2] = 0;
            q[2][0] = w, q[2][1] = h, q[2][2] = 0;
            q[3][0] = w - w * c, q[3][1] = h, q[3][2] = w * s;
            break;
        case 3:  // hinged on the bottom edge
            q[0][0] = 0, q[0][1] = h - h * c, q[0][2] = h * s;
            q[1][0] = w, q[1][1] = h - h * c, q[1][2] = h * s;
            q[2][0] = w, q[2][1] = h, q[2][2] = 0;
            q[3][0] = 0, q[3][1] = h, q[3][2] = 0;
            break;
        default:  // hinged on the left edge
            q[0][0] = 0, q[0][1] = 0, q[0][2] = 0;
            q[1][0] = w * c, q[1][1] = 0, q[1][2] = w * s;
            q[2][0] = w * c, q[2][1] = h, q[2][2] = w * s;
            q[3][0] = 0, q[3][1] = h, q[3][2] = 0;
            break;
    }
    DrawQuad(dst, src, q, Camera(int(w), int(h)), 0.55 + 0.45 * c);
    return true;
}

bool CFlip3DEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    p = ClampProgress(p);
    if (Ends(dst, src, p)) return true;
    const double w = DibWidth(src), h = DibHeight(src);
    // Worked along the push axis: the face's length L, its centre on the screen at L / 2, the
    // cube's axis L / 2 behind the screen. near / far are the face's two edges (position, depth).
    const double len = horizontal ? w : h;
    const double phi = (1 - p) * kPi / 2, c = std::cos(phi), s = std::sin(phi);
    const double half = len / 2;
    double nearPos = half + half * s - half * c, nearZ = half - half * c - half * s;
    double farPos = half + half * s + half * c, farZ = half - half * c + half * s;
    // Coming in from the right (or the bottom); reversed it comes in from the other side.
    double startPos = nearPos, startZ = nearZ, endPos = farPos, endZ = farZ;
    if (reverse) {
        startPos = len - farPos, startZ = farZ;
        endPos = len - nearPos, endZ = nearZ;
    }
    double q[4][3];
    if (horizontal) {
        q[0][0] = startPos, q[0][1] = 0, q[0][2] = startZ;
        q[1][0] = endPos, q[1][1] = 0, q[1][2] = endZ;
        q[2][0] = endPos, q[2][1] = h, q[2][2] = endZ;
        q[3][0] = startPos, q[3][1] = h, q[3][2] = startZ;
    } else {
        q[0][0] = 0, q[0][1] = startPos, q[0][2] = startZ;
        q[1][0] = w, q[1][1] = startPos, q[1][2] = startZ;
        q[2][0] = w, q[2][1] = endPos, q[2][2] = endZ;
        q[3][0] = 0, q[3][1] = endPos, q[3][2] = endZ;
    }
    DrawQuad(dst, src, q, Camera(int(w), int(h)), 0.55 + 0.45 * c);
    return true;
}

bool CRotateRectangleEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    p = ClampProgress(p);
    if (Ends(dst, src, p)) return true;
    const double w = DibWidth(src), h = DibHeight(src);
    const double turn = (1 - p) * kPi * (anticlockwise ? -1 : 1);  // rows run downwards
    const double tilt = (1 - p) * kPi / 3;
    const double ct = std::cos(turn), st = std::sin(turn), cb = std::cos(tilt), sb = std::sin(tilt);
    const double local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    double q[4][3];
    for (int k = 0; k < 4; ++k) {
        const double x = p * (local[k][0] * ct - local[k][1] * st);
        const double y = p * (local[k][0] * st + local[k][1] * ct);
        q[k][0] = w / 2 + x;
        q[k][1] = h / 2 + y * cb;
        q[k][2] = y * sb;
    }
    DrawQuad(dst, src, q, Camera(int(w), int(h)), 1.0);
    return true;
}

Size CSideRollEffect::CalcuDIBDimension(const Image* src, double p) const {
    if (!Is32Bit(src)) return {1, 1};
    const int w = DibWidth(src), h = DibHeight(src);
    const bool across = direction == 1 || direction == 3;
    const int len = across ? h : w;
    const double r = std::max(0.5, radius * len);
    const int reached =
        std::clamp(int(std::ceil(ClampProgress(p) * (len + 2 * r) - 1e-9)), 1, std::max(1, len));
    return across ? Size{w, reached} : Size{reached, h};
}

bool CSideRollEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    p = ClampProgress(p);
    Clear(dst);
    const int w = DibWidth(src), h = DibHeight(src);
    const int dw = DibWidth(dst), dh = DibHeight(dst);
    if (p <= 0) return true;
    const bool across = direction == 1 || direction == 3;
    const bool fromFar = direction == 2 || direction == 3;
    const int len = across ? h : w, side = across ? w : h;
    const double r = std::max(0.5, radius * len);
    const double lead = p * (len + 2 * r);  // the roll's leading edge, along the direction
    const double rollStart = lead - 2 * r;
    const double eye = 2.0 * std::max(w, h), mid = side / 2.0;
    // The destination holds the part from the start edge; offset puts it back in the picture.
    const int offX = direction == 2 ? w - dw : 0, offY = direction == 3 ? h - dh : 0;
    for (int y = 0; y < dh; ++y) {
        uint8_t* d = DibRow(dst, y);
        for (int x = 0; x < dw; ++x) {
            const int px = x + offX, py = y + offY;
            double a = (across ? py : px) + 0.5;  // along the direction, from the start edge
            if (fromFar) a = len - a;
            const double b = (across ? px : py) + 0.5;
            double srcA = a, srcB = b, shade = 1, cover = 1;
            if (a >= rollStart) {
                const double u = a - rollStart;  // 0 .. 2r across the roll
                if (u >= 2 * r) continue;
                const double phi = std::acos(std::clamp((r - u) / r, -1.0, 1.0));
                srcA = rollStart + r * phi;
                const double lift = r * std::sin(phi);
                srcB = mid + (b - mid) * (eye - lift) / eye;
                shade = 0.55 + 0.45 * std::sin(phi);
                cover = std::clamp(2 * r - u + 0.5, 0.0, 1.0);
            }
            if (srcA < 0 || srcA >= len || srcB < 0 || srcB >= side) continue;
            if (fromFar) srcA = len - srcA;
            const int sx = std::min(int(across ? srcB : srcA), w - 1);
            const int sy = std::min(int(across ? srcA : srcB), h - 1);
            const uint8_t* s = DibPixel32(src, sx, sy);
            uint8_t* o = d + x * 4;
            for (int c = 0; c < 3; ++c) o[c] = uint8_t(s[c] * shade + 0.5);
            o[3] = uint8_t(s[3] * cover + 0.5);
        }
    }
    return true;
}

}  // namespace animotra
