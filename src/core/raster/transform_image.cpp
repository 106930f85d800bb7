/*
 * Resamples a 32-bit image into another through an affine matrix or onto a perspective
 * quadrilateral, using AGG. Both entry points validate their input, premultiply a private copy of
 * the source, rasterise the area to cover, and hand it to one shared renderer that looks up a
 * source colour for each covered pixel. The destination is premultiplied just before that
 * rendering and converted back right after it. All checks and allocations of pictures come before
 * the first change to the destination, so a false result leaves it as it was.
 */
#include "raster/transform_image.h"

#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_span_interpolator_trans.h>
#include <agg_trans_perspective.h>

#include <cmath>

#include "raster/render_buffer.h"

namespace animotra {

namespace {

using PixPre = agg::pixfmt_bgra32_pre;
using Accessor = agg::image_accessor_clip<PixPre>;

// Sinc-type filters need a radius; 3 keeps ringing modest at a reasonable cost.
constexpr double kWindowedRadius = 3.0;

// The true argument has AGG normalise the weights, so that they add up to one and flat areas keep
// their brightness. A false result is no error: the caller then samples the nearest pixel and
// leaves lut unused.
bool FilterLut(int filter, agg::image_filter_lut& lut) {
    switch (filter) {
        case kFilterBilinear:
            lut.calculate(agg::image_filter_bilinear(), true);
            break;
        case kFilterBicubic:
            lut.calculate(agg::image_filter_bicubic(), true);
            break;
        case kFilterSpline16:
            lut.calculate(agg::image_filter_spline16(), true);
            break;
        case kFilterSpline36:
            lut.calculate(agg::image_filter_spline36(), true);
            break;
        case kFilterHanning:
            lut.calculate(agg::image_filter_hanning(), true);
            break;
        case kFilterHamming:
            lut.calculate(agg::image_filter_hamming(), true);
            break;
        case kFilterHermite:
            lut.calculate(agg::image_filter_hermite(), true);
            break;
        case kFilterKaiser:
            lut.calculate(agg::image_filter_kaiser(), true);
            break;
        case kFilterQuadric:
            lut.calculate(agg::image_filter_quadric(), true);
            break;
        case kFilterCatrom:
            lut.calculate(agg::image_filter_catrom(), true);
            break;
        case kFilterGaussian:
            lut.calculate(agg::image_filter_gaussian(), true);
            break;
        case kFilterBessel:
            lut.calculate(agg::image_filter_bessel(), true);
            break;
        case kFilterMitchell:
            lut.calculate(agg::image_filter_mitchell(), true);
            break;
        case kFilterSinc:
            lut.calculate(agg::image_filter_sinc(kWindowedRadius), true);
            break;
        case kFilterLanczos:
            lut.calculate(agg::image_filter_lanczos(kWindowedRadius), true);
            break;
        case kFilterBlackman:
            lut.calculate(agg::image_filter_blackman(kWindowedRadius), true);
            break;
        default:
            return false;  // nearest neighbour
    }
    return true;
}

// One NaN or infinite coefficient would spoil every sampled coordinate, so all six are tested.
bool IsFinite(const agg::trans_affine& m) {
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) &&
           std::isfinite(m.sy) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Renders the rasterised area into dst, sampling src (premultiplied) through the interpolator.
template <class Interpolator>
void RenderSampled(Image* dst, Image* srcPre, agg::rasterizer_scanline_aa<>& ras,
                   Interpolator& interp, int filter) {
    agg::rendering_buffer dbuf, sbuf;
    AttachImage(dbuf, dst);
    AttachImage(sbuf, srcPre);
    // Both images must already be premultiplied here. Filtering straight colours would let the
    // hidden colour of transparent pixels bleed into visible edges.
    PixPre dpix(dbuf), spix(sbuf);
    agg::renderer_base<PixPre> ren(dpix);
    // Reads outside the source return transparent black, so a filter that reaches past the border
    // fades out instead of repeating edge pixels.
    Accessor acc(spix, agg::rgba8(0, 0, 0, 0));
    agg::scanline_u8 sl;
    agg::span_allocator<agg::rgba8> alloc;
    agg::image_filter_lut lut;
    if (filter == kFilterBilinear) {
        // The dedicated bilinear path is exact at pixel centres, so an identity copy is exact.
        agg::span_image_filter_rgba_bilinear<Accessor, Interpolator> sg(acc, interp);
        agg::render_scanlines_aa(ras, sl, ren, alloc, sg);
    } else if (FilterLut(filter, lut)) {
        agg::span_image_filter_rgba<Accessor, Interpolator> sg(acc, interp, lut);
        agg::render_scanlines_aa(ras, sl, ren, alloc, sg);
    } else {
        agg::span_image_filter_rgba_nn<Accessor, Interpolator> sg(acc, interp);
        agg::render_scanlines_aa(ras, sl, ren, alloc, sg);
    }
}

bool Usable(const Image* img) {
    return Is32Bit(img) && DibIsSane(img) && DibWidth(img) > 0 && DibHeight(img) > 0;
}

}  // namespace

// The two matrices work in opposite directions: clipMtx carries the clip path into dst coordinates
// and decides which pixels are covered, while mtx takes a dst pixel to the src position it reads.
// Moving a picture therefore means changing both.
bool TransformImage(Image* dst, const Image* src, const COrvTransMatrix& mtx, COrvPathBase& clip,
                    const COrvTransMatrix& clipMtx, int filter, int /*blend*/) {
    if (!Usable(dst) || !Usable(src) || !IsFinite(mtx) || !IsFinite(clipMtx)) return false;
    // The source is const and premultiplying works in place, so it needs its own copy.
    ImagePtr srcPre = DibCopy32Bit(src);
    if (!srcPre) return false;
    PremultiplyImage(srcPre.get());

    agg::rasterizer_scanline_aa<> ras;
    ras.clip_box(0, 0, DibWidth(dst), DibHeight(dst));
    // AGG's converter and interpolator keep a pointer to the matrix they are given, so these local
    // copies must outlive the rendering that uses them.
    agg::trans_affine cm = clipMtx;
    agg::conv_transform<COrvPathBase> tr(clip, cm);
    ras.add_path(tr);

    PremultiplyImage(dst);
    agg::trans_affine m = mtx;
    agg::span_interpolator_linear<> interp(m);
    RenderSampled(dst, srcPre.get(), ras, interp, filter);
    DemultiplyImage(dst);
    return true;
}

static bool QuadIsUsable(const double q[8]) {
    for (int i = 0; i < 8; ++i)
        if (!std::isfinite(q[i])) return false;
    // Convex with area: every turn has the same sense and none is flat.
    int sign = 0;
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const double* a = q + 2 * i;
        const double* b = q + 2 * ((i + 1) % 4);
        const double* c = q + 2 * ((i + 2) % 4);
        // This is the cross product of two successive edges. For (0, 0), (10, 0), (10, 10) it is
        // 10 * 10 - 0 * 0 = 100; listing the corners the other way round makes every sign
        // negative, which is accepted as well. A quadrilateral of zero height gives 0 and is
        // refused.
        const double cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
        if (std::fabs(cross) < 1e-9) return false;
        const int s = cross > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
        // The shoelace sum builds up twice the signed area, 200 for a 10 x 10 square, hence the
        // absolute value in the final test.
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(area) > 1e-6;
}

bool BulidPerspective(Image* dst, const Image* src, const double quad[8]) {
    if (!Usable(dst) || !Usable(src) || !QuadIsUsable(quad)) return false;
    const double sw = DibWidth(src), sh = DibHeight(src);
    agg::trans_perspective toQuad;
    // The source corners (0, 0), (sw, 0), (sw, sh), (0, sh) go to the four quad points in that
    // order, so the order of the points decides whether the picture appears mirrored or turned.
    if (!toQuad.rect_to_quad(0, 0, sw, sh, quad) || !toQuad.is_valid()) return false;
    // The renderer asks which source point lies under a destination pixel, so the mapping has to
    // be inverted.
    agg::trans_perspective toSrc = toQuad;
    if (!toSrc.invert() || !toSrc.is_valid()) return false;

    ImagePtr srcPre = DibCopy32Bit(src);
    if (!srcPre) return false;
    PremultiplyImage(srcPre.get());

    agg::rasterizer_scanline_aa<> ras;
    // Parts of the quad beyond dst are cut off here, so corners may lie outside the picture.
    ras.clip_box(0, 0, DibWidth(dst), DibHeight(dst));
    ras.move_to_d(quad[0], quad[1]);
    for (int i = 1; i < 4; ++i) ras.line_to_d(quad[2 * i], quad[2 * i + 1]);
    ras.close_polygon();

    PremultiplyImage(dst);
    // A perspective mapping is not linear along a scanline, so this interpolator transforms each
    // pixel by itself instead of stepping between the ends of a span.
    agg::span_interpolator_trans<agg::trans_perspective> interp(toSrc);
    RenderSampled(dst, srcPre.get(), ras, interp, kFilterBilinear);
    DemultiplyImage(dst);
    return true;
}

}  // namespace animotra
