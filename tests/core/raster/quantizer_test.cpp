#include "raster/quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace animotra {
namespace {

constexpr DitherMethod kKernels[] = {DitherMethod::FloydSteinberg, DitherMethod::Burkes,
                                     DitherMethod::Stucki, DitherMethod::Sierra,
                                     DitherMethod::Jarvis};

// A 24-bit picture whose pixel (x, y) has the colour fn(x, y) as 0x00RRGGBB.
template <class Fn>
ImagePtr Picture(int w, int h, Fn fn) {
    ImagePtr img = DibCreate(w, h, 24, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = fn(x, y);
            uint8_t* p = DibRow(img.get(), y) + x * 3;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    return img;
}

// A 1-bit mask, transparent where fn(x, y) is true.
template <class Fn>
ImagePtr Mask(int w, int h, Fn fn) {
    ImagePtr m = DibCreate(w, h, 1, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (fn(x, y)) DibRow(m.get(), y)[x / 8] |= uint8_t(0x80 >> (x % 8));
    return m;
}

uint32_t Shown(const Image* out, int x, int y) {
    const RGBQUAD& q = DibPalette(out)[DibRow(out, y)[x]];
    return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

// A smooth gradient: far more colours than any palette holds.
uint32_t Gradient(int x, int y) {
    return uint32_t((x * 4) & 255) << 16 | uint32_t((y * 4) & 255) << 8 | uint32_t((x + y) & 255);
}

std::vector<uint8_t> Indices(const Image* out) {
    std::vector<uint8_t> v;
    for (int y = 0; y < DibHeight(out); ++y)
        v.insert(v.end(), DibRow(out, y), DibRow(out, y) + DibWidth(out));
    return v;
}

TEST(Quantizer, FewColoursOverSeveralFramesAreReproducedExactly) {
    const uint32_t colors[] = {0x102030, 0xFF0000, 0x00FF01, 0x0000FE, 0x7F7F7F};
    ImagePtr a = Picture(7, 5, [&](int x, int y) { return colors[(x + y) % 3]; });
    ImagePtr b = Picture(4, 6, [&](int x, int y) { return colors[2 + (x * y) % 3]; });
    COrvQColorQuantizer q(5);
    EXPECT_EQ(q.m_nLeafs, 0);
    ASSERT_TRUE(q.PickColorBitmap(a.get(), nullptr));
    ASSERT_TRUE(q.PickColorBitmap(b.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    EXPECT_EQ(q.m_nLeafs, 5);
    for (DitherMethod method :
         {DitherMethod::None, DitherMethod::FloydSteinberg, DitherMethod::Jarvis}) {
        for (const Image* img : {a.get(), b.get()}) {
            ImagePtr out;
            ASSERT_TRUE(q.DitherBitmap(img, nullptr, out, method, 100));
            ASSERT_EQ(out->biBitCount, 8);
            for (int y = 0; y < DibHeight(img); ++y)
                for (int x = 0; x < DibWidth(img); ++x) {
                    const uint8_t* p = DibRow(img, y) + x * 3;
                    EXPECT_EQ(Shown(out.get(), x, y),
                              uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
                }
        }
    }
}

TEST(Quantizer, ManyColoursStayWithinTheMaximum) {
    ImagePtr img = Picture(64, 64, Gradient);
    for (int max : {1, 2, 16, 255, 256}) {
        SCOPED_TRACE(max);
        COrvQColorQuantizer q(max);
        ASSERT_TRUE(q.PickColorBitmap(img.get(), nullptr));
        ASSERT_TRUE(q.FillPalette());
        EXPECT_GE(q.m_nLeafs, 1);
        EXPECT_LE(q.m_nLeafs, max);
        ImagePtr out;
        ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, out, DitherMethod::FloydSteinberg, 100));
        for (uint8_t i : Indices(out.get())) ASSERT_LT(i, q.m_nLeafs);
    }
    // Maximum 1: the single colour is the picture's mean.
    ImagePtr two = Picture(2, 1, [](int x, int) { return x ? 0x000000u : 0xC86432u; });
    COrvQColorQuantizer one(1);
    ASSERT_TRUE(one.PickColorBitmap(two.get(), nullptr));
    ASSERT_TRUE(one.FillPalette());
    ASSERT_EQ(one.m_nLeafs, 1);
    EXPECT_EQ(one.GetPalette()[0].rgbRed, 100);
    EXPECT_EQ(one.GetPalette()[0].rgbGreen, 50);
    EXPECT_EQ(one.GetPalette()[0].rgbBlue, 25);
    EXPECT_EQ(COrvQColorQuantizer(0).GetMaxColors(), 1);
    EXPECT_EQ(COrvQColorQuantizer(999).GetMaxColors(), 256);
}

TEST(Quantizer, MaskedPixelsNeitherChangeThePaletteNorTakeError) {
    // The masked half holds colours that would otherwise claim palette entries.
    auto maskFn = [](int x, int) { return x >= 8; };
    ImagePtr img = Picture(16, 8, [](int x, int y) {
        return x >= 8 ? uint32_t(0xFF00FF ^ (x * 13 + y * 7)) : (y % 2 ? 0x204060u : 0x604020u);
    });
    ImagePtr mask = Mask(16, 8, maskFn);
    COrvQColorQuantizer q(8);
    ASSERT_TRUE(q.PickColorBitmap(img.get(), mask.get()));
    ASSERT_TRUE(q.FillPalette());
    ASSERT_EQ(q.m_nLeafs, 2);
    ImagePtr out;
    ASSERT_TRUE(q.DitherBitmap(img.get(), mask.get(), out, DitherMethod::Stucki, 100));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            if (maskFn(x, y))
                EXPECT_EQ(DibRow(out.get(), y)[x], 2);  // the slot after the palette
            else
                EXPECT_EQ(Shown(out.get(), x, y), y % 2 ? 0x204060u : 0x604020u);

    // The same opaque pixels with and without masked neighbours give the same palette.
    ImagePtr left = Picture(8, 8, [](int, int y) { return y % 2 ? 0x204060u : 0x604020u; });
    COrvQColorQuantizer plain(8);
    ASSERT_TRUE(plain.PickColorBitmap(left.get(), nullptr));
    ASSERT_TRUE(plain.FillPalette());
    ASSERT_EQ(plain.m_nLeafs, q.m_nLeafs);
    EXPECT_EQ(std::memcmp(plain.GetPalette().data(), q.GetPalette().data(), 2 * 4), 0);

    // A mask of another size is refused.
    ImagePtr small = Mask(4, 4, [](int, int) { return false; });
    EXPECT_FALSE(q.PickColorBitmap(img.get(), small.get()));
    ImagePtr none;
    EXPECT_FALSE(q.DitherBitmap(img.get(), small.get(), none, DitherMethod::None, 0));
    EXPECT_FALSE(none);
}

TEST(Quantizer, MaskedPixelsTakeNoPartInTheDiffusion) {
    // Two pictures that differ only under the mask must dither to the same indices: masked
    // pixels neither receive error nor pass any on.
    auto maskFn = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0; };
    ImagePtr a = Picture(24, 16, Gradient);
    ImagePtr b = Picture(24, 16, [&](int x, int y) {
        return maskFn(x, y) ? uint32_t((x * 97 + y * 31) * 0x10101) & 0xFFFFFF : Gradient(x, y);
    });
    ImagePtr mask = Mask(24, 16, maskFn);
    COrvQColorQuantizer q(4);
    ASSERT_TRUE(q.PickColorBitmap(a.get(), mask.get()));
    ASSERT_TRUE(q.FillPalette());
    for (DitherMethod m : kKernels) {
        SCOPED_TRACE(int(m));
        ImagePtr outA, outB;
        ASSERT_TRUE(q.DitherBitmap(a.get(), mask.get(), outA, m, 100));
        ASSERT_TRUE(q.DitherBitmap(b.get(), mask.get(), outB, m, 100));
        EXPECT_EQ(Indices(outA.get()), Indices(outB.get()));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                if (maskFn(x, y)) {
                    EXPECT_EQ(DibRow(outA.get(), y)[x], q.m_nLeafs);
                }
    }
}

TEST(Quantizer, EachKernelDiffersAndAmountZeroIsNone) {
    ImagePtr img = Picture(48, 32, Gradient);
    COrvQColorQuantizer q(8);
    ASSERT_TRUE(q.PickColorBitmap(img.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    std::set<std::vector<uint8_t>> results;
    ImagePtr none;
    ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, none, DitherMethod::None, 100));
    results.insert(Indices(none.get()));
    for (DitherMethod m : kKernels) {
        SCOPED_TRACE(int(m));
        ImagePtr out, zero, half;
        ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, out, m, 100));
        results.insert(Indices(out.get()));
        ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, zero, m, 0));
        EXPECT_EQ(Indices(zero.get()), Indices(none.get()));
        ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, half, m, 50));
        EXPECT_NE(Indices(half.get()), Indices(out.get()));
        // Same input, same output.
        ImagePtr again;
        ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, again, m, 100));
        EXPECT_EQ(Indices(again.get()), Indices(out.get()));
    }
    EXPECT_EQ(results.size(), 6u);
}

TEST(Quantizer, DitherKeepsTheMeanColourNoneDoesNot) {
    // A flat colour between two palette entries: diffusion reproduces it on average.
    ImagePtr pal = Picture(2, 1, [](int x, int) { return x ? 0xFFFFFFu : 0x000000u; });
    ImagePtr flat = Picture(64, 64, [](int, int) { return 0x404040u; });
    COrvQColorQuantizer q(2);
    ASSERT_TRUE(q.PickColorBitmap(pal.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    for (DitherMethod m : {DitherMethod::None, DitherMethod::FloydSteinberg, DitherMethod::Burkes,
                           DitherMethod::Stucki, DitherMethod::Sierra, DitherMethod::Jarvis}) {
        SCOPED_TRACE(int(m));
        const bool none = m == DitherMethod::None;
        ImagePtr out;
        ASSERT_TRUE(q.DitherBitmap(flat.get(), nullptr, out, m, 100));
        double sum = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) sum += Shown(out.get(), x, y) & 0xFF;
        // Error pushed past the right and bottom edges is lost, a little more for the wider
        // kernels.
        EXPECT_NEAR(sum / 4096, none ? 0 : 64, none ? 0 : 3);
    }
}

// A panel of one light colour with dark anti-aliased strokes: slanted bars whose edges blend
// the two through many levels, each channel sampled a third of a pixel apart as sub-pixel text
// rendering does, so the edges hold far more colours (and tints) than a small palette.
constexpr uint32_t kPanel = 0xF2F2F2, kInk = 0x141E3C;
uint32_t PanelWithText(int x, int y) {
    if (y < 4 || y >= 28) return kPanel;
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const double sx = x + (ch - 1) / 3.0 - y * 0.35;         // italic slant
        const double phase = sx - 11.0 * std::floor(sx / 11.0);  // a bar every 11 pixels
        const double dist = std::abs(phase - 5.5);               // from the bar's middle
        const double cover = std::clamp(2.5 - dist, 0.0, 1.0);   // 3 px core, soft edges
        const int shift = 8 * (2 - ch);
        const int panel = (kPanel >> shift) & 0xFF, ink = (kInk >> shift) & 0xFF;
        out |= uint32_t(std::lround(panel + (ink - panel) * cover)) << shift;
    }
    return out;
}

TEST(Quantizer, FlatAreasBesideAntiAliasedTextKeepTheirExactColour) {
    ImagePtr img = Picture(96, 32, PanelWithText);
    std::set<uint32_t> distinct;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 96; ++x) distinct.insert(PanelWithText(x, y));
    ASSERT_GT(distinct.size(), 16u);
    COrvQColorQuantizer q(16);
    ASSERT_TRUE(q.PickColorBitmap(img.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    EXPECT_FALSE(q.AllColorsFit());
    ImagePtr plain;
    ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, plain, DitherMethod::None, 100));
    for (DitherMethod m : kKernels) {
        SCOPED_TRACE(int(m));
        ImagePtr out;
        ASSERT_TRUE(q.DitherBitmap(img.get(), nullptr, out, m, 100));
        int panel = 0, ink = 0, inkShown = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 96; ++x) {
                const uint32_t src = PanelWithText(x, y);
                if (src == kPanel) {
                    ++panel;
                    ASSERT_EQ(Shown(out.get(), x, y), kPanel) << x << "," << y;
                } else if (src == kInk) {
                    ++ink;
                    inkShown += Shown(out.get(), x, y) == kInk;
                }
            }
        EXPECT_GT(panel, 96 * 8);
        EXPECT_GT(ink, 96 * 4);
        EXPECT_EQ(inkShown, ink);
        // The edges are still dithered.
        EXPECT_NE(Indices(out.get()), Indices(plain.get()));
    }
}

TEST(Quantizer, ThePaletteHoldsTheLargeFlatColoursExactlyAndNoNearCopies) {
    // Three flat bands (white, light greys) over most of the picture, a few pixels of each a
    // little darker (as a recording's noise or anti-aliasing leaves them), and a gradient of
    // thousands of colours below. A palette fitted to the clusters alone puts its entries
    // between each flat colour and its darker neighbours.
    const uint32_t flats[] = {0xFFFFFF, 0xF2F2F2, 0xEAEAEA};
    ImagePtr img = Picture(128, 96, [&](int x, int y) {
        if (y >= 60) return Gradient(x * 3 + y, y * 2 + x);
        const uint32_t flat = flats[(y / 20) % 3];
        const uint32_t darker = uint32_t(1 + (x + y) % 4) * 0x010101u;
        return (x * 7 + y * 13) % 3 == 0 ? flat - darker : flat;
    });
    COrvQColorQuantizer q(32);
    ASSERT_TRUE(q.PickColorBitmap(img.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    ASSERT_EQ(q.m_nLeafs, 32);
    for (uint32_t f : flats) {
        SCOPED_TRACE(f);
        int exact = 0, near = 0;
        for (const RGBQUAD& p : q.GetPalette()) {
            const int dr = p.rgbRed - int(f >> 16), dg = p.rgbGreen - int((f >> 8) & 0xFF),
                      db = p.rgbBlue - int(f & 0xFF);
            const int d = dr * dr + dg * dg + db * db;
            exact += d == 0;
            near += d > 0 && d <= 12;
        }
        EXPECT_EQ(exact, 1);
        EXPECT_EQ(near, 0);
    }
}

TEST(Quantizer, TexturedShadesNearAnEntryTakeItSmoothOnesAreDithered) {
    // The palette: a reduction of a smooth two-channel gradient, and in it two entries a and
    // b a few levels apart. Shades between them, 1 and 3 levels from a, drawn as a texture take a
    // everywhere: full-strength diffusion would build up their error into a pattern of a and
    // b. The same shades drawn smooth (a flat area 2 levels from a, and one halfway) are
    // dithered as before: both entries, the mean colour kept.
    ImagePtr source =
        Picture(128, 128, [](int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 100; });
    COrvQColorQuantizer q(255);
    ASSERT_TRUE(q.PickColorBitmap(source.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    const std::vector<RGBQUAD>& pal = q.GetPalette();
    auto gap = [&](size_t i, size_t j) {
        return std::max({std::abs(pal[i].rgbRed - pal[j].rgbRed),
                         std::abs(pal[i].rgbGreen - pal[j].rgbGreen),
                         std::abs(pal[i].rgbBlue - pal[j].rgbBlue)});
    };
    size_t a = 0, b = 0;
    for (size_t i = 0; i < pal.size() && a == b; ++i)
        for (size_t j = 0; j < pal.size(); ++j)
            if (j != i && gap(i, j) >= 8 && gap(i, j) <= 12) {
                a = i, b = j;
                break;
            }
    ASSERT_NE(a, b);
    const int g = gap(a, b);
    // The shade `levels` of the way from a towards b (in the channel that differs most).
    auto towards = [&](int levels) {
        auto ch = [&](int from, int to) { return uint32_t(from + (to - from) * levels / g); };
        return ch(pal[a].rgbRed, pal[b].rgbRed) << 16 | ch(pal[a].rgbGreen, pal[b].rgbGreen) << 8 |
               ch(pal[a].rgbBlue, pal[b].rgbBlue);
    };
    auto used = [](const Image* out) {
        const std::vector<uint8_t> idx = Indices(out);
        return std::set<uint8_t>(idx.begin(), idx.end());
    };
    const uint32_t entryA =
        uint32_t(pal[a].rgbRed) << 16 | uint32_t(pal[a].rgbGreen) << 8 | pal[a].rgbBlue;
    for (DitherMethod m : kKernels) {
        SCOPED_TRACE(int(m));
        ImagePtr textured =
            Picture(48, 48, [&](int x, int y) { return towards((x + y) % 2 ? 1 : 3); });
        ImagePtr out;
        ASSERT_TRUE(q.DitherBitmap(textured.get(), nullptr, out, m, 100));
        EXPECT_EQ(used(out.get()).size(), 1u);
        EXPECT_EQ(Shown(out.get(), 20, 20), entryA);

        for (int levels : {2, g / 2}) {
            SCOPED_TRACE(levels);
            const uint32_t flat = towards(levels);
            ImagePtr area = Picture(48, 48, [&](int, int) { return flat; });
            ImagePtr dithered;
            ASSERT_TRUE(q.DitherBitmap(area.get(), nullptr, dithered, m, 100));
            EXPECT_GE(used(dithered.get()).size(), 2u);
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x)
                        sum += (Shown(dithered.get(), x, y) >> (8 * c)) & 255;
                EXPECT_NEAR(sum / (48 * 48), (flat >> (8 * c)) & 255, 2) << c;
            }
        }
    }
}

TEST(Quantizer, EachEntryStandsAtTheMeanOfTheColoursNearestToIt) {
    // Pictures are mapped to the palette by plain distance, so the palette is fitted to that:
    // each entry lies near the mean colour of the pixels that take it.
    ImagePtr source = Picture(96, 64, Gradient);
    COrvQColorQuantizer q(12);
    ASSERT_TRUE(q.PickColorBitmap(source.get(), nullptr));
    ASSERT_TRUE(q.FillPalette());
    ImagePtr out;
    ASSERT_TRUE(q.DitherBitmap(source.get(), nullptr, out, DitherMethod::None, 0));
    const int n = q.m_nLeafs;
    std::vector<double> sum(size_t(n) * 3, 0), count(size_t(n), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const int i = DibRow(out.get(), y)[x];
            const uint32_t c = Gradient(x, y);
            for (int k = 0; k < 3; ++k) sum[size_t(i) * 3 + size_t(k)] += (c >> (8 * k)) & 255;
            ++count[size_t(i)];
        }
    double worst = 0;
    for (int i = 0; i < n; ++i) {
        if (!count[size_t(i)]) continue;
        const RGBQUAD& e = q.GetPalette()[size_t(i)];
        const int entry[3] = {e.rgbBlue, e.rgbGreen, e.rgbRed};
        for (int k = 0; k < 3; ++k)
            worst = std::max(
                worst, std::abs(sum[size_t(i) * 3 + size_t(k)] / count[size_t(i)] - entry[k]));
    }
    EXPECT_LT(worst, 2.0);
}

TEST(Quantizer, NothingPickedAndUnusableInput) {
    COrvQColorQuantizer q(16);
    ASSERT_TRUE(q.FillPalette());
    EXPECT_EQ(q.m_nLeafs, 0);
    ImagePtr img = Picture(2, 2, [](int, int) { return 0x123456u; });
    ImagePtr all = Mask(2, 2, [](int, int) { return true; });
    ImagePtr out;
    // Every pixel masked: nothing needs a colour.
    ASSERT_TRUE(q.DitherBitmap(img.get(), all.get(), out, DitherMethod::Sierra, 100));
    EXPECT_EQ(DibRow(out.get(), 0)[0], 0);
    // A visible pixel with no palette cannot be mapped.
    ImagePtr out2;
    EXPECT_FALSE(q.DitherBitmap(img.get(), nullptr, out2, DitherMethod::Sierra, 100));
    ImagePtr eight = DibCreate(2, 2, 8, 0);
    EXPECT_FALSE(q.PickColorBitmap(eight.get(), nullptr));
    EXPECT_FALSE(q.PickColorBitmap(nullptr, nullptr));
}

}  // namespace
}  // namespace animotra
