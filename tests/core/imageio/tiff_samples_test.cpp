// TIFF pages whose samples libtiff's RGBA reader does not show as they are: signed 8- and
// 16-bit samples, and separate planes with more extra samples than an alpha. The fixtures are
// written here with libtiff and read back against ImageMagick's reading of them.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>

#include "imageio/image_io.h"
#include "io_test_util.h"

namespace animotra {
namespace {

using test::ScratchDir;

struct TiffSpec {
    const char* name;
    uint16_t photometric;
    int bits;
    int spp;
    bool isSigned;
    bool separate;
    std::vector<uint16_t> extra;  // ExtraSamples
    uint16_t compression;
    uint32_t rowsPerStrip;
};

constexpr uint32_t kW = 23, kH = 7;

// Sample s of pixel (x, y): the extremes of the range first, then a spread of values.
int64_t SampleValue(const TiffSpec& t, uint32_t x, uint32_t y, int s) {
    const int64_t lo = t.isSigned ? -(int64_t(1) << (t.bits - 1)) : 0;
    const int64_t span = int64_t(1) << t.bits;
    if (y == 0 && x < 4) return std::vector<int64_t>{lo, lo + span - 1, lo + span / 2, -1}[x];
    return lo + int64_t((x * 2654435761u + y * 40503u + uint32_t(s) * 977u) % uint32_t(span));
}

void WriteFixture(const TiffSpec& t, const std::filesystem::path& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kW);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kH);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.spp);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, t.isSigned ? SAMPLEFORMAT_INT : SAMPLEFORMAT_UINT);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 t.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, t.rowsPerStrip);
    if (!t.extra.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(t.extra.size()), t.extra.data());
    const int bytes = t.bits / 8;
    const int perRow = t.separate ? 1 : t.spp;
    std::vector<uint8_t> row(size_t(kW) * perRow * bytes);
    for (int plane = 0; plane < (t.separate ? t.spp : 1); ++plane)
        for (uint32_t y = 0; y < kH; ++y) {
            for (uint32_t x = 0; x < kW; ++x)
                for (int i = 0; i < perRow; ++i) {
                    const int s = t.separate ? plane : i;
                    const uint16_t v = uint16_t(SampleValue(t, x, y, s));
                    std::memcpy(&row[(size_t(x) * perRow + i) * bytes], &v, size_t(bytes));
                }
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, uint16_t(plane)), 0);
        }
    TIFFClose(tif);
}

TEST(TiffSamples, SignedAndSeparatePlanesShowAsImageMagickShowsThem) {
    ScratchDir dir;
    const TiffSpec specs[] = {
        {"8bit_signed_grey", PHOTOMETRIC_MINISBLACK, 8, 1, true, false, {}, COMPRESSION_NONE, 2},
        {"16bit_signed_grey_lzw",
         PHOTOMETRIC_MINISBLACK,
         16,
         1,
         true,
         false,
         {},
         COMPRESSION_LZW,
         2},
        // The first extra sample is the alpha; the second means nothing to a viewer.
        {"separate_planes_extra_samples",
         PHOTOMETRIC_RGB,
         8,
         5,
         true,
         true,
         {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED},
         COMPRESSION_ADOBE_DEFLATE,
         2},
    };
    for (const TiffSpec& t : specs) {
        SCOPED_TRACE(t.name);
        const auto path = dir / (std::string(t.name) + ".tif");
        WriteFixture(t, path);
        // ImageMagick takes the last extra plane of separate planes for the alpha (and from
        // some strip layouts multiplies the colour by it); what it shows of the same samples
        // in one chunky RGBA plane is the reference there.
        auto reference = path;
        if (t.separate) {
            TiffSpec chunky = t;
            chunky.spp = 4;
            chunky.separate = false;
            chunky.extra = {EXTRASAMPLE_UNASSALPHA};
            reference = dir / "chunky.tif";
            WriteFixture(chunky, reference);
        }
        const auto raw = dir / (std::string(t.name) + ".rgba");
        int st = 0;
        const std::string msg = test::Run("/usr/bin/convert " + test::Quote(reference) +
                                              " -depth 16 -endian LSB rgba:" + test::Quote(raw),
                                          &st);
        ASSERT_EQ(st, 0) << msg;
        const std::vector<uint8_t> theirs = test::ReadAll(raw);
        ASSERT_EQ(theirs.size(), size_t(kW) * kH * 8);

        COrvImageInfoPack pack;
        pack.format = kFormatTIFF;
        pack.path = path;
        ASSERT_EQ(LoadImageA(&pack, nullptr), ORV_OK);
        const Image* img = pack.GetImage();
        ASSERT_EQ(DibWidth(img), int(kW));
        ASSERT_EQ(DibHeight(img), int(kH));
        const bool alpha = !t.extra.empty();
        EXPECT_EQ(img->biBitCount, alpha ? 32 : 24);
        int worst = 0;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                uint8_t ours[4];
                DibPixelBGRA(img, int(x), int(y), ours);
                uint16_t v[4];
                std::memcpy(v, &theirs[(size_t(y) * kW + x) * 8], 8);
                const auto to8 = [](uint16_t q) {
                    return int((uint32_t(q) * 255 + 32767) / 65535);
                };
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(ours[c < 3 ? 2 - c : 3] - to8(v[c])));
            }
        EXPECT_EQ(worst, 0);
    }
}

}  // namespace
}  // namespace animotra
