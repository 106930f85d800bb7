// A picture held by several holders: writers get their own copy, readers keep what they had.
#include "raster/shared_image.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace animotra {
namespace {

// Packs all four channels into one number, byte 0 lowest, so a single comparison covers alpha too.
// Pixels are stored blue, green, red, alpha: RGB(10, 20, 30) at 255 gives 0xFF0A141E.
uint32_t At(const Image* img, int x, int y) {
    const uint8_t* p = DibPixel32(img, x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

TEST(SharedImage, AWriterCopiesOnlyWhatAnotherHolderHas) {
    SharedImage a(CreateSolidDIB(3, 2, RGB(10, 20, 30), 255));
    const Image* original = a.get();
    EXPECT_EQ(a.UseCount(), 1);
    // Alone: written in place.
    EXPECT_EQ(a.Writable(), original);

    SharedImage b = a;
    EXPECT_EQ(b.get(), original);
    EXPECT_EQ(a.UseCount(), 2);
    Image* mine = a.Writable();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, original);
    // Changes one blue byte from 30 to 99 in the new copy only. Pixel (0, 0) keeps the fill colour
    // and so serves as the reference for both comparisons below.
    DibPixel32(mine, 1, 1)[0] = 99;
    EXPECT_EQ(At(b.get(), 1, 1), At(mine, 0, 0)) << "the other holder's picture is untouched";
    EXPECT_NE(At(mine, 1, 1), At(mine, 0, 0));
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(b.UseCount(), 1);
    EXPECT_EQ(DibWidth(mine), 3);
    EXPECT_EQ(DibHeight(mine), 2);
}

TEST(SharedImage, TakeMovesTheSoleHoldersPictureAndCopiesASharedOne) {
    SharedImage a(CreateSolidDIB(2, 2, RGB(1, 2, 3), 255));
    const Image* original = a.get();
    SharedImage b = a;
    ImagePtr copy = b.Take();
    // Take empties its holder even when it had to copy. That drops the count to 1, which is why
    // the later a.Take() can hand over the original pointer.
    EXPECT_FALSE(b);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), original);
    EXPECT_EQ(At(copy.get(), 1, 1), At(original, 1, 1));
    EXPECT_EQ(a.UseCount(), 1);
    ImagePtr moved = a.Take();
    EXPECT_EQ(moved.get(), original);
    EXPECT_EQ(a.UseCount(), 0);

    SharedImage empty;
    EXPECT_EQ(empty.Writable(), nullptr);
    EXPECT_EQ(empty.Take(), nullptr);
    EXPECT_EQ(SharedImage(ImagePtr()).UseCount(), 0);
}

// Holders let go on other threads while the owner's thread writes: every copy keeps its own
// pixels, and the count ends where it started.
TEST(SharedImage, HoldersReleasedOnOtherThreadsKeepTheirPixels) {
    SharedImage owner(CreateSolidDIB(64, 64, RGB(0, 0, 0), 255));
    for (int round = 0; round < 50; ++round) {
        std::vector<SharedImage> held(4, owner);
        // Read before any thread starts and before the write below; it carries the previous
        // round's value, so round 1 expects a blue byte of 1.
        const uint32_t expected = At(owner.get(), 5, 5);
        std::vector<std::thread> readers;
        // One int per thread: separate elements can be written without a lock.
        std::vector<int> wrong(held.size(), 0);
        for (size_t i = 0; i < held.size(); ++i)
            readers.emplace_back([&, i] {
                for (int k = 0; k < 200; ++k)
                    if (At(held[i].get(), 5, 5) != expected) ++wrong[i];
                held[i].reset();
            });
        // Runs while readers may still hold the picture, so Writable has to detach unless all four
        // have already let go.
        DibPixel32(owner.Writable(), 5, 5)[0] = uint8_t(round + 1);
        for (auto& t : readers) t.join();
        for (int w : wrong) EXPECT_EQ(w, 0);
        EXPECT_EQ(owner.UseCount(), 1);
        EXPECT_EQ(DibPixel32(owner.get(), 5, 5)[0], uint8_t(round + 1));
    }
}

}  // namespace
}  // namespace animotra
