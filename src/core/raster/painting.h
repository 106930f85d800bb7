// The pixel work behind the painting tools and the outlines of selected objects: brush and
// eraser dabs, flood fills and colour replacement with a tolerance, filling of transparent
// areas, and the dashed outline drawn around selected objects.
//
// A selection mask is an 8-bit Image (one byte per pixel, bottom-up rows padded to 4 bytes)
// placed at a position: 0 = outside the selection, 255 = fully inside, values between scale the
// effect where a function says so. Pixels outside the mask's rectangle count as outside the
// selection; a null mask or one that is not 8-bit selects nothing. Every function works on the
// overlap of the rectangles only, so partly overlapping pictures are safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// Dabs of a brush (a 32-bit Image whose alpha is the dab's shape) at brushPos onto a target whose
// top-left is at targetOrigin on the same surface. Transparency t scales the brush alpha by
// (255 - t) / 255 and uses the display blend; t = 255 changes nothing.
void CompositeBrushDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                       int transparency);
void CompositeBrushMaskedDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                             int transparency, const Image* mask, Point maskPos);
// Lowers the target's alpha by the brush alpha scaled by strength / 255; colours stay.
void EraseAlphaDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                   int strength);
void EraseAlphaMaskedDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                         int strength, const Image* mask, Point maskPos);

// Fills. The seed colour is a 32-bit pixel value (blue in the low byte, alpha in the high one);
// the fill colour is 0x00BBGGRR; the seed point and the mask position are in image pixels.
// A pixel is similar when its alpha equals the seed's exactly and each of red, green and blue
// lies within the tolerance of the seed's. Painting is straight-alpha source-over of the fill
// colour at the opacity. False only when memory runs out; the pixels painted so far stay.
bool FloodFillDIB(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity, int tolerance,
                  Point seed);
bool FloodFillDIBMasked(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                        int tolerance, Point seed, const Image* mask, Point maskPos);
// Every similar pixel of the image, connected to anything or not.
bool ReplaceSimilarColorsDIB(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                             int tolerance);
bool ReplaceSimilarColorsDIBMasked(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                                   int tolerance, const Image* mask, Point maskPos);
// The 4-connected region of fully transparent pixels around the seed (and the seed itself) gets
// the colour and the alpha, replacing what was there.
bool FloodFillTransparentDIB(Image* img, COLORREF color, int alpha, Point seed);
bool FloodFillTransparentDIBMasked(Image* img, COLORREF color, int alpha, Point seed,
                                   const Image* mask, Point maskPos);
// Every pixel with alpha 0 gets the colour and the alpha.
bool FillTransparentDIB(Image* img, COLORREF color, int alpha);
bool FillTransparentDIBMasked(Image* img, COLORREF color, int alpha, const Image* mask,
                              Point maskPos);

// A dashed outline (three white, three black pixels) of the rectangle given on the surface,
// drawn into the image whose top-left is at imageOrigin; only blue, green and red are written.
// Each pixel's phase is fixed by its place on the outline, so the dashes do not depend on how
// much of it is visible. Returns the phase of the last pixel, modulo 6; an empty rectangle draws
// nothing and returns the starting phase, modulo 6.
int DrawMarchingAntsRect(Image* img, Point imageOrigin, const Rect& rect, int phase);

namespace detail {
// The flood fills with a ceiling on their point stack, standing in for memory running out so
// the failure path can be exercised. 0 means no ceiling.
bool FloodFillDIBLimited(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                         int tolerance, Point seed, const Image* mask, Point maskPos,
                         size_t maxStackEntries);
bool FloodFillTransparentDIBLimited(Image* img, COLORREF color, int alpha, Point seed,
                                    const Image* mask, Point maskPos, size_t maxStackEntries);
}  // namespace detail

}  // namespace animotra
