// The documented corner cases of the packed-bitmap helpers, each pinned to its exact value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "raster/dib.h"
#include "raster/dib_trim.h"
#include "raster/raster_util.h"

namespace animotra {
namespace {

// Makes a w by h transparent image, optionally with one opaque pixel, and returns its margins as
// "left,top,right,bottom". A negative px adds no pixel. Each margin counts the clear columns or
// rows before the pixel: (2,1) in 5x4 leaves 5-1-2 = 2 on the right and 4-1-1 = 2 below. With no
// pixel, each margin is the full width or height.
std::string Margins(int w, int h, int px, int py) {
    ImagePtr img = CreateTransparentDIB(w, h);
    if (px >= 0) DibPixel32(img.get(), px, py)[3] = 255;
    int l, t, r, b;
    if (!GetTransparentMargins(img.get(), l, t, r, b)) return "failed";
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
           std::to_string(b);
}

std::string Parse(const char* text) {
    // Starts at a value no case expects, so the result shows that v is written even on failure, as
    // "12a" does with "false,12".
    int v = 999;
    bool ok = ParseInteger(text, v);
    return std::string(ok ? "true," : "false,") + std::to_string(v);
}

std::string TempNameAfterTwo() {
    std::filesystem::path dir = PrivateTempDir() / "edge-temp";
    std::filesystem::create_directories(dir);
    for (const char* n : {"temp0.avi", "temp1.avi"}) {
        // Empty files are enough to occupy a name. Without O_EXCL, one that already exists is
        // simply opened.
        int fd = ::open((dir / n).c_str(), O_WRONLY | O_CREAT, 0600);
        ::close(fd);
    }
    std::string got = MakeTempFileName(dir, "avi");
    // The folder differs between runs, so a match becomes a fixed string; a mismatch returns the
    // full path for the failure message.
    return got == (dir.string() + "/temp2.avi") ? "folder/temp2.avi" : got;
}

TEST(RasterEdgeCases, Table) {
    struct Case {
        const char* what;
        std::function<std::string()> actual;
        std::string expected;
    };
    // Block size is the 40-byte header plus rows: 40 + 2 * 12 = 64.
    const Case cases[] = {
        {"3x2x32 block bytes",
         [] { return std::to_string(DibBlockSize(DibCreate(3, 2, 32, 0).get())); }, "64"},
        {"3x2x32 zero past the header",
         [] {
             ImagePtr img = DibCreate(3, 2, 32, 0);
             const uint8_t* p = reinterpret_cast<const uint8_t*>(img.get());
             for (int i = 40; i < 64; ++i)
                 if (p[i]) return std::string("byte ") + std::to_string(i);
             return std::string("zero");
         },
         "zero"},
        {"3x2x8 header area and stride",
         [] {
             // At 8 bits the palette comes before the pixels: 40 + 256 * 4 = 1064. A 3-byte row is
             // padded to 4.
             ImagePtr img = DibCreate(3, 2, 8, 0);
             return std::to_string(DibGetBits(img.get()) - reinterpret_cast<uint8_t*>(img.get())) +
                    "," + std::to_string(DibStride(img.get()));
         },
         "1064,4"},
        {"16-bit bit-field bits offset",
         [] {
             ImagePtr img = DibCreate(4, 4, 16, 0);
             // Three 4-byte colour masks now count as part of the header area, so the offset is 40
             // + 12 = 52. Only the address is computed; no pixel is touched.
             img->biCompression = BI_BITFIELDS;
             return std::to_string(DibGetBits(img.get()) - reinterpret_cast<uint8_t*>(img.get()));
         },
         "52"},
        {"all transparent 5x4 margins", [] { return Margins(5, 4, -1, 0); }, "5,4,5,4"},
        {"one pixel at (2,1) of 5x4", [] { return Margins(5, 4, 2, 1); }, "2,1,2,2"},
        {"one pixel at (0,0) of 5x4", [] { return Margins(5, 4, 0, 0); }, "0,0,4,3"},
        {"one pixel at (4,3) of 5x4", [] { return Margins(5, 4, 4, 3); }, "4,3,0,0"},
        {"parse -1,234", [] { return Parse("-1,234"); }, "true,-1234"},
        {"parse 12a", [] { return Parse("12a"); }, "false,12"},
        {"parse empty", [] { return Parse(""); }, "true,0"},
        {"parse ,5", [] { return Parse(",5"); }, "true,5"},
        {"temp name after temp0 and temp1", TempNameAfterTwo, "folder/temp2.avi"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual(), c.expected) << c.what;
}

}  // namespace
}  // namespace animotra
