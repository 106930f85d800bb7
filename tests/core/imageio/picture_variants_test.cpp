// Pictures other programs write in less common variants: each is made small by Pillow (or by
// hand where no tool writes the variant) and read back by an independent decoder, Pillow or
// ImageMagick, whose pixels ours must match.
#include <gtest/gtest.h>

#include <sstream>

#include "imageio/image_io.h"
#include "io_test_util.h"

namespace animotra {
namespace {

using test::ScratchDir;

// "make KIND OUT" writes a fixture; "view FILE pillow|magick|magick16 PAGE" prints its width,
// height and R,G,B,A bytes as the tool shows them (ImageMagick applying the EXIF or TIFF
// orientation), transparent pixels all zero.
constexpr const char* kFixtures = R"PY(
import sys, struct, zlib, subprocess
from PIL import Image

def png(path, w, h, depth, ctype, rows, trns):
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    raw = b''.join(b'\0' + r for r in rows)
    f = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, ctype, 0, 0, 0))
    f += chunk(b'tRNS', trns) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(path, 'wb').write(f)

def picture(mode, w, h):
    im = Image.new('RGBA', (w, h))
    im.putdata([(x * 50 % 256, y * 70 % 256, (x * y * 30 + 40) % 256, 255 if x else 60)
                for y in range(h) for x in range(w)])
    return im.convert(mode)

def ifds(data):
    off = struct.unpack('<I', data[4:8])[0]
    while off:
        n = struct.unpack('<H', data[off:off + 2])[0]
        tags = {}
        for i in range(n):
            at = off + 2 + 12 * i
            tag, typ, cnt = struct.unpack('<HHI', data[at:at + 8])
            val = struct.unpack('<H' if typ == 3 else '<I', data[at + 8:at + (10 if typ == 3 else 12)])[0]
            tags[tag] = (at, val)
        yield tags
        off = struct.unpack('<I', data[off + 2 + 12 * n:off + 6 + 12 * n])[0]

# One strip of samples (zeros unless given) with the given layout; no tool writes 12-bit
# samples, and none writes 8-bit L*a*b* that ImageMagick reads back exactly.
def tiny_tiff(path, w, h, bps, spp, photometric, compression, pixels=None):
    pixels = pixels or bytes((w * h * spp * bps + 7) // 8)
    arrays = struct.pack('<' + 'H' * spp, *([bps] * spp))
    pix_at = 8 + len(arrays)
    ifd_at = pix_at + len(pixels)
    bits = (258, 3, spp, 8) if spp > 2 else (258, 3, 1, bps)
    ents = [(256, 4, 1, w), (257, 4, 1, h), bits, (259, 3, 1, compression),
            (262, 3, 1, photometric), (273, 4, 1, pix_at), (277, 3, 1, spp), (278, 4, 1, h),
            (279, 4, 1, len(pixels)), (284, 3, 1, 1)]
    ifd = struct.pack('<H', len(ents))
    for tag, typ, cnt, val in ents:
        ifd += struct.pack('<HHIHH' if typ == 3 and cnt == 1 else '<HHII', tag, typ, cnt, val, *([0] if typ == 3 and cnt == 1 else []))
    ifd += struct.pack('<I', 0)
    open(path, 'wb').write(b'II*\0' + struct.pack('<I', ifd_at) + arrays + pixels + ifd)

def make(kind, out):
    if kind == 'png16_grey_key':
        rows = [b''.join(struct.pack('>H', ((0x12 if y < 2 else 0x80) << 8) | (x * 16 + y))
                         for x in range(16)) for y in range(4)]
        png(out, 16, 4, 16, 0, rows, struct.pack('>H', 0x1231))
    elif kind == 'png16_rgb_key':
        rows = [b''.join(struct.pack('>HHH', 0x1200 | (x * 16 + y), 0x3400 | x, 0x5600 | y)
                         for x in range(16)) for y in range(4)]
        png(out, 16, 4, 16, 2, rows, struct.pack('>HHH', 0x1231, 0x3403, 0x5601))
    elif kind.startswith('tiff_orient'):
        picture('RGB', 5, 3).save(out, tiffinfo={274: int(kind[-1])})
    elif kind.startswith('tiff_lab'):
        # Colours inside sRGB's gamut: how far outside ones are clipped is each program's own.
        lab = [(L, a, b) for L in (0, 40, 128, 200, 240) for a in (-40, -1, 0, 25, 50)
               for b in (-50, -7, 0, 40)]
        # ImageMagick shifts 8-bit a and b by up to one unit on reading, so the 8-bit file's
        # expected colours come from a 16-bit twin holding exactly the same values.
        sixteen = b''.join(struct.pack('<Hhh', L * 257, a * 256, b * 256) for L, a, b in lab)
        if kind == 'tiff_lab16':
            # Fractions of a unit, which only 16-bit samples carry.
            sixteen = b''.join(struct.pack('<Hhh', L * 257 + 100, a * 256 + 77, b * 256 - 51)
                               for L, a, b in lab)
            tiny_tiff(out, 20, 5, 16, 3, 8, 1, sixteen)
        else:
            eight = b''.join(struct.pack('<Bbb', *p) for p in lab)
            tiny_tiff(out, 20, 5, 8, 3, 8, 1, eight)
            tiny_tiff(out + '.16.tif', 20, 5, 16, 3, 8, 1, sixteen)
    elif kind == 'tiff_rgba_no_extra':
        picture('RGBA', 6, 4).save(out)
        data = bytearray(open(out, 'rb').read())
        at = next(ifds(bytes(data)))[338][0]
        data[at:at + 2] = struct.pack('<H', 65000)
        open(out, 'wb').write(data)
    elif kind == 'tiff_bad_page':
        pages = [Image.new('RGB', (7, 5), c) for c in ((200, 10, 10), (10, 200, 10), (10, 10, 200))]
        pages[0].save(out, save_all=True, append_images=pages[1:], compression='tiff_adobe_deflate')
        data = bytearray(open(out, 'rb').read())
        tags = list(ifds(bytes(data)))[1]
        off, cnt = tags[273][1], tags[279][1]
        data[off:off + cnt] = b'\xff' * cnt
        open(out, 'wb').write(data)
    elif kind == 'tga_grey_alpha':
        picture('LA', 9, 5).save(out)
    elif kind == 'tga_grey_alpha_rle':
        picture('LA', 9, 5).save(out, compression='tga_rle')
    elif kind.startswith('jpeg_exif'):
        exif = Image.Exif()
        exif[274] = int(kind[-1])
        picture('RGB', 24, 16).resize((48, 32)).save(out, exif=exif, quality=95)
    elif kind == 'tiff_float':
        Image.new('F', (4, 4), 0.5).save(out)
    elif kind == 'tiff_int32':
        Image.new('I', (4, 4), 7).save(out)
    elif kind == 'tiff_12bit':
        tiny_tiff(out, 4, 4, 12, 1, 1, 1)
    elif kind == 'tiff_cmyk16_jpeg':
        tiny_tiff(out, 4, 4, 16, 4, 5, 7)
    elif kind == 'tiff_cut':
        picture('RGB', 5, 3).save(out)
        open(out, 'r+b').truncate(40)
    elif kind == 'jpeg_12bit':
        sof = b'\xff\xc0\x00\x0b\x0c\x00\x08\x00\x08\x01\x01\x11\x00'
        sos = b'\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00'
        open(out, 'wb').write(b'\xff\xd8' + sof + sos + b'\x00' * 16 + b'\xff\xd9')

def view(path, how, page):
    if how.startswith('magick'):
        src = '%s%s[%d]' % (path, '.16.tif' if how == 'magick16' else '', page)
        q = subprocess.DEVNULL
        cmd = ['/usr/bin/convert', src, '-auto-orient', '-colorspace', 'sRGB', '-depth', '8']
        w, h = map(int, subprocess.check_output(cmd + ['-format', '%w %h', 'info:'], stderr=q).split())
        px = subprocess.check_output(cmd + ['rgba:-'], stderr=q)
    else:
        im = Image.open(path)
        im.seek(page)
        w, h = im.size
        px = im.convert('RGBA').tobytes()
    px = bytes(0 if px[j - j % 4 + 3] == 0 else px[j] for j in range(len(px)))
    print(w, h, px.hex())

if sys.argv[1] == 'make':
    make(sys.argv[2], sys.argv[3])
else:
    view(sys.argv[2], sys.argv[3], int(sys.argv[4]))
)PY";

// A picture as the script's view command prints it, four bytes a pixel in R, G, B, A order from
// the top row. The zero sizes mean that no picture was read.
struct View {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Has the named tool decode one page, counted from 0, and parses the width, height and hex digits
// it prints. If the script fails, its error text arrives in the same stream, the first number does
// not parse and w is 0, which the caller must check before comparing.
View ToolView(const ScratchDir& dir, const std::filesystem::path& file, const char* how, int page) {
    View v;
    std::string hex;
    std::istringstream in(test::Python(
        dir, kFixtures, "view " + test::Quote(file) + " " + how + " " + std::to_string(page)));
    in >> v.w >> v.h >> hex;
    // Two digits make one byte, so a 5 x 3 picture arrives as 120 digits and becomes 60 bytes. The
    // bound keeps a lone last digit from being read as a pair.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        v.rgba.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return v;
}

// One row of the table: which fixture to make, how to load it and what must come out. For a
// variant that must be refused, tool is null and pages is empty, and neither is used.
struct Variant {
    // Passed to the script's make command and also used as the file name. For the orientation
    // kinds the script takes the last digit as the orientation to store, so the name is part of
    // the test data.
    const char* kind;
    ImageIOFormat format;
    // The exact code is compared, which keeps an unsupported variant apart from a damaged file.
    ORVRESULT result;
    const char* tool;        // the independent decoder
    // Pages count from 0. A page that does not decode is left out, so the list can be shorter than
    // the file.
    std::vector<int> pages;  // the tool's pages our frames must show, in order
    int tolerance;           // 16-bit samples and L*a*b* are rounded differently
};

TEST(PictureVariants, ReadLikeIndependentDecoders) {
    // Each kind needs a branch in the script's make function; for an unknown one the script writes
    // nothing and still exits with 0. The grey key case shows how a fixture is aimed: its first
    // two rows hold samples 0x1200 + 16x + y and the key is 0x1231, so just pixel (3, 1) is
    // transparent, while comparing high bytes alone would clear all 32 pixels of those rows. The
    // orientation pictures are wider than high, so a missed transpose already shows in the size.
    const Variant kVariants[] = {
        // A 16-bit colour key matches all 16 bits, not just the high byte.
        {"png16_grey_key", kFormatPNG, ORV_OK, "magick", {0}, 1},
        {"png16_rgb_key", kFormatPNG, ORV_OK, "magick", {0}, 1},
        // Every orientation; 5 to 8 transpose the stored picture.
        {"tiff_orient2", kFormatTIFF, ORV_OK, "magick", {0}, 0},
        {"tiff_orient4", kFormatTIFF, ORV_OK, "magick", {0}, 0},
        {"tiff_orient5", kFormatTIFF, ORV_OK, "magick", {0}, 0},
        {"tiff_orient6", kFormatTIFF, ORV_OK, "magick", {0}, 0},
        {"tiff_orient7", kFormatTIFF, ORV_OK, "magick", {0}, 0},
        {"tiff_orient8", kFormatTIFF, ORV_OK, "magick", {0}, 0},
        {"tiff_lab8", kFormatTIFF, ORV_OK, "magick16", {0}, 2},
        {"tiff_lab16", kFormatTIFF, ORV_OK, "magick", {0}, 2},
        // Four samples without an ExtraSamples tag: the fourth is alpha.
        {"tiff_rgba_no_extra", kFormatTIFF, ORV_OK, "pillow", {0}, 0},
        // The second of three pages does not decode: the other two open.
        {"tiff_bad_page", kFormatTIFF, ORV_OK, "pillow", {0, 2}, 0},
        {"tga_grey_alpha", kFormatTGA, ORV_OK, "pillow", {0}, 0},
        {"tga_grey_alpha_rle", kFormatTGA, ORV_OK, "pillow", {0}, 0},
        {"jpeg_exif6", kFormatJPEG, ORV_OK, "magick", {0}, 3},
        {"jpeg_exif8", kFormatJPEG, ORV_OK, "magick", {0}, 3},
        {"jpeg_exif3", kFormatJPEG, ORV_OK, "magick", {0}, 3},
        // Valid files in variants this library does not decode say so; a cut file is damaged.
        {"tiff_float", kFormatTIFF, ORV_ERR_UNSUPPORTED, nullptr, {}, 0},
        {"tiff_int32", kFormatTIFF, ORV_ERR_UNSUPPORTED, nullptr, {}, 0},
        {"tiff_12bit", kFormatTIFF, ORV_ERR_UNSUPPORTED, nullptr, {}, 0},
        {"tiff_cmyk16_jpeg", kFormatTIFF, ORV_ERR_UNSUPPORTED, nullptr, {}, 0},
        {"jpeg_12bit", kFormatJPEG, ORV_ERR_UNSUPPORTED, nullptr, {}, 0},
        {"tiff_cut", kFormatTIFF, ORV_ERR_FORMAT, nullptr, {}, 0},
    };
    // All cases share one folder. Their files differ by kind, but script.py is written anew on
    // every call to the script, so the cases have to run one after another.
    ScratchDir dir;
    // A failed assertion ends only its own case.
    auto check = [&](const Variant& v) {
        SCOPED_TRACE(v.kind);
        // The extension matters beyond looks: Pillow chooses the format to write from it when a
        // fixture is saved. Formats not named here fall through to .jpg, so a new one needs its
        // own branch.
        const char* ext = v.format == kFormatPNG    ? ".png"
                          : v.format == kFormatTIFF ? ".tif"
                          : v.format == kFormatTGA  ? ".tga"
                                                    : ".jpg";
        auto path = dir / (std::string(v.kind) + ext);
        int status = 0;
        // The kind goes into the shell command unquoted, so it must stay free of spaces and shell
        // characters; the path is quoted.
        std::string msg = test::Python(
            dir, kFixtures, std::string("make ") + v.kind + " " + test::Quote(path), &status);
        // Stops here when the fixture could not be made, with the script's error text as the
        // message, so that a missing tool is not mistaken for a decoding error.
        ASSERT_EQ(status, 0) << msg;
        COrvImageInfoPack pack;
        pack.format = v.format;
        pack.path = path;
        ASSERT_EQ(LoadImageA(&pack, nullptr), v.result);
        // Refused variants end here, before the null tool name could reach ToolView.
        if (v.result != ORV_OK) return;
        // Has to be an assertion that ends the case, because the loop below follows next once per
        // expected page and would run off a shorter list.
        ASSERT_EQ(pack.BlockCount(), int(v.pages.size()));
        // The one case with two pages is the file whose middle page is damaged. The list of unread
        // pages counts from 1, so the page the tools call 1 appears as 2; every other case expects
        // an empty list.
        EXPECT_EQ(pack.unreadPages, v.pages.size() == 2 ? std::vector<int>{2} : std::vector<int>{});
        const COrvSubImageBlock* b = &pack;
        // Blocks and tool pages are paired by order, not by number: in the damaged file our second
        // block is compared with the tool's page 2.
        for (int page : v.pages) {
            View tool = ToolView(dir, path, v.tool, page);
            // Catches a tool that printed no picture, which would otherwise look like a decoding
            // difference.
            ASSERT_GT(tool.w, 0);
            EXPECT_EQ(DibWidth(b->GetImage()), tool.w);
            EXPECT_EQ(DibHeight(b->GetImage()), tool.h);
            // Both sides zero the colour of fully transparent pixels, so what a decoder leaves
            // there does not count. The tolerance is the largest difference allowed in any single
            // channel byte; when the sizes differ MaxDiff returns 999, above every tolerance in
            // the table.
            EXPECT_LE(test::MaxDiff(test::Shown(*b), tool.rgba), v.tolerance) << "page " << page;
            b = b->next;
        }
    };
    // A fatal assertion returns from the lambda only, so the remaining variants still run after a
    // failure.
    for (const Variant& v : kVariants) check(v);
}

}  // namespace
}  // namespace animotra
