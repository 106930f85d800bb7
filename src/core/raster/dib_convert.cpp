/*
 * Converts packed bitmaps between pixel depths: any readable picture to 24 or 32 bits, and
 * pictures of various depths to 8 bits with a palette. Decoding to true colour runs through
 * DecodeTo, which asks a PixelReader for blue, green and red of each pixel. The way to 8 bits
 * depends on the colours: small palettes are expanded through a lookup table, pictures with few
 * enough colours keep them exactly, and the rest goes to libimagequant. Sources are left
 * unchanged, and a conversion that cannot be done returns null. Progress is reported as a
 * percentage added to the caller's base.
 */
#include "raster/dib_convert.h"

#include <libimagequant.h>

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace animotra {
namespace {

// Pixel rows we can address: a sane header and uncompressed rows (bit fields only where they
// mean something, at 16 and 32 bits).
bool Readable(const Image* img) {
    // DibIsSane also rejects null, so the public functions can pass their argument here untested.
    if (!DibIsSane(img)) return false;
    if (img->biCompression == BI_RGB) return true;
    return img->biCompression == BI_BITFIELDS && (img->biBitCount == 16 || img->biBitCount == 32);
}

// One colour field of a bit-field pixel. The field is taken where its mask's bits are,
// whatever the other masks do, and brought to 8 bits: narrower fields are shifted up (low bits
// zero, as the 5-5-5 path does), wider ones shifted down.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    // Only the lowest unbroken run of set bits counts. Mask 0x07E0 gives shift 5 and width 6; a
    // split mask such as 0x0F0F is cut down to 0x000F.
    explicit Field(uint32_t m) : mask(m) {
        if (m == 0) return;  // no bits: the channel reads 0
        shift = std::countr_zero(m);
        width = std::countr_one(m >> shift);
        // Shifting a 32-bit value by 32 is undefined, so a full-width mask is kept as it is.
        mask = width >= 32 ? m : (((uint32_t(1) << width) - 1) << shift);
    }
    uint8_t Get(uint32_t v) const {
        if (width == 0) return 0;
        uint32_t f = (v & mask) >> shift;
        // With mask 0xF800 the largest field value 31 becomes 31 << 3 = 248, not 255. A 10-bit
        // field of 1023 becomes 1023 >> 2 = 255.
        return uint8_t(width <= 8 ? f << (8 - width) : f >> (width - 8));
    }
};

// The three masks follow the header directly, in the order red, green, blue. They exist only with
// BI_BITFIELDS, so the caller has to test the compression first. Copying the bytes avoids any
// demand on alignment.
uint32_t ReadMask(const Image* img, int i) {
    uint32_t m;
    std::memcpy(&m, reinterpret_cast<const uint8_t*>(img) + img->biSize + 4 * i, 4);
    return m;
}

// Everything needed to read pixels of one picture: a full 256-entry palette (entries the
// header lacks read black, so a stray index cannot reach past the palette) and the bit-field
// decoders.
struct PixelReader {
    int bits = 0;
    bool fields = false;
    RGBQUAD pal[256];  // filled only for palette depths, so other readers cost nothing
    Field red{0}, green{0}, blue{0};

    // Takes everything it needs from the header once, so that At works from a row pointer alone.
    explicit PixelReader(const Image* img) : bits(img->biBitCount) {
        if (bits <= 8) {
            uint32_t n = std::min<uint32_t>(DibPaletteEntries(img), 256);
            std::memcpy(pal, DibPalette(img), size_t(n) * 4);
            std::memset(pal + n, 0, size_t(256 - n) * 4);
        }
        fields = img->biCompression == BI_BITFIELDS;
        if (fields) {
            red = Field(ReadMask(img, 0));
            green = Field(ReadMask(img, 1));
            blue = Field(ReadMask(img, 2));
        }
    }

    // Blue, green and red of pixel x of a row into out[0..2].
    void At(const uint8_t* row, int x, uint8_t* out) const {
        switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 7 - 2 = 5.
                Put(pal[(row[x >> 3] >> (7 - (x & 7))) & 1], out);
                break;
            case 4:
                // Even pixels sit in the high half of the byte, odd ones in the low half.
                Put(pal[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)], out);
                break;
            case 8:
                Put(pal[row[x]], out);
                break;
            case 16: {
                uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
                if (fields) {
                    out[0] = blue.Get(v), out[1] = green.Get(v), out[2] = red.Get(v);
                } else {
                    // Plain 16-bit pixels are 5-5-5: blue in bits 0..4, green in 5..9, red in
                    // 10..14. Each is moved to the top five bits of its byte, so 0x7FFF yields 248
                    // in all three channels.
                    out[0] = uint8_t(v << 3);
                    out[1] = uint8_t((v >> 2) & 0xF8);
                    out[2] = uint8_t((v >> 7) & 0xF8);
                }
                break;
            }
            case 24:
                std::memcpy(out, row + 3 * x, 3);
                break;
            case 32:
                if (fields) {
                    uint32_t v;
                    std::memcpy(&v, row + 4 * x, 4);
                    out[0] = blue.Get(v), out[1] = green.Get(v), out[2] = red.Get(v);
                } else {
                    // The fourth byte is not passed on; DecodeTo writes the output's alpha itself.
                    std::memcpy(out, row + 4 * x, 3);
                }
                break;
            default:
                out[0] = out[1] = out[2] = 0;
        }
    }

    static void Put(const RGBQUAD& q, uint8_t* out) {
        out[0] = q.rgbBlue, out[1] = q.rgbGreen, out[2] = q.rgbRed;
    }
};

// Row 50 of 200 with base 100 reports 125. The height cannot be 0 here, because callers have
// already created an Image of that height and DibCreate refuses empty ones.
void Pump(CProgressCallback* progress, int base, int done, int height) {
    if (progress) PumpProgressMessage(progress, base + int(int64_t(done) * 100 / height));
}

// A mask may be absent; when given it must be a 1-bit picture of the same size.
bool MaskFits(const Image* mask, int w, int h) {
    if (!mask) return true;
    // Readable has to come first, since the other tests read the mask's header.
    return Readable(mask) && mask->biBitCount == 1 && DibWidth(mask) == w && DibHeight(mask) == h;
}

// Looks at the raw bit; the mask's own palette plays no part.
inline bool MaskBit(const uint8_t* maskRow, int x) {
    return (maskRow[x >> 3] >> (7 - (x & 7))) & 1;
}

// Decodes every row of a readable picture into a new Image of outBits (24 or 32) bits; at 32
// bits alpha is 255, or 0 where the mask says transparent.
ImagePtr DecodeTo(const Image* img, int outBits, const Image* mask, CProgressCallback* progress,
                  int base) {
    // Callers have already tested img with Readable; only the mask is tested here.
    int w = DibWidth(img), h = DibHeight(img);
    if (!MaskFits(mask, w, h)) return nullptr;
    ImagePtr out = DibCreate(w, h, outBits, 0);
    if (!out) return nullptr;
    PixelReader rd(img);
    int step = outBits / 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(img, y);
        uint8_t* dst = DibRow(out.get(), y);
        const uint8_t* m = mask ? DibRow(mask, y) : nullptr;
        // The step is 3 or 4 bytes. At 24 bits the row padding is never written and stays zero
        // from DibCreate.
        for (int x = 0; x < w; ++x, dst += step) {
            rd.At(src, x, dst);
            if (step == 4) dst[3] = (m && MaskBit(m, x)) ? 0 : 255;
        }
        Pump(progress, base, y + 1, h);
    }
    return out;
}

// Expands a 1- or 4-bit picture to 8 bits, optionally renumbering through a colour map.
ImagePtr ExpandTo8(const Image* img, int bits, const CColorIndexMap* map,
                   CProgressCallback* progress, int base) {
    if (!Readable(img) || img->biBitCount != bits) return nullptr;
    int w = DibWidth(img), h = DibHeight(img);
    const RGBQUAD* srcPal = DibPalette(img);
    uint32_t srcEntries = DibPaletteEntries(img);
    uint8_t lookup[256];
    // Without a map this identity table stays in force, so pixels keep their index numbers.
    for (int i = 0; i < 256; ++i) lookup[i] = uint8_t(i);

    ImagePtr out;
    if (map) {
        // The palette must reach the map's highest index, not only its entry count.
        size_t entries = map->size();
        for (const auto& [color, index] : *map) entries = std::max<size_t>(entries, index + 1u);
        if (entries > 256) return nullptr;
        // An empty map gives 0 entries, which DibCreate turns into a full black palette; the
        // lookup then sends every pixel to index 0.
        out = DibCreate(w, h, 8, int(entries));
        if (!out) return nullptr;
        RGBQUAD* pal = DibPalette(out.get());
        for (const auto& [color, index] : *map) {
            pal[index] = RGBQUAD{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 0};
        }
        // A header may declare up to 256 entries, but a 1-bit pixel can only reach 2 and a 4-bit
        // one 16.
        uint32_t n = std::min<uint32_t>(srcEntries, 1u << bits);
        for (uint32_t i = 0; i < n; ++i) {
            const RGBQUAD& q = srcPal[i];
            auto it = map->find(ColorKey(q.rgbRed, q.rgbGreen, q.rgbBlue));
            // The match is by colour, so two source entries of equal colour end up on the same
            // index. A colour the map lacks goes to index 0, as do indices past the source
            // palette.
            lookup[i] = it != map->end() ? it->second : 0;
        }
        for (uint32_t i = n; i < 256; ++i) lookup[i] = 0;
    } else {
        out = DibCreate(w, h, 8, 0);
        if (!out) return nullptr;
        // The new palette has 256 entries and starts out zeroed, so those beyond the source's
        // count stay black.
        std::memcpy(DibPalette(out.get()), srcPal, size_t(std::min<uint32_t>(srcEntries, 256)) * 4);
    }

    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(img, y);
        uint8_t* dst = DibRow(out.get(), y);
        for (int x = 0; x < w; ++x) {
            int idx = bits == 1 ? (src[x >> 3] >> (7 - (x & 7))) & 1
                                : ((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
            dst[x] = lookup[idx];
        }
        Pump(progress, base, y + 1, h);
    }
    return out;
}

// Pixels store blue first, while the key has blue in its low byte and red in bits 16..23; the
// palette writers unpack it in that order.
uint32_t KeyOf(const uint8_t* bgr) {
    return ColorKey(bgr[2], bgr[1], bgr[0]);
}

// An 8-bit picture from a 32-bit one whose colours all appear in a palette of distinct
// colours given by key.
ImagePtr PaletteFromExact(const Image* bgra, const std::vector<uint32_t>& colors,
                          const CColorIndexMap& index) {
    int w = DibWidth(bgra), h = DibHeight(bgra);
    // The palette is written in vector order, so the index map must give colors[i] the number i.
    ImagePtr out = DibCreate(w, h, 8, int(colors.size()));
    if (!out) return nullptr;
    RGBQUAD* pal = DibPalette(out.get());
    for (size_t i = 0; i < colors.size(); ++i)
        pal[i] = RGBQUAD{uint8_t(colors[i]), uint8_t(colors[i] >> 8), uint8_t(colors[i] >> 16), 0};
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(bgra, y);
        uint8_t* dst = DibRow(out.get(), y);
        // Every pixel's colour must be in the map. ReduceColorQuantity ensures this by calling
        // here only when its scan found no colour beyond the limit.
        for (int x = 0; x < w; ++x) dst[x] = index.at(KeyOf(src + 4 * x));
    }
    return out;
}

// Lets the unique_ptrs release the library's objects through its own destroy functions on every
// return path.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

struct LiqProgress {
    CProgressCallback* progress;
    int base;
};

// The fraction is dropped: 37.9 with base 100 reports 137. It is registered only when a callback
// was given, so the pointer is not tested here.
int OnLiqProgress(float percent, void* user) {
    auto* p = static_cast<LiqProgress*>(user);
    PumpProgressMessage(p->progress, p->base + int(percent));
    return 1;  // never abort: the operation cannot be cancelled
}

}  // namespace

COLORREF GetPixelRGB(const Image* img, int x, int y) {
    // Unreadable pictures and points outside return 0, which a caller cannot tell from a black
    // pixel.
    if (!Readable(img) || x < 0 || y < 0 || x >= DibWidth(img) || y >= DibHeight(img)) return 0;
    const uint8_t* row = DibRow(img, y);
    if (img->biBitCount <= 8) {
        // One palette entry is all a single pixel needs.
        int bits = img->biBitCount;
        int idx = bits == 1   ? (row[x >> 3] >> (7 - (x & 7))) & 1
                  : bits == 4 ? ((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4))
                              : row[x];
        // The palette is read in place here, without PixelReader's padded table, so an index past
        // its end has to be stopped before the access.
        if (uint32_t(idx) >= DibPaletteEntries(img)) return 0;
        const RGBQUAD& q = DibPalette(img)[idx];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    uint8_t bgr[3];
    PixelReader(img).At(row, x, bgr);
    return RGB(bgr[2], bgr[1], bgr[0]);
}

ImagePtr DibTo24Bit(const Image* img, CProgressCallback* progress, int base) {
    if (!Readable(img)) return nullptr;
    // A 24-bit input is copied whole, and no progress is reported on this path.
    if (img->biBitCount == 24) return DibCopy(img);
    return DecodeTo(img, 24, nullptr, progress, base);
}

// The alpha byte is dropped without blending, so transparent pixels show whatever colour they
// store.
ImagePtr Dib32BitTo24Bit(const Image* img, CProgressCallback* progress, int base) {
    if (!Readable(img) || img->biBitCount != 32) return nullptr;
    return DecodeTo(img, 24, nullptr, progress, base);
}

ImagePtr DibToXRGB32(const Image* img, bool flip, CProgressCallback* progress, int base) {
    if (!Readable(img) || img->biBitCount != 24) return nullptr;
    int w = DibWidth(img), h = DibHeight(img);
    ImagePtr out = DibCreate(w, h, 32, 0);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        // With flip and h = 4 the top output row takes source row 3. As the output is stored
        // bottom-up, its bytes then run from the source's top row downwards.
        const uint8_t* src = DibRow(img, flip ? h - 1 - y : y);
        uint8_t* dst = DibRow(out.get(), y);
        for (int x = 0; x < w; ++x, src += 3, dst += 4) {
            // The byte order is 0, red, green, blue, the reverse of the usual B,G,R,A: a pixel 1,
            // 2, 3 becomes 0, 3, 2, 1.
            dst[0] = 0, dst[1] = src[2], dst[2] = src[1], dst[3] = src[0];
        }
        Pump(progress, base, y + 1, h);
    }
    return out;
}

// Alpha comes from the mask alone: 0 where its bit is set, otherwise 255. A 32-bit source loses
// its own alpha here, so DibCopy32Bit is the function that keeps it.
ImagePtr ConvertToBGRA(const Image* img, const Image* mask) {
    if (!Readable(img)) return nullptr;
    if (img->biBitCount == 16 && img->biCompression == BI_BITFIELDS)
        return ConvertBitfields16ToBGRA(img, mask);
    return DecodeTo(img, 32, mask, nullptr, 0);
}

ImagePtr ConvertBitfields16ToBGRA(const Image* img, const Image* mask) {
    if (!Readable(img) || img->biBitCount != 16 || img->biCompression != BI_BITFIELDS)
        return nullptr;
    return DecodeTo(img, 32, mask, nullptr, 0);
}

ImagePtr DibTo8Bit(const Image* img, int colorCount, CProgressCallback* progress, int base) {
    if (!Readable(img)) return nullptr;
    switch (img->biBitCount) {
        // The expansions of 1 and 4 bits ignore colorCount and produce a 256-entry palette.
        case 1:
            return Dib1BitTo8Bit(img, nullptr, progress, base);
        case 4:
            return Dib4BitTo8Bit(img, nullptr, progress, base);
        case 8:
            // Only a request for all 256 colours allows a plain copy. A smaller count goes through
            // ReduceColorQuantity, which still keeps the colours when few enough are in use.
            if (colorCount == 256) return DibCopy(img);
            break;
        default:
            break;
    }
    return ReduceColorQuantity(img, 8, colorCount, progress, base);
}

ImagePtr Dib1BitTo8Bit(const Image* img, const CColorIndexMap* map, CProgressCallback* progress,
                       int base) {
    return ExpandTo8(img, 1, map, progress, base);
}

ImagePtr Dib4BitTo8Bit(const Image* img, const CColorIndexMap* map, CProgressCallback* progress,
                       int base) {
    return ExpandTo8(img, 4, map, progress, base);
}

// Exact or nothing: the result is null as soon as a 257th colour turns up, and no colour is ever
// approximated.
ImagePtr DibReduceToPalette(const Image* img) {
    if (!Readable(img) || img->biBitCount != 24) return nullptr;
    int w = DibWidth(img), h = DibHeight(img);
    CColorIndexMap map;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(img, y);
        for (int x = 0; x < w; ++x) {
            uint32_t key = KeyOf(row + 3 * x);
            if (map.count(key)) continue;
            // Testing before the insertion keeps the new index at 255 or less, so it fits the
            // byte. Indices follow first appearance, from the top row down and left to right.
            if (map.size() == 256) return nullptr;
            map.emplace(key, uint8_t(map.size()));
        }
    }
    if (map.empty()) map.emplace(0u, uint8_t(0));
    return Convert24BitsDIBToLowerBitsDIB(img, map);
}

ImagePtr Convert24BitsDIBToLowerBitsDIB(const Image* img, const CColorIndexMap& map) {
    if (!Readable(img) || img->biBitCount != 24 || map.empty()) return nullptr;
    size_t entries = map.size();
    // The palette must reach the highest index in the map: three colours numbered 0, 1 and 9 need
    // 10 entries, and the gaps stay black.
    for (const auto& [color, index] : map) entries = std::max<size_t>(entries, index + 1u);
    if (entries > 256) return nullptr;
    int w = DibWidth(img), h = DibHeight(img);
    ImagePtr out = DibCreate(w, h, 8, int(entries));
    if (!out) return nullptr;
    RGBQUAD* pal = DibPalette(out.get());
    for (const auto& [color, index] : map)
        pal[index] = RGBQUAD{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 0};

    // Colours outside the map are rare (the callers build the map from the picture), so the
    // nearest entry is searched once per such colour and remembered.
    CColorIndexMap nearest;
    // Exact matches win, then remembered answers, then the search. The map was checked to be
    // non-empty, so the search finds an entry.
    auto indexOf = [&](uint32_t key) -> uint8_t {
        if (auto it = map.find(key); it != map.end()) return it->second;
        if (auto it = nearest.find(key); it != nearest.end()) return it->second;
        int r = int(key >> 16) & 0xFF, g = int(key >> 8) & 0xFF, b = int(key) & 0xFF;
        int best = std::numeric_limits<int>::max();
        uint8_t bestIndex = 0;
        for (const auto& [color, index] : map) {
            int dr = r - int((color >> 16) & 0xFF), dg = g - int((color >> 8) & 0xFF),
                db = b - int(color & 0xFF);
            // Squared distance in RGB, at most 3 * 255 * 255 = 195075. For colour (200, 10, 10),
            // entry (255, 0, 0) is at 3225 and (128, 0, 0) at 5384, so the first is taken. On a
            // tie the entry met first in the map stays.
            int d = dr * dr + dg * dg + db * db;
            if (d < best) best = d, bestIndex = index;
        }
        nearest.emplace(key, bestIndex);
        return bestIndex;
    };
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(img, y);
        uint8_t* dst = DibRow(out.get(), y);
        for (int x = 0; x < w; ++x) dst[x] = indexOf(KeyOf(src + 3 * x));
    }
    return out;
}

ImagePtr ReduceColorQuantity(const Image* img, int bits, int colorCount,
                             CProgressCallback* progress, int base) {
    if (bits != 8 || colorCount < 1 || colorCount > 256) return nullptr;
    // This also tests the picture, null included, and brings all depths to one layout for the scan
    // below.
    ImagePtr bgra = ConvertToBGRA(img, nullptr);
    if (!bgra) return nullptr;
    int w = DibWidth(bgra.get()), h = DibHeight(bgra.get());

    // A picture within the colour count keeps its colours exactly, in order of appearance.
    std::vector<uint32_t> colors;
    CColorIndexMap index;
    bool exact = true;
    uint64_t sum[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(bgra.get(), y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + 4 * x;
            // The sums must cover every pixel, so they are taken before the early continue; the
            // one-colour case below needs them after the exact attempt has failed.
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            if (!exact) continue;
            uint32_t key = KeyOf(p);
            if (index.count(key)) continue;
            // Reached only for a colour not seen before, so a picture with precisely colorCount
            // colours still counts as exact.
            if (int(colors.size()) == colorCount) {
                exact = false;
                continue;
            }
            index.emplace(key, uint8_t(colors.size()));
            colors.push_back(key);
        }
    }
    if (exact) {
        ImagePtr out = PaletteFromExact(bgra.get(), colors, index);
        Pump(progress, base, 1, 1);
        return out;
    }
    if (colorCount == 1) {
        // The quantizer needs two colours at least; one colour is the picture's mean.
        uint64_t n = uint64_t(w) * uint64_t(h);
        // The new Image's pixels are all index 0, so writing the single palette entry completes
        // the picture. Means are rounded down: blues of 10 and 21 give 15.
        ImagePtr out = DibCreate(w, h, 8, 1);
        if (!out) return nullptr;
        *DibPalette(out.get()) =
            RGBQUAD{uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 0};
        Pump(progress, base, 1, 1);
        return out;
    }

    // The quantizer reads R,G,B,A rows without gaps, top row first. It works from this buffer
    // without copying it, so the vector is declared before the image and outlives it.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = DibRow(bgra.get(), y);
        uint8_t* dst = rgba.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, src += 4, dst += 4)
            dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = 255;
    }
    std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), colorCount) != LIQ_OK) return nullptr;
    // The library keeps a pointer to this object, so it has to stay alive while the quantizing
    // runs.
    LiqProgress cb{progress, base};
    if (progress) liq_attr_set_progress_callback(attr.get(), OnLiqProgress, &cb);
    // The final 0 selects the library's default gamma.
    std::unique_ptr<liq_image, LiqDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0));
    if (!image) return nullptr;
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw) return nullptr;
    // Ownership is taken at once, so the returns below release the result.
    std::unique_ptr<liq_result, LiqDeleter> result(raw);
    // Dithering has to be set before the remapping that applies it.
    liq_set_dithering_level(result.get(), 1.0f);
    std::vector<uint8_t> indices(size_t(w) * size_t(h));
    if (liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) !=
        LIQ_OK)
        return nullptr;
    // Fetched after the remapping, because the library may still refine the palette during that
    // step.
    const liq_palette* pal = liq_get_palette(result.get());
    // A count of 0 must not get through, since DibCreate would read it as a request for 256
    // entries.
    if (!pal || pal->count == 0 || pal->count > unsigned(colorCount)) return nullptr;

    ImagePtr out = DibCreate(w, h, 8, int(pal->count));
    if (!out) return nullptr;
    RGBQUAD* dstPal = DibPalette(out.get());
    for (unsigned i = 0; i < pal->count; ++i)
        dstPal[i] = RGBQUAD{pal->entries[i].b, pal->entries[i].g, pal->entries[i].r, 0};
    // Index rows are packed and run from the top, while the Image's are padded and bottom-up, so
    // they are copied one by one. A width of 5 fills 5 of 8 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(DibRow(out.get(), y), indices.data() + size_t(y) * size_t(w), size_t(w));
    // Brings the report to base + 100 whatever percentage the library gave last.
    Pump(progress, base, 1, 1);
    return out;
}

}  // namespace animotra
