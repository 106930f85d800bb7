// Pictures built from bars and slats. What each one draws at the progress p:
//
// Blinds: slats `size` times the picture's height tall (or wide, when `vertical`), each turning
//   about its own middle line like a venetian blind opening: at p a slat shows its whole strip of
//   the picture squeezed to sin(p * 90 degrees) of its height around that line, darker while it
//   is still steep.
// Bars Slide: bars `unit` times the picture's height tall (with `horizontal`; else columns that
//   wide) slide in, the even ones from the left (the top) and the odd ones from the right (the
//   bottom), each having travelled the fraction p of the way when the progress is p.
// Narrow Bars: bars two pixels thick or a sixtieth of the picture, whichever is more. Directions
//   0 and 1 show rows or columns in one fixed shuffled order; 2 to 5 (left, up, right, down)
//   sweep towards that side twice, every other bar on the first pass and the rest on the second.
//   At p the first round(p * bars) bars of the order show.
// Row Spread: strips `unit` times the picture's side slide in one after the other, each starting
//   a little later than the one before, so the picture spreads out strip by strip; rows come
//   from the left (directions 0, 1) or the right (2, 3), columns from the top (4, 5) or the
//   bottom (6, 7); the even directions start with the top row or the left column, the odd ones
//   with the bottom row or the right column.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "effects/renderers.h"

namespace animotra {

using namespace effects_detail;

namespace {

// Copies the source moved by (dx, dy) into the rectangle of dst, clipped to both pictures.
void CopyShifted(Image* dst, const Image* src, const Rect& area, int dx, int dy) {
    const int w = DibWidth(src), h = DibHeight(src);
    const Rect r = IntersectRects(area, Rect{dx, dy, dx + w, dy + h});
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(DibPixel32(dst, r.left, y), DibPixel32(src, r.left - dx, y - dy),
                    size_t(r.Width()) * 4);
}

int Thickness(double fraction, int side) {
    return std::clamp(int(std::lround(fraction * side)), 1, std::max(1, side));
}

}  // namespace

bool CJalousieEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    Clear(dst);
    p = ClampProgress(p);
    const int w = std::min(DibWidth(dst), DibWidth(src)),
              h = std::min(DibHeight(dst), DibHeight(src));
    if (p <= 0) return true;
    if (p >= 1) {
        CopyAll(dst, src);
        return true;
    }
    const int side = vertical ? w : h;
    const int slat = std::max(2, Thickness(size, side));
    const double open = std::sin(p * std::numbers::pi / 2);
    const double shade = 0.6 + 0.4 * open;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = vertical ? x : y;
            const int start = a / slat * slat;
            const int len = std::min(slat, side - start);
            const double mid = start + len / 2.0;
            const double v = a + 0.5 - mid;
            const double cover = std::clamp(open * (len / 2.0 + 1) - std::fabs(v), 0.0, 1.0);
            if (cover <= 0) continue;
            const int from = std::clamp(int(std::floor(mid + v / open)), start, start + len - 1);
            const uint8_t* s = vertical ? DibPixel32(src, from, y) : DibPixel32(src, x, from);
            uint8_t* o = DibPixel32(dst, x, y);
            for (int c = 0; c < 3; ++c) o[c] = uint8_t(s[c] * shade + 0.5);
            o[3] = uint8_t(s[3] * cover + 0.5);
        }
    return true;
}

bool CBarsEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    Clear(dst);
    p = ClampProgress(p);
    const int w = std::min(DibWidth(dst), DibWidth(src)),
              h = std::min(DibHeight(dst), DibHeight(src));
    const int bar = Thickness(unit, horizontal ? h : w);
    const int len = horizontal ? w : h;
    const int shift = int(std::lround((1 - p) * len));
    for (int k = 0; k * bar < (horizontal ? h : w); ++k) {
        const int d = (k % 2) ? shift : -shift;
        if (horizontal)
            CopyShifted(dst, src, {0, k * bar, w, std::min(h, (k + 1) * bar)}, d, 0);
        else
            CopyShifted(dst, src, {k * bar, 0, std::min(w, (k + 1) * bar), h}, 0, d);
    }
    return true;
}

bool CNarrowBarsEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    Clear(dst);
    const int w = std::min(DibWidth(dst), DibWidth(src)),
              h = std::min(DibHeight(dst), DibHeight(src));
    const bool rows = direction == 0 || direction == 3 || direction == 5;
    const int side = rows ? h : w;
    const int bar = std::max(2, side / 60);
    const int n = (side + bar - 1) / bar;
    std::vector<int> order(static_cast<size_t>(n));
    if (direction <= 1) {
        SeededOrder(n, direction ? 0xBA55C0u : 0xBA5500u, order.data());
    } else {
        // Towards the left or up the sweep starts at the far end.
        const bool backwards = direction == 2 || direction == 3;
        int k = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = pass; i < n; i += 2) order[size_t(k++)] = backwards ? n - 1 - i : i;
    }
    const int shown = int(std::lround(ClampProgress(p) * n));
    for (int k = 0; k < shown; ++k) {
        const int b = order[size_t(k)];
        if (rows)
            CopyShifted(dst, src, {0, b * bar, w, std::min(h, (b + 1) * bar)}, 0, 0);
        else
            CopyShifted(dst, src, {b * bar, 0, std::min(w, (b + 1) * bar), h}, 0, 0);
    }
    return true;
}

bool CRowSpreadEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    Clear(dst);
    p = ClampProgress(p);
    const int w = std::min(DibWidth(dst), DibWidth(src)),
              h = std::min(DibHeight(dst), DibHeight(src));
    const int dir = std::clamp(direction, 0, 7);
    const bool rows = dir < 4;
    const int side = rows ? h : w, len = rows ? w : h;
    const int strip = Thickness(unit, side);
    const int n = (side + strip - 1) / strip;
    const bool fromFar = dir == 2 || dir == 3 || dir == 6 || dir == 7;
    const bool lastFirst = dir % 2 == 1;
    for (int k = 0; k < n; ++k) {
        const int rank = lastFirst ? n - 1 - k : k;
        // Each strip starts 1 / n of the run after the one before and travels for the rest.
        const double q = std::clamp(2 * p - double(rank) / n, 0.0, 1.0);
        if (q <= 0) continue;
        const int off = int(std::lround((1 - q) * len)) * (fromFar ? 1 : -1);
        if (rows)
            CopyShifted(dst, src, {0, k * strip, w, std::min(h, (k + 1) * strip)}, off, 0);
        else
            CopyShifted(dst, src, {k * strip, 0, std::min(w, (k + 1) * strip), h}, 0, off);
    }
    return true;
}

}  // namespace animotra
