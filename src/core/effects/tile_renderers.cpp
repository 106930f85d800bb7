// Pictures built from tiles, and the thaw. What each one draws at the progress p:
//
// Mosaic: the picture is cut into square tiles of `blockSize` pixels. Each tile appears, in one
//   fixed shuffled order over the first 55 % of the run, as a flat tile of the picture's average
//   colour there (alpha-weighted, with the tile's average opacity), and comes into focus as the
//   picture itself 40 % of the run after it appeared; at p = 1 every tile is sharp.
// Direction-Sense-Mosaic: the same tiles, appearing in a front that travels towards `direction`
//   (0 left, 1 up, 2 right, 3 down: moving left, it starts at the right edge), ragged by a small
//   fixed jitter per tile, and sharpening the same way behind the front.
// Thawing: the picture thaws in from the top like ice melting off a window: a ragged front, the
//   same wavy line on every run, runs down the picture; above it the picture shows, and the
//   stretch just above the front is still frosted, whitened the more the earlier the progress.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "effects/renderers.h"

namespace animotra {

using namespace effects_detail;

namespace {

// When each tile appears (0 .. 0.55 of the run); a tile comes into focus 0.4 later.
constexpr double kSharpenAfter = 0.4;

// Draws the tiles: those whose start lies below p show, flat until p passes start + 0.4.
bool DrawTiles(Image* dst, const Image* src, double p, int block, const std::vector<double>& start,
               int gx) {
    Clear(dst);
    p = ClampProgress(p);
    const int w = std::min(DibWidth(dst), DibWidth(src)),
              h = std::min(DibHeight(dst), DibHeight(src));
    if (p <= 0) return true;
    for (int ty = 0; ty * block < h; ++ty)
        for (int tx = 0; tx * block < w; ++tx) {
            const double t = start[size_t(ty * gx + tx)];
            if (p <= t) continue;
            const int x0 = tx * block, y0 = ty * block;
            const int x1 = std::min(w, x0 + block), y1 = std::min(h, y0 + block);
            if (p >= t + kSharpenAfter || p >= 1) {
                for (int y = y0; y < y1; ++y)
                    std::memcpy(DibPixel32(dst, x0, y), DibPixel32(src, x0, y),
                                size_t(x1 - x0) * 4);
                continue;
            }
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* s = DibPixel32(src, x, y);
                    for (int c = 0; c < 3; ++c) sum[c] += uint64_t(s[c]) * s[3];
                    sum[3] += s[3];
                }
            if (sum[3] == 0) continue;
            const uint64_t count = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            uint8_t flat[4];
            for (int c = 0; c < 3; ++c) flat[c] = uint8_t((sum[c] + sum[3] / 2) / sum[3]);
            flat[3] = uint8_t((sum[3] + count / 2) / count);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) std::memcpy(DibPixel32(dst, x, y), flat, 4);
        }
    return true;
}

int TileCount(int side, int block) {
    return (side + block - 1) / block;
}

}  // namespace

bool CMosaicEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int block = std::max(1, blockSize);
    const int gx = TileCount(DibWidth(src), block), gy = TileCount(DibHeight(src), block);
    const int n = gx * gy;
    std::vector<int> order(static_cast<size_t>(n));
    SeededOrder(n, 0x00A5A1C3u, order.data());
    std::vector<double> start(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) start[size_t(order[size_t(k)])] = 0.55 * k / n;
    return DrawTiles(dst, src, p, block, start, gx);
}

bool CDirectionSenseMosaicEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    const int block = std::max(1, blockSize);
    const int gx = TileCount(DibWidth(src), block), gy = TileCount(DibHeight(src), block);
    const int n = gx * gy;
    std::vector<int> jitter(static_cast<size_t>(n));
    SeededOrder(n, 0x0D1EC7EDu, jitter.data());
    std::vector<double> start(static_cast<size_t>(n));
    for (int ty = 0; ty < gy; ++ty)
        for (int tx = 0; tx < gx; ++tx) {
            double along;  // 0 where the front starts .. 1 where it ends
            switch (direction) {
                case 1:
                    along = (gy - ty - 0.5) / gy;
                    break;
                case 2:
                    along = (tx + 0.5) / gx;
                    break;
                case 3:
                    along = (ty + 0.5) / gy;
                    break;
                default:
                    along = (gx - tx - 0.5) / gx;
                    break;
            }
            const int k = ty * gx + tx;
            start[size_t(k)] = 0.45 * along + 0.1 * jitter[size_t(k)] / n;
        }
    return DrawTiles(dst, src, p, block, start, gx);
}

bool CThawingEffect::DoRender(Image* dst, const Image* src, double p) {
    if (!Usable(dst, src)) return false;
    Clear(dst);
    p = ClampProgress(p);
    const int w = std::min(DibWidth(dst), DibWidth(src)),
              h = std::min(DibHeight(dst), DibHeight(src));
    if (p <= 0) return true;
    const double amp = 0.25 * h + 2;
    const double frost = 0.2 * h + 1;
    // The front's raggedness: two slow waves and a fixed per-column jitter, smoothed, in 0..1.
    std::vector<int> jitter(static_cast<size_t>(w));
    SeededOrder(w, 0x7AA11u, jitter.data());
    std::vector<double> ragged(static_cast<size_t>(w));
    const double k1 = 2 * std::numbers::pi * 3.0 / std::max(1, w),
                 k2 = 2 * std::numbers::pi * 7.3 / std::max(1, w);
    for (int x = 0; x < w; ++x) {
        double j = 0;
        for (int d = -2; d <= 2; ++d) j += jitter[size_t(std::clamp(x + d, 0, w - 1))];
        j /= 5.0 * std::max(1, w);
        ragged[size_t(x)] = std::clamp(
            0.35 + 0.25 * std::sin(k1 * x + 0.7) + 0.15 * std::sin(k2 * x + 2.1) + 0.25 * (j - 0.5),
            0.0, 1.0);
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = DibRow(src, y);
        uint8_t* d = DibRow(dst, y);
        for (int x = 0; x < w; ++x) {
            const double front = p * (h + amp) - amp * ragged[size_t(x)];
            const double cover = std::clamp(front - y, 0.0, 1.0);
            if (cover <= 0) continue;
            const double ice =
                p >= 1 ? 0 : (1 - p) * 0.7 * std::clamp(1 - (front - y) / frost, 0.0, 1.0);
            static const double kIce[3] = {255, 245, 232};  // B, G, R: a pale blue-white
            uint8_t* o = d + x * 4;
            for (int c = 0; c < 3; ++c)
                o[c] = uint8_t(s[x * 4 + c] * (1 - ice) + kIce[c] * ice + 0.5);
            o[3] = uint8_t(s[x * 4 + 3] * cover + 0.5);
        }
    }
    return true;
}

}  // namespace animotra
