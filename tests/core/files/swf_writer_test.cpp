/*
 * Checks the SWF writer by writing small movies into memory, walking them back with the test
 * reader and comparing tag codes, sizes and pixels with the source. The picture helpers draw
 * pixels that can be worked out from their position. OneBitmap carries one picture through
 * estimate, write, walk and decode, and the bitmap tests look at its results once its success
 * flags have been asserted. The header, placement and shape tests drive CSwfMovie directly and
 * compare parsed fields or raw bytes.
 */
#include "files/swf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "raster/dib_convert.h"
#include "swf_reader.h"

namespace animotra::test {
namespace {

// A palette picture of the given colours whose pixels cycle through indices 0..n-1.
ImagePtr PalettePicture(int w, int h, int n) {
    // An index is a single byte taken modulo n, so n has to lie between 1 and 256.
    ImagePtr img = DibCreate(w, h, 8, n);
    RGBQUAD* pal = DibPalette(img.get());
    // RGBQUAD lists blue first, so the three values are blue, green and red. Red is i * 13 modulo
    // 256, and as 13 is odd it differs for every index: the red channel alone tells which index a
    // pixel had.
    for (int i = 0; i < n; ++i)
        pal[i] = RGBQUAD{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 % 256), 0};
    // The count runs on from row to row. With w = 5 and n = 6, row 0 holds 0 to 4 and row 1 goes
    // on with 5, then 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) DibRow(img.get(), y)[x] = uint8_t((y * w + x) % n);
    return img;
}

// Blue grows with x, green with y and red with both, so swapped axes or channels give wrong
// values. Red stays below 256 while w + h is at most 129; a 48 x 32 picture reaches 156.
ImagePtr GradientPicture(int w, int h) {
    ImagePtr img = DibCreate(w, h, 24, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = DibRow(img.get(), y) + x * 3;
            p[0] = uint8_t(x * 255 / w), p[1] = uint8_t(y * 255 / h), p[2] = uint8_t((x + y) * 2);
        }
    return img;
}

// A mask with the pixels of the left column and the top row transparent.
ImagePtr EdgeMask(int w, int h) {
    // Bits are only set here, so the mask relies on DibCreate handing out cleared rows. The
    // highest bit of a byte is its leftmost pixel: x = 10 is bit 0x20 of byte 1.
    ImagePtr mask = DibCreate(w, h, 1, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0) DibRow(mask.get(), y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
    return mask;
}

// A null mask counts as fully opaque, which lets a test run the same pixel loop with and without a
// mask.
bool Masked(const Image* mask, int x, int y) {
    return mask && ((DibRow(mask, y)[x >> 3] >> (7 - (x & 7))) & 1);
}

// Writes one bitmap as the only tag of a movie and walks it back.
struct OneBitmap {
    std::vector<uint8_t> data;
    SwfMovieInfo info;
    SwfBitmap bmp;
    // Stays false when the walk fails or finds other than two tags. Tag() and Rgba() index into
    // vectors that may then be empty.
    bool decoded = false;
    // Predicted bytes for the whole tag, header included.
    int64_t estimate = 0;
    bool written = false;

    OneBitmap(const CSwfWriter& writer, const Image* img, const Image* mask) {
        CSwfMovie movie;
        movie.WriteHeader(Rect{0, 0, DibWidth(img), DibHeight(img)}, 12, 1);
        // Taken before the write, so the figure cannot come from the tag already written.
        estimate = writer.EstimateBitmap(img, mask);
        written = writer.WriteBitmap(movie, img, mask, 7);
        movie.Finish();
        // Copied because movie ends with the constructor, while the true-colour test still
        // inflates pixels from these bytes.
        data = movie.Data();
        info = WalkSwf(data);
        // The two tags are the bitmap and the end tag; no frame is shown in this movie.
        if (info.ok && info.tags.size() == 2) decoded = DecodeSwfBitmap(data, info.tags[0], bmp);
    }
    const SwfTag& Tag() const { return info.tags[0]; }
    // Points at the R, G, B, A bytes of one pixel. Rows follow each other without padding, so
    // pixel (2, 1) of a picture 5 wide starts at byte 28.
    const uint8_t* Rgba(int x, int y) const { return &bmp.rgba[(size_t(y) * bmp.w + x) * 4]; }
};

TEST(SwfWriter, HeaderHoldsStageRateCountAndFinalLength) {
    // Coordinates are twips, 20 to a pixel, in signed fields of one shared width. 819 pixels are
    // 16380 twips and just fit 15 bits, whose largest value is 16383; 820 give 16400 and need 16;
    // 3300 give 66000 and need 18. 400 give 8000, which 14 bits could hold, yet 15 is expected.
    struct Case {
        int w, h, bits;
    } cases[] = {{400, 300, 15}, {819, 10, 15}, {820, 10, 16}, {3300, 2000, 18}};
    for (const Case& c : cases) {
        CSwfMovie movie;
        movie.WriteHeader(Rect{0, 0, c.w, c.h}, 24, 5);
        movie.ShowFrame();
        movie.Finish();
        const SwfMovieInfo m = WalkSwf(movie.Data());
        ASSERT_TRUE(m.ok) << m.error;
        EXPECT_EQ(m.version, 4);
        // The length is known only when the last tag is written, so Finish has to run before the
        // bytes are read.
        EXPECT_EQ(m.fileLength, movie.Size());
        EXPECT_EQ(m.rectBits, c.bits) << c.w;
        EXPECT_EQ(m.xmin, 0);
        EXPECT_EQ(m.xmax, c.w * 20);
        EXPECT_EQ(m.ymin, 0);
        EXPECT_EQ(m.ymax, c.h * 20);
        EXPECT_EQ(m.rateFraction, 0);
        EXPECT_EQ(m.rate, 24);
        EXPECT_EQ(m.frameCount, 5);
    }
    CSwfMovie movie;
    movie.WriteHeader(Rect{0, 0, 400, 300}, 12, 1);
    // Byte 8 follows the signature (3), the version (1) and the length (4). Its top five bits hold
    // the field width and the other three are the first zero bits of xmin: 15 << 3 is 0x78.
    EXPECT_EQ(movie.Data()[8], 0x78);  // 15-bit fields start the rectangle
}

TEST(SwfWriter, SmallTagsHaveTheirFixedHeaders) {
    // Without WriteHeader the movie holds nothing but the tags, so the whole output can be
    // compared.
    CSwfMovie movie;
    movie.PlaceObject2(3, 9, false);
    movie.PlaceObject2(0, 11, true);
    movie.RemoveObject2(3);
    movie.ShowFrame();
    // A short tag header is a little-endian word of code * 64 + body length. PlaceObject2 is code
    // 26 with five body bytes, so 26 * 64 + 5 = 0x0685 is stored as 0x85, 0x06. A true last
    // argument adds the move flag and turns the flag byte from 2 into 3.
    const std::vector<uint8_t> expected = {0x85, 0x06, 0x02, 3, 0,    9,    0, 0x85, 0x06, 0x03,
                                           0,    0,    11,   0, 0x02, 0x07, 3, 0,    0x40, 0x00};
    EXPECT_EQ(movie.Data(), expected);
}

TEST(SwfWriter, ShapeIsTheBitmapRectangleAtTwentyTwipsAPixel) {
    // An edge is a signed field of at most 17 bits and so covers up to 65535 twips. 3276 pixels
    // are 65520 and fit in one edge; 3300 are 66000 and have to be split.
    struct Case {
        Rect r;
        int edgeBits;  // bits of every edge (0: not checked, edges split)
        bool longHeader;
    } cases[] = {
        {{0, 0, 8, 8}, 9, false},                 // 160 twips need 9 signed bits
        {{5, 7, 405, 307}, 0, false},             // different widths for each side
        {{0, 0, 3276, 1}, 0, false},              // the longest single edge
        {{30000, 30000, 33300, 33300}, 0, true},  // sides past one edge, a body over 62 bytes
    };
    for (const Case& c : cases) {
        CSwfMovie movie;
        movie.WriteHeader(Rect{0, 0, 1, 1}, 1, 1);
        const size_t start = movie.Size();
        movie.DefineShape3(4, 3, c.r);
        movie.Finish();
        const SwfMovieInfo m = WalkSwf(movie.Data());
        ASSERT_TRUE(m.ok) << m.error;
        const SwfTag& t = m.tags[0];
        EXPECT_EQ(t.headerPos, start);
        EXPECT_EQ(t.code, 32);
        EXPECT_EQ(t.longHeader, c.longHeader) << t.length;
        int id = 0;
        SwfShape s;
        ASSERT_TRUE(ReadSwfShape(movie.Data(), t, id, s));
        EXPECT_EQ(id, 4);
        EXPECT_EQ(s.bitmapId, 3);
        EXPECT_TRUE(s.closed);
        EXPECT_EQ(s.x0, int64_t(c.r.left) * 20);
        EXPECT_EQ(s.y0, int64_t(c.r.top) * 20);
        EXPECT_EQ(s.x1, int64_t(c.r.right) * 20);
        EXPECT_EQ(s.y1, int64_t(c.r.bottom) * 20);
        // The bitmap's origin is moved to the corner of the rectangle. Left at 0, 0 the picture
        // would not line up with a shape that starts elsewhere.
        EXPECT_EQ(s.tx, s.x0);
        EXPECT_EQ(s.ty, s.y0);
        // Scales are 16.16 fixed-point numbers, so 20 << 16 stretches one bitmap pixel over 20
        // twips.
        EXPECT_EQ(s.scaleX, 20u << 16);
        EXPECT_EQ(s.scaleY, 20u << 16);
        for (int bits : s.edgeBits) {
            EXPECT_LE(bits, 17);
            if (c.edgeBits) {
                EXPECT_EQ(bits, c.edgeBits);
            }
        }
        // The one case with a long header is also the one whose four sides are each split in two,
        // hence 8 edges.
        EXPECT_EQ(s.edgeBits.size(), c.longHeader ? 8u : 4u);
    }
}

TEST(SwfWriter, ShapeFillStylesAreTheFixedMatrices) {
    CSwfMovie movie;
    // 10 pixels are 200 twips and need 9 signed bits. Five bits for the width plus four fields
    // make 41 bits, padded to 6 bytes. A rectangle that needs wider fields would move every offset
    // used below.
    movie.DefineShape3(2, 1, Rect{0, 0, 10, 10});
    const std::vector<uint8_t>& d = movie.Data();
    // Header (2), id (2), a rectangle of 9-bit fields (6 bytes), then the fill styles.
    const std::vector<uint8_t> fills(d.begin() + 10, d.begin() + 10 + 20);
    const std::vector<uint8_t> expected = {2,    0x41, 0xFF, 0xFF, 0xD5, 0x40, 0x00,
                                           0x0A, 0x00, 0x00, 0x04, 0x41, 1,    0,
                                           0xD9, 0x40, 0x00, 0x05, 0x00, 0x00};
    EXPECT_EQ(fills, expected);
    // The last scale bits, no rotation and a 1-bit translation of 0, 0.
    EXPECT_EQ(d[30], 0x01);
    EXPECT_EQ(d[31], 0x00);
    EXPECT_EQ(d[32], 0x00);  // no line styles
    EXPECT_EQ(d[33], 0x20);
}

TEST(SwfLosslessWriter, PalettePicturesWithoutMask) {
    const CSwfLosslessWriter writer;
    // A width of 5 is not a multiple of 4, so each row carries padding that writer and reader must
    // agree on. With 4 or 8 columns a mistake there would stay hidden.
    ImagePtr img = PalettePicture(5, 3, 6);
    OneBitmap b(writer, img.get(), nullptr);
    ASSERT_TRUE(b.written && b.decoded) << b.info.error;
    EXPECT_EQ(b.Tag().code, 20);
    // Table and rows come to only 42 bytes before compression, 18 for six colours and 24 for three
    // padded rows, and the long header is still required.
    EXPECT_TRUE(b.Tag().longHeader);
    EXPECT_EQ(b.bmp.format, 3);
    EXPECT_EQ(b.bmp.tableSize, 6);
    EXPECT_EQ(b.estimate, int64_t(b.Tag().TotalSize()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const COLORREF c = GetPixelRGB(img.get(), x, y);
            EXPECT_EQ(b.Rgba(x, y)[0], GetRValue(c));
            EXPECT_EQ(b.Rgba(x, y)[1], GetGValue(c));
            EXPECT_EQ(b.Rgba(x, y)[2], GetBValue(c));
        }
}

TEST(SwfLosslessWriter, MaskedPaletteGetsAFreeOrNewTransparentEntry) {
    struct Case {
        int colours;
        int tableSize;
        int transparentIndex;
    } cases[] = {
        {16, 17, 16},     // every index used: a 17th entry
        {256, 256, 255},  // every index used: reduced to 255 colours first
    };
    const CSwfLosslessWriter writer;
    for (const Case& c : cases) {
        ImagePtr img = PalettePicture(40, 40, c.colours);
        // The transparent pixels are in the first row and column; every colour stays opaque
        // somewhere because the picture cycles through them row after row.
        ImagePtr mask = EdgeMask(40, 40);
        OneBitmap b(writer, img.get(), mask.get());
        ASSERT_TRUE(b.written && b.decoded) << c.colours;
        EXPECT_EQ(b.Tag().code, 36);
        EXPECT_EQ(b.bmp.tableSize, c.tableSize);
        EXPECT_EQ(b.estimate, int64_t(b.Tag().TotalSize()));
        // Colour as well as alpha has to be zero, since colours in this tag are premultiplied by
        // alpha.
        const uint8_t* entry = &b.bmp.table[size_t(c.transparentIndex) * 4];
        EXPECT_EQ(std::vector<uint8_t>(entry, entry + 4), std::vector<uint8_t>(4, 0));
        // The largest channel difference over the opaque pixels; masked ones are skipped because
        // their colour is not kept.
        int worst = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t* px = b.Rgba(x, y);
                if (Masked(mask.get(), x, y)) {
                    EXPECT_EQ(px[3], 0);
                    continue;
                }
                EXPECT_EQ(px[3], 255);
                const COLORREF o = GetPixelRGB(img.get(), x, y);
                worst = std::max({worst, std::abs(px[0] - GetRValue(o)),
                                  std::abs(px[1] - GetGValue(o)), std::abs(px[2] - GetBValue(o))});
            }
        // Sixteen colours keep their table; 256 lose one colour to a near one.
        EXPECT_LE(worst, c.colours == 16 ? 0 : 40) << c.colours;
    }
}

TEST(SwfLosslessWriter, TrueColourWithAndWithoutMask) {
    const CSwfLosslessWriter writer;
    ImagePtr img = GradientPicture(30, 20);
    ImagePtr mask = EdgeMask(30, 20);
    // The casts give both list elements one type, without which the loop could not deduce it.
    for (const Image* m :
         {static_cast<const Image*>(nullptr), static_cast<const Image*>(mask.get())}) {
        OneBitmap b(writer, img.get(), m);
        ASSERT_TRUE(b.written && b.decoded);
        EXPECT_EQ(b.Tag().code, m ? 36 : 20);
        EXPECT_EQ(b.bmp.format, 5);
        EXPECT_EQ(b.estimate, int64_t(b.Tag().TotalSize()));
        std::vector<uint8_t> raw;
        // The stored pixels themselves: a transparent pixel is all zero (premultiplied), not
        // its colour with a zero alpha.
        const size_t start = b.Tag().body + 7;
        // The seven bytes before the compressed pixels are id (2), format (1), width (2) and
        // height (2). Format 5 has no colour table and so no table size byte; for format 3 this
        // offset would be one short.
        ASSERT_TRUE(SwfInflate(b.data.data() + start, b.Tag().body + b.Tag().length - start,
                               30 * 20 * 4, raw));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const uint8_t* s = &raw[(size_t(y) * 30 + x) * 4];
                const uint8_t* p = DibRow(img.get(), y) + x * 3;
                if (Masked(m, x, y)) {
                    EXPECT_EQ(s[0] | s[1] | s[2] | s[3], 0);
                } else {
                    // The tag stores A, R, G, B while the DIB row holds B, G, R, hence the crossed
                    // indices. Without a mask the first byte carries no alpha and is expected as
                    // 0.
                    EXPECT_EQ(s[0], m ? 255 : 0);
                    EXPECT_EQ(s[1], p[2]);
                    EXPECT_EQ(s[2], p[1]);
                    EXPECT_EQ(s[3], p[0]);
                }
            }
    }
}

TEST(SwfLosslessWriter, IncompressiblePixelsStillFitTheBuffer) {
    // Random indices do not compress: zlib's output is larger than its input.
    std::mt19937 rng(5);
    // The generator's sequence is fixed by the standard, so the seed gives the same picture in
    // every run.
    ImagePtr img = PalettePicture(256, 256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) DibRow(img.get(), y)[x] = uint8_t(rng());
    const CSwfLosslessWriter writer;
    OneBitmap b(writer, img.get(), nullptr);
    ASSERT_TRUE(b.written && b.decoded);
    // 65536 indices and 768 bytes for 256 three-byte colours are the raw size, so a longer tag
    // shows that compression gained next to nothing.
    EXPECT_GT(b.Tag().length, 256u * 256 + 768);
    EXPECT_EQ(b.estimate, int64_t(b.Tag().TotalSize()));
    // A grid of 16 rows and 20 columns is enough to notice shifted data, and red is enough to
    // identify the index.
    for (int y = 0; y < 256; y += 17)
        for (int x = 0; x < 256; x += 13)
            EXPECT_EQ(b.Rgba(x, y)[0], DibPalette(img.get())[DibRow(img.get(), y)[x]].rgbRed);
}

TEST(SwfLosslessWriter, SmallDepthsAreWidenedAndBadInputRefused) {
    const CSwfLosslessWriter writer;
    ImagePtr one = DibCreate(9, 2, 1, 2);
    DibPalette(one.get())[1] = RGBQUAD{255, 255, 255, 0};
    // Nine pixels of 1 bit reach into a second byte, so x = 8 tests the step past the first. The
    // row is padded to 4 bytes, and all of them are set.
    std::fill_n(DibRow(one.get(), 0), 4, 0xFF);
    OneBitmap b(writer, one.get(), nullptr);
    ASSERT_TRUE(b.written && b.decoded);
    EXPECT_EQ(b.bmp.format, 3);
    EXPECT_EQ(b.Rgba(8, 0)[0], 255);
    // Neither row 1 nor palette entry 0 was written above, so this expects DibCreate to leave both
    // zero.
    EXPECT_EQ(b.Rgba(8, 1)[0], 0);

    CSwfMovie movie;
    ImagePtr img = GradientPicture(8, 8);
    ImagePtr wrongMask = EdgeMask(7, 8);
    // Mask and picture must have the same size: 7 x 8 against 8 x 8 is refused. Failure is false
    // from WriteBitmap and -1 from EstimateBitmap.
    EXPECT_FALSE(writer.WriteBitmap(movie, img.get(), wrongMask.get(), 1));
    EXPECT_FALSE(writer.WriteBitmap(movie, nullptr, nullptr, 1));
    EXPECT_EQ(writer.EstimateBitmap(img.get(), wrongMask.get()), -1);
}

// Gives the peak signal-to-noise ratio in decibels over the three colour channels; higher is
// closer. 30 dB is a mean squared error of about 65, 20 dB one of about 650. Alpha is ignored, so
// transparent pixels count with the colour they decode to.
double Psnr(const OneBitmap& b, const Image* img) {
    double se = 0;
    for (int y = 0; y < b.bmp.h; ++y)
        for (int x = 0; x < b.bmp.w; ++x) {
            const COLORREF c = GetPixelRGB(img, x, y);
            const uint8_t* p = b.Rgba(x, y);
            se += std::pow(p[0] - GetRValue(c), 2) + std::pow(p[1] - GetGValue(c), 2) +
                  std::pow(p[2] - GetBValue(c), 2);
        }
    const double mse = se / (3.0 * b.bmp.w * b.bmp.h);
    // Equal pictures have no error to divide by and get the fixed value 99.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(SwfJpegWriter, JpegTagsWithAndWithoutAlpha) {
    const CSwfJpegWriter writer(90);
    ImagePtr img = GradientPicture(48, 32);
    ImagePtr mask = EdgeMask(48, 32);
    OneBitmap plain(writer, img.get(), nullptr);
    ASSERT_TRUE(plain.written && plain.decoded);
    EXPECT_EQ(plain.Tag().code, 21);
    EXPECT_EQ(plain.estimate, int64_t(plain.Tag().TotalSize()));
    EXPECT_GT(Psnr(plain, img.get()), 30);

    OneBitmap masked(writer, img.get(), mask.get());
    ASSERT_TRUE(masked.written && masked.decoded);
    EXPECT_EQ(masked.Tag().code, 35);
    EXPECT_EQ(masked.estimate, int64_t(masked.Tag().TotalSize()));
    // The 79 masked pixels of 1536 count here too. Decoded as black, they alone would pull the
    // value down to about 22.
    EXPECT_GT(Psnr(masked, img.get()), 30);
    // Alpha is compared exactly although the colours are not, because it is kept beside the JPEG
    // data with lossless compression.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            EXPECT_EQ(masked.Rgba(x, y)[3], Masked(mask.get(), x, y) ? 0 : 255);

    // A palette picture goes through its colours.
    ImagePtr pal = PalettePicture(16, 16, 4);
    OneBitmap fromPalette(writer, pal.get(), nullptr);
    ASSERT_TRUE(fromPalette.decoded);
    // The four colours are all close to pure green. Indices taken for grey levels would come out
    // almost black, at about 5 dB.
    EXPECT_GT(Psnr(fromPalette, pal.get()), 20);
}

}  // namespace
}  // namespace animotra::test
