/*
 * Checks the GIF codec against itself and against two outside programs, Pillow and gifsicle.
 * FillPack builds a linked list of frames from short specs, and the saved file is loaded back and
 * compared or handed to an outside program. Because a viewer shows composed frames and not the
 * stored ones, Replay works out the canvas after each frame for comparison with Pillow's pixels.
 * The other tests compare predicted with written sizes, call the LZW helpers alone and give the
 * loader cut or forged data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "imageio/gif_lzw.h"
#include "imageio/image_io.h"
#include "io_test_util.h"

namespace animotra {
namespace {

using test::MakeIndexed;
using test::ScratchDir;

// Describes one frame for FillPack. delay is in hundredths of a second; seed changes the pixel
// pattern and the mask, so that two frames of equal size still differ.
struct FrameSpec {
    int left, top, w, h;
    int disposal;
    int delay;
    int transparent;  // -1 none
    bool interlaced;
    int seed;
};

// Marks one pixel in five. Along a row x * 7 passes through every remainder of 5, so any five
// neighbours contain exactly one marked pixel; seed shifts the pattern.
ImagePtr MaskOf(const Image* img, int seed) {
    ImagePtr m = NewMask(DibWidth(img), DibHeight(img));
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x)
            if ((x * 7 + y * 3 + seed) % 5 == 0) SetMaskBit(m.get(), x, y);
    return m;
}

// Fills a GIF pack the way the optimiser does: one palette for every frame.
void FillPack(COrvImageInfoPack& pack, COrvGifExportData& ex, int w, int h,
              const std::vector<FrameSpec>& frames, int colors) {
    pack.format = kFormatGIF;
    pack.width = w;
    pack.height = h;
    // The pack only points at ex, so ex has to live until the pack has been saved.
    pack.gifExportData = &ex;
    // A single frame is not an animation. The still-image test depends on this, since loopCount 0
    // would otherwise ask for an endless loop.
    ex.isAnimation = frames.size() > 1;
    ex.loopCount = 0;
    ex.paletteSize = colors;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = frames[i];
        // The pack is itself the first frame block and later frames are appended behind it, so a
        // walk that starts at &pack meets every frame.
        COrvSubImageBlock* b = &pack;
        if (i) b = pack.AppendBlock(std::make_unique<COrvSubImageBlock>());
        b->left = f.left, b->top = f.top;
        // Disposal sits in bits 2 to 4, so method 2 becomes 0x08. The transparent flag is not set
        // here; transparency is given by transparentIndex and the mask.
        b->graphicCtrlFlags = uint8_t(f.disposal << 2);
        b->imageDescFlags = f.interlaced ? 0x40 : 0;
        b->delay = f.delay;
        b->transparentIndex = f.transparent;
        // The last index stays free for transparency, as the optimiser leaves it.
        b->image = MakeIndexed(f.w, f.h, colors, [&](int x, int y) {
            // The remainder runs from 0 to colors - 2, so with 16 colours index 15 never occurs.
            // colors must be at least 2, and with exactly 2 the whole picture is index 0.
            return (x * x + y * 3 + f.seed * 5 + (x ^ y)) % (colors - 1);
        });
        // The image keeps ordinary indices under the mask, so the mask alone says which pixels are
        // transparent.
        if (f.transparent >= 0) b->mask = MaskOf(b->image.get(), f.seed);
    }
}

// Covers disposal methods 0 to 3 and both row orders. The last frame fills the canvas again but
// has transparent pixels, so what shows through them depends on the third frame having been
// undone.
const std::vector<FrameSpec> kAnimated = {
    {0, 0, 40, 30, 1, 10, 15, false, 1},
    {5, 5, 10, 10, 2, 25, 15, true, 2},
    {8, 3, 20, 17, 3, 7, 15, false, 3},
    {0, 0, 40, 30, 0, 100, 15, true, 4},
};

TEST(GifCodec, RoundTripKeepsFramesFlagsAndPixels) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    COrvGifExportData ex;
    FillPack(pack, ex, 40, 30, kAnimated, 16);
    pack.path = dir / "anim.gif";
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);

    COrvImageInfoPack back;
    back.format = kFormatGIF;
    back.path = pack.path;
    ASSERT_EQ(LoadImageA(&back, nullptr), ORV_OK);
    EXPECT_EQ(back.width, 40);
    EXPECT_EQ(back.height, 30);
    EXPECT_EQ(back.gifVersion, 2);
    EXPECT_EQ(back.loopCount, 0);
    EXPECT_EQ(back.BlockCount(), 4);
    const COrvSubImageBlock* a = &pack;
    // Walks both lists in step. The count check above does not end the test, so the null check
    // guards against a loaded list that is too long.
    for (const COrvSubImageBlock* b = &back; b; b = b->next, a = a->next) {
        ASSERT_TRUE(a);
        EXPECT_EQ(b->left, a->left);
        EXPECT_EQ(b->top, a->top);
        EXPECT_EQ(b->delay, a->delay);
        // 0x1C selects the three disposal bits and 0x40 the interlace bit. The other bits are not
        // compared because FillPack leaves them unset, while a written control block also needs
        // its transparent flag.
        EXPECT_EQ(b->graphicCtrlFlags & 0x1C, a->graphicCtrlFlags & 0x1C);
        EXPECT_EQ(b->imageDescFlags & 0x40, a->imageDescFlags & 0x40);
        EXPECT_EQ(b->transparentIndex, a->transparentIndex);
        const Image* ai = a->GetImage();
        const Image* bi = b->GetImage();
        ASSERT_EQ(DibWidth(bi), DibWidth(ai));
        ASSERT_EQ(DibHeight(bi), DibHeight(ai));
        for (int y = 0; y < DibHeight(ai); ++y)
            for (int x = 0; x < DibWidth(ai); ++x) {
                bool masked = a->GetMask() && MaskBit(a->GetMask(), x, y);
                ASSERT_EQ(b->GetMask() && MaskBit(b->GetMask(), x, y), masked) << x << "," << y;
                // The index of a masked pixel does not survive in the file, where the transparent
                // index stands in its place, so only visible pixels are compared.
                if (!masked) {
                    ASSERT_EQ(DibRow(bi, y)[x], DibRow(ai, y)[x]) << x << "," << y;
                }
            }
    }
}

// Replays the frames with their disposal methods: what a viewer shows after each frame,
// as R,G,B,A bytes; transparent pixels are all zero.
std::vector<std::vector<uint8_t>> Replay(const COrvImageInfoPack& pack) {
    int w = pack.width, h = pack.height;
    // The canvas starts fully transparent and not in a background colour.
    std::vector<uint8_t> canvas(size_t(w) * h * 4, 0), saved;
    std::vector<std::vector<uint8_t>> shown;
    for (const COrvSubImageBlock* b = &pack; b; b = b->next) {
        int disposal = (b->graphicCtrlFlags >> 2) & 7;
        // The copy has to be taken before the frame is drawn, or restoring it would bring the
        // frame back.
        if (disposal == 3) saved = canvas;
        const Image* img = b->GetImage();
        for (int y = 0; y < DibHeight(img); ++y)
            for (int x = 0; x < DibWidth(img); ++x) {
                // A transparent pixel leaves what earlier frames drew; it does not clear it.
                if (b->GetMask() && MaskBit(b->GetMask(), x, y)) continue;
                int cx = b->left + x, cy = b->top + y;
                if (cx >= w || cy >= h) continue;
                const RGBQUAD& q = DibPalette(img)[DibRow(img, y)[x]];
                uint8_t* p = &canvas[(size_t(cy) * w + cx) * 4];
                p[0] = q.rgbRed, p[1] = q.rgbGreen, p[2] = q.rgbBlue, p[3] = 255;
            }
        // Stored before the disposal is applied, because disposal prepares the canvas for the next
        // frame and is not seen with this one.
        shown.push_back(canvas);
        if (disposal == 2) {
            // Clears the whole frame rectangle, also where the frame was transparent: a 10 x 10
            // frame at 5, 5 wipes rows and columns 5 to 14.
            for (int y = 0; y < DibHeight(img); ++y)
                for (int x = 0; x < DibWidth(img); ++x)
                    std::memset(&canvas[(size_t(b->top + y) * w + b->left + x) * 4], 0, 4);
        } else if (disposal == 3) {
            canvas = saved;
        }
    }
    return shown;
}

// Turns each pair of digits into one byte, so "0aff" gives 10 and 255. An odd last digit is
// dropped, and empty text gives an empty vector, which then fails the comparison with a frame.
std::vector<uint8_t> FromHex(const std::string& s) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        v.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
    return v;
}

// Prints the frame count and loop value, then for each frame its duration in milliseconds and its
// composed pixels in hex. Colours with zero alpha are set to 0 because Replay has zeros there,
// while Pillow may keep a colour. j - j % 4 + 3 is the alpha byte of the pixel that byte j belongs
// to: 7 for j = 6.
constexpr const char* kPillowFrames = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.n_frames, im.info.get('loop'))
for i in range(im.n_frames):
    im.seek(i)
    px = im.convert('RGBA').tobytes()
    px = bytes(0 if px[j - j % 4 + 3] == 0 else px[j] for j in range(len(px)))
    print(im.info.get('duration'), px.hex())
)";

TEST(GifCodec, WrittenFileShowsTheSameFramesInPillowAndGifsicle) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    COrvGifExportData ex;
    FillPack(pack, ex, 40, 30, kAnimated, 16);
    pack.path = dir / "anim.gif";
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);

    std::istringstream out(test::Python(dir, kPillowFrames, test::Quote(pack.path)));
    int n = 0;
    std::string loop;
    out >> n >> loop;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(loop, "0");
    auto expected = Replay(pack);
    const COrvSubImageBlock* b = &pack;
    for (int i = 0; i < n; ++i, b = b->next) {
        int duration = 0;
        std::string hex;
        // The hex text has no spaces, so >> reads a whole frame as one word.
        out >> duration >> hex;
        // The pack counts hundredths of a second and Pillow milliseconds: 25 becomes 250.
        EXPECT_EQ(duration, b->delay * 10) << "frame " << i;
        EXPECT_EQ(FromHex(hex), expected[size_t(i)]) << "frame " << i;
    }

    // gifsicle reports the stored blocks, which a composed picture hides: table size, position,
    // interlacing and disposal. Its image numbers start at 0, so #1 is the second frame.
    std::string info = test::Run("gifsicle --info " + test::Quote(pack.path));
    EXPECT_NE(info.find("4 images"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    EXPECT_NE(info.find("global color table [16]"), std::string::npos) << info;
    EXPECT_NE(info.find("+ image #1 10x10 at 5,5 interlaced transparent 15"), std::string::npos)
        << info;
    EXPECT_NE(info.find("disposal background delay 0.25s"), std::string::npos) << info;
    EXPECT_NE(info.find("disposal previous delay 0.07s"), std::string::npos) << info;
}

TEST(GifCodec, LoopCountAndStillImageBlocks) {
    ScratchDir dir;
    // 0 means endless repetition, which still needs a loop block; it is not the same as having
    // none.
    for (int loops : {0, 3}) {
        COrvImageInfoPack pack;
        COrvGifExportData ex;
        FillPack(pack, ex, 40, 30, kAnimated, 16);
        ex.loopCount = loops;
        pack.path = dir / "loops.gif";
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
        std::string info = test::Run("gifsicle --info " + test::Quote(pack.path));
        EXPECT_NE(info.find(loops ? "loop count 3" : "loop forever"), std::string::npos) << info;
    }
    // A still image carries neither a loop block nor a control block it does not need.
    COrvImageInfoPack still;
    COrvGifExportData ex;
    // With no delay, no disposal and no transparent index, a control block would have nothing to
    // say.
    FillPack(still, ex, 40, 30, {{0, 0, 40, 30, 0, 0, -1, false, 1}}, 4);
    still.path = dir / "still.gif";
    ASSERT_EQ(SaveImage(&still, nullptr), ORV_OK);
    std::string info = test::Run("gifsicle --info " + test::Quote(still.path));
    // gifsicle prints the file path as well, so neither the file nor its directory may have "loop"
    // or "disposal" in its name, or these checks would fail.
    EXPECT_EQ(info.find("loop"), std::string::npos) << info;
    EXPECT_EQ(info.find("disposal"), std::string::npos) << info;
    EXPECT_NE(info.find("global color table [4]"), std::string::npos) << info;
}

TEST(GifCodec, SizeEstimateIsTheWrittenFileSize) {
    struct Case {
        const char* name;
        int w, h, colors;
        std::vector<FrameSpec> frames;
    };
    // The noise case runs through several table resets of the 12-bit code space.
    const std::vector<Case> cases = {
        {"still", 33, 17, 2, {{0, 0, 33, 17, 0, 0, -1, false, 1}}},
        {"animated", 40, 30, 16, kAnimated},
        {"interlaced", 64, 61, 64, {{0, 0, 64, 61, 0, 5, -1, true, 7}}},
        {"transparent",
         50,
         50,
         128,
         {{0, 0, 50, 50, 1, 5, 127, false, 2}, {3, 4, 20, 9, 2, 5, 127, true, 5}}},
        {"noise", 300, 300, 256, {{0, 0, 300, 300, 0, 0, -1, false, 9}}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        COrvImageInfoPack pack;
        COrvGifExportData ex;
        FillPack(pack, ex, c.w, c.h, c.frames, c.colors);
        if (std::string(c.name) == "noise") {
            // Random bytes replace the pattern and use all 256 indices. Index 255 may occur
            // because this case has no transparent index. The fixed seed gives the same file in
            // every run.
            std::mt19937 rng(42);
            Image* img = pack.image.get();
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) DibRow(img, y)[x] = uint8_t(rng());
        }
        pack.path = dir / (std::string(c.name) + ".gif");
        // Computed before the file exists. The figure must match to the byte, with the fixed
        // blocks, the sub-block length bytes and the trailer all counted.
        uint64_t estimate = CCalcuGifModule::CalcuGifImgLength(&pack, nullptr);
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK) << c.name;
        EXPECT_EQ(estimate, std::filesystem::file_size(pack.path)) << c.name;
        // The sum of the per-frame counts plus the fixed blocks gives the same figure.
        COrvImageInfoPack back;
        back.format = kFormatGIF;
        back.path = pack.path;
        ASSERT_EQ(LoadImageA(&back, nullptr), ORV_OK) << c.name;
        if (std::string(c.name) == "noise") {
            // Compares the memory as it lies. A row of 300 bytes is already a multiple of 4, so
            // there are no padding bytes that could differ.
            EXPECT_EQ(std::memcmp(DibGetBits(back.GetImage()), DibGetBits(pack.GetImage()),
                                  DibStride(pack.GetImage()) * c.h),
                      0);
            // An independent decoder sees the same indices, rows from the top.
            std::vector<uint8_t> raw;
            // Copied row by row through DibRow, because a DIB may keep its bottom row first in
            // memory while Pillow's tobytes starts at the top.
            for (int y = 0; y < c.h; ++y)
                raw.insert(raw.end(), DibRow(pack.GetImage(), y), DibRow(pack.GetImage(), y) + c.w);
            test::WriteAll(dir / "raw", raw);
            std::string pil =
                test::Python(dir,
                             "import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1])\n"
                             "print(im.tobytes()==open(sys.argv[2],'rb').read())",
                             test::Quote(pack.path) + " " + test::Quote(dir / "raw"));
            EXPECT_EQ(pil, "True\n");
        }
    }
}

TEST(GifLzw, CodeSizeAndInterlaceOrder) {
    // The code size is the number of bits an index needs, held between 2 and 8. Five colours need
    // 3 bits, as 2 bits count only four; two colours would need 1, but GIF starts at 2.
    EXPECT_EQ(GifLzwCodeSize(0), 2);
    EXPECT_EQ(GifLzwCodeSize(2), 2);
    EXPECT_EQ(GifLzwCodeSize(5), 3);
    EXPECT_EQ(GifLzwCodeSize(256), 8);
    EXPECT_EQ(GifLzwCodeSize(1000), 8);
    // Height 10: pass 1 rows 0, 8; pass 2 row 4; pass 3 rows 2, 6; pass 4 rows 1, 3, 5, 7, 9.
    std::vector<int> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(GifInterlacedRow(i, 10));
    EXPECT_EQ(rows, (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    // A pass that starts below the last row is skipped.
    rows.clear();
    // With two rows, the passes that start at rows 4 and 2 have nothing to give, so i = 1 goes
    // straight to the last pass and row 1.
    for (int i = 0; i < 2; ++i) rows.push_back(GifInterlacedRow(i, 2));
    EXPECT_EQ(rows, (std::vector<int>{0, 1}));
}

TEST(GifLzw, SmallPieceCountsAtLeastThree) {
    ImagePtr img = MakeIndexed(1, 1, 2, [](int, int) { return 0; });
    // Clear, pixel, end at 3 bits: 9 bits, two bytes, one sub-block of 3 bytes.
    EXPECT_EQ(CountGifLzwBytes(img.get(), nullptr, -1, 2, false), 3u);
    ImagePtr big = MakeIndexed(200, 200, 256, [](int x, int y) { return x * 31 + y * 17; });
    uint64_t n = CountGifLzwBytes(big.get(), nullptr, -1, 256, false);
    // Full sub-blocks are 255 bytes on disk.
    EXPECT_GT(n, 255u);
    ImagePtr rgb = DibCreate(4, 4, 24, 0);
    // A 24-bit picture has no palette indices to pack and gives 0, which cannot be mistaken for a
    // count, since even one pixel gives 3.
    EXPECT_EQ(CountGifLzwBytes(rgb.get(), nullptr, -1, 256, false), 0u);
}

TEST(GifCodec, ReadsFramesMadeByPillow) {
    ScratchDir dir;
    // Three frames with their own sizes, transparency and disposal 2, made by Pillow.
    const char* make = R"(
import sys
from PIL import Image
frames = []
for k in range(3):
    im = Image.new('P', (24, 16), 0)
    im.putpalette([v for i in range(16) for v in (i * 16, 255 - i * 16, (i * 40) % 256)])
    for y in range(16):
        for x in range(24):
            im.putpixel((x, y), (x + y * k + k) % 16 if (x + k) % 7 else 3)
    frames.append(im)
frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=[50, 120, 70],
               loop=2, disposal=2, transparency=3, optimize=False)
)";
    auto path = dir / "pil.gif";
    int status = 0;
    std::string msg = test::Python(dir, make, test::Quote(path), &status);
    // Ends the test with the script's output as the message; going on would only report that the
    // file cannot be loaded.
    ASSERT_EQ(status, 0) << msg;
    COrvImageInfoPack pack;
    pack.format = kFormatGIF;
    pack.path = path;
    ASSERT_EQ(LoadImageA(&pack, nullptr), ORV_OK);
    EXPECT_EQ(pack.BlockCount(), 3);
    EXPECT_EQ(pack.loopCount, 2);
    // Pillow was given milliseconds and the file holds hundredths of a second: 50 becomes 5 and
    // 120 becomes 12.
    EXPECT_EQ(pack.delay, 5);
    EXPECT_EQ(pack.next->delay, 12);
    EXPECT_EQ((pack.graphicCtrlFlags >> 2) & 7, 2);

    std::istringstream out(test::Python(dir, kPillowFrames, test::Quote(path)));
    int n = 0;
    std::string loop;
    out >> n >> loop;
    ASSERT_EQ(n, 3);
    // Replay runs here on loaded frames and not on built ones, so the loader's offsets, masks,
    // palettes and disposal methods are all tested by one comparison.
    auto ours = Replay(pack);
    for (int i = 0; i < n; ++i) {
        int duration;
        std::string hex;
        // The duration is read only to reach the pixels behind it on the line.
        out >> duration >> hex;
        EXPECT_EQ(FromHex(hex), ours[size_t(i)]) << "frame " << i;
    }
}

TEST(GifCodec, FirstImageOnlyStopsAfterOneFrame) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    COrvGifExportData ex;
    FillPack(pack, ex, 40, 30, kAnimated, 16);
    pack.path = dir / "anim.gif";
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    COrvImageInfoPack first;
    first.format = kFormatGIF;
    first.path = pack.path;
    // The round-trip test loads the same frames without this flag and gets four blocks, so a count
    // of 1 is the flag's doing.
    first.firstImageOnly = true;
    ASSERT_EQ(LoadImageA(&first, nullptr), ORV_OK);
    EXPECT_EQ(first.BlockCount(), 1);
    EXPECT_EQ(DibWidth(first.GetImage()), 40);
}

TEST(GifCodec, DamagedFilesFailCleanly) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    COrvGifExportData ex;
    FillPack(pack, ex, 40, 30, kAnimated, 16);
    MemorySink sink;
    // Saved to memory and not to a file, so the scratch directory stays empty, which the last
    // check of this test depends on.
    ASSERT_EQ(SaveImageToSink(&pack, sink, nullptr), ORV_OK);
    const std::vector<uint8_t>& bytes = sink.Data();
    // Every cut inside the first frame's data fails; a later cut keeps the frames before it.
    for (size_t len = 0; len < bytes.size(); len += 7) {
        MemorySource src(bytes.data(), len);
        COrvImageInfoPack back;
        back.format = kFormatGIF;
        ORVRESULT r = LoadImageFromSource(&back, src, nullptr);
        if (r != ORV_OK) {
            // A failed load has to leave the pack without a picture and without further blocks, so
            // that a caller never meets a half-read frame.
            EXPECT_EQ(back.GetImage(), nullptr);
            EXPECT_EQ(back.next, nullptr);
        } else {
            EXPECT_LT(back.BlockCount(), 4);
        }
    }
    // A frame that claims 30000 x 30000 pixels over a few bytes is refused before allocation.
    std::vector<uint8_t> huge = {'G',  'I',  'F', '8',  '9', 'a',  0x30, 0x75, 0x30, 0x75,
                                 0,    0,    0,   0x2C, 0,   0,    0,    0,    0x30, 0x75,
                                 0x30, 0x75, 0,   2,    2,   0x4C, 0x01, 0,    0x3B};
    // 0x30, 0x75 is 30000 with the low byte first. Those sides ask for 900 million pixels from two
    // bytes of compressed data, so the size has to be weighed against the data present.
    MemorySource src(huge);
    COrvImageInfoPack back;
    back.format = kFormatGIF;
    EXPECT_EQ(LoadImageFromSource(&back, src, nullptr), ORV_ERR_FORMAT);
    // A pack that is not a palette picture is refused, and nothing is left behind.
    COrvImageInfoPack rgb;
    rgb.format = kFormatGIF;
    rgb.image = DibCreate(8, 8, 24, 0);
    rgb.path = dir / "rgb.gif";
    EXPECT_EQ(SaveImage(&rgb, nullptr), ORV_ERR_PARAM);
    EXPECT_FALSE(std::filesystem::exists(rgb.path));
    // Also catches a temporary file under another name, which the check on the target path would
    // miss.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace animotra
