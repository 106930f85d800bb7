/*
 * Pins down the memory layout that bitmap code relies on: a 40-byte header, then palette or masks,
 * then rows padded to four bytes. Tests build small images, sometimes edit header fields in place,
 * and check that accessors and copies follow the header as it stands. No state is shared between
 * tests.
 */
#include "raster/dib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace animotra {
namespace {

TEST(DibCreate, LayoutOfHeaderPaletteAndRows) {
    struct Case {
        int w, h, bits, colors;
        uint64_t header, stride;
    };
    // Header is 40 bytes plus four per palette entry; a colour count of 0 means the full palette,
    // so 8 bits gives 40 + 256 * 4 = 1064. Strides round up to four bytes: 33 one-bit pixels need
    // 5 bytes, hence 8.
    const Case cases[] = {
        {3, 2, 32, 0, 40, 12}, {3, 2, 8, 0, 1064, 4}, {3, 2, 8, 16, 104, 4},
        {5, 1, 1, 0, 48, 4},   {33, 1, 1, 2, 48, 8},  {7, 3, 4, 0, 104, 4},
        {9, 3, 4, 0, 104, 8},  {5, 2, 24, 0, 40, 16}, {1, 1, 16, 0, 40, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
        ImagePtr img = DibCreate(c.w, c.h, c.bits, c.colors);
        ASSERT_TRUE(img);
        EXPECT_EQ(DibHeaderBytes(img.get()), c.header);
        EXPECT_EQ(DibStride(img.get()), c.stride);
        EXPECT_EQ(DibBlockSize(img.get()), c.header + c.h * c.stride);
        EXPECT_EQ(img->biSize, 40u);
        EXPECT_EQ(img->biPlanes, 1);
        EXPECT_EQ(img->biClrUsed, uint32_t(c.bits <= 8 ? c.colors : 0));
        const uint8_t* p = reinterpret_cast<const uint8_t*>(img.get());
        for (uint64_t i = 40; i < DibBlockSize(img.get()); ++i) ASSERT_EQ(p[i], 0) << i;
    }
    // 3x2x32 is a 64-byte block.
    EXPECT_EQ(DibBlockSize(DibCreate(3, 2, 32, 0).get()), 64u);
}

TEST(DibCreate, RefusesEmptyNegativeAndHugeSizes) {
    // 40000 x 1 is small in bytes, so each side has its own limit.
    const int bad[][2] = {{0, 5}, {5, 0}, {-1, 5}, {5, -3}, {40000, 1}, {1, 40000}, {30000, 30000}};
    for (const auto& b : bad) EXPECT_FALSE(DibCreate(b[0], b[1], 32, 0)) << b[0] << "x" << b[1];
}

TEST(DibGetBits, SkipsBitFieldMasks) {
    ImagePtr img = DibCreate(4, 4, 16, 0);
    img->biCompression = BI_BITFIELDS;
    // Three 4-byte channel masks follow the header: 40 + 12 = 52.
    EXPECT_EQ(DibGetBits(img.get()) - reinterpret_cast<uint8_t*>(img.get()), 52);
}

TEST(DibRow, CountsFromTopForBothRowOrders) {
    ImagePtr img = DibCreate(2, 3, 32, 0);
    uint8_t* bits = DibGetBits(img.get());
    EXPECT_EQ(DibRow(img.get(), 0), bits + 2 * 8);  // bottom-up: top row is last in memory
    // Negating the height moves no pixels; it only changes which memory row counts as the top.
    img->biHeight = -3;
    EXPECT_EQ(DibRow(img.get(), 0), bits);
}

TEST(DibCopy, NormalisesTopDownInput) {
    ImagePtr img = DibCreate(1, 2, 32, 0);
    img->biHeight = -2;  // first memory row is the top
    DibGetBits(img.get())[0] = 0xAA;
    ImagePtr copy = DibCopy(img.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->biHeight, 2);
    EXPECT_EQ(DibPixel32(copy.get(), 0, 0)[0], 0xAA);
    EXPECT_EQ(DibGetBits(copy.get())[4], 0xAA);  // bottom-up: top row is second in memory
    EXPECT_FALSE(DibCopy(nullptr));
}

TEST(DibCopy32Bit, OnlyPlainOrBitField32Bit) {
    ImagePtr img = CreateSolidDIB(2, 2, RGB(1, 2, 3), 200);
    ImagePtr copy = DibCopy32Bit(img.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::memcmp(DibGetBits(copy.get()), DibGetBits(img.get()), 16), 0);
    EXPECT_FALSE(DibCopy32Bit(DibCreate(2, 2, 24, 0).get()));
    // The depth stays 32, so only the compression field can cause this refusal.
    img->biCompression = BI_RLE8;
    EXPECT_FALSE(DibCopy32Bit(img.get()));
}

TEST(CreateSolidDIB, ColourValueBytesGoToBlueGreenRed) {
    // RGB keeps red in the lowest byte, whereas pixels store blue first, so 30 lands in byte 0.
    ImagePtr img = CreateSolidDIB(3, 1, RGB(10, 20, 30), 77);
    const uint8_t* p = DibPixel32(img.get(), 2, 0);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(p[3], 77);
}

}  // namespace
}  // namespace animotra
