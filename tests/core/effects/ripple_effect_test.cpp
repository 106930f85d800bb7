// The ripple's run of pictures and the diamond blend.
#include "effects/ripple_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect_fixtures.h"

namespace animotra {
namespace {

// Averages the absolute difference over the blue, green and red bytes, so the result runs from 0
// to 255 and alpha is left out. The loops use the size of a for both pictures, so b must be at
// least as large and neither may be empty.
double MeanDifference(const Image* a, const Image* b) {
    double sum = 0;
    const int w = DibWidth(a), h = DibHeight(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(DibPixel32(a, x, y)[c] - DibPixel32(b, x, y)[c]);
    return sum / (3.0 * w * h);
}

// Compares whole rows by stride, alpha included. The size check comes first so that memcmp never
// runs over pictures of different sizes; bit depth is not compared, so callers pass pictures of
// the same format.
bool Same(const Image* a, const Image* b) {
    return DibWidth(a) == DibWidth(b) && DibHeight(a) == DibHeight(b) &&
           std::memcmp(DibGetBits(a), DibGetBits(b), DibStride(a) * DibHeight(a)) == 0;
}

TEST(RippleEffect, ARunOfCalmingWavesOfItsOwnCopyOfThePicture) {
    CRippleEffect ripple;
    EXPECT_FALSE(ripple.InitializeParams(nullptr));
    ImagePtr palette = DibCreate(8, 8, 8, 256);
    EXPECT_FALSE(ripple.InitializeParams(palette.get()));

    ImagePtr source = test::PhotoImage(90, 60);
    const ImagePtr original = DibCopy(source.get());
    ASSERT_TRUE(ripple.InitializeParams(source.get()));
    EXPECT_EQ(ripple.NextToRipple(), nullptr);  // not started
    source.reset();                             // the effect works on its own copy
    std::vector<ImagePtr> run;
    // The second pass restarts after EndToRipple without another InitializeParams and must repeat
    // the first pass byte for byte, so neither the kept picture nor the wave's start may depend on
    // an earlier run.
    for (int pass = 0; pass < 2; ++pass) {
        ripple.StartToRipple();
        for (int k = 0; k < 10; ++k) {
            ImagePtr img = ripple.NextToRipple();
            ASSERT_TRUE(img);
            ASSERT_EQ(DibWidth(img.get()), 90);
            ASSERT_EQ(DibHeight(img.get()), 60);
            if (pass == 0)
                run.push_back(std::move(img));
            else
                EXPECT_TRUE(Same(img.get(), run[size_t(k)].get())) << "picture " << k;
        }
        ripple.EndToRipple();
    }
    EXPECT_EQ(ripple.NextToRipple(), nullptr);  // ended
    for (size_t k = 1; k < run.size(); ++k) EXPECT_FALSE(Same(run[k].get(), run[k - 1].get()));
    // The water calms down: late pictures stay nearer the still picture than early ones.
    EXPECT_GT(MeanDifference(run[0].get(), original.get()), 2.0);
    // Only the first and tenth pictures are compared, so the difference need not fall at every
    // step between them.
    EXPECT_LT(MeanDifference(run[9].get(), original.get()),
              MeanDifference(run[0].get(), original.get()));
}

TEST(DiamondEffect, TheTargetGrowsThroughDiamondsOverTheSourceOrAColour) {
    ImagePtr target = test::PhotoImage(64, 48);
    ImagePtr source = CreateSolidDIB(64, 48, RGB(10, 20, 30), 255);
    ImagePtr none = DiamondEffectDIB(target.get(), source.get(), 0, false, 0);
    ImagePtr all = DiamondEffectDIB(target.get(), source.get(), 0, false, 100);
    ASSERT_TRUE(none && all);
    EXPECT_TRUE(Same(none.get(), source.get()));
    EXPECT_TRUE(Same(all.get(), target.get()));
    // Starts above the largest possible mean of 255, so the 10 percent picture passes and each
    // later one must be strictly nearer the target.
    double last = 1e9;
    for (int percent : {10, 30, 50, 70, 90}) {
        ImagePtr img = DiamondEffectDIB(target.get(), source.get(), 0, false, percent);
        const double d = MeanDifference(img.get(), target.get());
        EXPECT_LT(d, last) << percent;
        last = d;
    }
    // At 0 percent the colour fills the corner even though a source is passed too. Bytes are
    // stored blue first, so RGB(255, 0, 0) reads back as 0, 0, 255 and then alpha 255.
    ImagePtr overColour = DiamondEffectDIB(target.get(), source.get(), RGB(255, 0, 0), true, 0);
    const uint8_t* p = DibPixel32(overColour.get(), 0, 0);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 255, 255}));
    // A 10 by 10 source under a 64 by 48 target gives no picture.
    ImagePtr small = CreateSolidDIB(10, 10, 0, 255);
    EXPECT_EQ(DiamondEffectDIB(target.get(), small.get(), 0, false, 50), nullptr);
}

}  // namespace
}  // namespace animotra
