/*
 * Checks the two ways from a bottom-up 32-bit bitmap to a QImage, and drawing it through a
 * painter. Wrapping shares the bytes and so shows the rows in memory order, while copying and
 * drawing turn them upright.
 */
#include "gui/platform/image_qt.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "../gui_test_app.h"

namespace animotra::gui {
namespace {

// A 3x2 image whose top row is red and bottom row is half-transparent blue.
ImagePtr TwoRows() {
    ImagePtr img = DibCreate(3, 2, 32, 0);
    for (int x = 0; x < 3; ++x) {
        uint8_t* top = DibPixel32(img.get(), x, 0);
        // The bytes of a pixel lie as blue, green, red, alpha.
        top[0] = 0, top[1] = 0, top[2] = 255, top[3] = 255;
        uint8_t* bottom = DibPixel32(img.get(), x, 1);
        bottom[0] = 255, bottom[1] = 0, bottom[2] = 0, bottom[3] = 128;
    }
    return img;
}

TEST(ImageQt, WrapSharesTheBytesInMemoryOrder) {
    ImagePtr img = TwoRows();
    const QImage rows = WrapDibRows(img.get());
    ASSERT_FALSE(rows.isNull());
    EXPECT_EQ(rows.constBits(), DibGetBits(img.get()));
    EXPECT_EQ(rows.format(), QImage::Format_ARGB32);
    EXPECT_EQ(rows.pixel(0, 0), qRgba(0, 0, 255, 128));  // memory row 0 is the bottom row
    // An 8-bit bitmap cannot be wrapped and gives a null image.
    EXPECT_TRUE(WrapDibRows(DibCreate(2, 2, 8, 256).get()).isNull());
}

TEST(ImageQt, UprightCopyAndBackKeepEveryPixelAndAlpha) {
    ImagePtr img = TwoRows();
    const QImage up = DibToQImage(img.get());
    EXPECT_EQ(up.pixel(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(up.pixel(1, 1), qRgba(0, 0, 255, 128));
    ImagePtr back = QImageToDib(up);
    ASSERT_TRUE(back);
    EXPECT_EQ(DibWidth(back.get()), 3);
    EXPECT_EQ(DibHeight(back.get()), 2);
    // Twelve bytes are one row: 3 pixels of 4 bytes.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(0, memcmp(DibRow(back.get(), y), DibRow(img.get(), y), 12)) << y;
}

TEST(ImageQt, DrawingFlipsRowsIntoPlace) {
    test::App();
    ImagePtr img = TwoRows();
    QImage target(5, 5, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
        QPainter p(&target);
        // Source mode writes alpha 128 as it is instead of blending it with the target.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        DrawDib(p, QPoint(1, 2), img.get());
    }
    EXPECT_EQ(target.pixel(1, 2), qRgba(255, 0, 0, 255));
    EXPECT_EQ(target.pixel(3, 3), qRgba(0, 0, 255, 128));
    // Drawn at (1, 2), the picture covers columns 1 to 3 and rows 2 to 3; both points lie just
    // outside.
    EXPECT_EQ(qAlpha(target.pixel(0, 2)), 0);
    EXPECT_EQ(qAlpha(target.pixel(1, 4)), 0);
}

}  // namespace
}  // namespace animotra::gui
