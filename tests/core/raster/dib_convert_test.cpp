/*
 * Checks conversions between pixel depths: palette, 16-bit, 24-bit and 32-bit pictures in, and
 * 24-bit, BGRA, XRGB or 8-bit palette pictures out. Inputs are mostly made by Junk, whose pixel
 * area starts out filled with a fixed byte, and then written through small setters or DibRow.
 * Results are read back as blue, green and red in picture coordinates, so the same expectations
 * hold for top-down and bottom-up storage. Further tests cover colour reduction, the refusal of
 * unusable headers and the progress reports.
 */
#include "raster/dib_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "raster/dib_trim.h"

namespace animotra {
namespace {

// A picture whose pixel area starts as junk, so a conversion that reads row padding or
// unset bits shows it.
ImagePtr Junk(int w, int h, int bits, int colors = 0) {
    ImagePtr img = DibCreate(w, h, bits, colors);
    // The length leaves out the header bytes, so the header fields set by DibCreate keep their
    // values.
    std::memset(DibGetBits(img.get()), 0xCD, DibBlockSize(img.get()) - DibHeaderBytes(img.get()));
    return img;
}

// Writes one palette index without disturbing the pixels that share its byte. The value must fit
// the depth: at 4 bits, an index above 15 would spill into the neighbouring pixel.
void SetIndex(Image* img, int x, int y, int v) {
    uint8_t* row = DibRow(img, y);
    switch (img->biBitCount) {
        case 1:
            // The leftmost pixel is the top bit, so x = 9 is bit 0x40 of byte 1. The bit is
            // cleared first because the junk fill may have left it set.
            row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> (x % 8))) | (v ? 0x80 >> (x % 8) : 0));
            break;
        case 4:
            // An even x takes the high half of the byte and an odd x the low half: x = 3 goes into
            // the low half of byte 1.
            row[x / 2] = uint8_t(x % 2 ? (row[x / 2] & 0xF0) | v : (row[x / 2] & 0x0F) | (v << 4));
            break;
        default:
            row[x] = uint8_t(v);
    }
}

void Set16(Image* img, int x, int y, uint16_t v) {
    // The low byte is stored first.
    uint8_t* p = DibRow(img, y) + 2 * x;
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}

// Turns a picture into a bit-field one by writing three masks, in the order red, green, blue,
// straight after the 40-byte header. The caller must have left 12 bytes free there, or the masks
// overwrite pixels.
void SetMasks(Image* img, uint32_t r, uint32_t g, uint32_t b) {
    img->biCompression = BI_BITFIELDS;
    uint32_t m[3] = {r, g, b};
    std::memcpy(reinterpret_cast<uint8_t*>(img) + 40, m, 12);
}

// A one-row 16-bit bit-field picture of the given pixel values.
ImagePtr Make16(const std::vector<uint16_t>& values, uint32_t r, uint32_t g, uint32_t b) {
    int w = int(values.size());
    // 16-bit pictures carry no palette, so room for the masks is made by hand.
    uint64_t stride = DibStrideFor(w, 16);
    // The block holds the header, the masks and one row, and starts zeroed. The ImagePtr made from
    // it takes over ownership.
    auto* block = new uint8_t[40 + 12 + stride]();
    ImagePtr img(reinterpret_cast<Image*>(block));
    img->biSize = 40, img->biWidth = w, img->biHeight = 1, img->biPlanes = 1, img->biBitCount = 16;
    // The masks and the compression field come before the pixels, since Set16 finds its row
    // through DibRow, which has nothing but the header to go by.
    SetMasks(img.get(), r, g, b);
    for (int x = 0; x < w; ++x) Set16(img.get(), x, 0, values[x]);
    return img;
}

// One pixel's colour in the byte order used in memory. The output operator lets a failed
// comparison print the three channels.
struct Bgr {
    int b, g, r;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};
std::ostream& operator<<(std::ostream& os, const Bgr& c) {
    return os << "(b" << c.b << " g" << c.g << " r" << c.r << ")";
}
Bgr At24(const Image* img, int x, int y) {
    const uint8_t* p = DibRow(img, y) + 3 * x;
    return {p[0], p[1], p[2]};
}
Bgr At32(const Image* img, int x, int y) {
    // The fourth byte is left out, so tests that care about alpha read it separately.
    const uint8_t* p = DibPixel32(img, x, y);
    return {p[0], p[1], p[2]};
}

TEST(DibTo24Bit, PaletteDepthsAtOddWidthsBothRowOrders) {
    struct Case {
        int bits, w, h, colors;
    };
    // 33 and 9 one-bit pixels spill into a fifth and second byte; 7 and 9 four-bit pixels end
    // on a half byte; 8 bits with a 4-entry palette has indices past the palette.
    const Case cases[] = {{1, 33, 3, 0}, {1, 9, 2, 0}, {4, 7, 3, 0}, {4, 9, 2, 0}, {8, 5, 3, 4}};
    for (const auto& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.bits << " bits, width " << c.w << (topDown ? " top-down" : ""));
            ImagePtr img = Junk(c.w, c.h, c.bits, c.colors);
            int entries = int(DibPaletteEntries(img.get()));
            RGBQUAD* pal = DibPalette(img.get());
            for (int i = 0; i < entries; ++i)
                pal[i] = RGBQUAD{uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 0};
            // The row order has to be settled before the indices are written, as SetIndex goes
            // through DibRow.
            if (topDown) img->biHeight = -c.h;
            auto index = [&](int x, int y) {
                // At 8 bits column 0 gives indices 0 to 2, inside the 4-entry palette, while
                // column 1 already starts at 50 and lies beyond it. The other depths wrap within
                // their own range.
                return c.bits == 8 ? (x * 50 + y) % 256 : (x * 3 + y * 5) % (1 << c.bits);
            };
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) SetIndex(img.get(), x, y, index(x, y));

            ImagePtr out = DibTo24Bit(img.get());
            ASSERT_TRUE(out);
            EXPECT_EQ(out->biBitCount, 24);
            // The height comes out positive for top-down input too, so the result is stored
            // bottom-up.
            EXPECT_EQ(out->biHeight, c.h);
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x) {
                    int i = index(x, y);
                    // An index past the end of the palette must turn black rather than pick up
                    // bytes lying behind the palette.
                    Bgr want = i < entries ? Bgr{10 + i, 100 + i, 200 + i} : Bgr{0, 0, 0};
                    ASSERT_EQ(At24(out.get(), x, y), want) << x << "," << y;
                    // Reading a single pixel from the source has to agree with converting the
                    // whole picture.
                    COLORREF rgb = GetPixelRGB(img.get(), x, y);
                    ASSERT_EQ(rgb, RGB(uint8_t(want.r), uint8_t(want.g), uint8_t(want.b)));
                }
            }
        }
    }
}

TEST(DibTo24Bit, Plain16BitIsFiveFiveFive) {
    ImagePtr img = Junk(5, 1, 16);
    // A 5-bit value is moved up by 3 with zeros below: 31 becomes 0xF8, not 255. 0x8421 has the
    // unused top bit set and 1 in each field, giving 8 three times.
    const uint16_t v[5] = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x8421};
    for (int x = 0; x < 5; ++x) Set16(img.get(), x, 0, v[x]);
    ImagePtr out = DibTo24Bit(img.get());
    ASSERT_TRUE(out);
    EXPECT_EQ(At24(out.get(), 0, 0), (Bgr{0xF8, 0xF8, 0xF8}));
    EXPECT_EQ(At24(out.get(), 1, 0), (Bgr{0xF8, 0, 0}));
    EXPECT_EQ(At24(out.get(), 2, 0), (Bgr{0, 0xF8, 0}));
    EXPECT_EQ(At24(out.get(), 3, 0), (Bgr{0, 0, 0xF8}));
    EXPECT_EQ(At24(out.get(), 4, 0), (Bgr{8, 8, 8}));  // top bit ignored
}

TEST(BitFields16, MasksSelectTheirOwnBits) {
    struct Case {
        const char* what;
        uint32_t r, g, b;
        uint16_t value;
        Bgr want;
    };
    // Each field is moved to the top of its byte, so 5 bits step by 8 and 6 bits by 4. In 0xA554
    // red is 20, green 42 and blue 20, giving 0xA0, 0xA8 and 0xA0. In the 4-4-4 case the top digit
    // F belongs to no mask and is ignored. A mask of zero yields 0 for its channel.
    const Case cases[] = {
        {"5-6-5 white", 0xF800, 0x07E0, 0x001F, 0xFFFF, {0xF8, 0xFC, 0xF8}},
        {"5-6-5 green", 0xF800, 0x07E0, 0x001F, 0x07E0, {0, 0xFC, 0}},
        {"5-6-5 red", 0xF800, 0x07E0, 0x001F, 0xF800, {0, 0, 0xF8}},
        {"5-6-5 ones", 0xF800, 0x07E0, 0x001F, 0x0821, {8, 4, 8}},
        {"5-6-5 mixed", 0xF800, 0x07E0, 0x001F, 0xA554, {0xA0, 0xA8, 0xA0}},
        // Blue in the high bits: fields are found by their own masks, not assumed in order.
        {"blue high", 0x001F, 0x07E0, 0xF800, 0x001F, {0, 0, 0xF8}},
        {"blue high 2", 0x001F, 0x07E0, 0xF800, 0xF800, {0xF8, 0, 0}},
        {"5-5-5 by masks", 0x7C00, 0x03E0, 0x001F, 0x7FFF, {0xF8, 0xF8, 0xF8}},
        {"4-4-4 with a gap", 0x0F00, 0x00F0, 0x000F, 0xF123, {0x30, 0x20, 0x10}},
        {"zero red mask", 0, 0x07E0, 0x001F, 0xFFFF, {0xF8, 0xFC, 0}},
        {"all masks zero", 0, 0, 0, 0xFFFF, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePtr img = Make16({c.value, 0}, c.r, c.g, c.b);
        // The general and the direct conversion, the 24-bit one and the single-pixel read must all
        // agree on the same value.
        ImagePtr bgra = ConvertToBGRA(img.get());
        ImagePtr viaDirect = ConvertBitfields16ToBGRA(img.get());
        ImagePtr rgb24 = DibTo24Bit(img.get());
        ASSERT_TRUE(bgra && viaDirect && rgb24);
        EXPECT_EQ(At32(bgra.get(), 0, 0), c.want);
        EXPECT_EQ(DibPixel32(bgra.get(), 0, 0)[3], 255);
        EXPECT_EQ(At32(viaDirect.get(), 0, 0), c.want);
        EXPECT_EQ(At24(rgb24.get(), 0, 0), c.want);
        EXPECT_EQ(GetPixelRGB(img.get(), 0, 0),
                  RGB(uint8_t(c.want.r), uint8_t(c.want.g), uint8_t(c.want.b)));
    }
    // A plain 16-bit picture is not a bit-field one.
    EXPECT_FALSE(ConvertBitfields16ToBGRA(Junk(2, 1, 16).get()));
}

TEST(DibToXRGB32, ReordersBytesAndFlipsOnRequest) {
    // Width 5: 15 bytes of pixels in a 16-byte row.
    ImagePtr img = Junk(5, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = DibRow(img.get(), y) + 3 * x;
            // Blue tells the column, green the row and red a mix of both in a range of its own, so
            // misplaced bytes, columns and rows can be told apart.
            p[0] = uint8_t(x), p[1] = uint8_t(10 * y), p[2] = uint8_t(100 + x + y);
        }
    for (bool flip : {false, true}) {
        ImagePtr out = DibToXRGB32(img.get(), flip);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->biBitCount, 32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                // With two rows, flipping makes output row y show source row 1 - y.
                int sy = flip ? 1 - y : y;
                const uint8_t* p = DibPixel32(out.get(), x, y);
                // The output order is the reverse of BGRA: the unused byte first, then red, green
                // and blue.
                EXPECT_EQ(p[0], 0);
                EXPECT_EQ(p[1], 100 + x + sy);  // red
                EXPECT_EQ(p[2], 10 * sy);       // green
                EXPECT_EQ(p[3], x);             // blue
            }
    }
    // Flipped, memory starts with the picture's top row.
    ImagePtr flipped = DibToXRGB32(img.get(), true);
    // The output is stored bottom-up, so without the flip this byte would belong to the bottom row
    // and be 10.
    EXPECT_EQ(DibGetBits(flipped.get())[2], 0);  // green of the top row
    // Only 24-bit input is accepted.
    EXPECT_FALSE(DibToXRGB32(Junk(2, 2, 32).get(), false));
}

TEST(ConvertToBGRA, DropsOwnAlphaAndAppliesMask) {
    ImagePtr img = CreateSolidDIB(5, 3, RGB(1, 2, 3), 17);
    // All pixels are equal at this point, so changing the row order moves nothing. The marked
    // pixel set next is then placed by the new order.
    img->biHeight = -3;  // top-down input
    // This one blue value exposes a mix-up of rows: it has to stay in the top row of the output,
    // although the input is top-down and the output bottom-up.
    DibPixel32(img.get(), 4, 0)[0] = 99;
    ImagePtr mask = DibCreate(5, 3, 1, 0);
    DibMaskSetRect(mask.get(), Rect{3, 0, 9, 2});  // overhangs the right edge
    ImagePtr out = ConvertToBGRA(img.get(), mask.get());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->biHeight, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The source's alpha of 17 must not come through: a pixel is 0 where the mask is set
            // and 255 elsewhere.
            EXPECT_EQ(DibPixel32(out.get(), x, y)[3], (x >= 3 && y < 2) ? 0 : 255) << x << y;
            EXPECT_EQ(At32(out.get(), x, y), (Bgr{x == 4 && y == 0 ? 99 : 3, 2, 1}));
        }
    ImagePtr to24 = Dib32BitTo24Bit(img.get());
    ASSERT_TRUE(to24);
    EXPECT_EQ(At24(to24.get(), 4, 0), (Bgr{99, 2, 1}));
    EXPECT_FALSE(Dib32BitTo24Bit(Junk(2, 2, 24).get()));
    // A mask of another size is refused rather than read past its end.
    EXPECT_FALSE(ConvertToBGRA(img.get(), DibCreate(4, 3, 1, 0).get()));
}

TEST(Conversions, RefuseUnusableHeaders) {
    struct Bad {
        const char* what;
        std::function<void(Image*)> spoil;
    };
    // Each entry spoils one header field of an otherwise usable 4 by 4 picture. INT32_MIN stands
    // apart from the other heights because it has no positive counterpart, so simply negating it
    // would overflow.
    const Bad bads[] = {
        {"bit count 7", [](Image* i) { i->biBitCount = 7; }},
        {"huge width", [](Image* i) { i->biWidth = 1 << 20; }},
        {"huge height", [](Image* i) { i->biHeight = -(1 << 20); }},
        {"INT_MIN height", [](Image* i) { i->biHeight = INT32_MIN; }},
        {"header size", [](Image* i) { i->biSize = 12; }},
        {"run-length rows", [](Image* i) { i->biCompression = BI_RLE8; }},
        {"palette of 1000", [](Image* i) { i->biClrUsed = 1000; }},
    };
    for (const auto& bad : bads) {
        SCOPED_TRACE(bad.what);
        ImagePtr img = Junk(4, 4, 8);
        bad.spoil(img.get());
        EXPECT_FALSE(DibTo24Bit(img.get()));
        EXPECT_FALSE(ConvertToBGRA(img.get()));
        EXPECT_FALSE(DibTo8Bit(img.get(), 16));
        EXPECT_FALSE(DibReduceToPalette(img.get()));
        // This function has no null result to return, so an unusable picture reads as 0, the same
        // value as black.
        EXPECT_EQ(GetPixelRGB(img.get(), 0, 0), 0u);
    }
    EXPECT_FALSE(DibTo24Bit(nullptr));
    EXPECT_FALSE(ConvertToBGRA(nullptr));
    EXPECT_FALSE(DibTo8Bit(nullptr, 256));
    EXPECT_FALSE(Dib1BitTo8Bit(Junk(4, 4, 4).get()));  // wrong depth
    EXPECT_FALSE(Dib4BitTo8Bit(Junk(4, 4, 1).get()));
}

TEST(ExpandTo8Bit, KeepsPaletteOrRenumbersThroughMap) {
    ImagePtr img = Junk(7, 2, 4);
    RGBQUAD* pal = DibPalette(img.get());
    for (int i = 0; i < 16; ++i) pal[i] = RGBQUAD{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
    // The 14 pixels take the indices 0 to 13, and the odd width of 7 ends each row on a half byte.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x) SetIndex(img.get(), x, y, (x + 7 * y) % 16);

    ImagePtr plain = Dib4BitTo8Bit(img.get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->biBitCount, 8);
    EXPECT_EQ(DibPaletteEntries(plain.get()), 256u);
    // 64 bytes are the 16 original entries of 4 bytes each. Without a map they keep their places
    // at the start of a 256-entry palette.
    EXPECT_EQ(std::memcmp(DibPalette(plain.get()), pal, 64), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(DibRow(plain.get(), y)[x], (x + 7 * y) % 16);

    // The map numbers the colours backwards.
    CColorIndexMap map;
    // The key takes red, green and blue in that order, the reverse of the palette entry's layout.
    // Old index i gets the number 15 - i.
    for (int i = 0; i < 16; ++i)
        map[ColorKey(uint8_t(3 * i), uint8_t(2 * i), uint8_t(i))] = uint8_t(15 - i);
    ImagePtr mapped = Dib4BitTo8Bit(img.get(), &map);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->biClrUsed, 16u);
    for (int i = 0; i < 16; ++i) {
        // The palette has to be renumbered together with the pixels, so the colour of old entry i
        // must now sit at 15 - i.
        const RGBQUAD& q = DibPalette(mapped.get())[15 - i];
        EXPECT_EQ(q.rgbBlue, i);
        EXPECT_EQ(q.rgbGreen, 2 * i);
        EXPECT_EQ(q.rgbRed, 3 * i);
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(DibRow(mapped.get(), y)[x], 15 - (x + 7 * y) % 16);

    // One bit, 33 wide: the last pixel sits alone in the fifth byte.
    ImagePtr mono = Junk(33, 1, 1);
    DibPalette(mono.get())[0] = RGBQUAD{0, 0, 0, 0};
    DibPalette(mono.get())[1] = RGBQUAD{255, 255, 255, 0};
    for (int x = 0; x < 33; ++x) SetIndex(mono.get(), x, 0, x % 2);
    // White becomes 0 and black 1, so each bit comes out inverted.
    CColorIndexMap bw{{ColorKey(255, 255, 255), 0}, {ColorKey(0, 0, 0), 1}};
    ImagePtr monoMapped = Dib1BitTo8Bit(mono.get(), &bw);
    ASSERT_TRUE(monoMapped);
    for (int x = 0; x < 33; ++x) EXPECT_EQ(DibRow(monoMapped.get(), 0)[x], x % 2 ? 0 : 1) << x;
}

TEST(DibReduceToPalette, NumbersColoursByFirstAppearance) {
    ImagePtr img = Junk(3, 2, 24);
    const uint32_t colors[2][3] = {{0x112233, 0x445566, 0x112233}, {0x778899, 0x445566, 0x000001}};
    // Numbering runs from the picture's top row, left to right, whatever the storage order.
    // 0x112233, 0x445566, 0x778899 and 0x000001 therefore become 0, 1, 2 and 3 in both rounds.
    for (bool topDown : {false, true}) {
        img->biHeight = topDown ? -2 : 2;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint8_t* p = DibRow(img.get(), y) + 3 * x;
                uint32_t c = colors[y][x];
                p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
            }
        ImagePtr out = DibReduceToPalette(img.get());
        ASSERT_TRUE(out);
        EXPECT_EQ(out->biBitCount, 8);
        EXPECT_EQ(out->biClrUsed, 4u);
        const int want[2][3] = {{0, 1, 0}, {2, 1, 3}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(DibRow(out.get(), y)[x], want[y][x]);
        const RGBQUAD& q = DibPalette(out.get())[2];
        EXPECT_EQ(q.rgbRed, 0x77);
        EXPECT_EQ(q.rgbGreen, 0x88);
        EXPECT_EQ(q.rgbBlue, 0x99);
    }

    ImagePtr many = DibCreate(257, 1, 24, 0);
    // The column is split over blue and green because it passes 255: column 256 has blue 0 and
    // green 1, and so still differs from column 0. That makes 257 colours, one more than a palette
    // can hold.
    for (int x = 0; x < 257; ++x)
        DibRow(many.get(), 0)[3 * x] = uint8_t(x),
                                  DibRow(many.get(), 0)[3 * x + 1] = uint8_t(x >> 8);
    EXPECT_FALSE(DibReduceToPalette(many.get()));
    // The picture has a single row, so the shorter width leaves the remaining pixels where they
    // were.
    many->biWidth = 256;  // the same picture cut to 256 colours fits
    ImagePtr fits = DibReduceToPalette(many.get());
    ASSERT_TRUE(fits);
    EXPECT_EQ(DibRow(fits.get(), 0)[255], 255);
}

TEST(DibTo8Bit, DispatchesByDepth) {
    ImagePtr pal8 = Junk(3, 3, 8);
    ImagePtr copy = DibTo8Bit(pal8.get(), 256);
    ASSERT_TRUE(copy);
    // An 8-bit picture is copied whole: header, palette and pixels must match byte for byte.
    EXPECT_EQ(std::memcmp(copy.get(), pal8.get(), DibBlockSize(pal8.get())), 0);

    ImagePtr mono = Junk(9, 2, 1);
    ImagePtr mono8 = DibTo8Bit(mono.get(), 2);
    ASSERT_TRUE(mono8);
    // 0xCD is 11001101 in binary, so the first two pixels are 1 and the third is 0.
    EXPECT_EQ(DibRow(mono8.get(), 0)[0], 1);  // 0xCD: first bit set, index unchanged
    EXPECT_EQ(DibRow(mono8.get(), 0)[2], 0);

    // Few colours are kept exactly.
    ImagePtr three = CreateSolidDIB(4, 2, RGB(9, 8, 7), 255);
    // One changed red and one changed blue value give three colours in all, few enough for an
    // exact palette.
    DibPixel32(three.get(), 1, 0)[2] = 200;
    DibPixel32(three.get(), 2, 1)[0] = 100;
    ImagePtr exact = DibTo8Bit(three.get(), 256);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->biClrUsed, 3u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const RGBQUAD& q = DibPalette(exact.get())[DibRow(exact.get(), y)[x]];
            const uint8_t* p = DibPixel32(three.get(), x, y);
            EXPECT_EQ((Bgr{q.rgbBlue, q.rgbGreen, q.rgbRed}), (Bgr{p[0], p[1], p[2]}));
        }
}

TEST(ReduceColorQuantity, StaysWithinTheColourCountAndNearThePicture) {
    // A smooth 64 x 64 gradient of 4096 colours.
    ImagePtr img = DibCreate(64, 64, 24, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = DibRow(img.get(), y) + 3 * x;
            // The steps of 4 and 2 keep each channel at 252 or below, so nothing wraps and the
            // gradient stays smooth.
            p[0] = uint8_t(4 * x), p[1] = uint8_t(4 * y), p[2] = uint8_t(2 * (x + y));
        }
    for (int count : {255, 16, 2}) {
        SCOPED_TRACE(count);
        ImagePtr out = DibTo8Bit(img.get(), count);
        ASSERT_TRUE(out);
        ASSERT_GE(out->biClrUsed, 1u);
        // Count is an upper bound, so fewer colours may come back.
        ASSERT_LE(out->biClrUsed, uint32_t(count));
        double err = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                int idx = DibRow(out.get(), y)[x];
                // An index must point into the used part of the palette. It is checked before the
                // lookup below relies on it.
                ASSERT_LT(uint32_t(idx), out->biClrUsed);
                const RGBQUAD& q = DibPalette(out.get())[idx];
                const uint8_t* p = DibRow(img.get(), y) + 3 * x;
                err += std::abs(q.rgbBlue - p[0]) + std::abs(q.rgbGreen - p[1]) +
                       std::abs(q.rgbRed - p[2]);
            }
        // Averages the absolute difference over 4096 pixels and three channels. The bound loosens
        // as colours get fewer: 8 for 255 colours, 24 for 16 and 70 for 2.
        err /= 64.0 * 64 * 3;
        EXPECT_LT(err, count == 2 ? 70.0 : count == 16 ? 24.0 : 8.0);
    }
    ImagePtr one = ReduceColorQuantity(img.get(), 8, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->biClrUsed, 1u);
    // A depth other than 8 is refused, and so are counts of 0 and 257.
    EXPECT_FALSE(ReduceColorQuantity(img.get(), 4, 16));
    EXPECT_FALSE(ReduceColorQuantity(img.get(), 8, 0));
    EXPECT_FALSE(ReduceColorQuantity(img.get(), 8, 257));
}

// Stores each reported position in order, so a test can check the number of calls as well as their
// values.
class RecordingProgress : public CProgressCallback {
public:
    void SetPos(int position) override { positions.push_back(position); }
    std::vector<int> positions;
};

TEST(Conversions, ProgressOncePerRowFromBase) {
    RecordingProgress progress;
    ImagePtr img = Junk(3, 4, 8);
    ASSERT_TRUE(DibTo24Bit(img.get(), &progress, 10));
    // Each finished row reports the base plus its share of 100: with four rows and base 10, the
    // first is 10 + 25 = 35 and the last 110.
    EXPECT_EQ(progress.positions, (std::vector<int>{35, 60, 85, 110}));
    // The recorder only appends, so it is emptied before the second conversion.
    progress.positions.clear();
    ASSERT_TRUE(DibToXRGB32(Junk(2, 3, 24).get(), false, &progress, 0));
    // The share is cut to a whole number: 100 / 3 = 33 and 200 / 3 = 66, while the last row still
    // reaches 100 exactly.
    EXPECT_EQ(progress.positions, (std::vector<int>{33, 66, 100}));
}

}  // namespace
}  // namespace animotra
