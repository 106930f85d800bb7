// Small PSD files whose layer records promise large layers: each is read in a child process
// that must finish within a second and a couple of hundred megabytes, keeping no layer that has
// no data and no layer larger than the room around the canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../child_run.h"
#include "imageio/image_io.h"

namespace animotra {
namespace {

struct BigEndian {
    std::vector<uint8_t> v;
    BigEndian& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    BigEndian& u16(uint16_t x) { return u8(uint8_t(x >> 8)).u8(uint8_t(x)); }
    BigEndian& u32(uint32_t x) { return u16(uint16_t(x >> 16)).u16(uint16_t(x)); }
    BigEndian& text(const char* s) {
        while (*s) u8(uint8_t(*s++));
        return *this;
    }
};

// A w x h RGB document with one layer over the rectangle; with data, its four channels are
// PackBits rows of one run each (a few bytes a row whatever the width, up to 128 wide).
std::vector<uint8_t> Psd(int w, int h, int32_t top, int32_t left, int32_t bottom, int32_t right,
                         bool withData) {
    const int lw = right - left, lh = bottom - top;
    BigEndian channels;
    const int nch = withData ? 4 : 0;
    std::vector<uint32_t> lengths;
    for (int c = 0; c < nch; ++c) {
        const size_t start = channels.v.size();
        channels.u16(1);
        for (int y = 0; y < lh; ++y) channels.u16(2);
        for (int y = 0; y < lh; ++y) channels.u8(uint8_t(257 - lw)).u8(uint8_t(60 * c + 20));
        lengths.push_back(uint32_t(channels.v.size() - start));
    }
    BigEndian rec;
    rec.u32(uint32_t(top)).u32(uint32_t(left)).u32(uint32_t(bottom)).u32(uint32_t(right));
    rec.u16(uint16_t(nch));
    const int16_t ids[4] = {-1, 0, 1, 2};
    for (int c = 0; c < nch; ++c) rec.u16(uint16_t(ids[c])).u32(lengths[size_t(c)]);
    rec.text("8BIMnorm").u8(255).u8(0).u8(0).u8(0);
    rec.u32(12).u32(0).u32(0).u8(3).text("abc");
    BigEndian info;
    info.u16(1);
    info.v.insert(info.v.end(), rec.v.begin(), rec.v.end());
    info.v.insert(info.v.end(), channels.v.begin(), channels.v.end());
    BigEndian f;
    f.text("8BPS").u16(1).u32(0).u16(0).u16(3).u32(uint32_t(h)).u32(uint32_t(w)).u16(8).u16(3);
    f.u32(0).u32(0).u32(uint32_t(info.v.size() + 8)).u32(uint32_t(info.v.size() + 4));
    f.v.insert(f.v.end(), info.v.begin(), info.v.end());
    f.u32(0).u16(0);
    for (int i = 0; i < w * h * 3; ++i) f.u8(90);
    return f.v;
}

TEST(HostilePsd, LayerRectanglesAreHeldToTheCanvasAndTheirData) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int blocks;         // what the layered load keeps
        int width, height;  // of the first block
        int left, top;
    };
    const Case cases[] = {
        // No channel data: nothing to keep; the merged picture stands in.
        {"no channels, 31232 x 255", Psd(1, 1, 0, 0, 255, 31232, false), 1, 1, 1, 0, 0},
        {"no channels, 16000 x 16000", Psd(1, 1, 0, 0, 16000, 16000, false), 1, 1, 1, 0, 0},
        // A real layer reaching far past a 20 x 10 canvas keeps one canvas size around it.
        {"120 x 500 layer over 20 x 10", Psd(20, 10, -200, -50, 300, 70, true), 1, 60, 30, -20,
         -10},
        // Inside that room a layer keeps its rectangle, off-canvas origin included.
        {"layer at -5, -3", Psd(20, 10, -3, -5, 7, 15, true), 1, 20, 10, -5, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), 16384u);
        COrvImageInfoPack pack;
        pack.format = kFormatPSD;
        pack.option = 1;
        test::ChildRun run = test::RunInChild([&] {
            MemorySource src(c.file);
            return LoadImageFromSource(&pack, src, nullptr);
        });
        EXPECT_EQ(run.exitCode, ORV_OK);
        EXPECT_LT(run.seconds, 1.0);
        EXPECT_LT(run.peakKB, 200 * 1024);
        MemorySource src(c.file);
        ASSERT_EQ(LoadImageFromSource(&pack, src, nullptr), ORV_OK);
        EXPECT_EQ(pack.BlockCount(), c.blocks);
        EXPECT_EQ(DibWidth(pack.GetImage()), c.width);
        EXPECT_EQ(DibHeight(pack.GetImage()), c.height);
        EXPECT_EQ(pack.left, c.left);
        EXPECT_EQ(pack.top, c.top);
    }
}

}  // namespace
}  // namespace animotra
