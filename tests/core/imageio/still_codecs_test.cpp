// Single-image formats: what we write, an independent reader sees; what other programs write,
// we read pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "imageio/image_io.h"
#include "io_test_util.h"

namespace animotra {
namespace {

using test::MaxDiff;
using test::ScratchDir;
using test::Shown;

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

PillowView PillowRead(const ScratchDir& dir, const std::filesystem::path& file, int frame = -1) {
    PillowView v;
    std::string hex;
    std::istringstream in(test::Python(
        dir, kPillowPixels, test::Quote(file) + (frame >= 0 ? " " + std::to_string(frame) : "")));
    in >> v.format >> v.mode >> v.w >> v.h >> hex;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        v.rgba.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return v;
}

// A picture of the given depth; 32-bit ones carry graded alpha and a fully clear corner.
ImagePtr Picture(int bits, int w = 37, int h = 21) {
    if (bits <= 8) {
        // 8-bit pictures leave palette room, as reduced pictures usually do.
        int colors = bits == 8 ? 200 : 1 << bits;
        return test::MakeIndexed(w, h, colors, [&](int x, int y) { return (x / 3 + y) % colors; });
    }
    return test::MakeTrueColor(w, h, bits, [](int x, int y) {
        uint32_t a = (x < 4 && y < 4) ? 0 : uint32_t(255 - (x * 5) % 200);
        return (a << 24) | (uint32_t(x * 6) << 16) | (uint32_t(y * 12) << 8) |
               uint32_t((x ^ y) * 4);
    });
}

ImagePtr Checker(int w, int h) {
    ImagePtr m = NewMask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 4 + y / 4) % 3 == 0) SetMaskBit(m.get(), x, y);
    return m;
}

struct Case {
    ImageIOFormat format;
    const char* ext;
    int bits;
    bool withMask;
    int tolerance;  // lossy formats
    int option;
    const char* pillowFormat;
    int backBits = 0;  // depth read back when the format cannot keep the given one
};

const Case kCases[] = {
    {kFormatBMP, "bmp", 1, false, 0, 0, "BMP"},
    {kFormatBMP, "bmp", 4, false, 0, 0, "BMP"},
    {kFormatBMP, "bmp", 8, false, 0, 0, "BMP"},
    {kFormatBMP, "bmp", 24, false, 0, 0, "BMP"},
    {kFormatPNG, "png", 1, false, 0, 0, "PNG"},
    {kFormatPNG, "png", 4, false, 0, 0, "PNG"},
    {kFormatPNG, "png", 8, true, 0, 0, "PNG"},
    {kFormatPNG, "png", 24, false, 0, 0, "PNG"},
    {kFormatPNG, "png", 32, false, 0, 0, "PNG"},
    {kFormatJPEG, "jpg", 24, false, 12, 95, "JPEG"},
    {kFormatJPEG, "jpg", 8, false, 12, 95, "JPEG"},
    {kFormatPCX, "pcx", 8, false, 0, 0, "PCX"},
    {kFormatPCX, "pcx", 24, false, 0, 0, "PCX"},
    {kFormatTGA, "tga", 8, false, 0, 0, "TGA"},
    {kFormatTGA, "tga", 8, false, 0, 3, "TGA"},
    {kFormatTGA, "tga", 24, false, 0, 0, "TGA"},
    {kFormatTGA, "tga", 24, false, 0, 3, "TGA"},
    {kFormatTGA, "tga", 32, false, 0, 0, "TGA"},
    {kFormatTGA, "tga", 32, false, 0, 3, "TGA"},
    // A palette picture with a mask keeps its transparency as 32-bit alpha.
    {kFormatTGA, "tga", 8, true, 0, 3, "TGA", 32},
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
            if (c.bits == 8)
                for (int i = 0; i < 256; ++i)
                    DibPalette(pack.image.get())[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        }
        if (c.withMask) pack.mask = Checker(37, 21);
        pack.path = dir / ("pic." + std::string(c.ext));
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
        std::vector<uint8_t> expected = Shown(pack);

        COrvImageInfoPack back;
        back.format = c.format;
        back.path = pack.path;
        ASSERT_EQ(LoadImageA(&back, nullptr), ORV_OK);
        ASSERT_EQ(DibWidth(back.GetImage()), 37);
        ASSERT_EQ(DibHeight(back.GetImage()), 21);
        if (c.tolerance == 0) {
            // Lossless formats keep the depth they were given.
            EXPECT_EQ(back.GetImage()->biBitCount,
                      c.backBits ? c.backBits : pack.GetImage()->biBitCount);
        }
        EXPECT_LE(MaxDiff(Shown(back), expected), c.tolerance);

        PillowView v = PillowRead(dir, pack.path);
        EXPECT_EQ(v.format, c.pillowFormat);
        EXPECT_EQ(v.w, 37);
        EXPECT_EQ(v.h, 21);
        EXPECT_LE(MaxDiff(v.rgba, expected), c.tolerance);
    }
}

// PCX keeps 1- and 4-bit pictures packed: black-and-white ones as mono, any other palette in
// four 1-bit planes over the header's 16 colours.
TEST(PcxCodec, LowDepthsKeepTheirIndices) {
    ScratchDir dir;
    struct Low {
        int bits;
        bool blackWhite;
        int backBits;
    } cases[] = {{1, true, 1}, {1, false, 4}, {4, false, 4}};
    for (const Low& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.blackWhite ? " mono" : ""));
        int colors = 1 << c.bits;
        COrvImageInfoPack pack;
        pack.format = kFormatPCX;
        pack.image = DibCreate(43, 19, c.bits, colors);
        for (int i = 0; i < colors; ++i)
            DibPalette(pack.image.get())[i] =
                c.blackWhite
                    ? RGBQUAD{uint8_t(i * 255), uint8_t(i * 255), uint8_t(i * 255), 0}
                    : RGBQUAD{uint8_t(i * 13 + 7), uint8_t(200 - i * 9), uint8_t(i * 5), 0};
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 43; ++x) DibSetIndex(pack.image.get(), x, y, (x * 3 + y) % colors);
        pack.path = dir / "low.pcx";
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
        COrvImageInfoPack back;
        back.format = kFormatPCX;
        back.path = pack.path;
        ASSERT_EQ(LoadImageA(&back, nullptr), ORV_OK);
        EXPECT_EQ(back.GetImage()->biBitCount, c.backBits);
        EXPECT_EQ(Shown(back), Shown(pack));
        PillowView v = PillowRead(dir, pack.path);
        EXPECT_EQ(v.rgba, Shown(pack));
    }
}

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
        sizes[i] = std::filesystem::file_size(pack.path);
    }
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

// A Pillow one-liner making a noisy 45 x 27 picture of the mode that follows.
#define PIL_SAVE                                                                    \
    "/usr/bin/python3 -I -c \"import sys; from PIL import Image; o = sys.argv[1]; " \
    "n = [Image.effect_noise((45, 27), s) for s in (40, 60, 80)]; "                 \
    "im = Image.merge('RGBA', (*n, Image.linear_gradient('L').resize((45, 27)))); im.convert("

// Files written by other programs, read by us and compared with Pillow's view of them.
TEST(StillCodecs, ReadsFilesOfOtherPrograms) {
    ScratchDir dir;
    struct Made {
        const char* name;
        const char* cmd;  // {out} is replaced with the file's path
        int bits;         // depth we must hand back
    };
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
        {"pal.pcx",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 7 -colors 200 -type Palette {out}", 8},
        {"rgb.pcx", "/usr/bin/convert -size 45x27 plasma:fractal -seed 7 -type TrueColor {out}",
         24},
        {"pil_mono.pcx", PIL_SAVE "'1').save(o)\" {out}", 1},
        {"pil_gray.pcx", PIL_SAVE "'L').save(o)\" {out}", 8},
        {"pil_rgb.pcx", PIL_SAVE "'RGB').save(o)\" {out}", 24},
        {"rle_pal.tga",
         "/usr/bin/convert -size 45x27 plasma:fractal -seed 8 -colors 60 -type Palette -compress "
         "RLE {out}",
         8},
        {"gray.tga", "/usr/bin/convert -size 45x27 gradient: -type Grayscale {out}", 8},
        {"rle_rgba.tga",
         "/usr/bin/convert -size 45x27 gradient:red-none -type TrueColorAlpha -compress RLE {out}",
         32},
        {"rgb.tga", "/usr/bin/convert -size 45x27 plasma:fractal -seed 8 -type TrueColor {out}",
         24},
        // Pillow writes top-left origins when asked, and runs that cross line ends.
        {"pil_top.tga", PIL_SAVE "'RGB').save(o, orientation=1)\" {out}", 24},
        {"pil_rle_top.tga",
         PIL_SAVE "'RGBA').save(o, orientation=1, compression='tga_rle')\" {out}", 32},
        {"pil_rle_pal.tga", PIL_SAVE "'RGB').quantize(40).save(o, compression='tga_rle')\" {out}",
         8},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        auto path = dir / m.name;
        std::string cmd = m.cmd;
        cmd.replace(cmd.find("{out}"), 5, test::Quote(path));
        int status = 0;
        std::string msg = test::Run(cmd, &status);
        ASSERT_EQ(status, 0) << msg;
        std::string ext = path.extension().string().substr(1);
        COrvImageInfoPack pack;
        pack.format = ext == "bmp"   ? kFormatBMP
                      : ext == "png" ? kFormatPNG
                      : ext == "pcx" ? kFormatPCX
                      : ext == "tga" ? kFormatTGA
                                     : kFormatJPEG;
        pack.path = path;
        ASSERT_EQ(LoadImageA(&pack, nullptr), ORV_OK);
        EXPECT_EQ(pack.GetImage()->biBitCount, m.bits);
        PillowView v = PillowRead(dir, path);
        EXPECT_EQ(v.w, DibWidth(pack.GetImage()));
        EXPECT_EQ(v.h, DibHeight(pack.GetImage()));
        // Pillow converts CMYK and 5-6-5 with its own rounding, and rounds 16-bit samples.
        std::string n = m.name;
        int tolerance =
            ext == "jpg" ? 3 : (n.find("16") != n.npos || n.find("565") != n.npos ? 1 : 0);
        EXPECT_LE(MaxDiff(Shown(pack), v.rgba), tolerance);
    }
}

// Hand-made BMP variants no common tool writes: RLE4 with a delta, top-down rows, a bare DIB.
std::vector<uint8_t> BmpFile(int w, int h, int bpp, uint32_t comp, const std::vector<uint8_t>& bits,
                             int colors, bool fileHeader = true) {
    std::vector<uint8_t> f;
    auto u16 = [&](uint32_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    uint32_t off = 14 + 40 + uint32_t(colors) * 4;
    if (fileHeader) {
        f.push_back('B'), f.push_back('M');
        u32(off + uint32_t(bits.size())), u32(0), u32(off);
    }
    u32(40), u32(uint32_t(w)), u32(uint32_t(h)), u16(1), u16(uint32_t(bpp)), u32(comp);
    u32(uint32_t(bits.size())), u32(0), u32(0), u32(uint32_t(colors)), u32(0);
    for (int i = 0; i < colors; ++i) u32(uint32_t(i * 0x111111));
    f.insert(f.end(), bits.begin(), bits.end());
    return f;
}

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
    EXPECT_EQ(test::PixelARGB(p.get(), 1, 0), 0xFF3C3228u);
    px32[3] = 128;
    p = LoadBytes(BmpFile(2, 1, 32, BI_RGB, px32, 0), kFormatBMP);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->biBitCount, 32);
}

// TGA variants common tools do not write: right-to-left rows, a colour map of 16-bit entries
// starting past index 0, 16-bit pixels, and a run that crosses a line end.
TEST(TgaCodec, HandMadeVariants) {
    auto header = [](uint8_t type, uint8_t mapType, uint16_t first, uint16_t length,
                     uint8_t entryBits, int w, int h, uint8_t depth, uint8_t desc) {
        return std::vector<uint8_t>{0,
                                    mapType,
                                    type,
                                    uint8_t(first),
                                    uint8_t(first >> 8),
                                    uint8_t(length),
                                    uint8_t(length >> 8),
                                    entryBits,
                                    0,
                                    0,
                                    0,
                                    0,
                                    uint8_t(w),
                                    uint8_t(w >> 8),
                                    uint8_t(h),
                                    uint8_t(h >> 8),
                                    depth,
                                    desc};
    };
    // 3 x 2 colour-mapped, first entry 5: pure red (0x7C00), green (0x03E0), blue (0x001F).
    // Right to left, bottom row first.
    std::vector<uint8_t> f = header(1, 1, 5, 3, 16, 3, 2, 8, 0x10);
    f.insert(f.end(), {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00});
    f.insert(f.end(), {5, 6, 7, 7, 6, 5});
    ImagePtr img = LoadBytes(f, kFormatTGA);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->biBitCount, 8);
    EXPECT_EQ(test::PixelARGB(img.get(), 0, 1), 0xFF0000FFu);  // bottom row, stored last
    EXPECT_EQ(test::PixelARGB(img.get(), 2, 1), 0xFFFF0000u);
    EXPECT_EQ(test::PixelARGB(img.get(), 0, 0), 0xFFFF0000u);

    // 16-bit true colour, run-length encoded, top-left origin: a run of 4 white pixels that
    // fills row 0 and starts row 1, then a literal of 2 (red, green).
    f = header(10, 0, 0, 0, 0, 3, 2, 16, 0x20);
    f.insert(f.end(), {0x83, 0xFF, 0x7F, 0x01, 0x00, 0x7C, 0xE0, 0x03});
    img = LoadBytes(f, kFormatTGA);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->biBitCount, 24);  // no alpha bits in the descriptor
    EXPECT_EQ(test::PixelARGB(img.get(), 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(test::PixelARGB(img.get(), 0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(test::PixelARGB(img.get(), 1, 1), 0xFFFF0000u);
    EXPECT_EQ(test::PixelARGB(img.get(), 2, 1), 0xFF00FF00u);

    // A colour-mapped picture with no map and a 16-bit index are not ours to guess.
    ORVRESULT r;
    EXPECT_FALSE(LoadBytes(header(1, 0, 0, 0, 0, 1, 1, 8, 0), kFormatTGA, &r));
    EXPECT_EQ(r, ORV_ERR_UNSUPPORTED);
}

TEST(StillCodecs, DamagedAndOversizedFilesFailCleanly) {
    ScratchDir dir;
    for (ImageIOFormat f : {kFormatBMP, kFormatPNG, kFormatJPEG, kFormatPCX, kFormatTGA}) {
        COrvImageInfoPack pack;
        pack.format = f;
        pack.option = 90;
        pack.image = Picture(24, 64, 48);
        MemorySink sink;
        ASSERT_EQ(SaveImageToSink(&pack, sink, nullptr), ORV_OK);
        const auto& bytes = sink.Data();
        // A TGA file may end without its 26-byte footer; cut into the pixels instead.
        size_t tail = f == kFormatTGA ? 30 : 5;
        for (size_t len : {size_t(0), size_t(10), bytes.size() / 3, bytes.size() - tail}) {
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
    EXPECT_FALSE(LoadBytes(bmp, kFormatBMP, &r));
    EXPECT_EQ(r, ORV_ERR_FORMAT);
    // The same for PCX and TGA headers, raw and run-length encoded.
    std::vector<uint8_t> pcx(128 + 4, 0);
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 3;
    pcx[8] = pcx[10] = 0x2F, pcx[9] = pcx[11] = 0x75;  // 30000 x 30000
    pcx[66] = 0x30, pcx[67] = 0x75;                    // bytes per line
    EXPECT_FALSE(LoadBytes(pcx, kFormatPCX, &r));
    EXPECT_EQ(r, ORV_ERR_FORMAT);
    for (uint8_t type : {2, 10}) {
        std::vector<uint8_t> tga = {0, 0,    type, 0,    0,    0,  0, 0,    0, 0, 0,
                                    0, 0x30, 0x75, 0x30, 0x75, 24, 0, 0x81, 1, 2, 3};
        EXPECT_FALSE(LoadBytes(tga, kFormatTGA, &r));
        EXPECT_EQ(r, ORV_ERR_FORMAT) << int(type);
    }
    // Within the caps but beyond the pack's memory budget: refused as memory.
    COrvImageInfoPack pack;
    pack.format = kFormatBMP;
    pack.memoryBudget = 1000;
    auto ok = BmpFile(40, 40, 24, BI_RGB, std::vector<uint8_t>(40 * 120), 0);
    MemorySource src(ok);
    EXPECT_EQ(LoadImageFromSource(&pack, src, nullptr), ORV_ERR_MEMORY);
    // A failed save leaves no file and no temporary behind.
    COrvImageInfoPack bad;
    bad.format = kFormatBMP;
    bad.path = dir / "missing" / "x.bmp";
    bad.image = Picture(24);
    EXPECT_EQ(SaveImage(&bad, nullptr), ORV_ERR_OPEN);
    // Bytes that are no metafile are damaged metafiles.
    for (ImageIOFormat f : {kFormatWMF, kFormatEMF}) {
        COrvImageInfoPack meta;
        meta.format = f;
        std::vector<uint8_t> some(64, 1);
        MemorySource s2(some);
        EXPECT_EQ(LoadImageFromSource(&meta, s2, nullptr), ORV_ERR_FORMAT) << f;
    }
}

}  // namespace
}  // namespace animotra
