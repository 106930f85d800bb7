/*
 * Checks little-endian reading and writing, and a file writer that replaces its target only on
 * Commit. Readers take their bytes from memory or a file and stay failed after the first short
 * read. The file tests work in temporary folders named after the process id, so parallel runs
 * don't collide.
 */
#include "base/byte_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace animotra {
namespace {

TEST(LEReader, ReadsLittleEndianAndFailsPastTheEnd) {
    const uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x7F};
    MemorySource src(data, sizeof data);
    LEReader r(src);
    uint32_t u = 0;
    int16_t s = 0;
    uint16_t w = 0;
    // The lowest byte comes first, so 01 02 03 04 reads as 0x04030201. The next two, FE FF, form
    // 0xFFFE, which is -2 as a signed 16-bit value.
    EXPECT_TRUE(r.U32(u));
    EXPECT_EQ(u, 0x04030201u);
    EXPECT_TRUE(r.I16(s));
    EXPECT_EQ(s, -2);
    EXPECT_FALSE(r.U16(w));  // one byte left
    EXPECT_FALSE(r.Ok());
    uint8_t b = 0;
    // One byte is still unread and would be enough, but the earlier failure blocks this read too.
    EXPECT_FALSE(r.U8(b));  // the failure sticks
}

TEST(LEReader, FitsGuardsCountsAgainstWhatRemains) {
    std::vector<uint8_t> data(16);
    MemorySource src(data);
    LEReader r(src);
    // Four items of 4 bytes fill the 16 bytes exactly and fit; five would need 20.
    EXPECT_TRUE(r.Fits(4, 4));
    EXPECT_FALSE(r.Fits(5, 4));
    EXPECT_FALSE(r.Fits(UINT64_MAX, 2));  // would overflow a 64-bit product
    EXPECT_FALSE(r.Skip(17));
}

TEST(LEWriter, RoundTripsThroughAFile) {
    auto dir =
        std::filesystem::temp_directory_path() / ("animotra-bs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "out.bin";
    {
        std::ofstream(path) << "old";
        AtomicFileWriter out(path);
        ASSERT_TRUE(out.IsOpen());
        LEWriter w(out.Sink());
        w.U32(0xA1B2C3D4);
        w.I16(-5);
        ASSERT_TRUE(w.Ok());
        ASSERT_TRUE(out.Commit());
    }
    FileSource src(path);
    ASSERT_TRUE(src.IsOpen());
    EXPECT_EQ(src.Size(), 6u);
    LEReader r(src);
    uint32_t u;
    int16_t s;
    EXPECT_TRUE(r.U32(u) && r.I16(s));
    EXPECT_EQ(u, 0xA1B2C3D4u);
    EXPECT_EQ(s, -5);
    std::filesystem::remove_all(dir);
}

TEST(AtomicFileWriter, UncommittedWriteLeavesTargetAlone) {
    auto dir =
        std::filesystem::temp_directory_path() / ("animotra-bs2-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "keep.txt";
    std::ofstream(path) << "keep";
    {
        AtomicFileWriter out(path);
        LEWriter(out.Sink()).U32(1);
    }
    std::ifstream in(path);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "keep");
    // A single directory entry shows that the abandoned writer left no temporary file beside the
    // target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace animotra
