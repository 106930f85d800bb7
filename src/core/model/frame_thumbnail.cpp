#include "model/frame_thumbnail.h"

#include <algorithm>
#include <cstring>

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

namespace {

// A side held at one pixel is less than one pixel at the drawing scale, so a scaled blit would
// draw nothing on it. The frame is composed at its own size instead and every thumbnail pixel
// takes the frame pixel at its centre. Only thin canvases come here: the held side is under
// 1/76 of the other, so the composed picture stays small.
bool DrawSampled(Image* thumb, const CAnimation& animation, const CAnimFrame& frame) {
    const int w = animation.m_nWidth, h = animation.m_nHeight;
    ImagePtr composed = frame.RenderToDib(w, h);
    const int tw = DibWidth(thumb), th = DibHeight(thumb);
    ImagePtr sampled = composed ? DibCreate(tw, th, 32, 0) : nullptr;
    if (!sampled) return false;
    for (int y = 0; y < th; ++y) {
        const int sy = int((2 * int64_t(y) + 1) * h / (2 * int64_t(th)));
        for (int x = 0; x < tw; ++x) {
            const int sx = int((2 * int64_t(x) + 1) * w / (2 * int64_t(tw)));
            std::memcpy(DibPixel32(sampled.get(), x, y), DibPixel32(composed.get(), sx, sy), 4);
        }
    }
    CompositeDIBOver(thumb, Point{0, 0}, sampled.get(), Point{0, 0}, 0);
    return true;
}

}  // namespace

ImagePtr DrawFrameThumbnail(const CAnimation& animation, const CAnimFrame& frame, int boxWidth,
                            int boxHeight) {
    const ThumbnailFit fit =
        FitThumbnail(animation.m_nWidth, animation.m_nHeight, boxWidth, boxHeight);
    if (fit.scale == 0) return nullptr;
    ImagePtr dib = DibCreate(fit.size.cx, fit.size.cy, 32, 0);
    if (!dib) return nullptr;
    DrawCheckerboard(dib.get(), 255, 255, 255, 212, 212, 212, 0, 0);
    SetAlphaInRect(dib.get(), Rect{0, 0, fit.size.cx, fit.size.cy}, 255);
    const auto scaled = [&fit](int n) { return int64_t(n) * fit.scale / 32768; };
    if (scaled(animation.m_nWidth) >= 1 && scaled(animation.m_nHeight) >= 1)
        frame.DrawScaled(dib.get(), fit.scale);
    else if (!DrawSampled(dib.get(), animation, frame))
        return nullptr;
    return dib;
}

}  // namespace animotra
