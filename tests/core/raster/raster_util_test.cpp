/*
 * Checks number parsing, temporary names and folders, the program's own directory, byte swapping
 * and grey-palette detection against exact results. The temporary-file tests work on the real file
 * system inside the process's private folder, so names depend on which files already exist there.
 * One test forks to check that a child's exit does not remove the folder its parent still uses.
 */
#include "raster/raster_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

namespace animotra {
namespace {

TEST(ParseInteger, SignsSeparatorsAndOverflow) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // A digit that would overflow is not taken in: v keeps the value before it, so 2147483648
    // stops at 214748364. Other bad characters also leave the number read so far. The limit
    // depends on the sign, since -2147483648 still fits.
    const Case cases[] = {
        {"0", true, 0},
        {"+42", true, 42},
        {"-", true, 0},
        {"1,000,000", true, 1000000},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2,147,483,647", true, 2147483647},
        {"2147483648", false, 214748364},
        {"-2147483649", false, -214748364},
        {"99999999999999999999", false, 999999999},
        {"+-1", false, 0},
        {"1-", false, 1},
        {"1 2", false, 1},
        {"-12x", false, -12},
    };
    for (const auto& c : cases) {
        // Differs from each expected value, so a case expecting 0 proves that v was written.
        int v = 7;
        EXPECT_EQ(ParseInteger(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(MakeTempFileName, ReservesEachNameOnce) {
    std::filesystem::path dir = PrivateTempDir() / "reserve";
    std::filesystem::create_directories(dir);
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The call creates the file as well as naming it, which is why the next call moves on to
        // another number.
        std::string name = MakeTempFileName(dir, "avi");
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(name));
        names.insert(name);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{dir.string() + "/temp0.avi", dir.string() + "/temp1.avi",
                                     dir.string() + "/temp2.avi"}));
    // A file that disappears frees its name again.
    std::filesystem::remove(dir / "temp1.avi");
    // The lowest free number is taken, not the one after the highest: temp0 and temp2 still exist
    // here.
    EXPECT_EQ(MakeTempFileName(dir, "avi"), dir.string() + "/temp1.avi");
    // A missing folder is not created; the empty string reports failure.
    EXPECT_EQ(MakeTempFileName(dir / "missing", "avi"), "");
    EXPECT_EQ(MakeTempFileName("", "avi"), "");
}

TEST(PrivateTempDir, OnePrivateFolderPerProcess) {
    const std::filesystem::path& dir = PrivateTempDir();
    ASSERT_FALSE(dir.empty());
    // Compares addresses: repeated calls must return the same object, not just an equal path.
    EXPECT_EQ(&dir, &PrivateTempDir());
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A forked child shares the folder; its exit runs the clean-up, which must leave the
    // parent's folder alone.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) std::exit(PrivateTempDir() == dir ? 0 : 1);
    int status = 0;
    // Waiting first ensures that the child's exit handlers have finished before the folder is
    // checked.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(GetModuleDirectory, IsTheFolderOfTheTestProgram) {
    std::string dir = GetModuleDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    // The link /proc/self/exe is Linux-specific; canonical resolves it to the real path of the
    // running program.
    EXPECT_EQ(dir, std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

TEST(SwapBytes16, ExchangesTheBytes) {
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    // The result must be unsigned: a signed 16-bit 0xFF00 would compare as -256.
    EXPECT_EQ(SwapBytes16(0x00FF), 0xFF00);
}

TEST(DibIsGrayPalette, EveryEntryMustBeItsGreyLevel) {
    ImagePtr img = DibCreate(2, 2, 8, 0);
    RGBQUAD* pal = DibPalette(img.get());
    for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    EXPECT_TRUE(DibIsGrayPalette(img.get()));
    // One channel off by one in the last entry is enough to fail, so there is no tolerance and
    // entry 255 is checked.
    pal[255].rgbGreen = 254;
    EXPECT_FALSE(DibIsGrayPalette(img.get()));
    img->biClrUsed = 255;  // the changed entry is no longer part of the palette
    EXPECT_TRUE(DibIsGrayPalette(img.get()));
    pal[3].rgbReserved = 9;  // the reserved byte does not count
    EXPECT_TRUE(DibIsGrayPalette(img.get()));
    EXPECT_FALSE(DibIsGrayPalette(DibCreate(2, 2, 4, 0).get()));
    EXPECT_FALSE(DibIsGrayPalette(nullptr));
}

}  // namespace
}  // namespace animotra
