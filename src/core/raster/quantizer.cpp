#include "raster/quantizer.h"

#include <dlfcn.h>
#include <libimagequant.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/parallel.h"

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

inline uint32_t PackedAt(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

inline RGBQUAD ToQuad(uint32_t c) {
    return RGBQUAD{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0};
}

inline uint32_t FromQuad(const RGBQUAD& q) {
    return uint32_t(q.rgbBlue) | uint32_t(q.rgbGreen) << 8 | uint32_t(q.rgbRed) << 16;
}

inline int Distance2(const RGBQUAD& a, const RGBQUAD& b) {
    const int dr = a.rgbRed - b.rgbRed, dg = a.rgbGreen - b.rgbGreen, db = a.rgbBlue - b.rgbBlue;
    return dr * dr + dg * dg + db * db;
}

// The nearest-colour table's cells: 5 bits per channel, 8 levels wide. Coarser cells hold a few
// more candidates each but are found eight times less often, which is where the time went.
constexpr int kCellBits = 5;
constexpr int kCellSpan = 1 << (8 - kCellBits);
constexpr size_t kCellCount = size_t(1) << (3 * kCellBits);
constexpr size_t kNearestCacheSize = size_t(1) << 16;
constexpr size_t kExactTableSize = 1024;

// A colour that covers at least this share of all counted pixels is kept exactly: such colours
// are flat areas (backgrounds, panels, text), where an approximate colour would be dithered
// into a pattern that changes from frame to frame.
constexpr uint64_t kLargeAreaShare = 1000;
// Palette entries at most this far (squared RGB distance, about two levels per channel) from
// a kept colour are near-copies of it and give their slot to another colour.
constexpr int kNearCopy = 12;
// The palette library's effort, 1 (slowest) to 10. With the merged histogram below, 6 chooses
// the palette of a photographic animation of a million colours in a tenth of the time the
// default effort takes on the whole histogram, at an error about 3% higher.
constexpr int kPaletteSpeed = 6;
// The error a pixel takes from its neighbours is held to about three quarters of the gap
// between neighbouring palette colours: an error that large is no longer a shade between two
// entries but a colour the palette lacks, and diffusing it only adds noise (on a photographic
// cross-fade the limit gave more PSNR and fewer bytes).
constexpr int kLeastErrorLimit = 6;
// A colour within half that gap of its nearest entry, where the picture around it varies by
// at least a third of its distance to the entry, takes the entry as it is and receives no
// error: the picture's own texture hides the difference, and error diffused there would only
// lay a pattern over shades the palette already holds, which LZW pays for (on a photographic
// cross-fade this gave 17% fewer bytes at 1.5 dB more PSNR). Smooth areas and colours between
// entries are dithered, so that gradients do not fall into bands; where the palette is sparse
// (few colours) the limit stays small for the same reason.
constexpr int kMostBinding = 6;
constexpr int kTextureShare = 3;
// Rounds of fitting the palette to the plain distance pictures are mapped by: six come within
// a level or two of where more would settle, at a third less time than ten.
constexpr int kRefineRounds = 6;

// The palette library parallelises with OpenMP, whose idle workers spin by default: on a
// loaded machine the spinning takes the cores the calling thread needs and costs several times
// the work itself. The calling thread is told to run the library's loops alone. The runtime
// comes in with the library, so its entry point is looked up rather than linked.
void RunPaletteLibraryOnThisThreadOnly() {
    using SetThreads = void (*)(int);
    static const SetThreads set =
        reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (set) set(1);
}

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

// One weight of a kernel scaled by the dither amount, with where it goes.
struct Tap {
    int row;  // 0 this row, 1 and 2 below
    int dx;
    int factor;  // error in 1/65536 of a level per level of difference
};

}  // namespace

COrvQColorQuantizer::COrvQColorQuantizer(int maxColors)
    : maxColors_(std::clamp(maxColors, 1, 256)) {}

namespace {

// Sorts (colour << 32 | count) keys by their 24 colour bits, least significant byte first.
void SortByColour(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    scratch.resize(keys.size());
    for (int shift = 32; shift < 56; shift += 8) {
        size_t start[257] = {};
        for (uint64_t k : keys) ++start[((k >> shift) & 255) + 1];
        for (int i = 0; i < 256; ++i) start[i + 1] += start[i];
        for (uint64_t k : keys) scratch[start[(k >> shift) & 255]++] = k;
        keys.swap(scratch);
    }
}

}  // namespace

int COrvQColorQuantizer::PickColorBitmap(const Image* image, const Image* mask,
                                         CProgressCallback* progress) {
    if (!UsablePicture(image) || !UsableMask(mask, image)) return 0;
    const int w = DibWidth(image), h = DibHeight(image), bpp = image->biBitCount / 8;
    // A picture's colours are gathered as runs of one colour along each row (flat areas give
    // few) and counted later, sorted all at once: sequential passes instead of a hash look-up
    // per pixel in a table too large for the caches.
    const size_t before = pending_.size();
    try {
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = DibRow(image, y);
            const uint8_t* mrow = mask ? DibRow(mask, y) : nullptr;
            uint32_t runColor = kEmpty, runLength = 0;
            for (int x = 0; x < w; ++x) {
                if (Masked(mrow, x)) continue;
                const uint32_t color = PackedAt(row + size_t(x) * bpp);
                if (color == runColor) {
                    ++runLength;
                    continue;
                }
                if (runLength) pending_.push_back(uint64_t(runColor) << 32 | runLength);
                runColor = color;
                runLength = 1;
            }
            if (runLength) pending_.push_back(uint64_t(runColor) << 32 | runLength);
            if (progress && (y % 32 == 31 || y == h - 1)) progress->Step(double(y + 1) / h);
        }
    } catch (const std::bad_alloc&) {
        pending_.resize(before);  // nothing of this picture is counted
        return 0;
    }
    // Runs waiting to be counted are bounded by the histogram's own size, so that many frames
    // of few colours do not pile up. When there is no memory for it now, the runs wait.
    if (pending_.size() > std::max<size_t>(histogram_.size(), size_t(1) << 18)) CountPending();
    return 1;
}

bool COrvQColorQuantizer::CountPending() {
    if (pending_.empty()) return true;
    try {
        std::vector<uint64_t> scratch;
        SortByColour(pending_, scratch);
        scratch = {};
        std::vector<Entry> merged;
        merged.reserve(histogram_.size() + pending_.size());
        auto add = [&merged](uint32_t color, uint64_t count) {
            if (!merged.empty() && merged.back().color == color)
                count += merged.back().count;
            else
                merged.push_back({color, 0});
            merged.back().count = uint32_t(std::min<uint64_t>(count, 0xFFFFFFFFu));
        };
        size_t i = 0;
        for (uint64_t run : pending_) {
            const uint32_t color = uint32_t(run >> 32);
            for (; i < histogram_.size() && histogram_[i].color < color; ++i)
                add(histogram_[i].color, histogram_[i].count);
            add(color, run & 0xFFFFFFFFu);
        }
        for (; i < histogram_.size(); ++i) add(histogram_[i].color, histogram_[i].count);
        histogram_.swap(merged);
        pending_ = {};
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

// The histogram as the palette library takes it. Up to kFullHistogram colours go in as they
// are. Larger ones (photographs, cross-fades: a million colours and more) are first merged
// into cells of 6 bits per channel, each cell's pixels as their mean colour: the library
// spends most of its time taking in and thinning a histogram that large, and the palette it
// then finds is within a few percent of the error.
constexpr size_t kFullHistogram = size_t(1) << 16;
constexpr int kMergedBits = 6;

template <class Entry>
std::vector<liq_histogram_entry> LibraryHistogram(const std::vector<Entry>& colors) {
    std::vector<liq_histogram_entry> out;
    auto entry = [](uint32_t r, uint32_t g, uint32_t b, uint32_t count) {
        liq_histogram_entry h;
        h.color = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
        h.count = count;
        return h;
    };
    if (colors.size() <= kFullHistogram) {
        out.reserve(colors.size());
        for (const Entry& e : colors)
            out.push_back(entry(e.color >> 16, (e.color >> 8) & 255, e.color & 255, e.count));
        return out;
    }
    constexpr int drop = 8 - kMergedBits;
    struct Cell {
        uint64_t r = 0, g = 0, b = 0, n = 0;
    };
    std::vector<Cell> cells(size_t(1) << (3 * kMergedBits));
    for (const Entry& e : colors) {
        const uint32_t r = e.color >> 16, g = (e.color >> 8) & 255, b = e.color & 255;
        Cell& c = cells[size_t(r >> drop) << (2 * kMergedBits) | size_t(g >> drop) << kMergedBits |
                        size_t(b >> drop)];
        c.r += uint64_t(r) * e.count;
        c.g += uint64_t(g) * e.count;
        c.b += uint64_t(b) * e.count;
        c.n += e.count;
    }
    for (const Cell& c : cells)
        if (c.n)
            out.push_back(entry(uint32_t((c.r + c.n / 2) / c.n), uint32_t((c.g + c.n / 2) / c.n),
                                uint32_t((c.b + c.n / 2) / c.n),
                                uint32_t(std::min<uint64_t>(c.n, 0xFFFFFFFFu))));
    return out;
}

}  // namespace

bool COrvQColorQuantizer::ChoosePalette(const std::vector<Entry>& colors) {
    uint64_t total = 0;
    for (const Entry& e : colors) total += e.count;
    // The most frequent colours first; no more than the palette holds are ever needed.
    std::vector<uint32_t> order(colors.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    const size_t top = std::min(order.size(), size_t(maxColors_));
    std::partial_sort(
        order.begin(), order.begin() + long(top), order.end(), [&](uint32_t a, uint32_t b) {
            return colors[a].count != colors[b].count ? colors[a].count > colors[b].count
                                                      : colors[a].color < colors[b].color;
        });
    auto nearAny = [](const std::vector<RGBQUAD>& in, const RGBQUAD& q) {
        for (const RGBQUAD& p : in)
            if (Distance2(q, p) <= kNearCopy) return true;
        return false;
    };
    // At most half the palette is kept this way, so that the library still has room to fit
    // everything else. A colour close to a more frequent kept one is left to that one: it is
    // the same flat area with a little noise.
    std::vector<RGBQUAD> kept;
    for (size_t i = 0; i < top && kept.size() < size_t(maxColors_ / 2); ++i) {
        const Entry& e = colors[order[i]];
        if (uint64_t(e.count) * kLargeAreaShare < total) break;
        if (!nearAny(kept, ToQuad(e.color))) kept.push_back(ToQuad(e.color));
    }
    size_t fitted = 0;  // the end of the library's entries in the palette

    const std::vector<liq_histogram_entry> entries = LibraryHistogram(colors);
    liq_attr* attr = liq_attr_create();
    if (!attr) return false;
    liq_histogram* hist = liq_histogram_create(attr);
    bool ok = hist && liq_set_max_colors(attr, maxColors_) == LIQ_OK &&
              liq_set_speed(attr, kPaletteSpeed) == LIQ_OK;
    if (ok)
        ok = liq_histogram_add_colors(hist, attr, entries.data(), int(entries.size()), 0) == LIQ_OK;
    for (size_t i = 0; ok && i < kept.size(); ++i)
        ok = liq_histogram_add_fixed_color(
                 hist, {kept[i].rgbRed, kept[i].rgbGreen, kept[i].rgbBlue, 255}, 0) == LIQ_OK;
    liq_result* result = nullptr;
    if (ok) {
        RunPaletteLibraryOnThisThreadOnly();
        ok = liq_histogram_quantize(hist, attr, &result) == LIQ_OK && result;
    }
    if (ok) {
        // The kept colours come first and exactly as counted (the library works in another
        // gamma and may round them); its other entries follow unless they nearly copy one.
        palette_ = kept;
        const liq_palette* pal = liq_get_palette(result);
        for (unsigned i = 0; pal && i < pal->count && palette_.size() < size_t(maxColors_); ++i) {
            const RGBQUAD q{pal->entries[i].b, pal->entries[i].g, pal->entries[i].r, 0};
            if (!nearAny(kept, q)) palette_.push_back(q);
        }
        fitted = palette_.size();
        // Slots given up by near-copies go to the next most frequent colours, exactly.
        for (size_t i = 0; i < top && palette_.size() < size_t(maxColors_); ++i) {
            const RGBQUAD q = ToQuad(colors[order[i]].color);
            if (!nearAny(palette_, q)) palette_.push_back(q);
        }
        ok = !palette_.empty();
    }
    if (result) liq_result_destroy(result);
    if (hist) liq_histogram_destroy(hist);
    liq_attr_destroy(attr);
    if (!ok) return false;
    // The fit runs over what the library saw: a large histogram merged into cells.
    if (entries.size() == colors.size()) {
        RefinePalette(colors, kept.size(), fitted);
    } else {
        std::vector<Entry> merged;
        merged.reserve(entries.size());
        for (const liq_histogram_entry& h : entries)
            merged.push_back(
                {uint32_t(h.color.r) << 16 | uint32_t(h.color.g) << 8 | h.color.b, h.count});
        RefinePalette(merged, kept.size(), fitted);
    }
    return true;
}

int COrvQColorQuantizer::FillPalette() {
    palette_.clear();
    m_nLeafs = 0;
    allFit_ = false;
    if (!CountPending()) return 0;
    try {
        ResetCells();
        const std::vector<Entry>& colors = histogram_;
        if (colors.size() <= size_t(maxColors_)) {
            for (const Entry& e : colors) palette_.push_back(ToQuad(e.color));
            allFit_ = true;
        } else if (maxColors_ == 1) {
            double sum[3] = {0, 0, 0}, n = 0;
            for (const Entry& e : colors) {
                for (int c = 0; c < 3; ++c) sum[c] += double((e.color >> (8 * c)) & 0xFF) * e.count;
                n += e.count;
            }
            palette_.push_back({uint8_t(sum[0] / n + 0.5), uint8_t(sum[1] / n + 0.5),
                                uint8_t(sum[2] / n + 0.5), 0});
        } else if (!ChoosePalette(colors)) {
            palette_.clear();
            return 0;
        }
        BuildExactTable();
        FindErrorLimits();
    } catch (const std::bad_alloc&) {
        palette_.clear();
        allFit_ = false;
        return 0;
    }
    m_nLeafs = int(palette_.size());
    return 1;
}

void COrvQColorQuantizer::RefinePalette(const std::vector<Entry>& colors, size_t first,
                                        size_t end) {
    // The library fits its palette in its own gamma and weighting of the channels, while
    // pictures are mapped to it by plain distance in the stored values. A few rounds of moving
    // each of its entries to the mean of the colours nearest to it fit the palette to that
    // mapping; the kept colours and the frequent ones added after the library's stay exact.
    for (int round = 0; round < kRefineRounds; ++round) {
        ResetCells();
        std::vector<uint64_t> sums(palette_.size() * 4, 0);
        for (const Entry& e : colors) {
            const int r = int(e.color >> 16), g = int((e.color >> 8) & 255), b = int(e.color & 255);
            const int best = NearestUncached(r, g, b);
            uint64_t* s = &sums[size_t(best) * 4];
            s[0] += uint64_t(r) * e.count;
            s[1] += uint64_t(g) * e.count;
            s[2] += uint64_t(b) * e.count;
            s[3] += e.count;
        }
        bool moved = false;
        for (size_t i = first; i < end; ++i) {
            const uint64_t* s = &sums[i * 4];
            if (!s[3]) continue;
            const RGBQUAD q{uint8_t((s[2] + s[3] / 2) / s[3]), uint8_t((s[1] + s[3] / 2) / s[3]),
                            uint8_t((s[0] + s[3] / 2) / s[3]), 0};
            moved = moved || FromQuad(q) != FromQuad(palette_[i]);
            palette_[i] = q;
        }
        if (!moved) break;
    }
    ResetCells();
}

void COrvQColorQuantizer::FindErrorLimits() {
    // Both follow the typical gap between neighbouring palette colours: the median over the
    // entries of the largest channel difference to the nearest other entry.
    const size_t n = palette_.size();
    errorLimit_ = 255;
    bindLimit_ = 0;
    if (n < 3) return;
    std::vector<int> gaps(n);
    for (size_t i = 0; i < n; ++i) {
        int gap = 255;
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const RGBQUAD& a = palette_[i];
            const RGBQUAD& b = palette_[j];
            gap = std::min(
                gap, std::max({std::abs(a.rgbRed - b.rgbRed), std::abs(a.rgbGreen - b.rgbGreen),
                               std::abs(a.rgbBlue - b.rgbBlue)}));
        }
        gaps[i] = gap;
    }
    std::nth_element(gaps.begin(), gaps.begin() + long(n / 2), gaps.end());
    const int gap = gaps[n / 2];
    errorLimit_ = std::clamp(3 * gap / 4, kLeastErrorLimit, 255);
    bindLimit_ = std::min((gap + 1) / 2, kMostBinding);
}

void COrvQColorQuantizer::BuildExactTable() {
    exactKeys_.assign(kExactTableSize, kEmpty);
    exactIndex_.assign(kExactTableSize, 0);
    // A colour twice in the palette maps to its lower index.
    for (size_t i = 0; i < palette_.size(); ++i) {
        const uint32_t c = FromQuad(palette_[i]);
        size_t k = (Hash(c) >> 22) & (kExactTableSize - 1);
        while (exactKeys_[k] != kEmpty && exactKeys_[k] != c) k = (k + 1) & (kExactTableSize - 1);
        if (exactKeys_[k] == kEmpty) {
            exactKeys_[k] = c;
            exactIndex_[k] = uint8_t(i);
        }
    }
}

int COrvQColorQuantizer::ExactIndex(uint32_t c) const {
    size_t k = (Hash(c) >> 22) & (kExactTableSize - 1);
    while (exactKeys_[k] != kEmpty) {
        if (exactKeys_[k] == c) return exactIndex_[k];
        k = (k + 1) & (kExactTableSize - 1);
    }
    return -1;
}

void COrvQColorQuantizer::ResetCells() {
    cellStart_.assign(kCellCount, -1);
    cellCount_.assign(kCellCount, 0);
    cellPool_.clear();
    cellsComplete_ = false;
}

void COrvQColorQuantizer::FindCandidates(int cell, std::vector<uint8_t>& pool) const {
    // Every colour of a cell spans kCellSpan levels per channel. An entry can be the nearest to
    // some colour of the cell only if its distance to the cell's box does not exceed the
    // smallest farthest-corner distance of any entry; those few are kept for the cell.
    const int shift = 8 - kCellBits, m = (1 << kCellBits) - 1, top = kCellSpan - 1;
    const int lo[3] = {(cell >> (2 * kCellBits)) << shift, ((cell >> kCellBits) & m) << shift,
                       (cell & m) << shift};
    const int n = int(palette_.size());
    int minD[256];
    int bestMax = 0x7FFFFFFF;
    for (int i = 0; i < n; ++i) {
        const int p[3] = {palette_[size_t(i)].rgbRed, palette_[size_t(i)].rgbGreen,
                          palette_[size_t(i)].rgbBlue};
        int mn = 0, mx = 0;
        for (int c = 0; c < 3; ++c) {
            const int below = lo[c] - p[c], above = p[c] - (lo[c] + top);
            const int d = below > 0 ? below : (above > 0 ? above : 0);
            mn += d * d;
            const int far = std::max(std::abs(p[c] - lo[c]), std::abs(p[c] - lo[c] - top));
            mx += far * far;
        }
        minD[i] = mn;
        bestMax = std::min(bestMax, mx);
    }
    for (int i = 0; i < n; ++i)
        if (minD[i] <= bestMax) pool.push_back(uint8_t(i));
}

const uint8_t* COrvQColorQuantizer::Candidates(int cell, int& count) {
    if (cellStart_[size_t(cell)] < 0) {
        cellStart_[size_t(cell)] = int(cellPool_.size());
        FindCandidates(cell, cellPool_);
        cellCount_[size_t(cell)] = uint16_t(cellPool_.size() - size_t(cellStart_[size_t(cell)]));
    }
    count = cellCount_[size_t(cell)];
    return cellPool_.data() + cellStart_[size_t(cell)];
}

bool COrvQColorQuantizer::PrepareConcurrentDither(int threads) {
    try {
        if (exactKeys_.size() != kExactTableSize) BuildExactTable();
        if (cellStart_.size() != kCellCount) ResetCells();
        if (cellsComplete_ || palette_.empty()) return true;
        // Cells in contiguous blocks, one list of candidates per block, joined in order.
        const int blocks = 64;
        std::vector<std::vector<uint8_t>> pools(blocks);
        std::vector<std::vector<uint16_t>> counts(blocks);
        const int perBlock = int(kCellCount) / blocks;
        ParallelFor(blocks, threads, [&](int b) {
            for (int cell = b * perBlock; cell < (b + 1) * perBlock; ++cell) {
                const size_t before = pools[size_t(b)].size();
                FindCandidates(cell, pools[size_t(b)]);
                counts[size_t(b)].push_back(uint16_t(pools[size_t(b)].size() - before));
            }
        });
        cellPool_.clear();
        for (int b = 0; b < blocks; ++b) {
            size_t at = 0;
            for (int k = 0; k < perBlock; ++k) {
                const int cell = b * perBlock + k;
                cellStart_[size_t(cell)] = int(cellPool_.size() + at);
                cellCount_[size_t(cell)] = counts[size_t(b)][size_t(k)];
                at += counts[size_t(b)][size_t(k)];
            }
            cellPool_.insert(cellPool_.end(), pools[size_t(b)].begin(), pools[size_t(b)].end());
        }
        cellsComplete_ = true;
    } catch (const std::bad_alloc&) {
        ResetCells();
        return false;
    }
    return true;
}

// Colours already mapped, by hash, for one picture: a dithered picture repeats most of its
// colours.
struct COrvQColorQuantizer::NearestCache {
    std::vector<uint32_t> keys = std::vector<uint32_t>(kNearestCacheSize, kEmpty);
    std::vector<uint8_t> index = std::vector<uint8_t>(kNearestCacheSize, 0);
};

int COrvQColorQuantizer::Nearest(int r, int g, int b, NearestCache& cache) {
    const uint32_t color = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
    const size_t slot = Hash(color) >> 16;
    if (cache.keys[slot] == color) return cache.index[slot];
    const int best = NearestUncached(r, g, b);
    cache.keys[slot] = color;
    cache.index[slot] = uint8_t(best);
    return best;
}

int COrvQColorQuantizer::NearestUncached(int r, int g, int b) {
    int count = 0;
    const int shift = 8 - kCellBits;
    const uint8_t* cand = Candidates(
        (r >> shift) << (2 * kCellBits) | (g >> shift) << kCellBits | (b >> shift), count);
    int best = cand[0], bestDist = 0x7FFFFFFF;
    for (int k = 0; k < count; ++k) {
        const RGBQUAD& p = palette_[cand[k]];
        const int dr = r - p.rgbRed, dg = g - p.rgbGreen, db = b - p.rgbBlue;
        const int d = dr * dr + dg * dg + db * db;
        // Candidates are in index order, so ties go to the lower index.
        if (d < bestDist) bestDist = d, best = cand[k];
    }
    return best;
}

int COrvQColorQuantizer::DitherBitmap(const Image* image, const Image* mask, ImagePtr& out,
                                      DitherMethod method, int amount,
                                      CProgressCallback* progress) {
    if (!UsablePicture(image) || !UsableMask(mask, image)) return 0;
    const int w = DibWidth(image), h = DibHeight(image), bpp = image->biBitCount / 8;
    ImagePtr result = DibCreate(w, h, 8, 256);
    if (!result) return 0;
    RGBQUAD* pal = DibPalette(result.get());
    for (int i = 0; i < m_nLeafs; ++i) pal[i] = palette_[size_t(i)];
    const uint8_t maskedIndex = uint8_t(m_nLeafs < 256 ? m_nLeafs : 0);

    amount = std::clamp(amount, 0, 100);
    const Kernel* k =
        IsErrorDiffusion(method) && amount > 0 ? &kKernels[static_cast<int>(method)] : nullptr;
    Tap taps[12];
    int tapCount = 0;
    if (k) {
        auto add = [&](int row, int dx, int weight) {
            if (weight)
                taps[tapCount++] = {row, dx,
                                    int(int64_t(weight) * 65536 * amount / (100 * k->divisor))};
        };
        add(0, 1, k->right[0]);
        add(0, 2, k->right[1]);
        for (int r = 0; r < k->rows; ++r)
            for (int dx = -2; dx <= 2; ++dx) add(r + 1, dx, k->below[r][dx + 2]);
    }
    // Per row of the three that error reaches: the index a pixel is bound to (masked, or
    // exactly a palette colour), or -1 for a pixel left to the diffusion. Two guard pixels on
    // either side are bound, so the taps need no edge tests. Errors are in 1/65536 of a level.
    const int stride = w + 4;
    std::vector<int16_t> bound;
    std::vector<int32_t> err;
    try {
        bound.assign(size_t(stride) * 3, 0);
        if (k) err.assign(size_t(stride) * 3 * 3, 0);
        if (m_nLeafs > 0 && cellStart_.size() != kCellCount) ResetCells();
        if (exactKeys_.size() != kExactTableSize) BuildExactTable();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::unique_ptr<NearestCache> cache;
    // Without diffusion every pixel takes its nearest entry anyway.
    const int bindLimit = k && m_nLeafs > 0 ? bindLimit_ : 0;
    auto boundRow = [&](int y) { return bound.data() + size_t(y % 3) * stride + 2; };
    auto errRow = [&](int y) { return err.data() + (size_t(y % 3) * stride + 2) * 3; };
    auto bindRow = [&](int y) {
        int16_t* b = boundRow(y);
        if (y >= h) {
            std::fill(b - 2, b - 2 + stride, int16_t(0));
            return;
        }
        const uint8_t* src = DibRow(image, y);
        const uint8_t* above = y > 0 ? DibRow(image, y - 1) : nullptr;
        const uint8_t* below = y + 1 < h ? DibRow(image, y + 1) : nullptr;
        const uint8_t* mrow = mask ? DibRow(mask, y) : nullptr;
        uint32_t lastColor = kEmpty;
        int16_t lastIndex = -1;
        for (int x = 0; x < w; ++x) {
            if (Masked(mrow, x)) {
                b[x] = maskedIndex;
                continue;
            }
            const uint32_t color = PackedAt(src + size_t(x) * bpp);
            if (color != lastColor) {
                lastColor = color;
                lastIndex = int16_t(ExactIndex(color));
            }
            b[x] = lastIndex;
            if (lastIndex >= 0 || bindLimit <= 0) continue;
            // How much the picture itself varies here: the largest channel difference to the
            // four neighbours.
            int texture = 0;
            auto vary = [&](const uint8_t* p) {
                texture = std::max({texture, std::abs(int(p[0]) - int(color & 255)),
                                    std::abs(int(p[1]) - int((color >> 8) & 255)),
                                    std::abs(int(p[2]) - int(color >> 16))});
            };
            if (x > 0) vary(src + size_t(x - 1) * bpp);
            if (x + 1 < w) vary(src + size_t(x + 1) * bpp);
            if (above) vary(above + size_t(x) * bpp);
            if (below) vary(below + size_t(x) * bpp);
            const int limit = std::min(bindLimit, kTextureShare * texture);
            if (limit <= 0) continue;
            const int r = int(color >> 16), g = int((color >> 8) & 255), bl = int(color & 255);
            if (!cache) cache = std::make_unique<NearestCache>();
            const int idx = Nearest(r, g, bl, *cache);
            const RGBQUAD& q = palette_[size_t(idx)];
            if (std::max({std::abs(r - q.rgbRed), std::abs(g - q.rgbGreen),
                          std::abs(bl - q.rgbBlue)}) <= limit)
                b[x] = int16_t(idx);
        }
    };
    const int ahead = k ? k->rows : 0;
    // Binding looks colours up, which may need memory.
    auto bind = [&](int y) {
        try {
            bindRow(y);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
    for (int y = 0; y <= ahead; ++y)
        if (!bind(y)) return 0;

    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(image, y);
        uint8_t* dst = DibRow(result.get(), y);
        const int16_t* b = boundRow(y);
        const int16_t* reach[3] = {b, boundRow(y + 1), boundRow(y + 2)};
        int32_t* e = k ? errRow(y) : nullptr;
        int32_t* eRows[3] = {e, k ? errRow(y + 1) : nullptr, k ? errRow(y + 2) : nullptr};
        for (int x = 0; x < w; ++x) {
            if (b[x] >= 0) {
                dst[x] = uint8_t(b[x]);
                continue;
            }
            if (m_nLeafs == 0) return 0;
            const uint8_t* p = src + size_t(x) * bpp;
            int c[3] = {p[2], p[1], p[0]};  // R, G, B
            if (k) {
                const int32_t* ep = e + size_t(x) * 3;
                for (int i = 0; i < 3; ++i)
                    c[i] = std::clamp(
                        c[i] + std::clamp((ep[i] + 32768) >> 16, -errorLimit_, errorLimit_), 0,
                        255);
            }
            int idx;
            try {
                if (!cache) cache = std::make_unique<NearestCache>();
                idx = Nearest(c[0], c[1], c[2], *cache);
            } catch (const std::bad_alloc&) {
                return 0;
            }
            dst[x] = uint8_t(idx);
            if (!k) continue;
            const RGBQUAD& q = palette_[size_t(idx)];
            const int diff[3] = {c[0] - q.rgbRed, c[1] - q.rgbGreen, c[2] - q.rgbBlue};
            if (!diff[0] && !diff[1] && !diff[2]) continue;
            for (int t = 0; t < tapCount; ++t) {
                const Tap& tap = taps[t];
                const int xx = x + tap.dx;
                if (reach[tap.row][xx] >= 0) continue;
                int32_t* target = eRows[tap.row] + ptrdiff_t(xx) * 3;
                for (int i = 0; i < 3; ++i) target[i] += diff[i] * tap.factor;
            }
        }
        if (k) {
            // This row's errors are spent; its slot is reused three rows on.
            std::fill(e - 6, e - 6 + size_t(stride) * 3, 0);
        }
        if (!bind(y + 1 + ahead)) return 0;
        if (progress && (y % 32 == 31 || y == h - 1)) progress->Step(double(y + 1) / h);
    }
    out = std::move(result);
    return 1;
}

}  // namespace animotra
