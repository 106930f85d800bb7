/*
 * Draws, merges and fills 32-bit pictures whose pixels lie in memory as blue, green, red, alpha.
 * Display drawing works in two stages: a SamplePlan lists the source column and row behind each
 * destination pixel of the overlap, then BlendPlan hands the rows to BlendSpan, whose AVX2, SSE2
 * and byte-wise paths give identical pixels. Paletted frames use the same plan but write colours
 * directly. Building new pictures takes another path, from OverlapOf to row copies or the
 * straight-alpha "over" formula. Source and destination positions share one coordinate space,
 * clipping precedes pixel access, and drawing onto or from an unusable picture does nothing.
 */
#include "raster/compositing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace animotra {

namespace detail {
// Set once during static initialisation. A span blended before that sees the zero-initialised
// false and takes the narrower path, which gives the same pixels more slowly.
bool g_wideBlend = [] {
#if defined(__x86_64__) || defined(__i386__)
    // The feature test may run before the runtime's own start-up code has read the processor.
    __builtin_cpu_init();
    return bool(__builtin_cpu_supports("avx2"));
#else
    return false;
#endif
}();
}  // namespace detail

namespace {

// The entry check for 32-bit pictures; the code behind it computes row pointers and four-byte
// steps without testing the format again.
bool Usable32(const Image* img) {
    return img && img->biBitCount == 32 && DibIsSane(img);
}

int ClampByte(int v) {
    return std::clamp(v, 0, 255);
}

// memcpy makes the access valid at any alignment and free of aliasing trouble; compilers turn it
// into a plain load.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Floor division for a positive divisor, so mapping negative coordinates has no seam at 0.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    // C++ division truncates toward zero, so -1 / 8 gives 0. The remainder is then -1 and the
    // correction yields -1, while -8 / 8 has no remainder and stays -1.
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The display blend of one pixel with transparency t, byte by byte.
inline uint32_t BlendOne(uint32_t dp, uint32_t sp, uint32_t t) {
    // Transparency is subtracted from the source alpha, not multiplied in: alpha 200 with t = 55
    // leaves 145, and alpha 40 leaves 0. The test comes first because the unsigned subtraction
    // would wrap.
    uint32_t a = sp >> 24;
    return DisplayBlendPixel(dp, sp, a > t ? a - t : 0);
}

#if defined(__SSE2__)
// Four pixels of the display blend in packed 16-bit arithmetic: the high half of d * (32768 - w)
// and of s * w are exactly the shifts of the formula, so the result is the byte-by-byte one.
inline void Blend4(uint8_t* dp, __m128i sv, __m128i tv) {
    const __m128i zero = _mm_setzero_si128();
    // Effective alpha per pixel in 32-bit lanes; the subtraction saturates at 0.
    const __m128i e = _mm_subs_epu16(_mm_srli_epi32(sv, 24), tv);
    // Effective alphas 0 and 255 need exact results, which the packed formula does not give. These
    // masks serve first as whole-group shortcuts and later to repair single pixels.
    const __m128i isZero = _mm_cmpeq_epi32(e, zero);
    const __m128i isFull = _mm_cmpeq_epi32(e, _mm_set1_epi32(255));
    if (_mm_movemask_epi8(isZero) == 0xFFFF) return;
    // Reached only when all four effective alphas are 255, which requires tv to be 0, so the
    // source can be stored unchanged.
    if (_mm_movemask_epi8(isFull) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), sv);
        return;
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    // w = e * 32768 / 255 = 128e + (128e * 0x8081) >> 23, exact for every e up to 255.
    const __m128i e128 = _mm_slli_epi32(e, 7);
    // For e = 128, e128 is 16384, the multiply and shifts give 64, and w is 16448, the same as 128
    // * 32768 / 255 rounded down. The upper half of each 32-bit lane is zero, so the 16-bit
    // multiply cannot disturb it.
    const __m128i w =
        _mm_add_epi32(e128, _mm_srli_epi16(_mm_mulhi_epu16(e128, _mm_set1_epi32(0x8081)), 7));
    // Spreads each pixel's weight over four 16-bit lanes, one per channel, in the order in which
    // unpacklo and unpackhi widen the pixel bytes below.
    const __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i wlo = _mm_unpacklo_epi32(w16, w16), whi = _mm_unpackhi_epi32(w16, w16);
    // 0x8000 is 32768 when read as unsigned. The inverse weight can reach that value too, so the
    // multiplications must be the unsigned mulhi_epu16; a signed one would see it as negative.
    const __m128i one = _mm_set1_epi16(short(0x8000));
    const __m128i iwlo = _mm_sub_epi16(one, wlo), iwhi = _mm_sub_epi16(one, whi);
    // Each product is at most 127 after the 16-bit shift, so the doubled sum is at most 254 and
    // fits a byte. The doubling follows the two separate truncations, just as in
    // DisplayBlendPixel; adding before shifting would give different pixels.
    const __m128i rlo =
        _mm_slli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(dv, zero), iwlo),
                                     _mm_mulhi_epu16(_mm_unpacklo_epi8(sv, zero), wlo)),
                       1);
    const __m128i rhi =
        _mm_slli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(dv, zero), iwhi),
                                     _mm_mulhi_epu16(_mm_unpackhi_epi8(sv, zero), whi)),
                       1);
    __m128i r = _mm_packus_epi16(rlo, rhi);
    // Doubling leaves only even values: at full weight a source byte of 201 would come out as 200.
    // Fully opaque pixels are therefore taken from the source, and invisible ones from the
    // destination.
    r = _mm_or_si128(_mm_and_si128(isFull, sv), _mm_andnot_si128(isFull, r));
    r = _mm_or_si128(_mm_and_si128(isZero, dv), _mm_andnot_si128(isZero, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), r);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Defined under the same condition as the functions below, so BlendSpan refers to them only where
// they exist.
#define ANIMOTRA_HAVE_AVX2_BLEND 1
// Eight pixels at a time: the same arithmetic as Blend4, lane by lane. The unpacks and the pack
// work within each 128-bit half, and so does the weight spreading, so the halves line up.
__attribute__((target("avx2"))) inline void Blend8(uint8_t* dp, __m256i sv, __m256i tv) {
    // Must stay in step with Blend4: which of the two runs depends on the processor and on the
    // position in the row, and a difference would show as a seam.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i e = _mm256_subs_epu16(_mm256_srli_epi32(sv, 24), tv);
    const __m256i isZero = _mm256_cmpeq_epi32(e, zero);
    const __m256i isFull = _mm256_cmpeq_epi32(e, _mm256_set1_epi32(255));
    if (_mm256_movemask_epi8(isZero) == -1) return;
    if (_mm256_movemask_epi8(isFull) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), sv);
        return;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
    const __m256i e128 = _mm256_slli_epi32(e, 7);
    const __m256i w = _mm256_add_epi32(
        e128, _mm256_srli_epi16(_mm256_mulhi_epu16(e128, _mm256_set1_epi32(0x8081)), 7));
    const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i wlo = _mm256_unpacklo_epi32(w16, w16), whi = _mm256_unpackhi_epi32(w16, w16);
    const __m256i one = _mm256_set1_epi16(short(0x8000));
    const __m256i iwlo = _mm256_sub_epi16(one, wlo), iwhi = _mm256_sub_epi16(one, whi);
    const __m256i rlo =
        _mm256_slli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(dv, zero), iwlo),
                                           _mm256_mulhi_epu16(_mm256_unpacklo_epi8(sv, zero), wlo)),
                          1);
    const __m256i rhi =
        _mm256_slli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(dv, zero), iwhi),
                                           _mm256_mulhi_epu16(_mm256_unpackhi_epi8(sv, zero), whi)),
                          1);
    __m256i r = _mm256_packus_epi16(rlo, rhi);
    // The compare masks fill whole 32-bit lanes, so the byte-wise select swaps complete pixels and
    // never mixes channels of two sources.
    r = _mm256_blendv_epi8(r, sv, isFull);
    r = _mm256_blendv_epi8(r, dv, isZero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), r);
}

// Sixteen pixels at a time with the same opaque and invisible shortcuts as BlendSpan; returns
// how many pixels it did.
__attribute__((target("avx2"))) int BlendSpanAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t t) {
    const __m256i tv = _mm256_set1_epi32(int(t));
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    // Fewer than sixteen pixels may remain; they are left to the caller, which continues from the
    // returned index.
    for (; i + 16 <= n; i += 16) {
        uint8_t* dp = d + size_t(i) * 4;
        const uint8_t* sp = s + size_t(i) * 4;
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + 32));
        // An all-opaque run can be copied only at t = 0, since any transparency lowers alpha 255
        // below full. ANDing the two vectors keeps an alpha byte at 0xFF only if both pixels have
        // it, so one compare covers all sixteen.
        if (t == 0) {
            const __m256i all = _mm256_and_si256(s0, s1);
            if (_mm256_movemask_epi8(
                    _mm256_cmpeq_epi32(_mm256_and_si256(all, alphaMask), alphaMask)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), s0);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + 32), s1);
                continue;
            }
        }
        // The byte-wise maximum keeps the larger alpha of each pixel pair. If none exceeds t, all
        // sixteen effective alphas are 0 and the destination needs neither reading nor writing.
        const __m256i over = _mm256_subs_epu16(_mm256_srli_epi32(_mm256_max_epu8(s0, s1), 24), tv);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(over, _mm256_setzero_si256())) == -1) continue;
        Blend8(dp, s0, tv);
        Blend8(dp + 32, s1, tv);
    }
    return i;
}

#endif

// The display blend of n pixels: d[i] = blend(d[i], s[i]) with transparency t. Runs of sixteen
// pixels that are all opaque (and drawn without transparency) are copied and runs that are all
// invisible are skipped, with one test each; the rest goes through the packed blend, and the
// last few pixels of a row through the byte-by-byte one.
void BlendSpan(uint8_t* d, const uint8_t* s, int n, uint32_t t) {
    int i = 0;
#if defined(ANIMOTRA_HAVE_AVX2_BLEND)
    // The AVX2 function is compiled for its own target whatever the build flags, so it must be
    // called only behind this flag; a processor without AVX2 would fault on it.
    if (detail::g_wideBlend) i = BlendSpanAvx2(d, s, n, t);
#endif
#if defined(__SSE2__)
    const __m128i tv = _mm_set1_epi32(int(t));
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // After an AVX2 pass fewer than sixteen pixels are left, so this loop does not run and the
    // remainder drops to the four-pixel loop. For 23 pixels AVX2 does 16, Blend4 does 4 and
    // BlendOne does 3.
    for (; i + 16 <= n; i += 16) {
        uint8_t* dp = d + size_t(i) * 4;
        const uint8_t* sp = s + size_t(i) * 4;
        const __m128i s0 = load(sp), s1 = load(sp + 16), s2 = load(sp + 32), s3 = load(sp + 48);
        if (t == 0) {
            const __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaMask), alphaMask)) ==
                0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), s0);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 16), s1);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 32), s2);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 48), s3);
                continue;
            }
        }
        const __m128i top = _mm_max_epu8(_mm_max_epu8(s0, s1), _mm_max_epu8(s2, s3));
        const __m128i over = _mm_subs_epu16(_mm_srli_epi32(top, 24), tv);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(over, _mm_setzero_si128())) == 0xFFFF) continue;
        Blend4(dp, s0, tv);
        Blend4(dp + 16, s1, tv);
        Blend4(dp + 32, s2, tv);
        Blend4(dp + 48, s3, tv);
    }
    for (; i + 4 <= n; i += 4) Blend4(d + size_t(i) * 4, load(s + size_t(i) * 4), tv);
#endif
    // Handles the last one to three pixels after the packed loops, or the whole span when SSE2 is
    // not compiled in.
    for (; i < n; ++i)
        Store32(d + size_t(i) * 4,
                BlendOne(Load32(d + size_t(i) * 4), Load32(s + size_t(i) * 4), t));
}

// Which source pixel every destination pixel of the overlap samples.
struct SamplePlan {
    int dx0 = 0, dy0 = 0;         // top-left of the overlap in destination pixels
    std::vector<int> cols, rows;  // source column and row per overlap column and row
    bool contiguous = false;      // cols[i] == cols[0] + i: the row can be read directly

    // Check this before using dx0, dy0 or cols[0]: an axis without overlap leaves its offset at
    // the default and its list empty.
    bool Empty() const { return cols.empty() || rows.empty(); }
};

// One axis of a zoomed placement: destination [o, o + dn) in zoomed pixels, source of sn pixels
// at position p. Fills the source index per destination index of the overlap.
enum class ZoomMode { Actual, In, Out };

// With p = -1, sn = 4, z = 3 and mode In, the source covers zoomed pixels -3 to 8. A destination
// at o = 0 with dn = 5 then gets the columns 1, 1, 1, 2, 2, because the first zoomed source pixel
// lies off the left edge.
void PlanAxis(int o, int dn, int p, int sn, int z, ZoomMode mode, int& d0, std::vector<int>& out) {
    out.clear();
    // 64-bit because a position plus a size, or their product with the zoom, can exceed an int.
    int64_t lo, hi;  // covered range on the zoomed surface
    switch (mode) {
        case ZoomMode::Actual:
            lo = p, hi = int64_t(p) + sn;
            break;
        case ZoomMode::In:
            lo = int64_t(p) * z, hi = (int64_t(p) + sn) * z;
            break;
        default:
            // Truncation goes toward zero for negative positions too. With p = -3, sn = 8 and z =
            // 2 the range is [-1, 2), so a destination starting at 0 samples source columns 2 and
            // 4.
            lo = int64_t(p) / z, hi = (int64_t(p) + sn) / z;
            break;  // truncating
    }
    int64_t a = std::max<int64_t>(lo, o), b = std::min<int64_t>(hi, int64_t(o) + dn);
    // No overlap: the list stays empty and d0 keeps the caller's value.
    if (a >= b) return;
    out.reserve(size_t(b - a));
    int64_t first = 0;
    for (int64_t X = a; X < b; ++X) {
        int64_t s;
        switch (mode) {
            case ZoomMode::Actual:
                s = X - p;
                break;
            case ZoomMode::In:
                s = (X - lo) / z;
                break;
            default:
                // Samples are counted from the start of the zoomed picture, not from the visible
                // edge, so the same source pixels are picked wherever the destination clips it.
                s = z * (X - lo);
                break;
        }
        // Only indices in [0, sn) are stored, which lets BlendPlan and DrawPaletted index the
        // source without a check of their own.
        if (s < 0 || s >= sn) {
            if (out.empty()) continue;
            break;
        }
        if (out.empty()) first = X;
        out.push_back(int(s));
    }
    // Converts from the shared zoomed coordinates to an offset inside the destination.
    d0 = int(first - o);
}

SamplePlan PlanZoom(const Image* dst, Point origin, const Image* src, Point pos, int z,
                    ZoomMode mode) {
    SamplePlan plan;
    // Keeps a zero or negative zoom from reaching the divisions in PlanAxis; it is treated as 1.
    if (z < 1) z = 1;
    PlanAxis(origin.x, DibWidth(dst), pos.x, DibWidth(src), z, mode, plan.dx0, plan.cols);
    PlanAxis(origin.y, DibHeight(dst), pos.y, DibHeight(src), z, mode, plan.dy0, plan.rows);
    // At zoom 1 both zoom modes reduce to consecutive columns, so they can take the direct path as
    // well.
    plan.contiguous = mode == ZoomMode::Actual || z == 1;
    return plan;
}

// One axis of a scaled blit: edges map to e * f / 32768 rounded half up; each destination pixel
// takes the source pixel nearest to X * 32768 / f.
void PlanScaledAxis(int dn, int p, int sn, int64_t f, int& d0, std::vector<int>& out) {
    out.clear();
    auto edge = [f](int64_t e) { return FloorDiv(e * f + 16384, 32768); };
    int64_t a = std::max<int64_t>(edge(p), 0), b = std::min<int64_t>(edge(int64_t(p) + sn), dn);
    if (a >= b) return;
    d0 = int(a);
    out.reserve(size_t(b - a));
    // q and r hold the quotient and remainder of X * 32768 / f and are advanced by addition, which
    // avoids a division per pixel without accumulating error. Both r and stepRem are below f, so
    // one carry per step is enough.
    int64_t step = 32768 / f, stepRem = 32768 % f;
    int64_t q = a * 32768 / f, r = a * 32768 % f;
    for (int64_t X = a; X < b; ++X) {
        // Rounds to the nearest source pixel; an exact half goes down. Subtracting p turns the
        // coordinate into an index within the source.
        int64_t s = q + (r > f / 2 ? 1 : 0) - p;
        // Edges and samples are rounded separately, so a sample can land just outside the source.
        // One pixel at p = 0 with f = 49152 covers two destination pixels, and the second rounds
        // to source 1, which is clamped to 0.
        out.push_back(int(std::clamp<int64_t>(s, 0, sn - 1)));
        q += step;
        r += stepRem;
        if (r >= f) r -= f, ++q;
    }
}

SamplePlan PlanScaled(const Image* dst, const Image* src, Point pos, int factor) {
    SamplePlan plan;
    // A factor of zero or less returns an empty plan, so nothing is drawn and PlanScaledAxis never
    // divides by zero.
    if (factor <= 0) return plan;
    PlanScaledAxis(DibWidth(dst), pos.x, DibWidth(src), factor, plan.dx0, plan.cols);
    PlanScaledAxis(DibHeight(dst), pos.y, DibHeight(src), factor, plan.dy0, plan.rows);
    plan.contiguous = factor == 32768;
    return plan;
}

// Runs the display blend over a plan. When the source row is not read straight, the sampled
// pixels of a row are gathered once and reused for the following rows that sample the same
// source row (a zoomed-in row repeats z times).
void BlendPlan(Image* dst, const Image* src, const SamplePlan& plan, int transparency) {
    if (plan.Empty()) return;
    // Clamped before the conversion to unsigned; a negative transparency would otherwise become a
    // huge value and hide everything.
    uint32_t t = uint32_t(ClampByte(transparency));
    // No alpha exceeds 255, so at this transparency nothing could change.
    if (t == 255) return;
    const int n = int(plan.cols.size());
    std::vector<uint8_t> gathered;
    // Planned rows are never negative, so -1 forces the first row to be gathered.
    int gatheredRow = -1;
    if (!plan.contiguous) gathered.resize(size_t(n) * 4);
    // Bottom-up rows lie in memory from the last row to the first; walking them in memory order
    // keeps the hardware prefetcher streaming.
    for (size_t k = 0; k < plan.rows.size(); ++k) {
        const size_t j = plan.rows.size() - 1 - k;
        uint8_t* d = DibRow(dst, plan.dy0 + int(j)) + size_t(plan.dx0) * 4;
        const uint8_t* s = DibRow(src, plan.rows[j]);
        if (plan.contiguous) {
            BlendSpan(d, s + size_t(plan.cols[0]) * 4, n, t);
            continue;
        }
        // Equal source rows are neighbours in the plan, so remembering the last one suffices. At
        // zoom 3 a source row is gathered once and blended up to three times.
        if (plan.rows[j] != gatheredRow) {
            for (int i = 0; i < n; ++i)
                std::memcpy(&gathered[size_t(i) * 4], s + size_t(plan.cols[i]) * 4, 4);
            gatheredRow = plan.rows[j];
        }
        BlendSpan(d, gathered.data(), n, t);
    }
}

void CompositeZoomed(Image* dst, Point origin, const Image* src, Point pos, int transparency,
                     int zoom, ZoomMode mode) {
    if (!Usable32(dst) || !Usable32(src)) return;
    BlendPlan(dst, src, PlanZoom(dst, origin, src, pos, zoom, mode), transparency);
}

void BlitScaled(Image* dst, const Image* src, Point pos, int factor, int transparency) {
    if (!Usable32(dst) || !Usable32(src)) return;
    BlendPlan(dst, src, PlanScaled(dst, src, pos, factor), transparency);
}

void DrawPaletted(Image* dst, Point origin, const Image* pal8, const Image* mask1, Point pos,
                  int zoom, ZoomMode mode) {
    if (!Usable32(dst) || !pal8 || pal8->biBitCount != 8 || !DibIsSane(pal8)) return;
    // Rows are indexed below as one byte per pixel, which holds only for uncompressed data.
    if (pal8->biCompression != BI_RGB) return;
    // A mask of another size or depth cannot be matched to the frame's pixels: draw unmasked
    // where it does not reach rather than read past it.
    if (mask1 && (mask1->biBitCount != 1 || !DibIsSane(mask1))) mask1 = nullptr;
    const int mw = mask1 ? DibWidth(mask1) : 0, mh = mask1 ? DibHeight(mask1) : 0;
    const uint32_t entries = DibPaletteEntries(pal8);
    const RGBQUAD* palette = DibPalette(pal8);
    SamplePlan plan = PlanZoom(dst, origin, pal8, pos, zoom, mode);
    if (plan.Empty()) return;
    for (size_t j = 0; j < plan.rows.size(); ++j) {
        const int sy = plan.rows[j];
        uint8_t* d = DibRow(dst, plan.dy0 + int(j)) + size_t(plan.dx0) * 4;
        const uint8_t* s = DibRow(pal8, sy);
        // Below the mask's last row m is null and the row is drawn unmasked; the test against mw
        // does the same to the right of its last column.
        const uint8_t* m = (mask1 && sy < mh) ? DibRow(mask1, sy) : nullptr;
        for (size_t i = 0; i < plan.cols.size(); ++i, d += 4) {
            const int sx = plan.cols[i];
            // Mask bits run from the high bit leftwards to rightwards, and a set bit keeps the
            // destination. For sx = 10 the test reads byte 1 with bit 0x20.
            if (m && sx < mw && (m[sx >> 3] & (0x80 >> (sx & 7)))) continue;
            const uint8_t index = s[sx];
            // An index past the palette has no colour to read, so the pixel is left as it was.
            if (index >= entries) continue;
            // Only the three colour bytes are written; the destination keeps its alpha.
            d[0] = palette[index].rgbBlue;
            d[1] = palette[index].rgbGreen;
            d[2] = palette[index].rgbRed;
        }
    }
}

// The overlap of a destination and a source placed at actual size, in destination pixels, and
// the source pixel of its top-left.
struct Overlap {
    int dx = 0, dy = 0, sx = 0, sy = 0, w = 0, h = 0;
};

// Along x, a destination at 10 of width 100 and a source at 4 of width 20 share 10 to 23, so dx =
// 0, sx = 6 and w = 14. Pictures that merely touch return false, and ov is then unchanged.
bool OverlapOf(const Image* dst, Point origin, const Image* src, Point pos, Overlap& ov) {
    int64_t x0 = std::max<int64_t>(origin.x, pos.x), y0 = std::max<int64_t>(origin.y, pos.y);
    int64_t x1 =
        std::min<int64_t>(int64_t(origin.x) + DibWidth(dst), int64_t(pos.x) + DibWidth(src));
    int64_t y1 =
        std::min<int64_t>(int64_t(origin.y) + DibHeight(dst), int64_t(pos.y) + DibHeight(src));
    if (x0 >= x1 || y0 >= y1) return false;
    ov.dx = int(x0 - origin.x);
    ov.dy = int(y0 - origin.y);
    ov.sx = int(x0 - pos.x);
    ov.sy = int(y0 - pos.y);
    ov.w = int(x1 - x0);
    ov.h = int(y1 - y0);
    return true;
}

Rect RectOf(const Image* img, Point pos) {
    // An unusable picture yields a default rectangle, matching the copy routines, which ignore
    // such a picture.
    if (!Usable32(img)) return {};
    return {pos.x, pos.y, pos.x + DibWidth(img), pos.y + DibHeight(img)};
}

}  // namespace

// The reference for the packed blends. It treats alpha as a fourth channel, so it can lower the
// destination's: source alpha 128 over alpha 255 stores 190. The truncation also darkens slightly,
// as white over white at alpha 128 gives 252.
uint32_t DisplayBlendPixel(uint32_t dst, uint32_t src, uint32_t alpha) {
    if (alpha >= 255) return src;
    if (alpha == 0) return dst;
    uint32_t w = alpha * 32768u / 255u, iw = 32768u - w, out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t v = ((((dst >> sh) & 255u) * iw >> 16) + (((src >> sh) & 255u) * w >> 16)) * 2;
        out |= std::min(v, 255u) << sh;
    }
    return out;
}

void CompositeDIB(Image* dst, Point dstOrigin, const Image* src, Point srcPos, int transparency) {
    CompositeZoomed(dst, dstOrigin, src, srcPos, transparency, 1, ZoomMode::Actual);
}
// Runs the same path as CompositeDIB, packed blends included; the other variants with this suffix
// forward in the same way.
void CompositeDIBScalar(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                        int transparency) {
    CompositeDIB(dst, dstOrigin, src, srcPos, transparency);
}
void CompositeDIBZoomIn(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                        int transparency, int zoom) {
    CompositeZoomed(dst, dstOrigin, src, srcPos, transparency, zoom, ZoomMode::In);
}
void CompositeDIBZoomInScalar(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                              int transparency, int zoom) {
    CompositeDIBZoomIn(dst, dstOrigin, src, srcPos, transparency, zoom);
}
void CompositeDIBZoomOut(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                         int transparency, int zoom) {
    CompositeZoomed(dst, dstOrigin, src, srcPos, transparency, zoom, ZoomMode::Out);
}
void CompositeDIBZoomOutScalar(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                               int transparency, int zoom) {
    CompositeDIBZoomOut(dst, dstOrigin, src, srcPos, transparency, zoom);
}

// Transparency 0 leaves the source's own alpha in force, so this still blends and is not a plain
// copy.
void BlitDIBScaled(Image* dst, const Image* src, Point srcPos, int factor) {
    BlitScaled(dst, src, srcPos, factor, 0);
}
void BlitDIBScaledScalar(Image* dst, const Image* src, Point srcPos, int factor) {
    BlitDIBScaled(dst, src, srcPos, factor);
}
void BlitDIBScaledTransparent(Image* dst, const Image* src, Point srcPos, int factor,
                              int transparency) {
    BlitScaled(dst, src, srcPos, factor, transparency);
}
void BlitDIBScaledTransparentScalar(Image* dst, const Image* src, Point srcPos, int factor,
                                    int transparency) {
    BlitDIBScaledTransparent(dst, src, srcPos, factor, transparency);
}

void DrawPalettedDIB(Image* dst, Point dstOrigin, const Image* pal8, const Image* mask1,
                     Point pos) {
    DrawPaletted(dst, dstOrigin, pal8, mask1, pos, 1, ZoomMode::Actual);
}
void DrawPalettedDIBZoomIn(Image* dst, Point dstOrigin, const Image* pal8, const Image* mask1,
                           Point pos, int zoom) {
    DrawPaletted(dst, dstOrigin, pal8, mask1, pos, zoom, ZoomMode::In);
}
void DrawPalettedDIBZoomOut(Image* dst, Point dstOrigin, const Image* pal8, const Image* mask1,
                            Point pos, int zoom) {
    DrawPaletted(dst, dstOrigin, pal8, mask1, pos, zoom, ZoomMode::Out);
}

// The coverage of two layers: what each lets through is multiplied. Two alphas of 128 give 255 -
// 127 * 127 / 255 = 192. With 0 on either side the other value comes back unchanged.
int CombineAlpha(int a, int b) {
    return 255 - (255 - a) * (255 - b) / 255;
}

int BlendChannelOver(int lowerAlpha, int upperAlpha, int lowerChannel, int upperChannel,
                     int resultAlpha) {
    if (resultAlpha == 0) return lowerChannel;
    // Weights each colour by its visible share, then divides by the result alpha to return to
    // straight alpha. Lower 100 at alpha 255 under upper 200 at alpha 128 gives (12700 + 25600) /
    // 255 = 150. A lower alpha of 0 yields the upper colour alone.
    int v = (lowerChannel * (255 - upperAlpha) * lowerAlpha / 255 + upperChannel * upperAlpha) /
            resultAlpha;
    return ClampByte(v);
}

void CopyDIBWithTransparency(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                             int transparency) {
    Overlap ov;
    if (!Usable32(dst) || !Usable32(src) || !OverlapOf(dst, dstOrigin, src, srcPos, ov)) return;
    const int t = ClampByte(transparency);
    for (int j = 0; j < ov.h; ++j) {
        uint8_t* d = DibRow(dst, ov.dy + j) + size_t(ov.dx) * 4;
        const uint8_t* s = DibRow(src, ov.sy + j) + size_t(ov.sx) * 4;
        for (int i = 0; i < ov.w; ++i, d += 4, s += 4) {
            // Replaces the destination instead of blending, and carries the colour over even where
            // the reduced alpha becomes 0.
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = uint8_t(s[3] > t ? s[3] - t : 0);
        }
    }
}

void CompositeDIBOver(Image* dst, Point dstOrigin, const Image* src, Point srcPos,
                      int transparency) {
    Overlap ov;
    if (!Usable32(dst) || !Usable32(src) || !OverlapOf(dst, dstOrigin, src, srcPos, ov)) return;
    const int t = ClampByte(transparency);
    for (int j = 0; j < ov.h; ++j) {
        uint8_t* d = DibRow(dst, ov.dy + j) + size_t(ov.dx) * 4;
        const uint8_t* s = DibRow(src, ov.sy + j) + size_t(ov.sx) * 4;
        for (int i = 0; i < ov.w; ++i, d += 4, s += 4) {
            const int a = s[3] > t ? s[3] - t : 0;
            if (a == 0) continue;  // nothing to add; the formula gives the destination back
            // The old alpha is needed for all three channels, so it is saved here and d[3] is
            // overwritten only after the loop. R is above 0 because a is, so the division is
            // defined.
            const int D = d[3];
            const int R = CombineAlpha(a, D);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(BlendChannelOver(D, a, d[c], s[c], R));
            d[3] = uint8_t(R);
        }
    }
}

void BlitDIB(Image* dst, Point dstOrigin, const Image* src, Point srcPos) {
    Overlap ov;
    if (!Usable32(dst) || !Usable32(src) || !OverlapOf(dst, dstOrigin, src, srcPos, ov)) return;
    // Copies whole pixels, alpha included, and leaves the destination outside the overlap alone.
    // memcpy requires that the source and destination memory do not overlap.
    for (int j = 0; j < ov.h; ++j)
        std::memcpy(DibRow(dst, ov.dy + j) + size_t(ov.dx) * 4,
                    DibRow(src, ov.sy + j) + size_t(ov.sx) * 4, size_t(ov.w) * 4);
}

bool ComposeDIBs(const Image* lower, Point lowerPos, int lowerTransparency, const Image* upper,
                 Point upperPos, int upperTransparency, ImagePtr& out, Point& outPos) {
    // The result spans both pictures, and its top-left becomes outPos. Passing that as the
    // destination origin lets both layers keep their original positions.
    Rect u = UnionRects(RectOf(lower, lowerPos), RectOf(upper, upperPos));
    out = DibCreate(u.Width(), u.Height(), 32, 0);
    if (!out) return false;
    outPos = {u.left, u.top};
    // The lower layer must go first: it overwrites what it covers, and the upper one is then
    // combined with the alpha it left.
    CopyDIBWithTransparency(out.get(), outPos, lower, lowerPos, lowerTransparency);
    CompositeDIBOver(out.get(), outPos, upper, upperPos, upperTransparency);
    return true;
}

bool MergeDIBs(const Image* first, Point firstPos, const Image* second, Point secondPos,
               ImagePtr& out, Point& outPos) {
    Rect u = UnionRects(RectOf(first, firstPos), RectOf(second, secondPos));
    out = DibCreate(u.Width(), u.Height(), 32, 0);
    if (!out) return false;
    outPos = {u.left, u.top};
    BlitDIB(out.get(), outPos, first, firstPos);
    Overlap ov;
    if (Usable32(second) && OverlapOf(out.get(), outPos, second, secondPos, ov)) {
        for (int j = 0; j < ov.h; ++j) {
            uint8_t* d = DibRow(out.get(), ov.dy + j) + size_t(ov.dx) * 4;
            const uint8_t* s = DibRow(second, ov.sy + j) + size_t(ov.sx) * 4;
            // A source pixel with any alpha above 0 replaces the one below completely, even at
            // alpha 1; nothing is mixed. Fully transparent ones let the first picture show.
            for (int i = 0; i < ov.w; ++i, d += 4, s += 4)
                if (s[3] != 0) std::memcpy(d, s, 4);
        }
    }
    return true;
}

bool ExtendDIB(const Image* img, Point pos, const Rect& rect, ImagePtr& out, Point& outPos) {
    Rect u = UnionRects(RectOf(img, pos), rect);
    out = DibCreate(u.Width(), u.Height(), 32, 0);
    if (!out) return false;
    outPos = {u.left, u.top};
    BlitDIB(out.get(), outPos, img, pos);
    // Moves the rectangle into the new picture's coordinates and clips it, so the memset stays
    // within its rows.
    Rect clear = IntersectRects(rect.Offset(-u.left, -u.top), {0, 0, u.Width(), u.Height()});
    // Clearing comes after the copy on purpose of the result: where the rectangle covers the old
    // picture, those pixels end up zero as well.
    for (int y = clear.top; y < clear.bottom; ++y)
        std::memset(DibRow(out.get(), y) + size_t(clear.left) * 4, 0, size_t(clear.Width()) * 4);
    return true;
}

void DrawCheckerboard(Image* img, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                      uint8_t b2, int xPhase, int yPhase) {
    if (!Usable32(img)) return;
    const int w = DibWidth(img), h = DibHeight(img);
    const uint8_t colors[2][3] = {{b1, g1, r1}, {b2, g2, r2}};
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img, y);
        // Cells are 8 pixels wide, shifted by the phase. With a phase of -3, pixels 0 to 2 belong
        // to cell -1 and cell 0 starts at 3; truncating division would merge the two cells into
        // one wide one.
        const int64_t cy = FloorDiv(int64_t(y) + yPhase, 8);
        for (int x = 0; x < w; ++x, p += 4) {
            // The low bit of the summed cell numbers alternates the colours in both directions,
            // and is 0 or 1 for negative sums too. The alpha byte is not touched.
            const uint8_t* c = colors[(FloorDiv(int64_t(x) + xPhase, 8) + cy) & 1];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
    }
}

void SetAlphaInRect(Image* img, const Rect& rect, uint8_t alpha) {
    if (!Usable32(img)) return;
    // Clipped even though callers mean to stay inside: a stale rectangle must not write past
    // the rows.
    Rect r = IntersectRects(rect, {0, 0, DibWidth(img), DibHeight(img)});
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = DibRow(img, y) + size_t(r.left) * 4;
        // Straight alpha needs no change to the colours, so a pixel hidden here gets its old
        // colour back when its alpha is raised again.
        for (int x = r.left; x < r.right; ++x, p += 4) p[3] = alpha;
    }
}

void FillDIB(Image* img, uint8_t r, uint8_t g, uint8_t b) {
    if (!Usable32(img)) return;
    // Blue sits in the low byte, which a little-endian store puts first in memory; the alpha is
    // set to fully opaque.
    const uint32_t px = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | 0xFF000000u;
    const int w = DibWidth(img), h = DibHeight(img);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img, y);
        for (int x = 0; x < w; ++x) Store32(p + size_t(x) * 4, px);
    }
}

bool IsOpaqueAt(const Image* img, Point pt) {
    if (!Usable32(img)) return false;
    if (pt.x < 0 || pt.y < 0 || pt.x >= DibWidth(img) || pt.y >= DibHeight(img)) return false;
    // Any alpha above 0 counts, so a pixel at alpha 1 gives true. The bounds test above has to
    // precede this pixel access.
    return DibPixel32(img, pt.x, pt.y)[3] != 0;
}

}  // namespace animotra
