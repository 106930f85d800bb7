#include "model/frame_thumbnail.h"

#include <algorithm>

#include "model/anim_frame.h"
#include "model/animation.h"
#include "raster/compositing.h"

namespace animotra {

ThumbnailFit FitThumbnail(int canvasWidth, int canvasHeight, int boxWidth, int boxHeight) {
    ThumbnailFit fit;
    if (canvasWidth <= 0 || canvasHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return fit;
    double s = 1.0;
    if (canvasWidth > boxWidth || canvasHeight > boxHeight)
        s = std::min(double(boxWidth) / canvasWidth, double(boxHeight) / canvasHeight);
    // The side that decides the scale must come out as the box's side exactly, whatever the
    // rounding of the ratio; fractions are dropped.
    const auto side = [s](int n) { return std::max(1, int(n * s + 1e-9)); };
    fit.size = {side(canvasWidth), side(canvasHeight)};
    fit.scale = std::max(1, int(s * 32768));
    return fit;
}

ImagePtr DrawFrameThumbnail(const CAnimation& animation, const CAnimFrame& frame, int boxWidth,
                            int boxHeight) {
    const ThumbnailFit fit =
        FitThumbnail(animation.m_nWidth, animation.m_nHeight, boxWidth, boxHeight);
    if (fit.scale == 0) return nullptr;
    ImagePtr dib = DibCreate(fit.size.cx, fit.size.cy, 32, 0);
    if (!dib) return nullptr;
    DrawCheckerboard(dib.get(), 255, 255, 255, 212, 212, 212, 0, 0);
    SetAlphaInRect(dib.get(), Rect{0, 0, fit.size.cx, fit.size.cy}, 255);
    frame.DrawScaled(dib.get(), fit.scale);
    return dib;
}

}  // namespace animotra
