// Multi-image formats: TIFF pages, icon and cursor directories, animated cursors and PSD layers.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "imageio/image_io.h"
#include "io_test_util.h"

namespace animotra {
namespace {

using test::ScratchDir;

// Packs of computed pictures are saved in the multi-image formats, loaded again and compared with
// what went in, and Pillow or icotool reads the saved files as a second opinion. A pack is itself
// the first image and the head of a list joined through next, so the tests walk two lists in step
// after asserting the block count. In a PSD pack being saved the head is the merged picture and
// the layers follow it. Pixels are computed from position and a seed, so a swapped or shifted
// image shows up. The last test feeds cut-off files to the loader.
ImagePtr Rgba(int w, int h, int seed) {
    return test::MakeTrueColor(w, h, 32, [&](int x, int y) {
        // One pixel in four along a row is fully transparent but still gets colour bits; the
        // others have an alpha from 80 to 255. With seed 4, pixel (1, 0) gets 80 + 13 = 93, while
        // (1, 3) sums to 8 and gets 0.
        uint32_t a = (x + y + seed) % 4 == 0 ? 0 : uint32_t(80 + (x * 9 + seed) % 176);
        return (a << 24) | uint32_t((x * 17 + seed) & 255) << 16 | uint32_t((y * 29) & 255) << 8 |
               uint32_t((x * y + seed) & 255);
    });
}

// Makes a palette picture of 200 colours, too many for 4-bit indices, and hands its mask back
// through the pointer, replacing whatever that owner held. A set mask bit marks a transparent
// pixel.
ImagePtr Masked8(int w, int h, int seed, ImagePtr* mask) {
    ImagePtr img = test::MakeIndexed(w, h, 200, [&](int x, int y) { return x * 3 + y * 7 + seed; });
    *mask = NewMask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * x + y + seed) % 6 == 0) SetMaskBit(mask->get(), x, y);
    return img;
}

// Compares what can be seen, not how it is stored: bit depth, palette order and the colour under a
// transparent pixel may differ, but size, transparency and each visible pixel's ARGB value must
// agree. Names, positions and delays are left to the callers.
bool SamePixels(const COrvSubImageBlock& a, const COrvSubImageBlock& b) {
    const Image* ia = a.GetImage();
    const Image* ib = b.GetImage();
    if (DibWidth(ia) != DibWidth(ib) || DibHeight(ia) != DibHeight(ib)) return false;
    for (int y = 0; y < DibHeight(ia); ++y)
        for (int x = 0; x < DibWidth(ia); ++x) {
            bool ma = a.GetMask() && MaskBit(a.GetMask(), x, y);
            bool mb = b.GetMask() && MaskBit(b.GetMask(), x, y);
            uint32_t pa = test::PixelARGB(ia, x, y), pb = test::PixelARGB(ib, x, y);
            // Zero alpha counts as masked, so transparency may move between the alpha channel and
            // the mask on its way through a file.
            if ((pa >> 24) == 0) ma = true;
            if ((pb >> 24) == 0) mb = true;
            if (ma != mb || (!ma && pa != pb)) return false;
        }
    return true;
}

// Fills in the request fields and loads into the same pack, which then holds the first image, with
// any further ones behind next. The option depends on the format: for PSD, 1 asks for layers and 0
// for the merged picture.
ORVRESULT Load(COrvImageInfoPack& pack, ImageIOFormat f, const std::filesystem::path& p,
               int option = 0) {
    pack.format = f;
    pack.path = p;
    pack.option = option;
    return LoadImageA(&pack, nullptr);
}

TEST(TiffCodec, PagesRoundTripWithDeflate) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    pack.format = kFormatTIFF;
    // On saving, the option selects the TIFF compression; Pillow must report this file as
    // tiff_deflate below.
    pack.option = 32946;
    pack.image = test::MakeTrueColor(
        30, 20, 24, [](int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 12); });
    // The pages differ in size and depth, so a reader that applied the first page's layout to the
    // second would fail. AppendBlock takes over the block and returns a pointer to it, through
    // which the image is set.
    pack.AppendBlock(std::make_unique<COrvSubImageBlock>())->image = Rgba(25, 15, 3);
    pack.path = dir / "pages.tiff";
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    COrvImageInfoPack back;
    ASSERT_EQ(Load(back, kFormatTIFF, pack.path), ORV_OK);
    ASSERT_EQ(back.BlockCount(), 2);
    EXPECT_EQ(back.GetImage()->biBitCount, 24);
    EXPECT_EQ(back.next->GetImage()->biBitCount, 32);
    EXPECT_TRUE(SamePixels(pack, back));
    EXPECT_TRUE(SamePixels(*pack.next, *back.next));
    std::string out = test::Python(dir, R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.n_frames, im.info.get('compression'), im.size, im.mode)
im.seek(1)
print(im.size, im.mode)
)",
                                   test::Quote(pack.path));
    EXPECT_EQ(out, "2 tiff_deflate (30, 20) RGB\n(25, 15) RGBA\n");

    // A multi-page file of another program, palette and grey pages among them.
    auto made = dir / "made.tif";
    int status = 0;
    // Run folds the tool's error output into the returned text, so a failed conversion explains
    // itself in the assertion message.
    std::string msg = test::Run(
        "/usr/bin/convert -size 20x10 gradient: -type Grayscale \\( -size 20x10 plasma:fractal "
        "-colors 8 -type Palette \\) -compress LZW " +
            test::Quote(made),
        &status);
    ASSERT_EQ(status, 0) << msg;
    COrvImageInfoPack other;
    ASSERT_EQ(Load(other, kFormatTIFF, made), ORV_OK);
    // Just the page count is checked for this file; its pixels are not compared with anything.
    EXPECT_EQ(other.BlockCount(), 2);
}

TEST(IconCodec, IconsAndCursorsKeepImagesMasksAndHotSpots) {
    ScratchDir dir;
    for (bool cursor : {false, true}) {
        SCOPED_TRACE(cursor ? "cur" : "ico");
        COrvImageInfoPack pack;
        pack.format = cursor ? kFormatCUR : kFormatICO;
        pack.image = Masked8(16, 16, 1, &pack.mask);
        // When a cursor is saved, left and top of each block are its hot spot. They are set for
        // icons too, where the loaded frames must still come back at the origin.
        pack.left = 3, pack.top = 5;
        auto* b2 = pack.AppendBlock(std::make_unique<COrvSubImageBlock>());
        b2->image = Masked8(32, 32, 2, &b2->mask);
        // The hot spot sits in the last column and first row of a 32 x 32 image, the edge of the
        // valid range.
        b2->left = 31, b2->top = 0;
        auto* b3 = pack.AppendBlock(std::make_unique<COrvSubImageBlock>());
        // This image has no mask; its transparency is in the alpha channel alone, so one file
        // mixes both kinds.
        b3->image = Rgba(48, 48, 4);
        pack.path = dir / (cursor ? "x.cur" : "x.ico");
        ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);

        COrvImageInfoPack back;
        ASSERT_EQ(Load(back, pack.format, pack.path, 3), ORV_OK);
        ASSERT_EQ(back.BlockCount(), 3);
        const COrvSubImageBlock* a = &pack;
        for (const COrvSubImageBlock* b = &back; b; b = b->next, a = a->next) {
            EXPECT_TRUE(SamePixels(*a, *b));
            // Frames sit at the origin; the hot spot is kept apart.
            EXPECT_EQ(b->left, 0);
            EXPECT_EQ(b->top, 0);
            if (cursor) {
                EXPECT_EQ(b->hotSpot, (Point{a->left, a->top}));
            }
        }
        std::string list = test::Run("icotool -l " + test::Quote(pack.path));
        EXPECT_NE(list.find("--width=32 --height=32 --bit-depth=8"), std::string::npos) << list;
        if (cursor) {
            EXPECT_NE(list.find("--hotspot-x=3 --hotspot-y=5"), std::string::npos) << list;
            EXPECT_NE(list.find("--hotspot-x=31 --hotspot-y=0"), std::string::npos) << list;
        }
        // Pillow shows the largest image with its alpha.
        std::string pil = test::Python(dir, R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
px = lambda p: p if p[3] else (0, 0, 0, 0)
print(im.format, im.size, px(im.convert('RGBA').getpixel((1, 0))), px(im.convert('RGBA').getpixel((1, 3))))
)",
                                       test::Quote(pack.path));
        // The expected text comes from the source image: pixel (1, 0) is (21, 0, 4, 93), and (1,
        // 3) has zero alpha, which the script prints as four zeros.
        uint32_t p = test::PixelARGB(b3->GetImage(), 1, 0);
        std::ostringstream want;
        want << (cursor ? "CUR" : "ICO") << " (48, 48) (" << ((p >> 16) & 255) << ", "
             << ((p >> 8) & 255) << ", " << (p & 255) << ", " << (p >> 24) << ") (0, 0, 0, 0)\n";
        if (!cursor) {
            EXPECT_EQ(pil, want.str());
        } else {
            // For cursors the check stops at the format name, without size or pixels.
            EXPECT_NE(pil.find("CUR"), std::string::npos) << pil;
        }
    }
}

TEST(AniCodec, FramesDelaysAndHotSpotRoundTrip) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    pack.format = kFormatANI;
    // Delays are in hundredths of a second but the file counts sixtieths. These values convert
    // without a remainder, so they can come back exactly; a delay of 11 would be 6.6 sixtieths.
    const int delays[] = {10, 20, 50};
    for (int i = 0; i < 3; ++i) {
        // The first frame goes into the pack itself and the later ones are appended, so the pack
        // ends up with three blocks and no empty head.
        COrvSubImageBlock* b = i ? pack.AppendBlock(std::make_unique<COrvSubImageBlock>()) : &pack;
        b->image = Masked8(32, 32, i, &b->mask);
        b->left = 7, b->top = 9;
        b->delay = delays[i];
    }
    pack.path = dir / "x.ani";
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    COrvImageInfoPack back;
    ASSERT_EQ(Load(back, kFormatANI, pack.path, 3), ORV_OK);
    ASSERT_EQ(back.BlockCount(), 3);
    const COrvSubImageBlock* a = &pack;
    for (const COrvSubImageBlock* b = &back; b; b = b->next, a = a->next) {
        EXPECT_EQ(b->delay, a->delay);
        EXPECT_EQ(b->hotSpot, (Point{7, 9}));
        EXPECT_TRUE(SamePixels(*a, *b));
    }
    // The frames are plain cursor files that an independent tool reads.
    std::string out = test::Python(dir, R"(
import sys, struct
d = open(sys.argv[1], 'rb').read()
assert d[:4] == b'RIFF' and d[8:12] == b'ACON'
i = d.index(b'icon')
n = struct.unpack('<I', d[i + 4:i + 8])[0]
open(sys.argv[2], 'wb').write(d[i + 8:i + 8 + n])
r = d.index(b'rate')
print(struct.unpack('<4I', d[r + 4:r + 20]))
)",
                                   test::Quote(pack.path) + " " + test::Quote(dir / "f0.cur"));
    // The first number is the byte length of the rate chunk, three values of 4 bytes; the rest are
    // the delays in sixtieths, such as 50 * 60 / 100 = 30.
    EXPECT_EQ(out, "(12, 6, 12, 30)\n");
    std::string list = test::Run("icotool -l " + test::Quote(dir / "f0.cur"));
    EXPECT_NE(list.find("--hotspot-x=7 --hotspot-y=9"), std::string::npos) << list;
}

void CheckLayers(int origin);

TEST(PsdCodec, LayersWithNamesVisibilityAndNegativeOrigins) {
    // The second layer is placed at (5, 3) and then at (-5, -3), where it starts above and to the
    // left of the canvas.
    for (int origin : {5, -5}) {
        SCOPED_TRACE(origin);
        CheckLayers(origin);
    }
}

// Saves a merged picture with three layers, then checks the file through Pillow, as layers and as
// a flat picture. The merged picture is not a blend of the layers, so a load that returned one in
// place of the other would be noticed.
void CheckLayers(int origin) {
    ScratchDir dir;
    COrvImageInfoPack pack;
    pack.format = kFormatPSD;
    pack.image = test::MakeTrueColor(
        40, 30, 24, [](int x, int y) { return uint32_t(x * 5) << 8 | uint32_t(y * 7); });
    struct L {
        const char* name;
        int left, top, w, h;
        uint8_t transparency, visible;
    };
    // One table both builds the layers and gives the values expected after loading. The middle
    // layer is the hidden, partly transparent one, so its two settings differ from those of its
    // neighbours.
    const L layers[] = {{"Background", 0, 0, 40, 30, 0, 1},
                        {"Obj - 1", origin, origin * 3 / 5, 12, 10, 64, 0},
                        {"Text - 2", 20, 12, 16, 9, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<COrvPsdSubImgBlock>();
        b->image = Rgba(layers[i].w, layers[i].h, i);
        b->left = layers[i].left, b->top = layers[i].top;
        b->transparency = layers[i].transparency;
        b->visible = layers[i].visible;
        b->SetLayerName(layers[i].name, std::strlen(layers[i].name));
        // The block is handed over last, since b is empty after the move.
        pack.AppendBlock(std::move(b));
    }
    pack.path = dir / "layers.psd";
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    EXPECT_TRUE(CLoadPsdImgModule::IsPSDFileContainMultiLayers(pack.path));

    // The Pillow of this system reads layer origins unsigned, so it judges the positive case.
    if (origin > 0) {
        std::string out = test::Python(dir, R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.size, im.mode, [(l[0], l[2]) for l in im.layers])
print(im.getpixel((5, 2)))
)",
                                       test::Quote(pack.path));
        // Pixel (5, 2) of the merged picture is (0, 25, 14). The layer boxes in the expected text
        // are left, top, right and bottom, so the 12 x 10 layer at (5, 3) ends at (17, 13).
        uint32_t p = test::PixelARGB(pack.GetImage(), 5, 2);
        std::ostringstream want;
        want << "(40, 30) RGB [('Background', (0, 0, 40, 30)), ('Obj - 1', (5, 3, 17, 13)), ('Text "
                "- 2', (20, 12, 36, 21))]\n"
             << "(" << ((p >> 16) & 255) << ", " << ((p >> 8) & 255) << ", " << (p & 255) << ")\n";
        EXPECT_EQ(out, want.str());
    }

    // Layers: the pack itself is the first layer, no flattened picture among them.
    COrvImageInfoPack back;
    ASSERT_EQ(Load(back, kFormatPSD, pack.path, 1), ORV_OK);
    ASSERT_EQ(back.BlockCount(), 3);
    // The saved list is entered one block late to skip the merged picture, which the layered load
    // does not return.
    const COrvSubImageBlock* a = pack.next;
    int i = 0;
    for (const COrvSubImageBlock* b = &back; b; b = b->next, a = a->next, ++i) {
        EXPECT_EQ(b->name, layers[i].name);
        EXPECT_EQ(b->left, layers[i].left);
        EXPECT_EQ(b->top, layers[i].top);
        // Loaded layers carry transparency and visibility in these two general block fields,
        // though they were set through the PSD block's own members.
        EXPECT_EQ(b->graphicCtrlFlags, layers[i].transparency);
        EXPECT_EQ(b->imageDescFlags, layers[i].visible);
        EXPECT_TRUE(SamePixels(*a, *b));
    }
    // Without layers: the merged picture alone.
    COrvImageInfoPack flat;
    ASSERT_EQ(Load(flat, kFormatPSD, pack.path, 0), ORV_OK);
    EXPECT_EQ(flat.BlockCount(), 1);
    EXPECT_EQ(flat.GetImage()->biBitCount, 24);
    EXPECT_TRUE(SamePixels(pack, flat));

    // One layer is not "several".
    COrvImageInfoPack one;
    one.format = kFormatPSD;
    one.image = Rgba(8, 8, 1);
    one.AppendBlock(std::make_unique<COrvPsdSubImgBlock>())->image = Rgba(8, 8, 2);
    one.path = dir / "one.psd";
    ASSERT_EQ(SaveImage(&one, nullptr), ORV_OK);
    EXPECT_FALSE(CLoadPsdImgModule::IsPSDFileContainMultiLayers(one.path));
    // A file that does not exist also gives false.
    EXPECT_FALSE(CLoadPsdImgModule::IsPSDFileContainMultiLayers(dir / "none.psd"));
}

TEST(MultiCodecs, TruncatedFilesFailCleanly) {
    for (ImageIOFormat f : {kFormatTIFF, kFormatICO, kFormatCUR, kFormatANI, kFormatPSD}) {
        COrvImageInfoPack pack;
        pack.format = f;
        pack.image = Masked8(20, 20, 1, &pack.mask);
        pack.AppendBlock(std::make_unique<COrvPsdSubImgBlock>())->image = Rgba(20, 20, 2);
        pack.next->left = 2;
        MemorySink sink;
        ASSERT_EQ(SaveImageToSink(&pack, sink, nullptr), ORV_OK) << f;
        const auto& bytes = sink.Data();
        // The cuts start at an empty file and grow by about a 23rd of the size: 2300 bytes give
        // lengths 0, 100 and so on up to 2200. The complete file is not among them.
        for (size_t len = 0; len + 1 < bytes.size();
             len += std::max<size_t>(1, bytes.size() / 23)) {
            COrvImageInfoPack back;
            back.format = f;
            // PSD is read with layers, so that the cuts also reach the code that reads layer
            // records.
            back.option = f == kFormatPSD ? 1 : 0;
            MemorySource src(bytes.data(), len);
            // A cut file may still load, for instance when the lost bytes were not needed; but a
            // load that reports an error must leave neither an image nor further blocks in the
            // pack.
            if (LoadImageFromSource(&back, src, nullptr) != ORV_OK) {
                EXPECT_EQ(back.GetImage(), nullptr);
                EXPECT_EQ(back.next, nullptr);
            }
        }
    }
}

}  // namespace
}  // namespace animotra
