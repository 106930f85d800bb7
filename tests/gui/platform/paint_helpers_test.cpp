// The 3-D frames, the checkerboard and masked drawing, read back from the pixels drawn.
#include "gui/platform/paint_helpers.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "raster/dib.h"

namespace animotra::gui {
namespace {

TEST(PaintHelpers, ShadesOfTheFaceColourAreHeldToTheChannelRange) {
    // Lighter, 50 rises by 82 to 132 and 100 by 85 to 185, while 200 stops at 255. Darker, 200
    // falls by 82 to 118 and 100 by 85 to 15, while 50 stops at 0.
    EXPECT_EQ(LightShade3D(QColor(200, 100, 50)), QColor(255, 185, 132));
    EXPECT_EQ(DarkShade3D(QColor(200, 100, 50)), QColor(118, 15, 0));
}

TEST(PaintHelpers, FramesAreTwoNestedRectanglesLitFromTheTopLeft) {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::black);
    const QColor face(128, 128, 128);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter p(&img);
        Draw3DSunkenFrame(p, QRect(0, 0, 8, 6), face);
    }
    const QRgb dark = DarkShade3D(face).rgb(), light = LightShade3D(face).rgb();
    EXPECT_EQ(img.pixel(0, 0), dark);
    EXPECT_EQ(img.pixel(1, 1), dark);
    EXPECT_EQ(img.pixel(7, 5), light);
    EXPECT_EQ(img.pixel(6, 4), light);
    EXPECT_EQ(img.pixel(7, 0), light);  // the top-right corner belongs to the right edge
    // The two lines take up pixels 0 and 1 from each side; the inside is not filled.
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0));
    {
        QPainter p(&img);
        Draw3DRaisedFrame(p, QRect(0, 0, 8, 6), face);
    }
    EXPECT_EQ(img.pixel(0, 0), light);
    EXPECT_EQ(img.pixel(6, 4), dark);
}

TEST(PaintHelpers, TheCheckerboardStartsEachBandAndCutsAtTheEdge) {
    QImage img(24, 16, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        // Squares are 8 pixels wide, so 20 x 12 leaves a third column and a second band of 4
        // pixels each.
        FillCheckerboard(p, QRect(0, 0, 20, 12), Qt::white, Qt::red);
    }
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(8, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(0, 8), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(19, 11), qRgb(255, 0, 0));  // third column of the second band
    EXPECT_EQ(img.pixel(20, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, 12), qRgb(0, 0, 0));
}

TEST(PaintHelpers, AMaskedPictureLeavesWhatIsUnderItsTransparentPixels) {
    ImagePtr pic = CreateSolidDIB(2, 1, 0x0000FF, 255);  // red
    ImagePtr mask = DibCreate(2, 1, 1, 2);
    // The highest bit is the leftmost pixel, so 0x40 sets the second one, and a set bit means
    // transparent.
    DibRow(mask.get(), 0)[0] = 0x40;  // the second pixel is transparent
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    {
        QPainter p(&img);
        DrawDibMasked(p, QRect(0, 0, 4, 2), pic.get(), mask.get());
    }
    // Each source pixel covers a 2 x 2 block: columns 0 and 1 come from the red one, columns 2 and
    // 3 from the masked one.
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));  // stretched twice
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(3, 1), qRgb(0, 255, 0));
}

}  // namespace
}  // namespace animotra::gui
