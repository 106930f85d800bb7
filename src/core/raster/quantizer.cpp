#include "raster/quantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace animotra {
namespace {

bool UsablePicture(const Image* img) {
    return img && DibIsSane(img) && (img->biBitCount == 24 || img->biBitCount == 32) &&
           (img->biCompression == BI_RGB || img->biCompression == BI_BITFIELDS);
}

bool UsableMask(const Image* mask, const Image* img) {
    return !mask || (DibIsSane(mask) && mask->biBitCount == 1 && DibWidth(mask) == DibWidth(img) &&
                     DibHeight(mask) == DibHeight(img));
}

inline bool Masked(const uint8_t* maskRow, int x) {
    return maskRow && ((maskRow[x >> 3] >> (7 - (x & 7))) & 1);
}

inline uint32_t Hash(uint32_t c) {
    return c * 2654435761u;
}

// The nearest-colour table's cells: 6 bits per channel, 4 levels wide.
constexpr int kCellBits = 6;
constexpr int kCellSpan = 1 << (8 - kCellBits);

// Error-diffusion kernels: weights to the right on this row, then rows below from dx = -2.
struct Kernel {
    int divisor;
    int rows;         // rows below the current one that receive error
    int right[2];     // dx = +1, +2
    int below[2][5];  // dx = -2..+2
};
constexpr Kernel kKernels[5] = {
    {16, 1, {7, 0}, {{0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}}},  // Floyd-Steinberg
    {32, 1, {8, 4}, {{2, 4, 8, 4, 2}, {0, 0, 0, 0, 0}}},  // Burkes
    {42, 2, {8, 4}, {{2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}},  // Stucki
    {32, 2, {5, 3}, {{2, 4, 5, 4, 2}, {0, 2, 3, 2, 0}}},  // Sierra
    {48, 2, {7, 5}, {{3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}},  // Jarvis, Judice and Ninke
};

}  // namespace

COrvQColorQuantizer::COrvQColorQuantizer(int maxColors)
    : maxColors_(std::clamp(maxColors, 1, 256)) {}

bool COrvQColorQuantizer::GrowTable() {
    size_t size = table_.empty() ? 4096 : table_.size() * 2;
    std::vector<Entry> bigger;
    try {
        bigger.assign(size, Entry{kEmpty, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t mask = size - 1;
    for (const Entry& e : table_) {
        if (e.color == kEmpty) continue;
        size_t i = Hash(e.color) & mask;
        while (bigger[i].color != kEmpty) i = (i + 1) & mask;
        bigger[i] = e;
    }
    table_.swap(bigger);
    return true;
}

bool COrvQColorQuantizer::CountColor(uint32_t color) {
    if ((used_ + 1) * 2 > table_.size() && !GrowTable()) return false;
    size_t mask = table_.size() - 1;
    size_t i = Hash(color) & mask;
    while (table_[i].color != kEmpty && table_[i].color != color) i = (i + 1) & mask;
    if (table_[i].color == kEmpty) {
        table_[i] = {color, 0};
        ++used_;
    }
    if (table_[i].count < 0xFFFFFFFFu) ++table_[i].count;
    return true;
}

int COrvQColorQuantizer::PickColorBitmap(const Image* image, const Image* mask,
                                         CProgressCallback* progress) {
    if (!UsablePicture(image) || !UsableMask(mask, image)) return 0;
    // Counted into a copy first, so a failure part way leaves the earlier counts as they were.
    std::vector<Entry> savedTable;
    size_t savedUsed = used_;
    try {
        savedTable = table_;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int w = DibWidth(image), h = DibHeight(image), bpp = image->biBitCount / 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(image, y);
        const uint8_t* mrow = mask ? DibRow(mask, y) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (Masked(mrow, x)) continue;
            const uint8_t* p = row + size_t(x) * bpp;
            if (!CountColor(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16))) {
                table_.swap(savedTable);
                used_ = savedUsed;
                return 0;
            }
        }
        if (progress && (y % 32 == 31 || y == h - 1)) progress->Step(double(y + 1) / h);
    }
    return 1;
}

int COrvQColorQuantizer::FillPalette() {
    palette_.clear();
    m_nLeafs = 0;
    try {
        ResetCells();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::vector<Entry> colors;
    for (const Entry& e : table_)
        if (e.color != kEmpty) colors.push_back(e);
    if (colors.empty()) return 1;
    auto toQuad = [](uint32_t c) {
        return RGBQUAD{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0};
    };
    if (colors.size() <= size_t(maxColors_)) {
        std::sort(colors.begin(), colors.end(),
                  [](const Entry& a, const Entry& b) { return a.color < b.color; });
        for (const Entry& e : colors) palette_.push_back(toQuad(e.color));
    } else if (maxColors_ == 1) {
        double sum[3] = {0, 0, 0}, n = 0;
        for (const Entry& e : colors) {
            for (int c = 0; c < 3; ++c) sum[c] += double((e.color >> (8 * c)) & 0xFF) * e.count;
            n += e.count;
        }
        palette_.push_back(
            {uint8_t(sum[0] / n + 0.5), uint8_t(sum[1] / n + 0.5), uint8_t(sum[2] / n + 0.5), 0});
    } else {
        liq_attr* attr = liq_attr_create();
        if (!attr) return 0;
        liq_histogram* hist = liq_histogram_create(attr);
        bool ok = hist && liq_set_max_colors(attr, maxColors_) == LIQ_OK;
        std::vector<liq_histogram_entry> entries;
        if (ok) {
            try {
                entries.reserve(colors.size());
                for (const Entry& e : colors) {
                    liq_histogram_entry h;
                    h.color = {uint8_t(e.color >> 16), uint8_t(e.color >> 8), uint8_t(e.color),
                               255};
                    h.count = e.count;
                    entries.push_back(h);
                }
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
        if (ok)
            ok = liq_histogram_add_colors(hist, attr, entries.data(), int(entries.size()), 0) ==
                 LIQ_OK;
        liq_result* result = nullptr;
        if (ok) ok = liq_histogram_quantize(hist, attr, &result) == LIQ_OK && result;
        if (ok) {
            const liq_palette* pal = liq_get_palette(result);
            for (unsigned i = 0; pal && i < pal->count && i < unsigned(maxColors_); ++i)
                palette_.push_back({pal->entries[i].b, pal->entries[i].g, pal->entries[i].r, 0});
            ok = !palette_.empty();
        }
        if (result) liq_result_destroy(result);
        if (hist) liq_histogram_destroy(hist);
        liq_attr_destroy(attr);
        if (!ok) {
            palette_.clear();
            return 0;
        }
    }
    m_nLeafs = int(palette_.size());
    return 1;
}

void COrvQColorQuantizer::ResetCells() {
    cellStart_.assign(size_t(1) << (3 * kCellBits), -1);
    cellCount_.assign(size_t(1) << (3 * kCellBits), 0);
    cellPool_.clear();
}

const uint8_t* COrvQColorQuantizer::Candidates(int cell, int& count) {
    if (cellStart_[cell] < 0) {
        // Every colour of a cell spans kCellSpan levels per channel. An entry can be the nearest to
        // some colour of the cell only if its distance to the cell's box does not exceed the
        // smallest farthest-corner distance of any entry; those few are kept for the cell.
        const int shift = 8 - kCellBits, m = (1 << kCellBits) - 1, top = kCellSpan - 1;
        int lo[3] = {(cell >> (2 * kCellBits)) << shift, ((cell >> kCellBits) & m) << shift,
                     (cell & m) << shift};
        int n = int(palette_.size());
        std::vector<int> minD(n);
        int bestMax = 0x7FFFFFFF;
        for (int i = 0; i < n; ++i) {
            const int p[3] = {palette_[i].rgbRed, palette_[i].rgbGreen, palette_[i].rgbBlue};
            int mn = 0, mx = 0;
            for (int c = 0; c < 3; ++c) {
                int below = lo[c] - p[c], above = p[c] - (lo[c] + top);
                int d = below > 0 ? below : (above > 0 ? above : 0);
                mn += d * d;
                int far = std::max(std::abs(p[c] - lo[c]), std::abs(p[c] - lo[c] - top));
                mx += far * far;
            }
            minD[i] = mn;
            bestMax = std::min(bestMax, mx);
        }
        cellStart_[cell] = int(cellPool_.size());
        for (int i = 0; i < n; ++i)
            if (minD[i] <= bestMax) cellPool_.push_back(uint8_t(i));
        cellCount_[cell] = uint16_t(cellPool_.size() - size_t(cellStart_[cell]));
    }
    count = cellCount_[cell];
    return cellPool_.data() + cellStart_[cell];
}

int COrvQColorQuantizer::Nearest(int r, int g, int b) {
    int count = 0;
    const int shift = 8 - kCellBits;
    const uint8_t* cand = Candidates(
        (r >> shift) << (2 * kCellBits) | (g >> shift) << kCellBits | (b >> shift), count);
    int best = cand[0], bestDist = 0x7FFFFFFF;
    for (int k = 0; k < count; ++k) {
        const RGBQUAD& p = palette_[cand[k]];
        int dr = r - p.rgbRed, dg = g - p.rgbGreen, db = b - p.rgbBlue;
        int d = dr * dr + dg * dg + db * db;
        // Candidates are in index order, so ties go to the lower index.
        if (d < bestDist) bestDist = d, best = cand[k];
    }
    return best;
}

int COrvQColorQuantizer::DitherBitmap(const Image* image, const Image* mask, ImagePtr& out,
                                      int method, int amount, CProgressCallback* progress) {
    if (!UsablePicture(image) || !UsableMask(mask, image)) return 0;
    int w = DibWidth(image), h = DibHeight(image), bpp = image->biBitCount / 8;
    ImagePtr result = DibCreate(w, h, 8, 256);
    if (!result) return 0;
    RGBQUAD* pal = DibPalette(result.get());
    for (int i = 0; i < m_nLeafs; ++i) pal[i] = palette_[i];
    const uint8_t maskedIndex = uint8_t(m_nLeafs < 256 ? m_nLeafs : 0);

    amount = std::clamp(amount, 0, 100);
    const Kernel* k = (method >= 0 && method < 5 && amount > 0) ? &kKernels[method] : nullptr;
    // Error rows: this row and two below, each with two guard pixels on either side; the
    // error is kept in 1/256 of a level to stay in integers.
    const int stride = w + 4;
    std::vector<int> err;
    try {
        if (k) err.assign(size_t(stride) * 3 * 3, 0);
        if (m_nLeafs > 0 && cellStart_.size() != size_t(1) << (3 * kCellBits)) ResetCells();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    auto errAt = [&](int row, int x) -> int* {
        return &err[(size_t(row % 3) * stride + x + 2) * 3];
    };

    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(image, y);
        const uint8_t* mrow = mask ? DibRow(mask, y) : nullptr;
        const uint8_t* mrow1 = mask && y + 1 < h ? DibRow(mask, y + 1) : nullptr;
        const uint8_t* mrow2 = mask && y + 2 < h ? DibRow(mask, y + 2) : nullptr;
        uint8_t* dst = DibRow(result.get(), y);
        for (int x = 0; x < w; ++x) {
            if (Masked(mrow, x)) {
                dst[x] = maskedIndex;
                continue;
            }
            if (m_nLeafs == 0) return 0;
            const uint8_t* p = src + size_t(x) * bpp;
            int c[3] = {p[2], p[1], p[0]};  // R, G, B
            if (k) {
                int* e = errAt(y, x);
                for (int i = 0; i < 3; ++i) c[i] = std::clamp(c[i] + (e[i] >> 8), 0, 255);
            }
            int idx;
            try {
                idx = Nearest(c[0], c[1], c[2]);
            } catch (const std::bad_alloc&) {
                return 0;
            }
            dst[x] = uint8_t(idx);
            if (!k) continue;
            const RGBQUAD& q = palette_[idx];
            int diff[3] = {(c[0] - q.rgbRed) * 256 * amount / 100,
                           (c[1] - q.rgbGreen) * 256 * amount / 100,
                           (c[2] - q.rgbBlue) * 256 * amount / 100};
            auto give = [&](int row, int xx, const uint8_t* mr, int weight) {
                if (!weight || xx < 0 || xx >= w || Masked(mr, xx)) return;
                int* t = errAt(row, xx);
                const int64_t scaled = int64_t(weight) * 65536 / k->divisor;
                for (int i = 0; i < 3; ++i) t[i] += int((diff[i] * scaled) >> 16);
            };
            give(y, x + 1, mrow, k->right[0]);
            give(y, x + 2, mrow, k->right[1]);
            for (int r = 0; r < k->rows; ++r) {
                int row = y + 1 + r;
                if (row >= h) break;
                for (int dx = -2; dx <= 2; ++dx)
                    give(row, x + dx, r == 0 ? mrow1 : mrow2, k->below[r][dx + 2]);
            }
        }
        // This row's errors are spent; the slot becomes the row two below.
        if (k) std::fill(errAt(y, -2), errAt(y, -2) + size_t(stride) * 3, 0);
        if (progress && (y % 32 == 31 || y == h - 1)) progress->Step(double(y + 1) / h);
    }
    out = std::move(result);
    return 1;
}

}  // namespace animotra
