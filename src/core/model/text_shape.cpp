/*
 * Turns styled text runs into a trimmed 32-bit picture, and saves and loads the shape that holds
 * them. A render first plans extent, scales and canvas size without touching the shape; the cost
 * estimate shares that plan, so both agree on the canvas. It then writes measured values back,
 * paints the laid-out runs, lays them out again for the halo if the outline is on, composes both
 * and trims clear margins. The stored extent ties the calls together: a whole render may refresh
 * it, while the size query and the alternate-character render take it as it stands.
 */
#include "model/text_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/settings.h"
#include "raster/blur.h"
#include "raster/compositing.h"
#include "raster/dib_trim.h"
#include "text/text_paint.h"

namespace animotra {

namespace {

// Below this an extent counts as never measured.
constexpr double kUnmeasured = 5e-8;

}  // namespace

CTextShape::CTextShape() : m_pFontEngine(&SystemFontEngine()) {
    m_bFilled = true;
    m_dLineWidth = 0;
    m_FillMode.crStroke = COLORREF(AppSettings().PaintForeColor) & 0xFFFFFF;
    m_FillMode.crFill = COLORREF(AppSettings().PaintBackgndColor) & 0xFFFFFF;
    m_FillMode.nFillMode = 0;
}

// The font engine pointer is shared with the source and not owned, so the engine must outlive both
// shapes.
CTextShape::CTextShape(const CTextShape& o)
    : CVectorShape(o),
      m_nLineSpacing(o.m_nLineSpacing),
      m_nAlignment(o.m_nAlignment),
      m_dExtentWidth(o.m_dExtentWidth),
      m_dExtentHeight(o.m_dExtentHeight),
      m_bOutlineOn(o.m_bOutlineOn),
      m_crOutline(o.m_crOutline),
      m_dOutlineThickness(o.m_dOutlineThickness),
      m_nOutlineTransparency(o.m_nOutlineTransparency),
      m_nOutlineSmoothness(o.m_nOutlineSmoothness),
      m_Runs(o.m_Runs),
      m_bMeasure(true),
      m_pFontEngine(o.m_pFontEngine) {
    // Unlike the other vector shapes, a text keeps its scale factors in copies.
    m_dScaleX = o.m_dScaleX;
    m_dScaleY = o.m_dScaleY;
    m_dAngle = o.m_dAngle;
}

// The size before turning, without the 10 pixels of slack the canvas adds: a 200 by 50 extent at
// scales 1.5 and 2 gives 300 by 100. Nothing is measured here.
DSize CTextShape::GetSize() const {
    return {m_dExtentWidth * m_dScaleX, m_dExtentHeight * m_dScaleY};
}

CUndoAction* CTextShape::CreateTransformAction() {
    return MakeTransformAction(*this);
}

ImagePtr CTextShape::Render() {
    return RenderText(false, 0, nullptr);
}

ImagePtr CTextShape::RenderAlternateChars(int parity, int* margins) {
    return RenderText(true, parity, margins);
}

// The factors multiply the current scales, while the angle replaces the old one. Null also comes
// back when there is nothing to draw, and the old values return then too.
ImagePtr CTextShape::RenderScaled(double factorX, double factorY, double angle) {
    // The old state is kept whole rather than divided back, so a failed render that had
    // already clamped the factors still restores them exactly.
    double oldX = m_dScaleX, oldY = m_dScaleY, oldAngle = m_dAngle;
    m_dScaleX *= factorX;
    m_dScaleY *= factorY;
    m_dAngle = angle;
    ImagePtr img = Render();
    if (!img) {
        m_dScaleX = oldX;
        m_dScaleY = oldY;
        m_dAngle = oldAngle;
    }
    return img;
}

// Fills p from the shape's state and changes nothing in the shape, so EstimateRender() can call it
// too. The callers take false with tooLarge set as a canvas beyond the limits, and false without
// it as nothing to draw.
bool CTextShape::PlanCanvas(const std::vector<FontPtr>& fonts, bool alternate, TextCanvasPlan& p,
                            bool& tooLarge) const {
    tooLarge = false;
    p.ew = m_dExtentWidth, p.eh = m_dExtentHeight;
    p.sx = m_dScaleX, p.sy = m_dScaleY;
    // Alternate renders skip measuring, so that both halves are laid out against the same stored
    // extent.
    p.measured = !alternate && (m_bMeasure || p.ew < kUnmeasured || p.eh < kUnmeasured);
    if (p.measured) {
        TextLayout layout = MeasureRuns(m_Runs, fonts, m_nLineSpacing);
        p.ew = std::max(layout.width, 0);
        p.eh = std::max(layout.height, 0);
        // Runs that measure to nothing (all empty, or spacing eating the text) have no
        // picture; they must not turn into an infinite scale.
        if (p.ew < 1 || p.eh < 1) return false;
        // Keeps the scaled side between 1 pixel and the larger of 2000 and its natural size. A
        // width of 100 allows scales from 0.01 to 20; a width of 3000 allows no more than 1.
        p.sx = std::clamp(p.sx, 1 / p.ew, std::max(p.ew, 2000.0) / p.ew);
        p.sy = std::clamp(p.sy, 1 / p.eh, std::max(p.eh, 2000.0) / p.eh);
        p.layoutWidth = int(p.ew);
    } else {
        if (!std::isfinite(p.ew) || !std::isfinite(p.eh) || p.ew < 1 || p.eh < 1) return false;
        // Capped before the cast, since converting a double beyond int's range is undefined.
        p.layoutWidth = int(std::min(std::floor(p.ew), kMaxShapeCanvasSide));
    }
    if (!std::isfinite(p.sx) || !std::isfinite(p.sy) || p.sx <= 0 || p.sy <= 0) return false;

    // Canvas: the turned box of the scaled text, 10 pixels wider so slanted or overhanging
    // glyphs at the ends keep their edges.
    if (!TurnedCanvas((p.ew + 10) * p.sx, p.eh * p.sy, m_dAngle, 0, p.W, p.H, tooLarge))
        return false;
    // The outline's halo: e pixels larger than the canvas, drawn off f pixels in.
    double v = 2 * (std::isfinite(m_dOutlineThickness) ? m_dOutlineThickness : 0);
    // The halo must make room for the stroke on both sides or for the blur, whichever is larger.
    // Thickness 3 with smoothness 0 gives v = 6, e = 6 and f = 3; smoothness 9 raises v to 9, so e
    // = 9 and f = 5.
    if (v < m_nOutlineSmoothness) v = m_nOutlineSmoothness;
    v = std::clamp(v, 0.0, kMaxShapeCanvasSide);
    p.e = int(std::floor(v + 0.5));
    p.f = int(std::floor((v + 1) / 2));
    return true;
}

// The canvas and its trimmed copy; with an outline, its halo, blurred, and the picture the
// two are composed into.
RenderCost CTextShape::EstimateRender() const {
    if (RunsAreEmpty(m_Runs)) return {};
    TextCanvasPlan p;
    bool tooLarge = false;
    // The plan measures into its own struct, so asking for a cost leaves the shape's extent and
    // scales alone.
    if (!PlanCanvas(RunFonts(m_Runs, *m_pFontEngine, true), false, p, tooLarge))
        return tooLarge ? RenderCost{UINT64_MAX, UINT64_MAX, 0, 0} : RenderCost{};
    RenderCost cost = CanvasCost(p.W, p.H, 4);
    if (m_bOutlineOn) {
        RenderCost halo = CanvasCost(p.W + p.e, p.H + p.e, 4 + 8 + uint64_t(p.e), 2);
        cost.bytes += halo.bytes;
        cost.work += halo.work;
        cost.keeps = std::max(cost.keeps, halo.keeps);  // the text composed over its halo
    }
    return cost;
}

// Null has two meanings here: through RenderFailed() it is a failure, returned plainly it means
// there is nothing to show. The caller's margins are written only once the finished picture has
// been measured for trimming.
ImagePtr CTextShape::RenderText(bool alternate, int parity, int* margins) {
    m_bRenderFailed = false;
    if (RunsAreEmpty(m_Runs)) {
        m_dExtentWidth = m_dExtentHeight = 0;
        return nullptr;
    }
    std::vector<FontPtr> fonts = RunFonts(m_Runs, *m_pFontEngine, true);
    TextCanvasPlan plan;
    bool tooLarge = false;
    const bool drawable = PlanCanvas(fonts, alternate, plan, tooLarge);
    // The measured extent is stored even if nothing can be drawn. The scales are the clamped ones,
    // so GetSize() matches what was painted. m_bMeasure is left as it is.
    if (plan.measured) {
        m_dExtentWidth = plan.ew;
        m_dExtentHeight = plan.eh;
        if (plan.ew >= 1 && plan.eh >= 1) m_dScaleX = plan.sx, m_dScaleY = plan.sy;
    }
    if (!drawable) return tooLarge ? RenderFailed() : nullptr;
    const double ew = plan.ew, eh = plan.eh, sx = plan.sx, sy = plan.sy;
    const double radians = m_dAngle * std::numbers::pi / 180.0;
    const int layoutWidth = plan.layoutWidth;
    const int W = plan.W, H = plan.H;
    ImagePtr canvas = DibCreate(W, H, 32, 0);
    if (!canvas) return RenderFailed();

    auto matrixFor = [&](int w, int h) {
        COrvTransMatrix m;
        // The text's centre goes to the origin, is scaled and turned there, then moves to the
        // centre of the w by h canvas. With W = 100 and e = 6 the halo's centre is 53, which is
        // the canvas centre 50 moved by f = 3, so text and halo line up.
        m.Translate(-ew / 2, -eh / 2).Scale(sx, sy).Rotate(-radians).Translate(w / 2.0, h / 2.0);
        return m;
    };
    // Run once for the text and once for the halo with the same arguments, so both passes get the
    // same pieces at the same places.
    auto layoutPieces = [&](const TextPieceSink& sink) {
        if (alternate)
            LayoutAlternateChars(m_Runs, fonts, layoutWidth, m_nAlignment, m_nLineSpacing, parity,
                                 sink);
        else
            LayoutRuns(m_Runs, fonts, layoutWidth, m_nAlignment, m_nLineSpacing, sink);
    };

    COrvTransMatrix mtx = matrixFor(W, H);
    layoutPieces([&](const TextPiece& p) {
        if (p.run->m_bOutline)
            StrokeText(canvas.get(), *p.font, p.text, p.count, p.x, p.baseline, p.run->m_nSpacing,
                       m_FillMode, mtx, 1);
        else
            PaintText(canvas.get(), *p.font, p.text, p.count, p.x, p.baseline, p.run->m_nSpacing,
                      m_FillMode, mtx);
    });

    if (m_bOutlineOn) {
        double thickness = std::isfinite(m_dOutlineThickness) ? m_dOutlineThickness : 0;
        const int e = plan.e, f = plan.f;
        ImagePtr halo;
        // Added in 64 bits so the sum cannot overflow int. When the halo is too large or cannot be
        // created, the text is kept without its outline and the render goes on.
        if (int64_t(W) + e <= int64_t(kMaxShapeCanvasSide) &&
            int64_t(H) + e <= int64_t(kMaxShapeCanvasSide))
            halo = DibCreate(W + e, H + e, 32, 0);
        if (halo) {
            TEXTFILLMODE rec;
            rec.crFill = m_crOutline & 0xFFFFFF;
            rec.crStroke = rec.crFill;
            rec.nFillMode = 0;
            COrvTransMatrix haloMtx = matrixFor(W + e, H + e);
            layoutPieces([&](const TextPiece& p) {
                StrokeText_Blend(halo.get(), *p.font, p.text, p.count, p.x, p.baseline,
                                 p.run->m_nSpacing, rec, haloMtx, thickness);
            });
            BlurShadowDIB(halo.get(), m_nOutlineSmoothness);
            ImagePtr composed;
            Point pos;
            int transparency = std::clamp(m_nOutlineTransparency, 0, 255);
            if (ComposeDIBs(halo.get(), {0, 0}, transparency, canvas.get(), {f, f}, 0, composed,
                            pos) &&
                composed)
                canvas = std::move(composed);
        }
    }

    int left = 0, top = 0, right = 0, bottom = 0;
    if (!GetTransparentMargins(canvas.get(), left, top, right, bottom)) return RenderFailed();
    if (margins) {
        margins[0] = left;
        margins[1] = top;
        margins[2] = right;
        margins[3] = bottom;
    }
    if (!alternate) {
        m_nMargins[0] = left;
        m_nMargins[1] = top;
        m_nMargins[2] = right;
        m_nMargins[3] = bottom;
    }
    // A left margin as wide as the canvas means no visible pixel, which is nothing to show but not
    // a failure.
    if (left >= DibWidth(canvas.get())) return nullptr;
    if (left > 0 || top > 0 || right > 0 || bottom > 0) {
        ImagePtr cropped = CropDIB(canvas.get(), left, top, right, bottom);
        return cropped ? std::move(cropped) : RenderFailed();
    }
    return canvas;
}

// Runs "abc" and "def" cut to 4 become "abc" and "d". With n at 0 or below the first run stays
// with empty text, which keeps its style in the list. The stored extent is not updated.
void CTextShape::TruncateText(int n) {
    CTextRunArray kept;
    int left = std::max(n, 0);
    for (const CTextRun& run : m_Runs) {
        // A run that used up the rest ends the list: no empty run trails behind it.
        if (left == 0 && !kept.empty()) break;
        int len = run.Length();
        if (len <= left) {
            kept.push_back(run);
            left -= len;
        } else {
            CTextRun part = run;
            part.SetText(run.Text().substr(0, size_t(left)));
            kept.push_back(std::move(part));
            break;
        }
    }
    m_Runs = std::move(kept);
}

uint64_t CTextShape::Save(LEWriter& out) const {
    uint64_t start = out.Tell();
    SaveCommon(out);
    out.I32(m_nLineSpacing);
    out.I32(m_nAlignment);
    WriteDouble(out, m_dScaleX);
    WriteDouble(out, m_dScaleY);
    WriteDouble(out, m_dExtentWidth);
    WriteDouble(out, m_dExtentHeight);
    out.I32(m_bOutlineOn ? 1 : 0);
    out.U32(m_crOutline);
    WriteDouble(out, m_dOutlineThickness);
    out.I32(m_nOutlineTransparency);
    out.I32(m_nOutlineSmoothness);
    out.I32(int32_t(m_Runs.size()));
    for (const CTextRun& run : m_Runs) run.Write(out);
    return out.Tell() - start;
}

bool CTextShape::Load(LEReader& in) {
    Common common;
    if (!LoadCommon(in, common)) return false;
    int32_t lineSpacing = 0, alignment = 0, outlineOn = 0, transparency = 0, smoothness = 0;
    int32_t count = 0;
    uint32_t outlineColour = 0;
    double sx = 0, sy = 0, ew = 0, eh = 0, thickness = 0;
    in.I32(lineSpacing);
    in.I32(alignment);
    ReadDouble(in, sx);
    ReadDouble(in, sy);
    ReadDouble(in, ew);
    ReadDouble(in, eh);
    in.I32(outlineOn);
    in.U32(outlineColour);
    ReadDouble(in, thickness);
    in.I32(transparency);
    in.I32(smoothness);
    in.I32(count);
    if (!in.Ok()) return false;
    // Scales, extents and the outline are used as sizes: a damaged record must not make them
    // infinite, negative or a count larger than the record can hold.
    // Spacing, the outline and the extents are held to what the text bars make.
    auto within = [](double v, double lo, double hi) {
        return std::isfinite(v) && v >= lo && v <= hi;
    };
    // The helper's finite test also rejects NaN. A zero scale is refused because it leaves no
    // canvas, but an extent of 0 is legal for empty text. The count is tested before it sizes the
    // reserve below.
    if (!within(sx, 1e-9, kMaxShapeCanvasSide) || !within(sy, 1e-9, kMaxShapeCanvasSide) ||
        !within(ew, 0, kMaxShapeCanvasSide) || !within(eh, 0, kMaxShapeCanvasSide) ||
        !within(thickness, 0, kMaxOutlineThickness) ||
        !within(smoothness, 0, kMaxOutlineSmoothness) ||
        !within(lineSpacing, -kMaxTextSpacing, kMaxTextSpacing) || count < 0 ||
        !in.Fits(uint64_t(count), 72)) {
        in.Fail();
        return false;
    }
    CTextRunArray runs;
    runs.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        CTextRun run;
        if (!run.Read(in)) return false;
        runs.push_back(std::move(run));
    }
    // Nothing in the shape has changed up to here, so a record that fails leaves it whole.
    ApplyCommon(common);
    m_nLineSpacing = lineSpacing;
    m_nAlignment = alignment;
    m_dScaleX = sx;
    m_dScaleY = sy;
    m_dExtentWidth = ew;
    m_dExtentHeight = eh;
    m_bOutlineOn = outlineOn != 0;
    m_crOutline = outlineColour & 0xFFFFFF;
    m_dOutlineThickness = thickness;
    m_nOutlineTransparency = transparency;
    m_nOutlineSmoothness = smoothness;
    m_Runs = std::move(runs);
    return true;
}

}  // namespace animotra
