/*
 * Builds tinted shadow pictures from an image's alpha channel. Both builders make a silhouette
 * first, resample it into a larger transparent picture with a blur margin, and blur last, so the
 * soft edge has room to spread. The drop shadow needs only a scale, while the cast shadow takes
 * its quadrilateral and picture size from a geometry step that runs before any pixels are
 * allocated.
 */
#include "raster/shadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "raster/blur.h"
#include "raster/transform_image.h"

namespace animotra {

namespace {

bool Usable(const Image* img) {
    return Is32Bit(img) && DibIsSane(img) && DibWidth(img) > 0 && DibHeight(img) > 0;
}

// Shadow pictures larger than this come from absurd settings; refusing them keeps a slider
// from asking for gigabytes.
constexpr double kMaxShadowSide = 16384.0;

}  // namespace

ImagePtr MakeSilhouetteDIB(const Image* img, COLORREF color) {
    if (!Usable(img)) return nullptr;
    const int w = DibWidth(img), h = DibHeight(img);
    ImagePtr out = CreateSolidDIB(w, h, color, 0);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = DibRow(img, y);
        uint8_t* d = DibRow(out.get(), y);
        // Only the alpha byte is copied, as the fill has already set the colour; partly
        // transparent edges of img therefore stay soft.
        for (int x = 0; x < w; ++x) d[size_t(x) * 4 + 3] = s[size_t(x) * 4 + 3];
    }
    return out;
}

ImagePtr MakeDropShadow(const Image* img, COLORREF color, double s, int blur) {
    if (!Usable(img) || !std::isfinite(s) || s <= 0 || blur < 0) return nullptr;
    const int W = DibWidth(img), H = DibHeight(img);
    // Adding 0.5 makes the later cast round to nearest: W = 101 at s = 0.5 gives 51. The sizes
    // stay double until the limit test has passed, since converting an out-of-range double to int
    // is undefined.
    const double cw = W * s + 0.5, dh = H * s + 0.5;
    if (cw + 2.0 * blur > kMaxShadowSide || dh + 2.0 * blur > kMaxShadowSide) return nullptr;
    const int c = int(cw), d = int(dh), b = blur;
    ImagePtr silhouette = MakeSilhouetteDIB(img, color);
    if (!silhouette) return nullptr;
    ImagePtr shadow = CreateSolidDIB(c + 2 * b, d + 2 * b, color, 0);
    if (!shadow) return nullptr;
    if (c > 0 && d > 0) {
        COrvTransMatrix mtx;
        // Sampling runs from shadow pixel back to silhouette pixel, hence the inverse. With s =
        // 0.5 and b = 4, shadow x = 14 reads silhouette x = (14 - 4) / 0.5 = 20.
        mtx.Scale(s, s).Translate(b, b).Invert();
        COrvPathBase clip;
        clip.MoveTo(b, b);
        clip.LineTo(b + c, b);
        clip.LineTo(b + c, b + d);
        clip.LineTo(b, b + d);
        clip.Close();
        TransformImage(shadow.get(), silhouette.get(), mtx, clip, COrvTransMatrix(), kFilterSimple,
                       1);
    }
    silhouette.reset();
    BlurShadowDIB(shadow.get(), b);
    return shadow;
}

// The size test comes last, when g is already partly filled in, so g may be used only after a true
// result.
bool ComputeCastShadowGeometry(int W, int H, int type, double s, int blur, int skewDegrees,
                               int perspective, CastShadowGeometry& g) {
    if (type < 6 || type > 9 || W <= 0 || H <= 0 || blur < 0 || !std::isfinite(s)) return false;
    const double a = skewDegrees * std::numbers::pi / 180.0;
    const double b = blur;
    // The perspective is a percentage of the picture's height: H = 200, perspective 50 and a skew
    // of 60 degrees give a reach of 100, so C = 50 and V is about 86.6.
    g.C = std::cos(a) * perspective * H * 0.01;
    g.V = std::sin(a) * perspective * H * 0.01;
    const double C = g.C, V = g.V, Ws = W * s;
    double q[8];
    switch (type) {
        case 6: {
            const double t[8] = {b, b, Ws + b, b, Ws + b + C, b + V, Ws + b + C - W, b + V};
            std::copy(t, t + 8, q);
            break;
        }
        case 7: {
            const double t[8] = {C + b, b, Ws + b + C, b, W + b, b + V, b, b + V};
            std::copy(t, t + 8, q);
            break;
        }
        // Types 8 and 9 take the x values of 6 and 7 but exchange the two y levels, which flips
        // the silhouette vertically.
        case 8: {
            const double t[8] = {b, b + V, Ws + b, b + V, Ws + b + C, b, Ws + b + C - W, b};
            std::copy(t, t + 8, q);
            break;
        }
        default: {
            const double t[8] = {b + C, b + V, Ws + b + C, b + V, W + b, b, b, b};
            std::copy(t, t + 8, q);
            break;
        }
    }
    // With a short or narrow far edge some corners fall left of the margin; move the whole
    // quadrilateral right so none is cut off, and let the placement move back by as much.
    double minX = q[0], maxX = q[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[2 * i]);
        maxX = std::max(maxX, q[2 * i]);
    }
    // For type 6 with W = 100, s = 0.5, C = 20 and b = 5, the fourth corner starts at 50 + 5 + 20
    // - 100 = -25, so the shift is 30.
    const int shift = minX < b ? int(std::ceil(b - minX)) : 0;
    for (int i = 0; i < 4; ++i) q[2 * i] += shift;
    std::copy(q, q + 8, g.quad);
    g.shiftX = shift;

    // The wider base edge plus the cast offset and a blur margin on either side.
    const double castWidth = std::floor((s > 1 ? Ws : W) + C) + 2 * b;
    const double boxWidth = std::floor(maxX + shift) + b;
    const double width = std::max(castWidth, boxWidth);
    const double height = std::floor(V + 0.5) + 2 * b;
    // The comparisons are negated so that a NaN size is refused too.
    if (!(width < kMaxShadowSide) || !(height < kMaxShadowSide)) return false;
    g.width = std::max(1, int(width));
    g.height = std::max(1, int(height));
    return true;
}

ImagePtr MakeCastShadow(const Image* img, int type, COLORREF color, double s, int blur,
                        int skewDegrees, int perspective) {
    if (!Usable(img)) return nullptr;
    CastShadowGeometry g;
    if (!ComputeCastShadowGeometry(DibWidth(img), DibHeight(img), type, s, blur, skewDegrees,
                                   perspective, g))
        return nullptr;
    ImagePtr silhouette = MakeSilhouetteDIB(img, color);
    if (!silhouette) return nullptr;
    ImagePtr shadow = CreateSolidDIB(g.width, g.height, color, 0);
    if (!shadow) return nullptr;
    // A flat quadrilateral (perspective 0) has nothing to draw: the shadow stays transparent.
    BulidPerspective(shadow.get(), silhouette.get(), g.quad);
    silhouette.reset();
    BlurShadowDIB(shadow.get(), blur);
    return shadow;
}

}  // namespace animotra
