// Resampling a picture through an affine matrix or onto a quadrilateral.
#pragma once

#include "raster/dib.h"
#include "raster/vector_render.h"

namespace animotra {

// The resampling filters in the order the image bar lists them.
enum ResamplingFilter : int {
    kFilterSimple = 0,  // nearest neighbour
    kFilterBilinear,
    kFilterBicubic,
    kFilterSpline16,
    kFilterSpline36,
    kFilterHanning,
    kFilterHamming,
    kFilterHermite,
    kFilterKaiser,
    kFilterQuadric,
    kFilterCatrom,
    kFilterGaussian,
    kFilterBessel,
    kFilterMitchell,
    kFilterSinc,
    kFilterLanczos,
    kFilterBlackman,
    kFilterCount
};
constexpr int kDefaultResamplingFilter = kFilterHanning;

// Draws src into dst over the area of the clip path (itself mapped through clipMtx). Each
// destination pixel centre is mapped back into src through mtx (destination to source), and
// src is sampled there with the filter; outside src counts as transparent. Resampling happens
// on premultiplied copies so edges keep their colour. An out-of-range filter is taken as
// nearest neighbour. The result is drawn over what dst holds; the flag is kept for callers
// and changes nothing. False when either Image is unusable or a matrix is not finite.
bool TransformImage(Image* dst, const Image* src, const COrvTransMatrix& mtx, COrvPathBase& clip,
                    const COrvTransMatrix& clipMtx, int filter, int blend = 1);

// Maps the whole of src onto the quadrilateral quad (x, y of its top-left, top-right,
// bottom-right and bottom-left, in dst pixels from the top) with bilinear sampling, drawing
// over dst. False (dst untouched) when the quadrilateral is degenerate (no area, crossed, or
// not finite) or either Image is unusable.
bool BulidPerspective(Image* dst, const Image* src, const double quad[8]);

}  // namespace animotra
