/*
 * Paints straight-alpha 32-bit pictures in place: brush dabs, fills and a dashed outline. Dabs
 * intersect target, brush and optional mask in shared coordinates and run one operation per pixel
 * of the overlap. Connected fills share one walk that is given an acceptance test and a paint
 * step, while the other fills scan the whole picture with the same pixel helpers. The masked entry
 * points check their mask before calling the shared code, where a null mask pointer means no mask.
 * The fills return false only when memory or the stack limit runs out, and pixels painted by then
 * stay painted.
 */
#include "raster/painting.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "raster/compositing.h"

namespace animotra {

namespace {

bool Usable32(const Image* img) {
    return img && img->biBitCount == 32 && DibIsSane(img);
}
bool UsableMask(const Image* m) {
    return m && m->biBitCount == 8 && DibIsSane(m);
}
int ClampByte(int v) {
    return std::clamp(v, 0, 255);
}

Rect RectAt(const Image* img, Point pos) {
    return {pos.x, pos.y, pos.x + DibWidth(img), pos.y + DibHeight(img)};
}

// Pixel addresses of a 32-bit Image without going through the header for every pixel: the
// flood fills look at each pixel several times.
class PixelGrid {
public:
    // The step is the signed byte distance from one row to the next one down, so it is negative
    // when the rows are stored bottom-up. A picture of one row has no second row to measure
    // against, and its step is not used.
    explicit PixelGrid(Image* img)
        : row0_(DibRow(img, 0)), step_(DibHeight(img) > 1 ? DibRow(img, 1) - row0_ : 0) {}
    uint8_t* operator()(int x, int y) const { return row0_ + y * step_ + ptrdiff_t(x) * 4; }

private:
    uint8_t* row0_;
    ptrdiff_t step_;
};

// Mask bytes looked up by the pixel coordinates of the picture the mask is placed on; anything
// outside the mask's rectangle is outside the selection.
class MaskLookup {
public:
    MaskLookup(const Image* mask, Point pos) : pos_(pos) {
        // With a null mask the size stays 0 and At returns 0 everywhere, so callers have to test
        // for a mask themselves before they ask. Any other mask must already be known to be a
        // usable 8-bit picture.
        if (!mask) return;
        w_ = DibWidth(mask), h_ = DibHeight(mask);
        row0_ = DibRow(mask, 0);
        step_ = h_ > 1 ? DibRow(mask, 1) - row0_ : 0;
    }
    uint8_t At(int x, int y) const {
        // In 64 bits, because the difference of two int coordinates can overflow an int.
        int64_t mx = int64_t(x) - pos_.x, my = int64_t(y) - pos_.y;
        if (mx < 0 || my < 0 || mx >= w_ || my >= h_) return 0;
        return row0_[my * step_ + mx];
    }

private:
    Point pos_;
    int w_ = 0, h_ = 0;
    const uint8_t* row0_ = nullptr;
    ptrdiff_t step_ = 0;
};

int ScaleByMask(int value, uint8_t m) {
    // Truncates: strength 200 under mask byte 128 gives 25600 / 255 = 100. A full mask byte would
    // give the value back anyway, so the shortcut only saves the division.
    return m == 255 ? value : m * value / 255;
}

// The strength a paint of `value` has at (x, y): all of it without a mask, scaled by the mask
// otherwise; false where the mask hides the pixel entirely.
bool MaskedStrength(const MaskLookup& lookup, bool masked, int x, int y, int value, int& out) {
    if (!masked) {
        out = value;
        return true;
    }
    const uint8_t m = lookup.At(x, y);
    // Written even when the result is false. A faint mask byte can also scale a small value to 0
    // while the result is true: 1 under 100 gives 0.
    out = ScaleByMask(value, m);
    return m != 0;
}

// The similarity window of the fills around the seed colour.
struct Similarity {
    // Must match exactly; the tolerance widens the colour channels only.
    uint8_t alpha;
    uint8_t lo[3], hi[3];  // blue, green, red

    // The seed colour has blue in its low byte and alpha in its top byte, the order of a pixel
    // read as a little-endian integer. The limits are clamped so that they cannot wrap in a byte:
    // channel 10 with tolerance 20 gives 0..30.
    Similarity(uint32_t seedColor, int tolerance) {
        tolerance = ClampByte(tolerance);
        alpha = uint8_t(seedColor >> 24);
        for (int c = 0; c < 3; ++c) {
            int s = int((seedColor >> (8 * c)) & 255);
            lo[c] = uint8_t(std::max(s - tolerance, 0));
            hi[c] = uint8_t(std::min(s + tolerance, 255));
        }
    }
    bool operator()(const uint8_t* p) const {
        return p[3] == alpha && p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1] &&
               p[2] >= lo[2] && p[2] <= hi[2];
    }
};

// Straight-alpha source-over of the fill colour at opacity o: CombineAlpha and BlendChannelOver
// written out, so the common result alpha 255 divides by a constant. Where the result alpha is
// 0 there is nothing to divide by and the colour stays.
inline void PaintPixel(uint8_t* p, const uint8_t fill[3], int o) {
    const int A = p[3];
    // Alpha 128 painted at opacity 128 gives 255 - 127 * 127 / 255 = 192. A channel of 100 under
    // fill 200 then becomes (25600 + 6374) / 192 = 166. Opacity 0 gives back the old alpha and
    // colour, so painting with it changes nothing.
    const int R = 255 - (255 - A) * (255 - o) / 255;
    if (R == 0) return;
    const int keep = A * (255 - o);
    for (int c = 0; c < 3; ++c) {
        const int v = fill[c] * o + p[c] * keep / 255;
        p[c] = uint8_t(std::min(R == 255 ? v / 255 : v / R, 255));
    }
    p[3] = uint8_t(R);
}

// A COLORREF has red in its low byte but a pixel starts with blue, hence the reversed order.
void FillBytes(COLORREF color, uint8_t out[3]) {
    out[0] = GetBValue(color);
    out[1] = GetGValue(color);
    out[2] = GetRValue(color);
}

// The flood fills' pending points. Grows by doubling, so a large region costs a handful of
// copies instead of one per hundred points; a failed growth is reported, not thrown.
class PointStack {
public:
    // A limit of 0 means no limit on the number of entries.
    explicit PointStack(size_t limit) : limit_(limit) {}
    ~PointStack() { delete[] data_; }
    PointStack(const PointStack&) = delete;
    PointStack& operator=(const PointStack&) = delete;

    bool Push(int x, int y) {
        if (size_ == cap_ && !Grow()) return false;
        data_[size_++] = {x, y};
        return true;
    }
    bool Empty() const { return size_ == 0; }
    // The stack must not be empty.
    Point Pop() {
        --size_;
        return {data_[size_].x, data_[size_].y};
    }

private:
    bool Grow() {
        // Capacity goes 100, 200, 400 and so on. With a limit of 150 it goes 100, 150, and the
        // next growth fails at the test below because nothing can be gained.
        size_t want = cap_ ? cap_ * 2 : 100;
        if (limit_ && want > limit_) want = limit_;
        if (want <= cap_) return false;
        Entry* p = new (std::nothrow) Entry[want];
        // The old block is still in place here, so a failed growth leaves the stack intact.
        if (!p) return false;
        if (size_) std::memcpy(p, data_, size_ * sizeof(Entry));
        delete[] data_;
        data_ = p;
        cap_ = want;
        return true;
    }

    struct Entry {  // no initialisers: a grown stack is not cleared first
        int x, y;
    };
    Entry* data_ = nullptr;
    size_t size_ = 0, cap_ = 0, limit_;
};

// One bit per pixel: seen by the fill.
class VisitedSet {
public:
    VisitedSet(int w, int h) : w_(w) {
        // Rounded up to whole words: 65 pixels need 2. The parentheses in the allocation clear the
        // bits, which the walk needs to start with no point seen.
        size_t words = (size_t(w) * size_t(h) + 63) / 64;
        bits_ = new (std::nothrow) uint64_t[words]();
    }
    ~VisitedSet() { delete[] bits_; }
    VisitedSet(const VisitedSet&) = delete;
    VisitedSet& operator=(const VisitedSet&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    // Ok must have been checked, and the point must lie in the picture. With a width of 100, point
    // (5, 1) is index 105, which is bit 41 of word 1.
    bool TestAndSet(int x, int y) {
        size_t i = size_t(y) * size_t(w_) + size_t(x);
        uint64_t bit = uint64_t(1) << (i & 63);
        bool was = bits_[i >> 6] & bit;
        bits_[i >> 6] |= bit;
        return was;
    }

private:
    uint64_t* bits_ = nullptr;
    int w_;
};

// The common walk of the flood fills: from the seed, visit 4-connected neighbours in the order
// below, right, above, left; push those `accept` takes; `paint` every popped point. Acceptance
// is judged before anything is painted near it, because a point is painted only when popped and
// a visited point is never looked at again.
template <typename Accept, typename Paint>
bool FloodWalk(int w, int h, Point seed, size_t limit, Accept accept, Paint paint) {
    // A seed outside the picture has nothing to fill and counts as success. A seed inside goes on
    // the stack without being shown to accept, so it is up to paint to leave it alone where a mask
    // hides it.
    if (seed.x < 0 || seed.y < 0 || seed.x >= w || seed.y >= h) return true;
    VisitedSet visited(w, h);
    if (!visited.Ok()) return false;
    PointStack stack(limit);
    // Marked before the walk starts, so that a neighbour cannot push the seed a second time.
    visited.TestAndSet(seed.x, seed.y);
    if (!stack.Push(seed.x, seed.y)) return false;
    static constexpr int kDx[4] = {0, 1, 0, -1};
    static constexpr int kDy[4] = {1, 0, -1, 0};
    while (!stack.Empty()) {
        Point p = stack.Pop();
        paint(p.x, p.y);
        for (int k = 0; k < 4; ++k) {
            int nx = p.x + kDx[k], ny = p.y + kDy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            // Refused points are marked as well, so accept sees a point at most once. As a point
            // is also pushed at most once, the stack cannot hold more entries than the picture has
            // pixels.
            if (visited.TestAndSet(nx, ny)) continue;
            // Giving up here leaves the points painted so far as they are and the pending ones
            // unpainted.
            if (accept(nx, ny) && !stack.Push(nx, ny)) return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Brush dabs

namespace {

// Clips the dab to the overlap of target, brush and mask, then moves one pointer per picture along
// each row, so op needs no bounds checks. Without a mask op gets 255 for every pixel. A masked
// call whose mask is unusable paints nothing instead of falling back to an unmasked dab.
template <typename PixelOp>
void ForEachDabPixel(Image* target, Point origin, const Image* brush, Point brushPos,
                     const Image* mask, Point maskPos, bool masked, PixelOp op) {
    if (!Usable32(target) || !Usable32(brush)) return;
    if (masked && !UsableMask(mask)) return;
    Rect r = IntersectRects(RectAt(target, origin), RectAt(brush, brushPos));
    if (masked) r = IntersectRects(r, RectAt(mask, maskPos));
    for (int y = r.top; y < r.bottom; ++y) {
        // The overlap is in shared coordinates; subtracting each picture's own position gives its
        // row and column. An empty overlap never gets here.
        uint8_t* d = DibRow(target, y - origin.y) + size_t(r.left - origin.x) * 4;
        const uint8_t* s = DibRow(brush, y - brushPos.y) + size_t(r.left - brushPos.x) * 4;
        const uint8_t* m = masked ? DibRow(mask, y - maskPos.y) + (r.left - maskPos.x) : nullptr;
        for (int x = r.left; x < r.right; ++x, d += 4, s += 4) op(d, s, m ? *m++ : uint8_t(255));
    }
}

void CompositeBrush(Image* target, Point origin, const Image* brush, Point brushPos, int t,
                    const Image* mask, Point maskPos, bool masked) {
    t = ClampByte(t);
    if (t == 255) return;
    ForEachDabPixel(target, origin, brush, brushPos, mask, maskPos, masked,
                    [t](uint8_t* d, const uint8_t* s, uint8_t m) {
                        if (m == 0) return;
                        int a = s[3];
                        // Transparency and mask scale the brush alpha one after the other,
                        // truncating each time. Alpha 200 with t = 55 gives 156, and mask byte 128
                        // then gives 78.
                        if (t != 0) a = a * (255 - t) / 255;
                        if (m != 255) a = m * a / 255;
                        uint32_t dp, sp;
                        // Copied through integers because a byte pointer may not simply be read as
                        // a uint32_t pointer. The source still carries the brush's own alpha in
                        // its top byte; the scaled one is passed separately.
                        std::memcpy(&dp, d, 4);
                        std::memcpy(&sp, s, 4);
                        dp = DisplayBlendPixel(dp, sp, uint32_t(a));
                        std::memcpy(d, &dp, 4);
                    });
}

void EraseAlpha(Image* target, Point origin, const Image* brush, Point brushPos, int s,
                const Image* mask, Point maskPos, bool masked) {
    s = ClampByte(s);
    if (s == 0) return;
    ForEachDabPixel(target, origin, brush, brushPos, mask, maskPos, masked,
                    [s](uint8_t* d, const uint8_t* b, uint8_t m) {
                        if (m == 0) return;
                        // Only alpha is lowered and the colour bytes stay. Brush alpha 180 at
                        // strength 128 takes off 90, so alpha 100 drops to 10, and the subtraction
                        // stops at 0.
                        int e = s == 255 ? b[3] : b[3] * s / 255;
                        d[3] = uint8_t(std::max(d[3] - e, 0));
                    });
}

}  // namespace

void CompositeBrushDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                       int transparency) {
    CompositeBrush(target, targetOrigin, brush, brushPos, transparency, nullptr, {}, false);
}

void CompositeBrushMaskedDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                             int transparency, const Image* mask, Point maskPos) {
    // Passing true even for a null mask makes the dab do nothing in that case.
    CompositeBrush(target, targetOrigin, brush, brushPos, transparency, mask, maskPos, true);
}

void EraseAlphaDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                   int strength) {
    EraseAlpha(target, targetOrigin, brush, brushPos, strength, nullptr, {}, false);
}

void EraseAlphaMaskedDIB(Image* target, Point targetOrigin, const Image* brush, Point brushPos,
                         int strength, const Image* mask, Point maskPos) {
    EraseAlpha(target, targetOrigin, brush, brushPos, strength, mask, maskPos, true);
}

// ---------------------------------------------------------------------------------------------
// Fills

bool detail::FloodFillDIBLimited(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                                 int tolerance, Point seed, const Image* mask, Point maskPos,
                                 size_t maxStackEntries) {
    if (!Usable32(img)) return true;
    const int w = DibWidth(img), h = DibHeight(img);
    const int o = ClampByte(opacity);
    // Compares with the colour the caller passes, not with the pixel at the seed, and stays fixed
    // for the whole fill.
    const Similarity similar(seedColor, tolerance);
    uint8_t fill[3];
    FillBytes(fillColor, fill);
    const MaskLookup lookup(mask, maskPos);
    const PixelGrid pixel(img);
    return FloodWalk(
        w, h, seed, maxStackEntries,
        [&](int x, int y) {
            if (mask && lookup.At(x, y) == 0) return false;
            return similar(pixel(x, y));
        },
        [&](int x, int y) {
            // The seed can lie where the mask is 0. Its opacity is then 0, which leaves the pixel
            // as it was, though the walk still goes on to its neighbours.
            PaintPixel(pixel(x, y), fill, mask ? ScaleByMask(o, lookup.At(x, y)) : o);
        });
}

bool FloodFillDIB(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity, int tolerance,
                  Point seed) {
    return detail::FloodFillDIBLimited(img, seedColor, fillColor, opacity, tolerance, seed, nullptr,
                                       {}, 0);
}

// The mask has to be checked here, since the shared fill would take a null one as no mask and fill
// without limits.
bool FloodFillDIBMasked(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                        int tolerance, Point seed, const Image* mask, Point maskPos) {
    if (!UsableMask(mask)) return true;  // an empty selection: nothing to fill
    return detail::FloodFillDIBLimited(img, seedColor, fillColor, opacity, tolerance, seed, mask,
                                       maskPos, 0);
}

namespace {

// Looks at every pixel whether or not it is connected to another match. Each one is tested just
// before it is painted and not visited again, so painting cannot influence a later test.
bool ReplaceSimilar(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity, int tolerance,
                    const Image* mask, Point maskPos) {
    if (!Usable32(img)) return true;
    const int w = DibWidth(img), h = DibHeight(img);
    const int o = ClampByte(opacity);
    const Similarity similar(seedColor, tolerance);
    uint8_t fill[3];
    FillBytes(fillColor, fill);
    const MaskLookup lookup(mask, maskPos);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            int strength;
            // The strength is set only if the colour matches, and is read only when both tests
            // pass.
            if (similar(p) && MaskedStrength(lookup, mask, x, y, o, strength))
                PaintPixel(p, fill, strength);
        }
    }
    return true;
}

// Replaces the pixel without blending, which suits the fills that use it on fully transparent
// pixels. The alpha must already be in 0..255.
void SetPixel(uint8_t* p, COLORREF color, int alpha) {
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
    p[3] = uint8_t(alpha);
}

}  // namespace

bool ReplaceSimilarColorsDIB(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                             int tolerance) {
    return ReplaceSimilar(img, seedColor, fillColor, opacity, tolerance, nullptr, {});
}

bool ReplaceSimilarColorsDIBMasked(Image* img, uint32_t seedColor, COLORREF fillColor, int opacity,
                                   int tolerance, const Image* mask, Point maskPos) {
    if (!UsableMask(mask)) return true;
    return ReplaceSimilar(img, seedColor, fillColor, opacity, tolerance, mask, maskPos);
}

bool detail::FloodFillTransparentDIBLimited(Image* img, COLORREF color, int alpha, Point seed,
                                            const Image* mask, Point maskPos,
                                            size_t maxStackEntries) {
    if (!Usable32(img)) return true;
    const int a = ClampByte(alpha);
    const MaskLookup lookup(mask, maskPos);
    const PixelGrid pixel(img);
    return FloodWalk(
        DibWidth(img), DibHeight(img), seed, maxStackEntries,
        [&](int x, int y) {
            if (mask && lookup.At(x, y) == 0) return false;
            // Alpha alone decides; the colour bytes under a transparent pixel are ignored. If the
            // fill alpha is 0 the painted pixels still match, and it is the visited set that ends
            // the walk.
            return pixel(x, y)[3] == 0;
        },
        [&](int x, int y) {
            int strength;
            // Skips a seed that the mask hides; the other points were already checked against the
            // mask on acceptance.
            if (MaskedStrength(lookup, mask, x, y, a, strength))
                SetPixel(pixel(x, y), color, strength);
        });
}

bool FloodFillTransparentDIB(Image* img, COLORREF color, int alpha, Point seed) {
    return detail::FloodFillTransparentDIBLimited(img, color, alpha, seed, nullptr, {}, 0);
}

bool FloodFillTransparentDIBMasked(Image* img, COLORREF color, int alpha, Point seed,
                                   const Image* mask, Point maskPos) {
    if (!UsableMask(mask)) return true;
    return detail::FloodFillTransparentDIBLimited(img, color, alpha, seed, mask, maskPos, 0);
}

namespace {

// The unconnected counterpart of the transparent flood fill: a single scan that sets each pixel of
// alpha 0 the mask lets through.
bool FillTransparent(Image* img, COLORREF color, int alpha, const Image* mask, Point maskPos) {
    if (!Usable32(img)) return true;
    const int a = ClampByte(alpha);
    const MaskLookup lookup(mask, maskPos);
    const int w = DibWidth(img), h = DibHeight(img);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            int strength;
            if (p[3] == 0 && MaskedStrength(lookup, mask, x, y, a, strength))
                SetPixel(p, color, strength);
        }
    }
    return true;
}

}  // namespace

bool FillTransparentDIB(Image* img, COLORREF color, int alpha) {
    return FillTransparent(img, color, alpha, nullptr, {});
}

bool FillTransparentDIBMasked(Image* img, COLORREF color, int alpha, const Image* mask,
                              Point maskPos) {
    if (!UsableMask(mask)) return true;
    return FillTransparent(img, color, alpha, mask, maskPos);
}

// ---------------------------------------------------------------------------------------------
// Outline

int DrawMarchingAntsRect(Image* img, Point imageOrigin, const Rect& rect, int phase) {
    // The remainder of a negative number is negative in C++, so 6 is added and the remainder taken
    // again: -1 gives 5.
    auto mod6 = [](int64_t q) { return int(((q % 6) + 6) % 6); };
    const int64_t W = int64_t(rect.right) - rect.left, H = int64_t(rect.bottom) - rect.top;
    if (W <= 0 || H <= 0) return mod6(phase);
    const bool drawable = Usable32(img);
    // An unusable picture gets size 0, so plot rejects every point, but the loops still run and
    // the returned phase is the same as if it had been drawn.
    const int64_t iw = drawable ? DibWidth(img) : 0, ih = drawable ? DibHeight(img) : 0;
    auto plot = [&](int64_t sx, int64_t sy, int64_t q) {
        int64_t x = sx - imageOrigin.x, y = sy - imageOrigin.y;
        if (x < 0 || y < 0 || x >= iw || y >= ih) return;
        uint8_t* p = DibPixel32(img, int(x), int(y));
        // Three pixels white, then three black. Alpha is left alone, so the outline does not show
        // on transparent pixels.
        uint8_t v = mod6(q) < 3 ? 255 : 0;
        p[0] = p[1] = p[2] = v;
    };
    // Each edge continues from the last phase of the one before; an edge with no pixels (a
    // one-pixel-wide or -high rectangle) passes that phase on unchanged.
    int64_t last = phase;
    for (int64_t i = 0; i < W; ++i) plot(rect.left + i, rect.top, last = phase + i);
    const int64_t q0 = last;
    // The edges run clockwise from the top left, and each one leaves out the corners already
    // drawn. With both sides at least 2 that makes 2W + 2H - 4 pixels, 8 for a 3 x 3 rectangle.
    for (int64_t j = 0; j <= H - 2; ++j)
        plot(int64_t(rect.right) - 1, rect.top + 1 + j, last = q0 + j);
    const int64_t q1 = last;
    for (int64_t k = 0; k <= W - 2; ++k)
        plot(int64_t(rect.right) - 2 - k, int64_t(rect.bottom) - 1, last = q1 + 1 + k);
    const int64_t q2 = last;
    for (int64_t l = 0; l <= H - 3; ++l)
        plot(rect.left, int64_t(rect.bottom) - 2 - l, last = q2 + 1 + l);
    // The phase of the last pixel walked, brought into 0..5.
    return mod6(last);
}

}  // namespace animotra
