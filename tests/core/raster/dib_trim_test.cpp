#include "raster/dib_trim.h"

#include <gtest/gtest.h>

namespace animotra {
namespace {

TEST(GetTransparentMargins, MeasuresEachSideWithinTheOthers) {
    // 6 x 5, top-down, opaque pixels at (1,1) and (4,3): the bounding box is columns 1..4,
    // rows 1..3.
    ImagePtr img = CreateTransparentDIB(6, 5);
    img->biHeight = -5;
    DibPixel32(img.get(), 1, 1)[3] = 1;
    DibPixel32(img.get(), 4, 3)[3] = 255;
    int l, t, r, b;
    ASSERT_TRUE(GetTransparentMargins(img.get(), l, t, r, b));
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(b, 1);

    ImagePtr crop = CropDIB(img.get(), l, t, r, b);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->biWidth, 4);
    EXPECT_EQ(crop->biHeight, 3);
    EXPECT_EQ(DibPixel32(crop.get(), 0, 0)[3], 1);
    EXPECT_EQ(DibPixel32(crop.get(), 3, 2)[3], 255);
    EXPECT_EQ(DibPixel32(crop.get(), 3, 0)[3], 0);

    EXPECT_FALSE(GetTransparentMargins(DibCreate(4, 4, 24, 0).get(), l, t, r, b));
    EXPECT_EQ(l + t + r + b, 0);
    EXPECT_FALSE(GetTransparentMargins(nullptr, l, t, r, b));
}

TEST(CropDIB, RefusesMarginsThatLeaveNothing) {
    ImagePtr img = CreateSolidDIB(4, 3, RGB(1, 2, 3), 255);
    EXPECT_FALSE(CropDIB(img.get(), 2, 0, 2, 0));
    EXPECT_FALSE(CropDIB(img.get(), 0, 2, 0, 1));
    EXPECT_FALSE(CropDIB(img.get(), -1, 0, 0, 0));
    EXPECT_FALSE(CropDIB(img.get(), 0, 0, INT32_MAX, 0));
    EXPECT_FALSE(CropDIB(DibCreate(4, 3, 24, 0).get(), 0, 0, 0, 0));
    ImagePtr whole = CropDIB(img.get(), 0, 0, 0, 0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(DibBlockSize(whole.get()), DibBlockSize(img.get()));
}

TEST(IsOpaqueDIB, EveryAlphaMustBeFull) {
    ImagePtr img = CreateSolidDIB(3, 3, 0, 255);
    EXPECT_TRUE(IsOpaqueDIB(img.get()));
    DibPixel32(img.get(), 2, 2)[3] = 254;
    EXPECT_FALSE(IsOpaqueDIB(img.get()));
    img->biHeight = -3;  // the same bytes top-down: the pixel is now at (2, 0), still there
    EXPECT_FALSE(IsOpaqueDIB(img.get()));
    img->biHeight = 0;  // no rows
    EXPECT_TRUE(IsOpaqueDIB(img.get()));
    EXPECT_TRUE(IsOpaqueDIB(DibCreate(2, 2, 24, 0).get()));
    EXPECT_FALSE(IsOpaqueDIB(nullptr));
}

TEST(DibMaskSetRect, SetsBitsFromTheTopAndClips) {
    // 10 wide: two bytes a row, the second only half used.
    ImagePtr mask = DibCreate(10, 3, 1, 0);
    DibMaskSetRect(mask.get(), Rect{6, 1, 20, 2});
    EXPECT_EQ(DibRow(mask.get(), 1)[0], 0x03);
    EXPECT_EQ(DibRow(mask.get(), 1)[1], 0xC0);
    EXPECT_EQ(DibRow(mask.get(), 0)[0] | DibRow(mask.get(), 2)[0], 0);
    // Row 1 from the top is memory row 1 of 3 in a bottom-up mask; check row 0 is memory row 2.
    DibMaskSetRect(mask.get(), Rect{-5, -5, 1, 1});
    EXPECT_EQ(DibGetBits(mask.get())[2 * 4], 0x80);
    ImagePtr notMask = DibCreate(4, 4, 8, 0);
    DibMaskSetRect(notMask.get(), Rect{0, 0, 4, 4});
    EXPECT_EQ(DibRow(notMask.get(), 0)[0], 0);
}

}  // namespace
}  // namespace animotra
