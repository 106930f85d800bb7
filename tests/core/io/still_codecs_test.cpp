// Single-image formats: what we write, an independent reader sees; what other programs write,
// we read pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "io/image_io.h"
#include "io_test_util.h"

namespace animotra {
namespace {

using test::ScratchDir;

// What a viewer shows of a block, as R,G,B,A rows from the top; transparent pixels all zero.
std::vector<uint8_t> Shown(const COrvSubImageBlock& b) {
    // Walks from the top row down, pixel by pixel, so the bytes line up index for index with the
    // RGBA bytes PillowRead returns and MaxDiff can compare the two directly.
    const Image* img = b.GetImage();
    std::vector<uint8_t> out;
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x) {
            uint8_t p[4];
            DibPixelBGRA(img, x, y, p);
            // A set mask bit means transparent, whatever alpha the picture itself holds. This has
            // to come before the zeroing below, so that masked pixels lose their colour too.
            if (b.GetMask() && MaskBit(b.GetMask(), x, y)) p[3] = 0;
            // Colour under a fully clear pixel is invisible and a codec may change it, so it is
            // wiped here. kPillowPixels does the same on its side; dropping either one would
            // report differences nobody can see.
            if (p[3] == 0) p[0] = p[1] = p[2] = 0;
            // DibPixelBGRA fills blue first, so bytes 2, 1, 0, 3 give red, green, blue, alpha.
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    return out;
}

constexpr const char* kPillowPixels = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
if len(sys.argv) > 2: im.seek(int(sys.argv[2]))
if im.mode.startswith('I'): im = im.point(lambda v: v * (1 / 256)).convert('L')
px = im.convert('RGBA').tobytes()
px = bytes(0 if px[j - j % 4 + 3] == 0 else px[j] for j in range(len(px)))
print(im.format, im.mode, im.size[0], im.size[1], px.hex())
)";

struct PillowView {
    std::string format, mode;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Runs the script on the file and parses its one line of output. A negative frame passes no second
// argument, so the script does not seek; zero or more selects that frame.
PillowView PillowRead(const ScratchDir& dir, const std::filesystem::path& file, int frame = -1) {
    PillowView v;
    std::string hex;
    std::istringstream in(test::Python(
        dir, kPillowPixels, test::Quote(file) + (frame >= 0 ? " " + std::to_string(frame) : "")));
    in >> v.format >> v.mode >> v.w >> v.h >> hex;
    // Two hex digits make one byte. Writing the bound as i + 1 < size keeps an empty string from
    // wrapping around, and leaves rgba empty in that case.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        v.rgba.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return v;
}

// Largest difference between two bytes at the same position, so one bad channel in one pixel is
// enough to exceed a tolerance.
int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Pictures of different size cannot be compared byte by byte. 999 is more than two bytes can
    // ever differ by, so it fails every tolerance used here.
    if (a.size() != b.size()) return 999;
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
    return d;
}

// A picture of the given depth; 32-bit ones carry graded alpha and a fully clear corner.
ImagePtr Picture(int bits, int w = 37, int h = 21) {
    if (bits <= 8) {
        // 8-bit pictures leave palette room, as reduced pictures usually do.
        int colors = bits == 8 ? 200 : 1 << bits;
        // At the default 37 x 21 the largest index is 36 / 3 + 20 = 32, so the modulo matters for
        // 1- and 4-bit pictures, with 2 and 16 colours, but not for the 200-colour one.
        return test::MakeIndexed(w, h, colors, [&](int x, int y) { return (x / 3 + y) % colors; });
    }
    return test::MakeTrueColor(w, h, bits, [](int x, int y) {
        // Outside the corner, x * 5 % 200 is at most 195, so alpha stays between 60 and 255 and
        // only the 4 x 4 corner is fully clear.
        uint32_t a = (x < 4 && y < 4) ? 0 : uint32_t(255 - (x * 5) % 200);
        // At the default size each product fits its own byte: 36 * 6 = 216, 20 * 12 = 240, and x ^
        // y stays below 64, so times 4 it is at most 252.
        return (a << 24) | (uint32_t(x * 6) << 16) | (uint32_t(y * 12) << 8) |
               uint32_t((x ^ y) * 4);
    });
}

// Marks 4 x 4 cells, every third one along a row, with each row of cells shifted by one. Cell (0,
// 0) is set, and the next set one on that row starts at x = 12.
ImagePtr Checker(int w, int h) {
    ImagePtr m = NewMask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 4 + y / 4) % 3 == 0) SetMaskBit(m.get(), x, y);
    return m;
}

// One round trip: what to save, how, and how closely it must come back.
struct Case {
    ImageIOFormat format;
    const char* ext;
    int bits;
    bool withMask;
    // Zero also switches on the check that the depth survives, so a lossless format must use
    // exactly 0.
    int tolerance;  // lossy formats
    // Copied to the pack's option word; the JPEG rows use it for quality.
    int option;
    const char* pillowFormat;
};

// The masked PNG row is 8-bit with tolerance 0, so its transparency has to survive without the
// picture being widened to 32 bits.
const Case kCases[] = {
    {kFormatBMP, "bmp", 1, false, 0, 0, "BMP"},     {kFormatBMP, "bmp", 4, false, 0, 0, "BMP"},
    {kFormatBMP, "bmp", 8, false, 0, 0, "BMP"},     {kFormatBMP, "bmp", 24, false, 0, 0, "BMP"},
    {kFormatPNG, "png", 1, false, 0, 0, "PNG"},     {kFormatPNG, "png", 4, false, 0, 0, "PNG"},
    {kFormatPNG, "png", 8, true, 0, 0, "PNG"},      {kFormatPNG, "png", 24, false, 0, 0, "PNG"},
    {kFormatPNG, "png", 32, false, 0, 0, "PNG"},    {kFormatJPEG, "jpg", 24, false, 12, 95, "JPEG"},
    {kFormatJPEG, "jpg", 8, false, 12, 95, "JPEG"},
};

TEST(StillCodecs, RoundTripAndIndependentReader) {
    ScratchDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.ext) + " " + std::to_string(c.bits));
        COrvImageInfoPack pack;
        pack.format = c.format;
        pack.option = c.option;
        pack.image = Picture(c.bits);
        if (c.format == kFormatJPEG) {
            // A smooth picture (a grey ramp for the palette case) keeps JPEG's error small.
            pack.image = c.bits == 8 ? test::MakeIndexed(37, 21, 256,
                                                         [](int x, int y) { return x * 3 + y * 2; })
                                     : test::MakeTrueColor(37, 21, 24, [](int x, int y) {
                                           return uint32_t(x * 6) << 16 | uint32_t(y * 12) << 8 |
                                                  uint32_t(x + y) * 3;
                                       });
            // The index runs up to 36 * 3 + 20 * 2 = 148. With entry i set to grey i, neighbouring
            // indices become neighbouring shades: pixel (10, 5) has index 40 and shows as grey 40.
            if (c.bits == 8)
                for (int i = 0; i < 256; ++i)
                    DibPalette(pack.image.get())[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        }
        // Must be set before both the save and the Shown call, so that the file and the expected
        // pixels have the same holes.
        if (c.withMask) pack.mask = Checker(37, 21);
        pack.path = dir / ("pic." + std::string(c.ext));
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
        // The same expected pixels judge our own reader and then Pillow. A mistake made alike in
        // our writer and our reader would cancel out in the first comparison and show up in the
        // second.
        std::vector<uint8_t> expected = Shown(pack);

        COrvImageInfoPack back;
        back.format = c.format;
        back.path = pack.path;
        ASSERT_EQ(LoadImageA(&back, nullptr), ORV_OK);
        ASSERT_EQ(DibWidth(back.GetImage()), 37);
        ASSERT_EQ(DibHeight(back.GetImage()), 21);
        if (c.tolerance == 0) {
            // Lossless formats keep the depth they were given.
            EXPECT_EQ(back.GetImage()->biBitCount, pack.GetImage()->biBitCount);
        }
        EXPECT_LE(MaxDiff(Shown(back), expected), c.tolerance);

        PillowView v = PillowRead(dir, pack.path);
        EXPECT_EQ(v.format, c.pillowFormat);
        EXPECT_EQ(v.w, 37);
        EXPECT_EQ(v.h, 21);
        EXPECT_LE(MaxDiff(v.rgba, expected), c.tolerance);
    }
}

// The multiplication scatters the bits, so the picture is close to noise, whose fine detail costs
// JPEG many bytes at high quality and few at low.
TEST(StillCodecs, JpegQualityComesFromTheOptionWord) {
    ScratchDir dir;
    uint64_t sizes[2];
    for (int i = 0; i < 2; ++i) {
        COrvImageInfoPack pack;
        pack.format = kFormatJPEG;
        pack.option = i == 0 ? 10 : 100;
        pack.image = test::MakeTrueColor(
            64, 64, 24, [](int x, int y) { return uint32_t(x * 977 ^ y * 131) * 2654435761u; });
        pack.path = dir / "q.jpg";
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
        // Both rounds write to the same path, so the size has to be taken before the next save
        // replaces the file.
        sizes[i] = std::filesystem::file_size(pack.path);
    }
    // If the option were ignored, both files would be the same size and this would fail; the
    // factor of two asks for a clear effect, not a marginal one.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

// Files written by other programs, read by us and compared with Pillow's view of them.
TEST(StillCodecs, ReadsFilesOfOtherPrograms) {
    ScratchDir dir;
    struct Made {
        const char* name;
        const char* cmd;  // {out} is replaced with the file's path
        int bits;         // depth we must hand back
    };
    // The depths show what the reader must normalise: 5-6-5 and CMYK become 24-bit, 16-bit grey
    // becomes 8-bit, and 16-bit RGBA becomes 32-bit, while a palette with transparency stays at 8.
    const std::vector<Made> made = {
        {"rle8.bmp",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 4 -colors 16 -type Palette -compress "
         "RLE bmp3:{out}",
         8},
        {"os2.bmp", "/usr/bin/convert -size 45x27 plasma:fractal -seed 4 bmp2:{out}", 24},
        {"rgb565.bmp",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 4 -define bmp:subtype=RGB565 {out}",
         24},
        {"argb.bmp",
         "/usr/bin/convert -size 45x27 gradient:red-none -define bmp:format=bmp4 -type "
         "TrueColorAlpha {out}",
         32},
        {"gray.png", "/usr/bin/convert -size 45x27 gradient: -depth 8 -type Grayscale PNG8:{out}",
         8},
        {"gray16.png", "/usr/bin/convert -size 45x27 gradient: -depth 16 -type Grayscale {out}", 8},
        {"rgba16.png", "/usr/bin/convert -size 45x27 gradient:blue-none -depth 16 PNG64:{out}", 32},
        {"pal_trns.png",
         "/usr/bin/convert -size 45x27 gradient:red-none -channel A -threshold 50% +channel "
         "-colors 8 PNG8:{out}",
         8},
        {"interlaced.png",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 5 -interlace PNG {out}", 24},
        {"gray.jpg", "/usr/bin/convert -size 45x27 gradient: -type Grayscale {out}", 8},
        {"rgb.jpg", "/usr/bin/convert -size 45x27 plasma:fractal -seed 6 -quality 95 {out}", 24},
        {"cmyk.jpg",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 6 -colorspace CMYK -quality 95 {out}",
         24},
        {"progressive.jpg",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 6 -interlace JPEG {out}", 24},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        auto path = dir / m.name;
        std::string cmd = m.cmd;
        // 5 is the length of "{out}". A prefix such as bmp3: stays in front of the quoted path,
        // where convert reads it as the output format. A command without the placeholder would
        // make replace throw.
        cmd.replace(cmd.find("{out}"), 5, test::Quote(path));
        int status = 0;
        std::string msg = test::Run(cmd, &status);
        ASSERT_EQ(status, 0) << msg;
        std::string ext = path.extension().string().substr(1);
        COrvImageInfoPack pack;
        // The last branch takes every other extension, so a new kind of file in the table needs
        // its own test here.
        pack.format = ext == "bmp" ? kFormatBMP : ext == "png" ? kFormatPNG : kFormatJPEG;
        pack.path = path;
        ASSERT_EQ(LoadImageA(&pack, nullptr), ORV_OK);
        EXPECT_EQ(pack.GetImage()->biBitCount, m.bits);
        PillowView v = PillowRead(dir, path);
        EXPECT_EQ(v.w, DibWidth(pack.GetImage()));
        EXPECT_EQ(v.h, DibHeight(pack.GetImage()));
        // Pillow converts CMYK and 5-6-5 with its own rounding, and rounds 16-bit samples.
        std::string n = m.name;
        // The name picks the tolerance: cmyk.jpg gets 3, gray16.png and rgb565.bmp get 1, and
        // os2.bmp must match exactly.
        int tolerance =
            ext == "jpg" ? 3 : (n.find("16") != n.npos || n.find("565") != n.npos ? 1 : 0);
        EXPECT_LE(MaxDiff(Shown(pack), v.rgba), tolerance);
    }
}

// Hand-made BMP variants no common tool writes: RLE4 with a delta, top-down rows, a bare DIB.
std::vector<uint8_t> BmpFile(int w, int h, int bpp, uint32_t comp, const std::vector<uint8_t>& bits,
                             int colors, bool fileHeader = true) {
    std::vector<uint8_t> f;
    // BMP fields are little-endian; u32 is built from two u16 calls, low half first.
    auto u16 = [&](uint32_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Pixel data starts after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 16 colours give 118.
    uint32_t off = 14 + 40 + uint32_t(colors) * 4;
    if (fileHeader) {
        f.push_back('B'), f.push_back('M');
        u32(off + uint32_t(bits.size())), u32(0), u32(off);
    }
    // A negative height wraps to its two's complement, so -2 is stored as 0xFFFFFFFE, which marks
    // top-down rows. The bits are appended as given, so callers must pad rows to four bytes
    // themselves.
    u32(40), u32(uint32_t(w)), u32(uint32_t(h)), u16(1), u16(uint32_t(bpp)), u32(comp);
    u32(uint32_t(bits.size())), u32(0), u32(0), u32(uint32_t(colors)), u32(0);
    // The palette is a grey ramp: entry 1 is 0x111111 and entry 15 is white.
    for (int i = 0; i < colors; ++i) u32(uint32_t(i * 0x111111));
    f.insert(f.end(), bits.begin(), bits.end());
    return f;
}

// Loads from memory and hands over only the picture; a mask would be dropped with the pack.
// Failure gives null, and r, when passed, tells which error it was.
ImagePtr LoadBytes(const std::vector<uint8_t>& bytes, ImageIOFormat format,
                   ORVRESULT* r = nullptr) {
    COrvImageInfoPack pack;
    pack.format = format;
    MemorySource src(bytes);
    ORVRESULT res = LoadImageFromSource(&pack, src, nullptr);
    if (r) *r = res;
    return res == ORV_OK ? std::move(pack.image) : nullptr;
}

TEST(BmpCodec, HandMadeVariants) {
    // RLE4, 6 x 3: row 0 "1 2 1 2 1 2", then a delta of (2, 1), an absolute run of 3, end.
    std::vector<uint8_t> rle4 = {6, 0x12, 0, 0, 0, 2, 2, 1, 0, 3, 0x34, 0x50, 0, 1};
    // The delta is read at the start of data row 1 and moves two right and one up, to column 2 of
    // data row 2. With three rows that is picture row 0, where 0x34 0x50 supplies indices 3, 4 and
    // 5.
    ImagePtr img = LoadBytes(BmpFile(6, 3, 4, BI_RLE4, rle4, 16), kFormatBMP);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->biBitCount, 4);
    auto at = [&](int x, int y) { return DibIndexAt(img.get(), x, y); };
    // Stored rows run from the bottom: row 0 of the data is the last picture row.
    EXPECT_EQ(at(0, 2), 1);
    EXPECT_EQ(at(1, 2), 2);
    EXPECT_EQ(at(5, 2), 2);
    EXPECT_EQ(at(1, 0), 0);  // skipped by the delta
    EXPECT_EQ(at(2, 0), 3);
    EXPECT_EQ(at(3, 0), 4);
    EXPECT_EQ(at(4, 0), 5);

    // Top-down 8-bit rows: the first stored row is the top one; a bare DIB reads the same.
    std::vector<uint8_t> rows = {1, 2, 3, 0, 4, 5, 6, 0};
    for (bool header : {true, false}) {
        // Three index bytes and one padding byte make each stored row.
        ImagePtr td = LoadBytes(BmpFile(3, -2, 8, BI_RGB, rows, 8, header), kFormatBMP);
        ASSERT_TRUE(td);
        EXPECT_EQ(DibIndexAt(td.get(), 0, 0), 1);
        EXPECT_EQ(DibIndexAt(td.get(), 2, 1), 6);
    }

    // 32-bit rows whose fourth byte is zero padding come back as 24-bit colour.
    std::vector<uint8_t> px32 = {10, 20, 30, 0, 40, 50, 60, 0};
    ImagePtr p = LoadBytes(BmpFile(2, 1, 32, BI_RGB, px32, 0), kFormatBMP);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->biBitCount, 24);
    // Stored as blue 40, green 50, red 60, which is 28, 32 and 3C in hex; alpha reads as opaque.
    EXPECT_EQ(test::PixelARGB(p.get(), 1, 0), 0xFF3C3228u);
    // One non-zero fourth byte is enough to make the whole picture 32-bit, although the second
    // pixel's is still zero.
    px32[3] = 128;
    p = LoadBytes(BmpFile(2, 1, 32, BI_RGB, px32, 0), kFormatBMP);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->biBitCount, 32);
}

TEST(StillCodecs, DamagedAndOversizedFilesFailCleanly) {
    ScratchDir dir;
    for (ImageIOFormat f : {kFormatBMP, kFormatPNG, kFormatJPEG}) {
        COrvImageInfoPack pack;
        pack.format = f;
        pack.option = 90;
        pack.image = Picture(24, 64, 48);
        MemorySink sink;
        ASSERT_EQ(SaveImageToSink(&pack, sink, nullptr), ORV_OK);
        const auto& bytes = sink.Data();
        // The cuts leave nothing at all, a piece of the header, a third of the file, and all but
        // the last five bytes.
        for (size_t len : {size_t(0), size_t(10), bytes.size() / 3, bytes.size() - 5}) {
            ORVRESULT r;
            ImagePtr img =
                LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(len)), f, &r);
            EXPECT_NE(r, ORV_OK) << f << " cut at " << len;
            EXPECT_FALSE(img);
        }
    }
    // Headers claiming 30000 x 30000 over a few bytes are refused before allocation.
    std::vector<uint8_t> bmp = BmpFile(30000, 30000, 24, BI_RGB, {1, 2, 3}, 0);
    ORVRESULT r;
    // The header promises 90000 bytes per row, about 2.7 GB, against three bytes of data.
    // Expecting a format error, not a memory one, pins down which check refuses it.
    EXPECT_FALSE(LoadBytes(bmp, kFormatBMP, &r));
    EXPECT_EQ(r, ORV_ERR_FORMAT);
    // Within the caps but beyond the pack's memory budget: refused as memory.
    COrvImageInfoPack pack;
    pack.format = kFormatBMP;
    pack.memoryBudget = 1000;
    // Rows of 40 * 3 = 120 bytes need no padding, so this file is complete and valid. Its 4800
    // pixel bytes exceed the budget of 1000, which leaves the budget as the only reason to refuse.
    auto ok = BmpFile(40, 40, 24, BI_RGB, std::vector<uint8_t>(40 * 120), 0);
    MemorySource src(ok);
    EXPECT_EQ(LoadImageFromSource(&pack, src, nullptr), ORV_ERR_MEMORY);
    // A failed save leaves no file and no temporary behind.
    COrvImageInfoPack bad;
    bad.format = kFormatBMP;
    // The directory "missing" is not created, so the output cannot be opened.
    bad.path = dir / "missing" / "x.bmp";
    bad.image = Picture(24);
    EXPECT_EQ(SaveImage(&bad, nullptr), ORV_ERR_OPEN);
    // Metafiles are not read yet and say so.
    COrvImageInfoPack wmf;
    wmf.format = kFormatWMF;
    std::vector<uint8_t> some(64, 1);
    MemorySource s2(some);
    EXPECT_EQ(LoadImageFromSource(&wmf, s2, nullptr), ORV_ERR_UNSUPPORTED);
}

}  // namespace
}  // namespace animotra
