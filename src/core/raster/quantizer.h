// One palette for many pictures: colours are counted over every frame of an animation (pixels
// under the transparency mask left out), a palette of at most the maximum is chosen for all
// of them, and each frame is then mapped to it with optional error diffusion.
//
// Pictures are 24-bit or 32-bit Images (alpha ignored); a mask is the optimiser's 1-bit
// transparency mask of the same size (a set bit marks a transparent pixel), or null.
#pragma once

#include <cstdint>
#include <vector>

#include "base/progress.h"
#include "raster/dib.h"
#include "raster/dither_method.h"

namespace animotra {

class COrvQColorQuantizer {
public:
    // maxColors is kept within 1..256.
    explicit COrvQColorQuantizer(int maxColors);
    COrvQColorQuantizer(const COrvQColorQuantizer&) = delete;
    COrvQColorQuantizer& operator=(const COrvQColorQuantizer&) = delete;

    // Counts the colours of a picture. Non-zero on success; zero for an unusable picture, a
    // mask of another size, or no memory (nothing of that picture is counted then).
    int PickColorBitmap(const Image* image, const Image* mask,
                        CProgressCallback* progress = nullptr);
    // Chooses the palette from everything picked; sets m_nLeafs. When no more colours were
    // picked than the maximum they become the palette as they are, so such pictures are
    // reproduced exactly. Otherwise the colours that cover large areas are kept exactly and
    // the rest of the palette is fitted around them, by plain RGB distance. Non-zero on success
    // (also when nothing was picked).
    int FillPalette();
    // After FillPalette: every picked colour is a palette colour, so mapping needs no dither.
    bool AllColorsFit() const { return allFit_; }
    // Maps a picture to the palette: an 8-bit Image of 256 palette entries, the first
    // m_nLeafs of them the palette, pixels under the mask set to index m_nLeafs (the first one
    // after the palette, kept for transparency) or 0 when the palette is full. amount 0-100
    // scales the diffused error (0 is the same as no dither).
    // A pixel whose colour is exactly a palette colour takes that entry: it neither receives
    // error nor passes any on, so flat areas stay flat beside anti-aliased edges. So does a
    // pixel close to its nearest entry where the picture around it is textured enough to hide
    // the difference. Error is never carried into masked pixels either. Non-zero on success.
    int DitherBitmap(const Image* image, const Image* mask, ImagePtr& out, DitherMethod method,
                     int amount, CProgressCallback* progress = nullptr);
    // Makes DitherBitmap safe to call on several threads at once, until the next FillPalette:
    // the nearest-colour table is completed now (on `threads` threads) instead of cell by cell
    // as pictures ask for it. False for no memory.
    bool PrepareConcurrentDither(int threads);

    int GetMaxColors() const { return maxColors_; }
    const std::vector<RGBQUAD>& GetPalette() const { return palette_; }

    // The number of palette colours after FillPalette; never above the maximum.
    int m_nLeafs = 0;

private:
    struct Entry {
        uint32_t color;  // 0x00RRGGBB
        uint32_t count;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    bool ChoosePalette(const std::vector<Entry>& colors);
    // Moves the palette entries first..end-1 towards the colours they stand for.
    void RefinePalette(const std::vector<Entry>& colors, size_t first, size_t end);
    void BuildExactTable();
    // The most error a pixel takes from its neighbours, and how near its entry a colour must be
    // to take no error at all, both in levels per channel.
    void FindErrorLimits();
    // The palette index of exactly this colour (0x00RRGGBB), or -1.
    int ExactIndex(uint32_t color) const;
    // The palette entry nearest to a colour (squared RGB distance, ties to the lower index).
    struct NearestCache;
    int Nearest(int r, int g, int b, NearestCache& cache);
    int NearestUncached(int r, int g, int b);
    // The entries that can be nearest to some colour of a cell of the colour cube (5 bits per
    // channel), found the first time the cell is asked for, so that each look-up costs a
    // handful of distance tests.
    const uint8_t* Candidates(int cell, int& count);
    // The candidates of one cell appended to pool.
    void FindCandidates(int cell, std::vector<uint8_t>& pool) const;
    void ResetCells();

    int maxColors_;
    // Merges the runs picked since the last call into the histogram; false for no memory
    // (nothing changes then).
    bool CountPending();

    std::vector<Entry> histogram_;   // every colour counted, in increasing order
    std::vector<uint64_t> pending_;  // runs not yet counted: colour << 32 | length
    std::vector<RGBQUAD> palette_;
    bool allFit_ = false;
    int errorLimit_ = 255;
    int bindLimit_ = 0;
    std::vector<uint32_t> exactKeys_;  // open addressing over the palette colours
    std::vector<uint8_t> exactIndex_;
    std::vector<int> cellStart_;  // -1: not yet found
    std::vector<uint16_t> cellCount_;
    std::vector<uint8_t> cellPool_;
    bool cellsComplete_ = false;
};

}  // namespace animotra
