/*
 * Stateless helpers shared by the renderers: they vet the pictures, hold the progress in range,
 * clear or copy pixels row by row, and shuffle indices in a repeatable order.
 */
#include <cmath>
#include <cstring>
#include <numeric>

#include "effects/renderers.h"

namespace animotra::effects_detail {

bool Usable(const Image* dst, const Image* src) {
    return Is32Bit(dst) && Is32Bit(src) && DibIsSane(dst) && DibIsSane(src) &&
           dst->biCompression == BI_RGB && src->biCompression == BI_RGB;
}

double ClampProgress(double p) {
    // Written as a negation so that NaN, which fails every comparison, ends up here too.
    if (!(p > 0)) return 0;
    return p < 1 ? p : 1;
}

void Clear(Image* dst) {
    for (int y = 0; y < DibHeight(dst); ++y)
        std::memset(DibRow(dst, y), 0, size_t(DibWidth(dst)) * 4);
}

void CopyAll(Image* dst, const Image* src) {
    const int w = std::min(DibWidth(dst), DibWidth(src));
    const int h = std::min(DibHeight(dst), DibHeight(src));
    for (int y = 0; y < h; ++y) std::memcpy(DibRow(dst, y), DibRow(src, y), size_t(w) * 4);
}

// A zero seed is replaced because xorshift turns 0 into 0 forever. The caller provides room for n
// ints.
void SeededOrder(int n, uint32_t seed, int* out) {
    std::iota(out, out + n, 0);
    // xorshift32 driving a Fisher-Yates shuffle: small, fixed and the same everywhere, unlike
    // the standard library's distributions.
    uint32_t s = seed ? seed : 0x9E3779B9u;
    for (int i = n - 1; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const int j = int(s % uint32_t(i + 1));
        std::swap(out[i], out[j]);
    }
}

}  // namespace animotra::effects_detail
