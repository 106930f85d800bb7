// The transformable image: a bitmap drawn at a scale and angle with a resampling filter.
#include <cmath>
#include <numbers>

#include "model/planar_bitmap.h"
#include "model/shape.h"
#include "raster/transform_image.h"

namespace animotra {

CImageShape::CImageShape() : m_nFilter(kDefaultResamplingFilter) {}

CImageShape::CImageShape(const CImageShape& o)
    : CShape(o),
      m_nFilter(o.m_nFilter),
      m_pSource(o.m_pSource ? DibCopy(o.m_pSource.get()) : nullptr) {}

DSize CImageShape::GetSize() const {
    if (!m_pSource) return {};
    return {DibWidth(m_pSource.get()) * m_dScaleX, DibHeight(m_pSource.get()) * m_dScaleY};
}

namespace {

// The canvas of a source of sw x sh pixels at the scales and angle: the turned box of the
// scaled picture.
bool ImageCanvas(int sw, int sh, double scaleX, double scaleY, double angle, int& cw, int& ch,
                 bool& tooLarge) {
    tooLarge = false;
    if (sw <= 0 || sh <= 0) return false;
    return TurnedCanvas(sw * scaleX, sh * scaleY, angle, 0, cw, ch, tooLarge);
}

}  // namespace

// Every canvas pixel is resampled from the source: nearest neighbour reads one pixel, bilinear
// four, the wider filters a few dozen.
RenderCost CImageShape::EstimateRender() const {
    if (!m_pSource) return {};
    int cw = 0, ch = 0;
    bool tooLarge = false;
    if (!ImageCanvas(DibWidth(m_pSource.get()), DibHeight(m_pSource.get()), m_dScaleX, m_dScaleY,
                     m_dAngle, cw, ch, tooLarge))
        return tooLarge ? RenderCost{UINT64_MAX, UINT64_MAX, 0, 0} : RenderCost{};
    const uint64_t taps = m_nFilter == kFilterSimple ? 1 : m_nFilter == kFilterBilinear ? 4 : 36;
    return CanvasCost(cw, ch, taps, 1);
}

ImagePtr CImageShape::Render() {
    m_bRenderFailed = false;
    if (!m_pSource) return nullptr;
    const int sw = DibWidth(m_pSource.get()), sh = DibHeight(m_pSource.get());
    int cw = 0, ch = 0;
    bool tooLarge = false;
    if (!ImageCanvas(sw, sh, m_dScaleX, m_dScaleY, m_dAngle, cw, ch, tooLarge))
        return tooLarge ? RenderFailed() : nullptr;
    const double rad = m_dAngle * std::numbers::pi / 180.0;
    ImagePtr canvas = CreateSolidDIB(cw, ch, RGB(255, 255, 255), 0);
    if (!canvas) return RenderFailed();

    COrvTransMatrix mtx;
    mtx.Translate(-sw / 2.0, -sh / 2.0).Scale(m_dScaleX, m_dScaleY).Rotate(-rad);
    mtx.Translate(cw / 2.0, ch / 2.0).Invert();
    COrvPathBase clip;
    clip.MoveTo(0, 0);
    clip.LineTo(cw, 0);
    clip.LineTo(cw, ch);
    clip.LineTo(0, ch);
    clip.Close();
    if (!TransformImage(canvas.get(), m_pSource.get(), mtx, clip, COrvTransMatrix(), m_nFilter, 1))
        return RenderFailed();
    return canvas;
}

CUndoAction* CImageShape::CreateTransformAction() {
    // The placement builds the image transform's action itself.
    return nullptr;
}

ImagePtr CImageShape::RenderScaled(double fx, double fy, double angle) {
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(angle)) return nullptr;
    const double oldSx = m_dScaleX, oldSy = m_dScaleY, oldAngle = m_dAngle;
    m_dScaleX *= fx;
    m_dScaleY *= fy;
    SetAngle(angle);
    ImagePtr img = Render();
    if (!img) {
        m_dScaleX = oldSx;
        m_dScaleY = oldSy;
        m_dAngle = oldAngle;
    }
    return img;
}

// Without a source the bitmap part is written as an empty size (two zero int32s), so the
// reader knows there is no picture and the records that follow stay in step.
uint64_t CImageShape::Save(LEWriter& out) const {
    const uint64_t start = out.Tell();
    out.I32(m_nFilter);
    WriteDouble(out, m_dAngle);
    WriteDouble(out, m_dScaleX);
    WriteDouble(out, m_dScaleY);
    if (m_pSource && WritePlanarDIB(out, m_pSource.get()) > 0) return out.Tell() - start;
    out.I32(0);
    out.I32(0);
    return out.Tell() - start;
}

bool CImageShape::Load(LEReader& in) {
    int32_t filter = 0;
    double angle = 0, sx = 0, sy = 0;
    if (!in.I32(filter) || !ReadBoundedDouble(in, angle, 1e9) ||
        !ReadBoundedDouble(in, sx, kMaxShapeCanvasSide) ||
        !ReadBoundedDouble(in, sy, kMaxShapeCanvasSide))
        return false;
    if (filter < 0 || filter >= kFilterCount) {
        in.Fail();
        return false;
    }
    const uint64_t bitmapStart = in.Tell();
    int32_t w = 0, h = 0;
    if (!in.I32(w) || !in.I32(h)) return false;
    ImagePtr src;
    if (w != 0 || h != 0) {
        if (!in.Seek(bitmapStart)) return false;
        src = ReadPlanarDIB(in);
        if (!src) return false;
    }
    m_nFilter = filter;
    SetAngle(angle);
    m_dScaleX = sx;
    m_dScaleY = sy;
    m_pSource = std::move(src);
    return true;
}

}  // namespace animotra
