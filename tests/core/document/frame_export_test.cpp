/*
 * Exports frames as picture files through OnExportFrames and reads them back with outside programs
 * (Pillow, icotool, gifsicle and identify), so an error that the program's own writer and reader
 * share would still show. The format code chooses the extension and the encoder. The Export helper
 * runs the command and returns what the folder then holds, while the last tests call MakeFlatImage
 * and RenderPalettized directly to check how a frame becomes a palette picture. Document,
 * settings, windows and folder come from the SaveTest fixture and are shared by all steps of a
 * test, so files and log entries of an earlier step remain until they are removed.
 */
#include "files/frame_export.h"

#include "document/save_commands.h"
#include "files/save_roads.h"
#include "raster/dib_convert.h"
#include "save_test_fixture.h"

namespace animotra {
namespace {

using test::Python;
using test::Quote;

struct FrameExportTest : test::SaveTest {
    // Writes through the export command and returns the files the folder then holds.
    std::set<std::string> Export(int code, const std::string& typed, bool selectedOnly = false) {
        FramesExportChoice choice;
        choice.path = dir / typed;
        choice.selectedOnly = selectedOnly;
        lastResult = OnExportFrames(doc, code, choice);
        // This lists the whole folder, including files from earlier exports and folders a test has
        // put there.
        return FilesInDir();
    }
    // The command's own result, kept here because Export already returns the file names.
    bool lastResult = false;
};

using Names = std::set<std::string>;

TEST_F(FrameExportTest, FileNamesAreNumberedAndTheFormatsExtensionForced) {
    struct Case {
        int frames;
        int code;
        const char* typed;
        Names files;
    };
    // A typed extension is dropped from the name only if it belongs to the chosen format, in
    // whatever case, and it is then written in lower case: with code 2, "Shot.JPEG" gives
    // Shot01.jpeg. Any other ending stays in the name and the format's usual extension is added,
    // so "shot.bmp" gives shot.bmp01.jpg. A single frame gets no number.
    const Case cases[] = {
        {9,
         1,
         "anim.gif",
         {"anim01.gif", "anim02.gif", "anim03.gif", "anim04.gif", "anim05.gif", "anim06.gif",
          "anim07.gif", "anim08.gif", "anim09.gif"}},
        {10,
         3,
         "anim",
         {"anim001.png", "anim002.png", "anim003.png", "anim004.png", "anim005.png", "anim006.png",
          "anim007.png", "anim008.png", "anim009.png", "anim010.png"}},
        {2, 2, "shot.bmp", {"shot.bmp01.jpg", "shot.bmp02.jpg"}},
        {2, 2, "Shot.JPEG", {"Shot01.jpeg", "Shot02.jpeg"}},
        {2, 8, "page.tif", {"page.tif01.tiff", "page.tif02.tiff"}},
        {2, 8, "page.TIFF", {"page01.tiff", "page02.tiff"}},
        {2, 5, "Pic.DIB", {"Pic01.dib", "Pic02.dib"}},
        {2, 6, "Pic.png", {"Pic.png01.pcx", "Pic.png02.pcx"}},
        {1, 7, "single.tga", {"single.tga"}},
        {1, 4, "single", {"single.psd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The folder is emptied for each case because the result is compared with everything in
        // it.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        doc.Clear();
        MakeFrames(6, 5, c.frames);
        EXPECT_EQ(Export(c.code, c.typed), c.files);
        EXPECT_TRUE(lastResult);
        // The chosen format is remembered in the settings.
        EXPECT_EQ(settings.CurrentFilter, c.code);
        EXPECT_TRUE(windows.messages.empty());
    }
}

TEST(FrameExportNamesTest, NumberWidthIsDigitsPlusOne) {
    const std::pair<int, int> widths[] = {{2, 2},  {5, 2},  {9, 2},   {10, 3},
                                          {12, 3}, {99, 3}, {100, 4}, {1000, 5}};
    // The width comes from the number of files and not from the index: 9 files have one digit plus
    // one, so 2, while 10 files need 3 and 100 need 4.
    for (auto [n, w] : widths) EXPECT_EQ(ExportNumberWidth(n), w) << n;
    const ExportNames names{"/x/Base", ".png"};
    // The index is filled up with zeros to the given width: 1 at width 4 becomes 0001, and 100
    // becomes 0100.
    EXPECT_EQ(NumberedExportPath(names, 1, 4), "/x/Base0001.png");
    EXPECT_EQ(NumberedExportPath(names, 100, 4), "/x/Base0100.png");
    EXPECT_EQ(NumberedExportPath(names, 12, 3), "/x/Base012.png");
    // A dot in a folder is no extension, and the folder keeps its case.
    const ExportNames inFolder =
        ForceExportExtension("/Data/My.Shots/Name", *FindFrameExportFormat(2));
    EXPECT_EQ(inFolder.base, "/Data/My.Shots/Name");
    EXPECT_EQ(inFolder.extension, ".jpg");
    // Codes 1 to 11 are in use, and the numbers on either side give null, which callers have to
    // check for.
    EXPECT_EQ(FindFrameExportFormat(0), nullptr);
    EXPECT_EQ(FindFrameExportFormat(12), nullptr);
}

TEST_F(FrameExportTest, SelectedOnlyWritesTheSelectionAndNothingWithoutOne) {
    MakeFrames(6, 5, 4);
    // No selection: nothing is written and that is no success.
    EXPECT_TRUE(Export(3, "sel.png", true).empty());
    EXPECT_FALSE(lastResult);
    // The default for the "selected only" choice follows the selection: off without one, on as
    // soon as a frame is selected.
    EXPECT_FALSE(DefaultSelectedOnly(doc));

    // One selected frame: one file without a number, holding that frame.
    doc.m_session.selectedFrames.AddTail(doc.GetFrame(2));
    EXPECT_TRUE(DefaultSelectedOnly(doc));
    EXPECT_EQ(Export(3, "sel.png", true), (Names{"sel.png"}));
    EXPECT_TRUE(lastResult);
    auto px = Python(dir, R"(
import sys
from PIL import Image
print(Image.open(sys.argv[1]).convert("RGBA").getpixel((1, 1)))
)",
                     Quote(dir / "sel.png"));
    // Each frame's object has its own colour, so the pixel proves which frame was written, not
    // just that a file exists.
    const COLORREF c = Color(2);
    EXPECT_EQ(px, "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
                      std::to_string(GetBValue(c)) + ", 255)\n");

    // Two selected of four: numbered by the order written, in the animation's order.
    doc.m_session.selectedFrames.AddTail(doc.GetFrame(0));
    // The single file would otherwise still be in the folder and appear in the set below.
    std::filesystem::remove(dir / "sel.png");
    EXPECT_EQ(Export(3, "sel.png", true), (Names{"sel01.png", "sel02.png"}));
    auto first = Python(dir, R"(
import sys
from PIL import Image
print(Image.open(sys.argv[1]).convert("RGBA").getpixel((1, 1)))
)",
                        Quote(dir / "sel01.png"));
    // Frame 0 was selected after frame 2 but comes first in the animation, so the first file must
    // show its colour.
    const COLORREF c0 = Color(0);
    EXPECT_EQ(first, "(" + std::to_string(GetRValue(c0)) + ", " + std::to_string(GetGValue(c0)) +
                         ", " + std::to_string(GetBValue(c0)) + ", 255)\n");
}

TEST_F(FrameExportTest, AFailedFileIsReportedAndTheExportGoesOn) {
    MakeFrames(6, 5, 3);
    // A folder where the second file should go cannot be replaced by a picture.
    std::filesystem::create_directories(dir / "f02.bmp");
    // The f02.bmp in this set is the folder made above. The export has passed over it and still
    // written the third file.
    EXPECT_EQ(Export(5, "f.bmp"), (Names{"f01.bmp", "f02.bmp", "f03.bmp"}));
    EXPECT_TRUE(lastResult);  // the result is the last file's
    EXPECT_TRUE(std::filesystem::is_directory(dir / "f02.bmp"));
    EXPECT_EQ(windows.messages, (std::vector<std::string>{"61461 " + (dir / "f02.bmp").string()}));

    windows.messages.clear();
    // Now the last of the three files is blocked, so the command's result is false although two
    // files were written.
    std::filesystem::create_directories(dir / "g03.bmp");
    Export(5, "g.bmp");
    EXPECT_FALSE(lastResult);
    EXPECT_EQ(windows.messages, (std::vector<std::string>{"61461 " + (dir / "g03.bmp").string()}));

    // Each frame shows its own status text.
    EXPECT_EQ(windows.progress.Count("begin Saving frame #1 100 0"), 2);
    EXPECT_EQ(windows.progress.Count("begin Saving frame #3 100 0"), 2);
    // Every begun step must also be ended, including those of the two files that could not be
    // written.
    EXPECT_EQ(windows.progress.Count("begin"), windows.progress.Count("end"));
}

TEST_F(FrameExportTest, IconExportsRefuseLargeCanvasesAndCursorsCarryTheHotSpot) {
    // A width of 256 is the first one refused, and 255 below is accepted.
    MakeFrames(256, 10, 2);
    // Each of the three codes has its own message, and the refusal comes before any file is
    // created.
    for (auto [code, message] : {std::pair{9, "134"}, {10, "135"}, {11, "136"}}) {
        windows.messages.clear();
        EXPECT_TRUE(Export(code, "big").empty());
        EXPECT_FALSE(lastResult);
        EXPECT_EQ(windows.messages, (std::vector<std::string>{message}));
    }
    doc.m_nWidth = 255;
    FramesExportChoice choice;
    choice.path = dir / "hot";
    // The hot spot is given once for the export, and every cursor file must carry it.
    choice.hotX = 4, choice.hotY = 7;
    ASSERT_TRUE(OnExportFrames(doc, 10, choice));
    for (const char* name : {"hot01.cur", "hot02.cur"}) {
        const std::string out = test::Run("/usr/bin/icotool -l " + Quote(dir / name));
        EXPECT_NE(out.find("--width=255 --height=10"), std::string::npos) << out;
        EXPECT_NE(out.find("--hotspot-x=4 --hotspot-y=7"), std::string::npos) << out;
    }
    // The same choice with code 9 writes icons: the typed name has no extension, so the format's
    // own is added and the files do not clash with the cursors.
    ASSERT_TRUE(OnExportFrames(doc, 9, choice));
    EXPECT_NE(test::Run("/usr/bin/icotool -l " + Quote(dir / "hot02.ico")).find("--icon --index=1"),
              std::string::npos);
}

// What Pillow sees in each frame file: format, mode, and the object's and the corner's pixels.
std::string Describe(const test::ScratchDir& dir, const std::filesystem::path& file) {
    // Prints one line per file. The mode is that of the file as stored, while the pixels are read
    // after conversion to RGBA, so palette, RGB and RGBA files can be compared in the same form.
    // Point (1, 1) lies on the object and (0, 0) outside it.
    return Python(dir, R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
rgba = im.convert("RGBA")
print(im.format, im.mode, im.size, rgba.getpixel((1, 1)), rgba.getpixel((0, 0)))
)",
                  Quote(file));
}

TEST_F(FrameExportTest, EveryFormatIsReadBackByAnIndependentDecoder) {
    // A two-colour frame with transparency around its object.
    MakeFrames(6, 5, 1);
    // Magenta differs clearly from the transparent corner, so the formats without transparency
    // show whether the background was really filled in.
    settings.DefaultBackgroundColor = int32_t(RGB(255, 0, 255));
    const COLORREF c = Color(0);
    const std::string obj = "(" + std::to_string(GetRValue(c)) + ", " +
                            std::to_string(GetGValue(c)) + ", " + std::to_string(GetBValue(c)) +
                            ", 255)";
    struct Case {
        int code;
        const char* file;
        std::string expected;  // empty: compare loosely (JPEG)
    };
    const Case cases[] = {
        {1, "f.gif", "GIF P (6, 5) " + obj + " (0, 0, 0, 0)\n"},
        {3, "f.png", "PNG RGBA (6, 5) " + obj + " (0, 0, 0, 0)\n"},
        {4, "f.psd", "PSD RGBA (6, 5) " + obj + " (0, 0, 0, 0)\n"},
        // Readers take a 32-bit BMP without bit fields as RGB.
        {5, "f.bmp", "BMP RGB (6, 5) " + obj + " (0, 0, 0, 255)\n"},
        {7, "f.tga", "TGA RGBA (6, 5) " + obj + " (0, 0, 0, 0)\n"},
        {8, "f.tiff", "TIFF RGBA (6, 5) " + obj + " (0, 0, 0, 0)\n"},
        // Flattened over the background setting, and two colours make a palette picture.
        {6, "f.pcx", "PCX P (6, 5) " + obj + " (255, 0, 255, 255)\n"},
        {9, "f.ico", "ICO RGBA (6, 5) " + obj + " (0, 0, 0, 0)\n"},
        {2, "f.jpg", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        // Only the presence of the file is checked, since the folder still holds the files of the
        // cases before it.
        ASSERT_TRUE(Export(k.code, k.file).count(k.file));
        if (k.code == 1) {
            // One frame is a still picture: no loop block.
            const std::string info = test::Run("/usr/bin/gifsicle --info " + Quote(dir / k.file));
            EXPECT_NE(info.find("1 image"), std::string::npos) << info;
            EXPECT_EQ(info.find("loop"), std::string::npos) << info;
        }
        if (k.code == 4) {
            // A frame file is one flat picture, not layers.
            EXPECT_EQ(test::Run("/usr/bin/identify " + Quote(dir / k.file) + " | wc -l"), "1\n");
        }
        const std::string seen = Describe(dir, dir / k.file);
        if (!k.expected.empty()) {
            EXPECT_EQ(seen, k.expected);
            continue;
        }
        // JPEG changes colours slightly, so the numbers are read out and not compared as text. All
        // six are found only if the format, mode and size in front of them match as well.
        int r0, g0, b0, r1, g1, b1;
        ASSERT_EQ(std::sscanf(seen.c_str(), "JPEG RGB (6, 5) (%d, %d, %d, 255) (%d, %d, %d, 255)",
                              &r0, &g0, &b0, &r1, &g1, &b1),
                  6)
            << seen;
        // The corner should be the magenta background. The whole picture fits into one 8 x 8 JPEG
        // block, where the object's colour spreads into its surroundings, hence the wide tolerance
        // of 60.
        EXPECT_NEAR(r1, 255, 60) << seen;
        EXPECT_NEAR(g1, 0, 60) << seen;
        EXPECT_NEAR(b1, 255, 60) << seen;
    }
}

TEST_F(FrameExportTest, OptionWordsReachTheFiles) {
    // A frame of many colours, so the compression settings show.
    doc.m_nWidth = 32, doc.m_nHeight = 32;
    RefPtr<CFrameObject> o(new CFrameObject(0));
    ImagePtr img = test::MakeTrueColor(32, 32, 32, [](int x, int y) {
        // x * 8 and y * 8 reach at most 248, so they fit into a byte, and each of the 1024 pixels
        // has a colour of its own. That is too many for a palette.
        return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | uint32_t(x ^ y) * 8;
    });
    o->SetImage(std::move(img));
    doc.m_objects.AddTail(o.get());
    test::Place(*test::NewFrame(doc), o.get(), 0, 0, true);

    FramesExportChoice choice;
    for (int q : {100, 50}) {
        choice.path = dir / ("q" + std::to_string(q) + ".jpg");
        choice.jpegQuality = q;
        ASSERT_TRUE(OnExportFrames(doc, 2, choice));
        // The quality used for an export also becomes the stored setting.
        EXPECT_EQ(settings.JPGQuality, q);
    }
    choice.path = dir / "t.tiff";
    ASSERT_TRUE(OnExportFrames(doc, 8, choice));
    choice.path = dir / "t.tga";
    ASSERT_TRUE(OnExportFrames(doc, 7, choice));
    // The first entry of the quantization table reveals the JPEG quality, and Pillow names the
    // compression of the other two files. The TIFF comes back as RGB because an opaque object
    // covers the whole canvas, whereas a frame with transparent parts gives RGBA.
    auto out = Python(dir, R"(
import sys
from PIL import Image
d = sys.argv[1]
q100, q50 = Image.open(d + "/q100.jpg"), Image.open(d + "/q50.jpg")
print("q100", q100.quantization[0][0], "q50", q50.quantization[0][0])
print(Image.open(d + "/t.tiff").info.get("compression"), Image.open(d + "/t.tga").info.get("compression"))
print(Image.open(d + "/t.tiff").mode)
)",
                      Quote(dir.Path()));
    // Quality 100 scales every table entry to 1; 50 keeps the standard tables (16 first).
    EXPECT_EQ(out, "q100 1 q50 16\ntiff_deflate tga_rle\nRGB\n");

    // An icon of more than 256 colours is reduced to an 8-bit picture.
    choice.path = dir / "many.ico";
    ASSERT_TRUE(OnExportFrames(doc, 9, choice));
    const std::string ico = test::Run("/usr/bin/icotool -l " + Quote(dir / "many.ico"));
    EXPECT_NE(ico.find("--width=32 --height=32 --bit-depth=8 --palette-size=256"),
              std::string::npos)
        << ico;
}

TEST_F(FrameExportTest, FewColoursMakeAPalettePictureEvenForJpeg) {
    MakeFrames(6, 5, 1);
    CAnimFrame* frame = doc.GetFrame(0);
    COrvImageInfoPack flat, kept;
    // Flattened over white, the frame has two colours, which fit a palette. Nothing transparent is
    // left, so there is no mask either.
    ASSERT_TRUE(frame->MakeFlatImage(flat, false, 6, 5, RGB(255, 255, 255)));
    EXPECT_EQ(flat.GetImage()->biBitCount, 8);
    EXPECT_EQ(flat.GetMask(), nullptr);
    // Transparency kept: a 32-bit picture stays as it is.
    ASSERT_TRUE(frame->MakeFlatImage(kept, true, 6, 5, 0));
    EXPECT_EQ(kept.GetImage()->biBitCount, 32);

    // More than 256 colours stay 24-bit.
    CAnimation many;
    many.m_nWidth = 20, many.m_nHeight = 20;
    RefPtr<CFrameObject> o(new CFrameObject(0));
    o->SetImage(test::MakeTrueColor(20, 20, 32, [](int x, int y) {
        // 20 x 20 pixels with a different colour each make 400 colours, more than the 256 a
        // palette can hold.
        return 0xFF000000u | uint32_t(x * 12) << 16 | uint32_t(y * 12);
    }));
    many.m_objects.AddTail(o.get());
    CAnimFrame* f = test::NewFrame(many);
    test::Place(*f, o.get(), 0, 0, true);
    COrvImageInfoPack big;
    ASSERT_TRUE(f->MakeFlatImage(big, false, 20, 20, 0));
    EXPECT_EQ(big.GetImage()->biBitCount, 24);
}

TEST(RenderPalettizedTest, IndicesInOrderOfAppearanceBlendsOverMatteAndMasksTheKey) {
    CAnimation anim;
    RefPtr<CFrameObject> o(new CFrameObject(0));
    // Row 0: red, green, red, half-transparent blue; row 1: transparent, green, black, red.
    o->SetImage(test::MakeTrueColor(4, 2, 32, [](int x, int y) -> uint32_t {
        // The values are alpha, red, green and blue from the highest byte down, so 0x800000FF is
        // blue with alpha 128.
        const uint32_t rows[2][4] = {{0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0x800000FF},
                                     {0x00000000, 0xFF00FF00, 0xFF000000, 0xFFFF0000}};
        return rows[y][x];
    }));
    anim.m_objects.AddTail(o.get());
    CAnimFrame* f = test::NewFrame(anim);
    test::Place(*f, o.get(), 0, 0, true);
    test::RecordingProgress progress;
    ImagePtr image, mask;
    // White is the matte that half-transparent pixels are blended with, and black is the key
    // colour that fully transparent pixels take.
    ASSERT_TRUE(
        f->RenderPalettized(4, 2, RGB(255, 255, 255), RGB(0, 0, 0), image, mask, &progress));
    ASSERT_EQ(image->biBitCount, 8);
    ASSERT_NE(mask, nullptr);
    const uint8_t* r0 = DibRow(image.get(), 0);
    const uint8_t* r1 = DibRow(image.get(), 1);
    // An index is given out when its colour first appears: red 0, green 1, red again 0, and the
    // blended blue 2.
    EXPECT_EQ(std::vector<int>(r0, r0 + 4), (std::vector<int>{0, 1, 0, 2}));
    // The transparent pixel takes the key colour, which the black pixel shares.
    EXPECT_EQ(std::vector<int>(r1, r1 + 4), (std::vector<int>{3, 1, 3, 0}));
    // Alpha 128 over white: (127 * 255 + 255 * 128) / 255 = 255 blue, (127 * 255) / 255 = 127.
    EXPECT_EQ(GetPixelRGB(image.get(), 3, 0), RGB(127, 127, 255));
    // The mask has one bit per pixel with the leftmost in the highest bit, so 0x80 marks only the
    // first pixel. The opaque black pixel at x = 2 would be 0x20; it shares the palette index of
    // the key but is not marked, so the mask is what tells the two apart.
    EXPECT_EQ(DibRow(mask.get(), 1)[0], 0x80);
    EXPECT_EQ(DibRow(mask.get(), 0)[0], 0x00);

    // 257 colours: the 24-bit picture is the result, with no mask when nothing is transparent.
    CAnimation wide;
    RefPtr<CFrameObject> w(new CFrameObject(0));
    // The 257 values of x are all different colours: 0 to 255 are shades of blue, and 256 carries
    // over into the green byte.
    w->SetImage(
        test::MakeTrueColor(257, 1, 32, [](int x, int) { return 0xFF000000u | uint32_t(x); }));
    wide.m_objects.AddTail(w.get());
    CAnimFrame* g = test::NewFrame(wide);
    test::Place(*g, w.get(), 0, 0, true);
    // image and mask still hold the results of the first call, so the null mask checked below
    // shows that the call replaces both. Progress may be null.
    ASSERT_TRUE(g->RenderPalettized(257, 1, 0, 0, image, mask, nullptr));
    EXPECT_EQ(image->biBitCount, 24);
    EXPECT_EQ(mask, nullptr);
    // One column less leaves out one colour, and exactly 256 still fit the palette.
    ASSERT_TRUE(g->RenderPalettized(256, 1, 0, 0, image, mask, nullptr));
    EXPECT_EQ(image->biBitCount, 8);
}

}  // namespace
}  // namespace animotra
