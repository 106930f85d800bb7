#include "model/planar_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace animotra {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& samples) {
    Bytes out(2 * samples.size() + 1);
    out.resize(PackBitsEncodeRow(samples.data(), 8, int(samples.size()), out.data()));
    return out;
}

Bytes Repeat(uint8_t v, int n) {
    return Bytes(size_t(n), v);
}

TEST(PackBitsEncodeRow, CodesRunsAndLiteralsExactly) {
    const uint8_t v = 0x5A, A = 1, B = 2, C = 3;
    struct Case {
        const char* what;
        Bytes row, code;
    };
    const Case cases[] = {
        {"five equal", Repeat(v, 5), {0xFC, v}},
        {"A B C", {A, B, C}, {0x02, A, B, C}},
        {"A A B", {A, A, B}, {0xFF, A, 0x00, B}},
        {"A B B", {A, B, B}, {0x01, A, B, 0x00, B}},
        {"130 equal", Repeat(v, 130), {0x81, v, 0xFF, v}},
        {"one sample", {v}, {0x00, v}},
        {"128 equal", Repeat(v, 128), {0x81, v}},
        {"129 equal", Repeat(v, 129), {0x81, v, 0x00, v}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.row), c.code) << c.what;

    // A literal packet holds 128 samples at most.
    Bytes ramp(130);
    for (int i = 0; i < 130; ++i) ramp[i] = uint8_t(i);
    Bytes code = Encode(ramp);
    ASSERT_EQ(code.size(), 1 + 128 + 1 + 2u);
    EXPECT_EQ(code[0], 0x7F);
    EXPECT_EQ(code[129], 0x01);
    EXPECT_EQ(code[130], 128);
    EXPECT_EQ(code[131], 129);
}

TEST(PackBitsEncodeRow, SamplesStepThroughPixels) {
    // Green bytes of four B,G,R,A pixels: 7 7 7 9.
    const uint8_t px[16] = {0, 7, 0, 0, 1, 7, 1, 1, 2, 7, 2, 2, 3, 9, 3, 3};
    uint8_t out[8];
    size_t n = PackBitsEncodeRow(px + 1, 32, 4, out);
    EXPECT_EQ(Bytes(out, out + n), (Bytes{0xFE, 7, 0x00, 9}));
}

TEST(PackBitsEncodeRow, PairsBetweenRunsNeedHalfAgainTheWidth) {
    // X, A, A, B, B, ...: every literal packet stops one sample into the next pair, so each
    // packet carries two samples in three bytes, far past width + width / 128.
    for (int pairs : {1, 5, 127, 500}) {
        int w = 1 + 2 * pairs;
        Bytes row{0xEE};
        for (int k = 0; k < pairs; ++k) row.insert(row.end(), 2, uint8_t(k % 200));
        std::vector<uint8_t> out(size_t(2 * w));  // exactly the scratch size the writer uses
        size_t n = PackBitsEncodeRow(row.data(), 8, w, out.data());
        EXPECT_EQ(n, size_t(3 * pairs + 2)) << w;
        EXPECT_LE(n, size_t(2 * w));
        if (w > 3) {
            EXPECT_GT(n, size_t(w + (w + 127) / 128)) << w;
        }
    }
}

ImagePtr Picture(int w, int h) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = DibPixel32(img.get(), x, y);
            // Runs, pairs and noise, different in every channel.
            p[0] = uint8_t(x / 3 + y);
            p[1] = uint8_t((x * 37 + y * 11) ^ (x >> 2));
            p[2] = uint8_t(x < w / 2 ? 200 : x);
            p[3] = uint8_t((x / 2) % 2 ? 255 : 0);
        }
    return img;
}

TEST(WritePlanarDIB, OneRedPixelRecord) {
    MemorySink sink;
    LEWriter out(sink);
    ImagePtr red = CreateSolidDIB(1, 1, RGB(255, 0, 0), 255);
    EXPECT_EQ(WritePlanarDIB(out, red.get()), 16u);
    EXPECT_EQ(sink.Data(), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x00, 255, 0x00, 0, 0x00, 0, 0x00, 255}));
}

TEST(WritePlanarDIB, AcceptsOnlyBottomUp32Bit) {
    ImagePtr topDown = CreateSolidDIB(2, 2, 0, 255);
    topDown->biHeight = -2;
    ImagePtr bitFields = CreateSolidDIB(2, 2, 0, 255);
    bitFields->biCompression = BI_BITFIELDS;
    ImagePtr huge = CreateSolidDIB(2, 2, 0, 255);
    huge->biWidth = 1 << 20;
    ImagePtr rgb = DibCreate(2, 2, 24, 0);
    const Image* refused[] = {nullptr, rgb.get(), topDown.get(), bitFields.get(), huge.get()};
    for (const Image* img : refused) {
        MemorySink sink;
        LEWriter out(sink);
        EXPECT_EQ(WritePlanarDIB(out, img), 0u);
        EXPECT_TRUE(sink.Data().empty());
    }
}

TEST(PlanarDIB, RoundTripLeavesTheStreamAfterTheRecord) {
    // Odd sizes, and a width past one block of the reader's buffer.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {300, 5}, {1500, 2}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ImagePtr img = Picture(w, h);
        MemorySink sink;
        LEWriter out(sink);
        uint64_t size = WritePlanarDIB(out, img.get());
        ASSERT_EQ(size, sink.Data().size());
        const Bytes trailer{0xDE, 0xAD, 0xBE, 0xEF};
        out.Bytes(trailer.data(), trailer.size());

        MemorySource src(sink.Data());
        LEReader in(src);
        ImagePtr back = ReadPlanarDIB(in);
        ASSERT_TRUE(back);
        ASSERT_EQ(DibBlockSize(back.get()), DibBlockSize(img.get()));
        EXPECT_EQ(std::memcmp(DibGetBits(back.get()), DibGetBits(img.get()), size_t(w) * h * 4), 0);
        EXPECT_EQ(in.Tell(), size);
        uint32_t after = 0;
        ASSERT_TRUE(in.U32(after));
        EXPECT_EQ(after, 0xEFBEADDEu);

        // The check walks the same record to the same place without a picture.
        MemorySource again(sink.Data());
        LEReader check(again);
        int32_t cw = 0, ch = 0;
        ASSERT_TRUE(SkipPlanarDIB(check, cw, ch));
        EXPECT_EQ(cw, w);
        EXPECT_EQ(ch, h);
        EXPECT_EQ(check.Tell(), size);
    }
}

TEST(DecodePackBitsChannel, OverlongPacketsAreCutAtTheRowEnd) {
    // Width 3, two rows: a repeat of 5 fills row 0, a -128 is skipped, then a literal of 4
    // fills row 1 and its fourth byte is skipped; the stream stops right after it.
    Bytes data{0xFC, 9, 0x80, 0x03, 1, 2, 3, 4, 0x77};
    MemorySource src(data);
    LEReader in(src);
    ImagePtr img = DibCreate(3, 2, 32, 0);
    ASSERT_TRUE(DecodePackBitsChannel(in, img.get(), 1));
    EXPECT_EQ(in.Tell(), 8u);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(DibPixel32(img.get(), x, 0)[1], 9);
        EXPECT_EQ(DibPixel32(img.get(), x, 1)[1], x + 1);
        EXPECT_EQ(DibPixel32(img.get(), x, 1)[0], 0);  // other channels untouched
    }
}

TEST(ReadPlanarDIB, TruncatedOrOversizedRecordsFail) {
    MemorySink sink;
    LEWriter out(sink);
    ASSERT_GT(WritePlanarDIB(out, Picture(40, 6).get()), 0u);
    const Bytes& whole = sink.Data();
    // Every cut short of the end fails, including cuts inside a literal being skipped, for
    // the decoder and for the check alike.
    int32_t w = 0, h = 0;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        MemorySource src(whole.data(), cut);
        LEReader in(src);
        EXPECT_FALSE(ReadPlanarDIB(in)) << cut;
        EXPECT_FALSE(in.Ok()) << cut;
        MemorySource again(whole.data(), cut);
        LEReader check(again);
        EXPECT_FALSE(SkipPlanarDIB(check, w, h)) << cut;
        EXPECT_FALSE(check.Ok()) << cut;
    }

    auto header = [](int32_t w, int32_t h, size_t body) {
        Bytes b(8 + body, 0x80);  // bodies of -128 packets: consumed without producing samples
        std::memcpy(b.data(), &w, 4);
        std::memcpy(b.data() + 4, &h, 4);
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"zero width", header(0, 4, 64)},
        {"negative height", header(4, -4, 64)},
        {"width over the cap", header(40000, 1, 1000)},
        {"more rows than bytes", header(1, 1000000, 64)},
        {"1e4 squared in a few bytes", header(10000, 10000, 100)},
        {"only skip packets", header(2, 2, 100)},
    };
    for (const auto& c : cases) {
        MemorySource src(c.data);
        LEReader in(src);
        EXPECT_FALSE(ReadPlanarDIB(in)) << c.what;
        MemorySource again(c.data);
        LEReader check(again);
        EXPECT_FALSE(SkipPlanarDIB(check, w, h)) << c.what;
    }
}

}  // namespace
}  // namespace animotra
