// Putting 32-bit Images onto other 32-bit Images: the display paths (at a zoom or a fixed-point
// scale, with a placement's transparency), exact straight-alpha compositions that build new
// pictures, palette frames with their masks, checkerboards and small fills.
//
// Coordinates: a destination covers a rectangle of a larger surface whose top-left is the
// destination origin; a source is placed at a position on the same surface. Only the overlap of
// the two rectangles is touched, so sources at any position (negative, partly or wholly outside)
// are safe. Rows are counted from the top. Images that are null or not 32-bit are ignored.
#pragma once

#include <cstdint>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

// The display blend of one pixel with effective alpha 1..254: each of the four bytes becomes
// (((d * (32768 - w)) >> 16) + ((s * w) >> 16)) * 2 with w = alpha * 32768 / 255, clamped.
// Alpha 255 copies the source pixel, alpha 0 leaves the destination; pixels are B,G,R,A in the
// low-to-high bytes of the value.
uint32_t DisplayBlendPixel(uint32_t dst, uint32_t src, uint32_t alpha);

// Display compositing. A placement's transparency t (0 opaque .. 255 invisible) is subtracted
// from each source alpha; pixels whose alpha is not above t are skipped. Zoom z >= 1 enlarges
// (every source pixel becomes a z x z block), zoom z >= 1 in the ZoomOut form reduces (every
// z-th pixel of every z-th row). The destination origin is in zoomed pixels.
//
// One implementation serves both names of each function, so the result never depends on the
// processor. The *Scalar names are the ones callers use when the packed-instruction flag is off.
void CompositeDIB(Image* dst, Point dstOrigin, const Image* src, Point srcPos, int transparency);
void CompositeDIBScalar(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                        int transparency);
void CompositeDIBZoomIn(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                        int transparency, int zoom);
void CompositeDIBZoomInScalar(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                              int transparency, int zoom);
void CompositeDIBZoomOut(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                         int transparency, int zoom);
void CompositeDIBZoomOutScalar(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                               int transparency, int zoom);

// The source placed at its position (in source pixels) drawn scaled by factor / 32768 onto a
// destination that covers the surface from (0, 0). A factor of 0 or less draws nothing.
void BlitDIBScaled(Image* dst, const Image* src, Point srcPos, int factor);
void BlitDIBScaledScalar(Image* dst, const Image* src, Point srcPos, int factor);
void BlitDIBScaledTransparent(Image* dst, const Image* src, Point srcPos, int factor,
                              int transparency);
void BlitDIBScaledTransparentScalar(Image* dst, const Image* src, Point srcPos, int factor,
                                    int transparency);

// An 8-bit palette Image (an optimised GIF frame) drawn without blending: blue, green and red of
// the destination become the palette entry's, the destination alpha stays. Where the 1-bit mask
// (same size as the frame, set bit = transparent) has a bit set nothing is drawn. Indices beyond
// the palette are not drawn either.
void DrawPalettedDIB(Image* dst, Point dstOrigin, const Image* pal8, const Image* mask1, Point pos);
void DrawPalettedDIBZoomIn(Image* dst, Point dstOrigin, const Image* pal8, const Image* mask1,
                           Point pos, int zoom);
void DrawPalettedDIBZoomOut(Image* dst, Point dstOrigin, const Image* pal8, const Image* mask1,
                            Point pos, int zoom);

// Exact straight-alpha arithmetic.
// The coverage of two layers: 255 - (255 - a) * (255 - b) / 255.
int CombineAlpha(int a, int b);
// One channel of source-over: (Lc * (255 - Ua) * La / 255 + Uc * Ua) / R, clamped to 0..255.
// With R = 0 there is nothing to divide by and the lower channel comes back unchanged.
int BlendChannelOver(int lowerAlpha, int upperAlpha, int lowerChannel, int upperChannel,
                     int resultAlpha);

// The overlap becomes the source's colour with alpha A - t (0 when A <= t).
void CopyDIBWithTransparency(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                             int transparency);
// Straight-alpha source-over of the source (alpha A - t) into the destination.
void CompositeDIBOver(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                      int transparency);
// The overlap becomes the source's pixels, all four bytes.
void BlitDIB(Image* dst, Point dstOrigin, const Image* src, Point srcPos);

// A new Image over the union of both rectangles: the lower picture (alpha reduced by its
// transparency) with the upper one (likewise) composited over it; transparent black where
// neither covers. False when the Image cannot be made (out is then null).
bool ComposeDIBs(const Image* lower, Point lowerPos, int lowerTransparency, const Image* upper,
                 Point upperPos, int upperTransparency, ImagePtr& out, Point& outPos);
// A new Image over the union: the second picture's pixel where its alpha is not 0, else the
// first picture's where it covers. False for an empty union or no memory.
bool MergeDIBs(const Image* first, Point firstPos, const Image* second, Point secondPos,
               ImagePtr& out, Point& outPos);
// A new Image over the union of the Image's rectangle and the given one, transparent inside the
// given rectangle and a copy of the Image elsewhere.
bool ExtendDIB(const Image* img, Point pos, const Rect& rect, ImagePtr& out, Point& outPos);

// Blue, green and red of every pixel from an 8 x 8 checkerboard fixed to the surface: colour 1
// where ((x + xPhase) / 8 + (y + yPhase) / 8) is even. Alpha is left alone.
void DrawCheckerboard(Image* img, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                      uint8_t b2, int xPhase, int yPhase);
// The alpha byte of every pixel of the rectangle (clipped to the Image).
void SetAlphaInRect(Image* img, const Rect& rect, uint8_t alpha);
// Every pixel becomes the colour, opaque.
void FillDIB(Image* img, uint8_t r, uint8_t g, uint8_t b);
// The point lies inside the Image and its pixel's alpha is not 0.
bool IsOpaqueAt(const Image* img, Point pt);

namespace detail {
// Whether the display blend uses the 256-bit instructions; set at start-up from the processor.
// Both settings give the same bytes; tests turn it off to run the 128-bit loop as well.
extern bool g_wideBlend;
}  // namespace detail

}  // namespace animotra
