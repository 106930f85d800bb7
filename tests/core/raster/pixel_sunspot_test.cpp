/*
 * Checks a process that brightens a picture around a centre given in percent of its size. One test
 * recomputes the gain for each pixel, and the others pin down clamping, the farthest corner, a
 * single pixel and a selection. The centre depends on the image size, so it is read only after a
 * run.
 */
#include "raster/pixel_sunspot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pixel_helpers.h"
#include "raster/obj_image.h"
#include "raster/selection.h"

namespace animotra {
namespace {

using test::Get;
using test::Px;
using test::Solid;

ImagePtr Sunspot(CPixelSunspot& p, ImagePtr img) {
    COrvObjImage wrap;
    // A fatal ASSERT returns without a value, so it cannot be used in a function that returns the
    // image.
    EXPECT_TRUE(wrap.Attach(img.get()));
    EXPECT_NE(wrap.SinglePixelProcessProc(&p, nullptr), 0);
    wrap.Detach();
    return img;
}

// Every pixel against the formula worked out here: the centre at the percents, the gain falling
// linearly with the squared distance to 0 at the farthest corner, alpha untouched.
TEST(PixelSunspot, GainFallsWithTheSquaredDistance) {
    struct Case {
        int w, h, b, hp, vp;
    };
    for (const Case c :
         {Case{9, 7, 45, 20, 80}, Case{12, 5, 255, 0, 0}, Case{6, 6, 100, 100, 50}}) {
        CPixelSunspot p(c.b, c.hp, c.vp);
        ImagePtr out = Sunspot(p, Solid(c.w, c.h, Px(100, 150, 220, 77)));
        const int cx = (c.w - 1) * c.hp / 100;
        // The vertical percent counts from the bottom, so 100 is the top row. For 9 x 7 at 20 and
        // 80 the centre is (1, 1), as 1.6 and 1.2 both round down, and the farthest corner (8, 6)
        // gives d = 49 + 25 = 74.
        const int cy = int(std::floor((1 - c.vp * 0.01) * (c.h - 1)));
        EXPECT_EQ(p.CentreX(), cx);
        EXPECT_EQ(p.CentreY(), cy);
        double d = 0;
        for (int x : {0, c.w - 1})
            for (int y : {0, c.h - 1})
                d = std::max(d, double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int a =
                    int(std::trunc((1 - ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / d) * c.b));
                const auto ch = [a](int v) { return std::clamp(v + a, 0, 255); };
                ASSERT_EQ(Get(out.get(), x, y), Px(ch(100), ch(150), ch(220), 77))
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(PixelSunspot, CentreSaturatesAndTheFarthestCornerIsUnchanged) {
    CPixelSunspot p(200, 0, 100);  // centre at the top-left pixel
    ImagePtr out = Sunspot(p, Solid(5, 4, Px(10, 100, 240, 255)));
    EXPECT_EQ(p.CentreX(), 0) << "h = 0 puts the centre in column 0";
    EXPECT_EQ(Get(out.get(), 0, 0), Px(210, 255, 255, 255));
    EXPECT_EQ(Get(out.get(), 4, 3), Px(10, 100, 240, 255));
}

TEST(PixelSunspot, OnePixelImageStaysAsItIs) {
    // The only pixel is both the centre and the farthest corner, so there is no distance to divide
    // by and even strength 255 adds nothing.
    CPixelSunspot p(255, 50, 50);
    ImagePtr out = Sunspot(p, Solid(1, 1, Px(1, 2, 3, 4)));
    EXPECT_EQ(p.LargestDistance(), 0);
    EXPECT_EQ(Get(out.get(), 0, 0), Px(1, 2, 3, 4));
}

TEST(PixelSunspot, OnlyPixelsInsideASelectionChange) {
    CPixelSunspot p(100, 50, 50);
    ImagePtr img = Solid(8, 8, Px(50, 50, 50, 255));
    COrvObjSelection sel;
    ASSERT_NE(sel.CreateRectanleSelection(2, 2, 4, 4, 1), 0);
    ASSERT_NE(sel.SinglePixelProcessProc(&p, img.get(), {0, 0}, nullptr), 0);
    EXPECT_NE(Get(img.get(), 3, 3), Px(50, 50, 50, 255));
    // Over the whole image the formula would add 75 here and 43 at (0, 0), so a write outside the
    // selection would show.
    EXPECT_EQ(Get(img.get(), 5, 5), Px(50, 50, 50, 255));
    EXPECT_EQ(Get(img.get(), 0, 0), Px(50, 50, 50, 255));
}

}  // namespace
}  // namespace animotra
