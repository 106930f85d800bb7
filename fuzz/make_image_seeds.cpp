// Writes seeds of the image-reader fuzz targets with our own writers, for the formats and
// variants no common tool makes (cursors with hot spots, animated cursors, layered PSD, RLE
// TGA, four-plane PCX), so the seeds follow the writers:
//   build/fuzz/make_image_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>

#include "imageio/codec_util.h"
#include "imageio/image_io.h"

using namespace animotra;

namespace {

// Small synthetic pictures are put into image packs and saved through one helper, one scoped block
// per format. A pack holds the first picture itself, and further sizes, frames or layers are
// appended as blocks that it takes over. Some packs are saved twice with a change in between, so
// the order of the statements decides what the second file contains. A failed save is reported and
// remembered, but the remaining seeds are still written.
ImagePtr Indexed(int w, int h, int bits) {
    int colors = 1 << bits;
    ImagePtr img = DibCreate(w, h, bits, colors);
    // The products wrap at 8 bits. Because 29 and 71 are odd, even 256 entries get distinct first
    // and third bytes.
    for (int i = 0; i < colors; ++i)
        DibPalette(img.get())[i] = {uint8_t(i * 29), uint8_t(255 - i * 17), uint8_t(i * 71), 0};
    // The index moves by one per column and two per row. With one bit the row term vanishes,
    // giving vertical stripes; at 6x5 with 8 bits only indexes 0 to 13 appear.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) DibSetIndex(img.get(), x, y, (x + 2 * y) % colors);
    return img;
}

ImagePtr Rgba(int w, int h) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha grows by 13 per column from 40, reaching 183 at the widest picture here, 12
            // pixels, so no pixel is fully opaque or fully transparent.
            uint8_t* p = DibPixel32(img.get(), x, y);
            p[0] = uint8_t(x * 20), p[1] = uint8_t(y * 20), p[2] = uint8_t(x * y),
            p[3] = uint8_t(40 + x * 13);
        }
    return img;
}

bool Save(COrvImageInfoPack& pack, ImageIOFormat format, const std::filesystem::path& path) {
    // Format and path are overwritten on each call, which lets a caller save the same pack again
    // under another name.
    pack.format = format;
    pack.path = path;
    ORVRESULT r = SaveImage(&pack, nullptr);
    if (r != ORV_OK) std::fprintf(stderr, "%s: error %d\n", path.c_str(), r);
    return r == ORV_OK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_image_seeds CORPUS_FOLDER\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    bool ok = true;
    {
        COrvImageInfoPack cur;
        cur.image = Indexed(16, 16, 4);
        cur.mask = NewMask(16, 16);
        SetMaskBit(cur.mask.get(), 0, 0);
        // The hot spot is off centre and its coordinates differ, so swapping them would show.
        cur.left = 3, cur.top = 5;
        ok &= Save(cur, kFormatCUR, root / "read_ico" / "hotspot.cur");
    }
    {
        COrvImageInfoPack ico;
        ico.image = Indexed(8, 8, 8);
        auto big = std::make_unique<COrvSubImageBlock>();
        // The second picture differs from the first in size and in depth, 32 bits against 8.
        big->image = Rgba(12, 12);
        ico.AppendBlock(std::move(big));
        ok &= Save(ico, kFormatICO, root / "read_ico" / "two_sizes.ico");
    }
    {
        COrvImageInfoPack ani;
        ani.image = Indexed(8, 8, 1);
        ani.delay = 10;
        ani.left = 2;
        auto second = std::make_unique<COrvSubImageBlock>();
        second->image = Rgba(8, 8);
        second->delay = 25;
        ani.AppendBlock(std::move(second));
        ok &= Save(ani, kFormatANI, root / "read_ani" / "two_frames.ani");
    }
    {
        COrvImageInfoPack psd;
        psd.image = Rgba(10, 8);
        auto a = std::make_unique<COrvPsdSubImgBlock>();
        a->image = Indexed(6, 5, 8);
        a->name = "Layer one";
        // The layer starts left of the 10x8 canvas: its six columns span -2 to 3, so two of them
        // fall outside.
        a->left = -2, a->top = 1;
        auto b = std::make_unique<COrvPsdSubImgBlock>();
        b->image = Rgba(4, 4);
        b->name = "hidden";
        b->visible = 0;
        b->transparency = 100;
        psd.AppendBlock(std::move(a));
        psd.AppendBlock(std::move(b));
        ok &= Save(psd, kFormatPSD, root / "read_psd" / "layers.psd");
        // With the blocks gone only the pack's own picture is left, so the second file has no
        // layers.
        psd.DestroyBlocks();
        ok &= Save(psd, kFormatPSD, root / "read_psd" / "merged_only.psd");
    }
    {
        COrvImageInfoPack tga;
        tga.image = Rgba(9, 7);
        tga.option = 3;
        ok &= Save(tga, kFormatTGA, root / "read_tga" / "ours_rle_rgba.tga");
        tga.image = Indexed(9, 7, 4);
        // The pack still carries option 3 from the save above, so it is reset before the mapped
        // picture is written.
        tga.option = 0;
        ok &= Save(tga, kFormatTGA, root / "read_tga" / "ours_mapped.tga");
    }
    {
        COrvImageInfoPack pcx;
        // Thirteen pixels take 13 bits in a one-bit plane, so a row's second byte is only partly
        // used.
        pcx.image = Indexed(13, 6, 4);
        ok &= Save(pcx, kFormatPCX, root / "read_pcx" / "ours_planes4.pcx");
    }
    return ok ? 0 : 1;
}
