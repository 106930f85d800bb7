/*
 * Checks, on a 300 by 200 picture of random indices, that a byte limit lets the GIF LZW size count
 * stop early only once the count has gone past that limit.
 */
#include <gtest/gtest.h>

#include <random>

#include "imageio/gif_lzw.h"
#include "raster/dib.h"

namespace animotra {
namespace {

TEST(CountGifLzwBytes, StopsEarlyOnlyOncePastTheLimit) {
    ImagePtr img = DibCreate(300, 200, 8, 256);
    std::mt19937 rng(3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) DibRow(img.get(), y)[x] = uint8_t(rng());
    const uint64_t full = CountGifLzwBytes(img.get(), nullptr, -1, 256, false);
    ASSERT_GT(full, 10000u);
    for (uint64_t limit : {uint64_t(0), uint64_t(100), full / 2, full - 1})
        EXPECT_GT(CountGifLzwBytes(img.get(), nullptr, -1, 256, false, limit), limit) << limit;
    // A limit equal to the full size is not passed, so the exact count returns.
    EXPECT_EQ(CountGifLzwBytes(img.get(), nullptr, -1, 256, false, full), full);
    EXPECT_EQ(CountGifLzwBytes(img.get(), nullptr, -1, 256, true, UINT64_MAX),
              CountGifLzwBytes(img.get(), nullptr, -1, 256, true));
}

}  // namespace
}  // namespace animotra
