/*
 * Saves small documents through the commands for icons, cursors, PSD and GIF and has outside
 * programs read the results, so a mistake shared by our own writer and reader cannot hide. Other
 * tests cover refused saves, enabled commands, default names, progress texts and the proposed
 * Flash frame rate. The fixture supplies the document, scratch folder, settings and recorded
 * windows. Messages pile up in that record, so loops that compare them clear it before each save.
 */
#include "files/save_roads.h"

#include <sys/stat.h>

#include "document/save_commands.h"
#include "raster/dib_convert.h"
#include "save_test_fixture.h"

namespace animotra {
namespace {

using test::Python;
using test::Quote;

struct SaveRoadsTest : test::SaveTest {};

// An icon directory stores width and height in one byte each. The cases stand on both sides of
// that limit, with 255 written and 256 refused, and they exceed it by width alone, by height alone
// and by both. Each format has its own message.
TEST_F(SaveRoadsTest, IconFormatsRefuseCanvasesOverTwoHundredFiftyFivePixels) {
    struct Case {
        int w, h;
        const char* name;
        bool (*save)(CAnimotraDoc&, const std::filesystem::path&);
        const char* message;  // empty: written
    };
    // The three commands take different arguments, so these wrappers give them one signature. They
    // must stay free of captures, or they would no longer convert to the plain function pointer in
    // the table.
    auto ico = [](CAnimotraDoc& d, const std::filesystem::path& p) { return OnSaveAsIco(d, p); };
    auto cur = [](CAnimotraDoc& d, const std::filesystem::path& p) {
        return OnSaveAsCur(d, {p, {}});
    };
    auto ani = [](CAnimotraDoc& d, const std::filesystem::path& p) {
        return OnSaveAsAni(d, {p, 0, 0});
    };
    const Case cases[] = {
        {255, 255, "a.ico", ico, ""},    {256, 10, "b.ico", ico, "134"},
        {10, 256, "c.cur", cur, "135"},  {255, 255, "d.cur", cur, ""},
        {256, 256, "e.ani", ani, "136"}, {255, 1, "f.ani", ani, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nWidth = c.w, doc.m_nHeight = c.h;
        // The first case makes the one frame, with a 3 x 3 object, and the later cases reuse it.
        // Only the canvas size changes between them.
        if (doc.GetFrameCount() == 0) {
            auto o = test::ImageObject(3, 3, RGB(1, 2, 3));
            doc.m_objects.AddTail(o.get());
            test::Place(*test::NewFrame(doc), o.get(), 0, 0, true);
        }
        windows.messages.clear();
        // The third character of the name is the first letter of its extension, as in "a.ico", so
        // file names in the table need a stem of exactly one letter.
        const bool fits = IconCanvasFits(doc, c.name[2] == 'i'   ? kFormatICO
                                              : c.name[2] == 'c' ? kFormatCUR
                                                                 : kFormatANI);
        const bool saved = c.save(doc, dir / c.name);
        if (*c.message) {
            EXPECT_FALSE(fits);
            EXPECT_FALSE(saved);
            // Once from the check before the dialog, once from the command itself.
            EXPECT_EQ(windows.messages, (std::vector<std::string>{c.message, c.message}));
            EXPECT_FALSE(std::filesystem::exists(dir / c.name));
        } else {
            EXPECT_TRUE(fits);
            EXPECT_TRUE(saved);
            EXPECT_TRUE(windows.messages.empty());
            if (c.name[2] == 'a') {
                // Animated cursors are taken apart in their own test.
                const auto bytes = test::ReadAll(dir / c.name);
                ASSERT_GT(bytes.size(), 12u);
                EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "ACON");
                continue;
            }
            std::string out = test::Run("/usr/bin/icotool -l " + Quote(dir / c.name));
            EXPECT_NE(
                out.find("--width=" + std::to_string(c.w) + " --height=" + std::to_string(c.h)),
                std::string::npos)
                << out;
        }
    }
    // Other formats have no size limit.
    doc.m_nWidth = 4000;
    // The height is still 1 from the last case, so this asks about a 4000 x 1 canvas.
    EXPECT_TRUE(IconCanvasFits(doc, kFormatGIF));
}

TEST_F(SaveRoadsTest, IconFileHoldsEachFrameAsPaletteImageWithItsMask) {
    MakeFrames(8, 6, 2, 3);
    ASSERT_TRUE(OnSaveAsIco(doc, dir / "two.ico"));
    const std::string list = test::Run("/usr/bin/icotool -l " + Quote(dir / "two.ico"));
    // The tool prints one line per image, so two line ends mean two icons.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
    EXPECT_NE(list.find("--icon --index=2 --width=8 --height=6 --bit-depth=8"), std::string::npos)
        << list;
    // Each icon taken out by icotool and read by Pillow: the AND mask makes all but the
    // object's square transparent.
    for (int i = 1; i <= 2; ++i)
        test::Run("/usr/bin/icotool -x -i " + std::to_string(i) + " -o " +
                  Quote(dir / ("icon" + std::to_string(i) + ".png")) + " " +
                  Quote(dir / "two.ico"));
    // The 3 x 3 square covers columns and rows 1 to 3. Pixels (1, 1) and (3, 3) are its opposite
    // corners, while (0, 0) and (4, 1) lie just outside, so a mask shifted by one pixel or stored
    // upside down would be noticed.
    auto out = Python(dir, R"(
import sys
from PIL import Image
for i in (1, 2):
    im = Image.open(sys.argv[1] + "/icon%d.png" % i).convert("RGBA")
    print(im.size, im.getpixel((0, 0)), im.getpixel((1, 1)), im.getpixel((3, 3)), im.getpixel((4, 1)))
)",
                      Quote(dir.Path()));
    std::string expect;
    for (int k = 0; k < 2; ++k) {
        const COLORREF c = Color(k);
        char line[128];
        std::snprintf(line, sizeof line,
                      "(8, 6) (0, 0, 0, 0) (%d, %d, %d, 255) (%d, %d, %d, 255) (0, 0, 0, 0)\n",
                      GetRValue(c), GetGValue(c), GetBValue(c), GetRValue(c), GetGValue(c),
                      GetBValue(c));
        expect += line;
    }
    EXPECT_EQ(out, expect);
}

TEST_F(SaveRoadsTest, CursorFileCarriesAHotSpotPerFrameAnimatedCursorOneForAllAndDelays) {
    MakeFrames(16, 16, 3);
    // Three different hot spots show that each goes to its own frame and that x and y are not
    // swapped. The last one, (15, 0), is on the final column of the 16-pixel canvas.
    ASSERT_TRUE(OnSaveAsCur(doc, {dir / "m.cur", {{1, 2}, {3, 4}, {15, 0}}}));
    const std::string cur = test::Run("/usr/bin/icotool -l " + Quote(dir / "m.cur"));
    EXPECT_NE(cur.find("--index=1 --width=16 --height=16 --bit-depth=8 --palette-size=2 "
                       "--hotspot-x=1 --hotspot-y=2"),
              std::string::npos)
        << cur;
    EXPECT_NE(cur.find("--index=2 --width=16 --height=16 --bit-depth=8 --palette-size=2 "
                       "--hotspot-x=3 --hotspot-y=4"),
              std::string::npos)
        << cur;
    EXPECT_NE(cur.find("--hotspot-x=15 --hotspot-y=0"), std::string::npos) << cur;

    // A list shorter than the frames leaves the rest at the corner instead of reading past it.
    ASSERT_TRUE(OnSaveAsCur(doc, {dir / "short.cur", {{5, 6}}}));
    const std::string shortCur = test::Run("/usr/bin/icotool -l " + Quote(dir / "short.cur"));
    EXPECT_NE(shortCur.find("--index=3 --width=16 --height=16 --bit-depth=8 --palette-size=2 "
                            "--hotspot-x=0 --hotspot-y=0"),
              std::string::npos)
        << shortCur;

    // One hot spot, (7, 9), serves the whole file. The script below walks the chunks: it enters a
    // LIST past its tag, size and type, 12 bytes in all, and skips the pad byte after a chunk of
    // odd size. Without that byte it would lose its place in the file.
    ASSERT_TRUE(OnSaveAsAni(doc, {dir / "m.ani", 7, 9}));
    // The animated cursor's rate chunk and each embedded cursor, taken apart outside our code.
    auto out = Python(dir, R"(
import struct, subprocess, sys
d = open(sys.argv[1], "rb").read()
assert d[:4] == b"RIFF" and d[8:12] == b"ACON"
pos, icons = 12, []
def walk(pos, end):
    while pos + 8 <= end:
        tag, size = d[pos:pos+4], struct.unpack("<I", d[pos+4:pos+8])[0]
        body = d[pos+8:pos+8+size]
        if tag == b"rate":
            print("rate", list(struct.unpack("<%dI" % (size // 4), body)))
        elif tag == b"LIST":
            walk(pos + 12, pos + 8 + size)
        elif tag == b"icon":
            icons.append(body)
        pos += 8 + size + (size & 1)
walk(12, len(d))
for i, body in enumerate(icons):
    name = sys.argv[2] + "/frame%d.cur" % i
    open(name, "wb").write(body)
    print(subprocess.run(["/usr/bin/icotool", "-l", name], capture_output=True, text=True).stdout.strip())
)",
                      Quote(dir / "m.ani") + " " + Quote(dir.Path()));
    // Delays 10, 11, 12 hundredths are 6, 7 and 7 sixtieths.
    EXPECT_NE(out.find("rate [6, 7, 7]"), std::string::npos) << out;
    // All three embedded cursors must carry the hot spot. Moving one character past each match
    // keeps the search from finding the same one forever.
    int hot = 0;
    for (size_t at = 0; (at = out.find("--hotspot-x=7 --hotspot-y=9", at)) != std::string::npos;
         ++at)
        ++hot;
    EXPECT_EQ(hot, 3) << out;
}

TEST_F(SaveRoadsTest, PsdHoldsEveryPlacementOfTheCurrentFrameAsANamedLayer) {
    doc.m_nWidth = 20, doc.m_nHeight = 12;
    auto back = test::ImageObject(20, 12, RGB(10, 20, 30), 255, "Back");
    auto hidden = test::ImageObject(4, 4, RGB(250, 0, 0), 255, "Hidden one");
    auto shadowed = test::ImageObject(5, 3, RGB(0, 0, 250), 255, "With shadow");
    shadowed->m_nShadowType = kShadowDownRight;
    // No blur and no transparency leave the shadow a flat colour, so a single pixel of it can be
    // compared exactly.
    shadowed->m_nShadowBlur = 0;
    shadowed->m_nShadowTransparency = 0;
    shadowed->UpdateShadow();
    ASSERT_TRUE(shadowed->HasShadow());
    RefPtr<CFrameObject> empty(new CFrameObject(0));  // no picture: no layer
    for (CFrameObject* o : {back.get(), hidden.get(), shadowed.get(), empty.get()})
        doc.m_objects.AddTail(o);
    CAnimFrame* first = test::NewFrame(doc);
    CAnimFrame* second = test::NewFrame(doc);
    // Both frames place the same objects, but the backdrop has transparency 100 in the first and 0
    // in the second. The full opacity expected for "Back" below therefore proves that the current
    // frame was saved, not the first.
    for (CAnimFrame* f : {first, second}) {
        test::Place(*f, back.get(), 0, 0, true, f == second ? 0 : 100);
        test::Place(*f, hidden.get(), 2, 3, false, 100);
        test::Place(*f, shadowed.get(), 8, 2, true, 60);
        test::Place(*f, empty.get(), 0, 0, true);
    }
    // This choice of frame must come before the save, which takes its layers from the current
    // frame.
    doc.m_session.currentFrame = RefPtr<CAnimFrame>(second);
    ASSERT_TRUE(OnSaveAsPsd(doc, dir / "layers.psd"));

    // ImageMagick lists the merged picture, then each layer: name, rectangle, hidden flag,
    // opacity (255 - transparency, in 16 bits), a pixel at the rectangle's corner and one at
    // (14, 8) of the canvas.
    const Rect sr = shadowed->GetShadowRect({8, 2});
    // The layer holds object and shadow together, so its rectangle is the union of the two. The 5
    // x 3 object at (8, 2) reaches to 13 and 5.
    const Rect both{std::min(8, sr.left), std::min(2, sr.top), std::max(13, sr.right),
                    std::max(5, sr.bottom)};
    const std::string out =
        test::Run("(/usr/bin/convert " + Quote(dir / "layers.psd") +
                  " -format '%l|%g|%[psd:layer.invisible]|%[psd:layer.opacity]|%[pixel:p{0,0}]\\n' "
                  "info: 2>/dev/null)");
    char shadowLine[96];
    std::snprintf(shadowLine, sizeof shadowLine, "With shadow|%dx%d+%d+%d||65535|",
                  both.right - both.left, both.bottom - both.top, both.left, both.top);
    // The hidden placement has transparency 100, so its opacity is 155, or 155 * 257 = 39835 in 16
    // bits. The shadowed layer instead reports full opacity and has its transparency in the
    // pixels: (255 - 60) / 255 = 0.764706. The object without a picture adds no line.
    EXPECT_EQ(out, std::string("|20x12+0+0|||srgb(10,20,30)\n"
                               "Back|20x12+0+0||65535|srgba(10,20,30,1)\n"
                               // The reader folds a layer's opacity into its pixels.
                               "Hidden one|4x4+2+3|true|39835|srgba(250,0,0,0.607828)\n") +
                       shadowLine + "srgba(0,0,250,0.764706)\n");
    // The shadow under the object carries the placement's transparency as well: 0x20 grey at
    // 255 - 60.
    const std::string shadowPixel = test::Run(
        "/usr/bin/convert " + Quote(dir / "layers.psd") + "[3] -format '%[pixel:p{" +
        std::to_string(14 - both.left) + "," + std::to_string(8 - both.top) + "}]' info:");
    // Image 3 is the shadowed layer, since 0 is the merged picture, 1 "Back" and 2 the hidden one.
    // Canvas point (14, 8) is outside the object, which ends before column 13 and row 5, so the
    // shadow alone gives this colour.
    EXPECT_EQ(shadowPixel, "srgba(32,32,32,0.764706)");
}

TEST_F(SaveRoadsTest, GifSaveStoresThePaletteChoiceAndShowsItsStatusTexts) {
    MakeFrames(10, 10, 3);
    // Starts at the opposite of the choice passed to the save, so the 0 expected afterwards can
    // only come from the command storing it.
    settings.ConstructGlobalPalette = 1;
    ASSERT_TRUE(OnSaveAsGif(doc, {dir / "anim.gif", false}));
    EXPECT_EQ(settings.ConstructGlobalPalette, 0);
    EXPECT_TRUE(windows.messages.empty());
    const std::string info = test::Run("/usr/bin/gifsicle --info " + Quote(dir / "anim.gif"));
    EXPECT_NE(info.find("3 images"), std::string::npos) << info;
    EXPECT_NE(info.find("logical screen 10x10"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    // Pillow shows each frame's own square over transparency.
    auto shown = Python(dir, R"(
import sys
from PIL import Image, ImageSequence
for f in ImageSequence.Iterator(Image.open(sys.argv[1])):
    im = f.convert("RGBA")
    print(im.getpixel((1, 1)), im.getpixel((4, 4)), im.getpixel((5, 5))[3], f.info.get("duration"))
)",
                        Quote(dir / "anim.gif"));
    std::string expected;
    // Delays of 10, 11 and 12 hundredths read back as 100, 110 and 120 milliseconds. The square
    // ends at (4, 4), so (5, 5) must have alpha 0 in every frame.
    for (int k = 0; k < 3; ++k) {
        const COLORREF c = Color(k);
        char line[96];
        std::snprintf(line, sizeof line, "(%d, %d, %d, 255) (%d, %d, %d, 255) 0 %d\n", GetRValue(c),
                      GetGValue(c), GetBValue(c), GetRValue(c), GetGValue(c), GetBValue(c),
                      (10 + k) * 10);
        expected += line;
    }
    EXPECT_EQ(shown, expected);

    const auto& log = windows.progress.log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "begin Writing anim.gif 100 0");
    EXPECT_EQ(windows.progress.Count("begin Saving to file anim.gif 100 0"), 1);
    // The file's own text is the last one shown, and it is taken away again.
    auto lastBegin = std::find_if(log.rbegin(), log.rend(),
                                  [](const std::string& s) { return s.rfind("begin", 0) == 0; });
    ASSERT_NE(lastBegin, log.rend());
    EXPECT_EQ(*lastBegin, "begin Saving to file anim.gif 100 0");
    // The search runs backwards from the newest entry and stops at the last "begin". Reaching that
    // stop would mean no "end" came after it, so the text would still be on the bar.
    EXPECT_NE(std::find(log.rbegin(), lastBegin, "end"), lastBegin);
    EXPECT_EQ(log.back(), "end");
}

// Each refused path must give exactly one message, with the general failure number and the whole
// path, and leave no file behind. The last path has GIF inside its name but ends in another
// extension.
TEST_F(SaveRoadsTest, FailuresAreReportedWithTheFullPathAndWriteNothing) {
    MakeFrames(6, 6, 2);
    struct Case {
        std::filesystem::path path;
    };
    const Case cases[] = {
        {dir / "missing-folder" / "x.gif"},  // cannot be created
        {dir / "clip.avi"},                  // video without its settings
        {dir / "picture.xyz"},               // no format of that name
        {dir / "noextension"},
        {dir / "ANIM.Gif.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        windows.messages.clear();
        EXPECT_FALSE(doc.SaveWithProgress(c.path, {}));
        EXPECT_EQ(windows.messages, (std::vector<std::string>{"61461 " + c.path.string()}));
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
    EXPECT_TRUE(test::ReadAll(dir / "missing-folder").empty());
    // The extension is read from the last component in any case; folders never count.
    std::filesystem::create_directories(dir / "Folder.GIF");
    // The folder's name ends in .GIF but the file has no extension, so no format is found. The
    // next save goes to the same folder and succeeds, which shows the folder itself is not the
    // obstacle.
    EXPECT_FALSE(doc.SaveWithProgress(dir / "Folder.GIF" / "plain", {}));
    EXPECT_TRUE(doc.SaveWithProgress(dir / "Folder.GIF" / "Upper.GiF", {}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Folder.GIF" / "Upper.GiF"));
    // A read-only file stays as it was, and the message says why.
    const auto locked = dir / "locked.gif";
    test::WriteAll(locked, {'o', 'l', 'd'});
    chmod(locked.c_str(), 0444);
    windows.messages.clear();
    EXPECT_FALSE(doc.SaveWithProgress(locked, {}));
    EXPECT_EQ(windows.messages, (std::vector<std::string>{std::to_string(IDS_FILE_READ_ONLY) + " " +
                                                          locked.string()}));
    // The old three bytes must survive, so the file may not be emptied before the save is known to
    // be possible.
    EXPECT_EQ(test::ReadAll(locked), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(SaveRoadsTest, SaveCommandsNeedFramesExceptThePcxExport) {
    for (int id : {ID_SAVE_AS_GIF, ID_SAVE_AS_PSD, ID_SAVE_AS_AVI, ID_SAVE_AS_ANI, ID_SAVE_AS_CUR,
                   ID_SAVE_AS_ICO, ID_SAVE_AS_SWF, 32955, 32957, 32975})
        EXPECT_FALSE(SaveCommandEnabled(doc, id)) << id;
    EXPECT_TRUE(SaveCommandEnabled(doc, 32965));
    // Without frames an icon pack is empty and still built.
    COrvImageInfoPack pack;
    // The pack is its own first block, so the count below is 1 even though it holds no image.
    pack.format = kFormatICO;
    EXPECT_TRUE(doc.BuildIconPack(pack, {}, kSaveMatte));
    EXPECT_EQ(pack.GetImage(), nullptr);
    EXPECT_EQ(pack.BlockCount(), 1);

    MakeFrames(4, 4, 1);
    for (int id : {ID_SAVE_AS_GIF, ID_SAVE_AS_SWF, 32965, 32975})
        EXPECT_TRUE(SaveCommandEnabled(doc, id)) << id;
}

// The extension is what follows the last dot of the last component, in capitals: "e.f.ico" gives
// ICO. A dot in a folder name does not count, and a trailing dot gives an empty result.
TEST(UpperExtensionTest, LastComponentOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b.gif", "GIF"},   {"/a.psd/b", ""},     {"x.Tiff", "TIFF"},
        {"/d/e.f.ico", "ICO"}, {"/d/trailing.", ""}, {"", ""},
    };
    for (auto [path, ext] : cases) EXPECT_EQ(UpperExtension(path), ext) << path;
}

TEST_F(SaveRoadsTest, DefaultExportNameDropsOnlyTheFileNamesExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"/home/u/Anim.amt", "/home/u/Anim"},
        {"/home/u.v/Anim", "/home/u.v/Anim"},
        {"/Home/My.Dir/x.tar.gz", "/Home/My.Dir/x.tar"},
    };
    for (auto [path, expected] : cases) {
        doc.SetPathName(path);
        EXPECT_EQ(doc.GetDefaultExportName(), std::filesystem::path(expected)) << path;
        // The new extension is appended to the default name and does not replace anything in it,
        // so x.tar.gz becomes x.tar.gif. A document without a path gives an empty name, not a bare
        // ".gif".
        EXPECT_EQ(DefaultExportFileName(doc, ".gif"),
                  *expected ? std::filesystem::path(std::string(expected) + ".gif")
                            : std::filesystem::path())
            << path;
    }
}

// The bar runs from 0 to 100 whatever range the library sets. In a range of 0 to 200, position 100
// shows as 50, and 400 is held at 100 on the bar while GetPos still returns 400. The repeated
// Begin and End must leave no second entry in the log.
TEST(StatusImageIOProgressTest, ShowsOnceMapsTheLibrarysRangeAndHidesOnce) {
    test::RecordingProgress bar;
    {
        // The inner block destroys the object before the log is compared, so anything its
        // destructor sent to the bar would be seen too.
        CStatusImageIOProgress io(&bar, "Saving to file a.gif");
        io.Begin();
        io.Begin();  // the library begins again inside the save
        io.SetRange(0, 200);
        io.SetPos(100);
        io.SetPos(400);
        EXPECT_EQ(io.GetPos(), 400);
        // A range of no width has nothing to divide by, so the position set next must not reach
        // the bar.
        io.SetRange(50, 50);  // an empty range moves nothing
        io.SetPos(7);
        io.End();
        io.End();
    }
    EXPECT_EQ(bar.log, (std::vector<std::string>{"begin Saving to file a.gif 100 0", "pos 0",
                                                 "pos 50", "pos 100", "end"}));
    // Without a status bar it only keeps the position.
    CStatusImageIOProgress none(nullptr, "x");
    none.Begin();
    none.SetPos(3);
    EXPECT_EQ(none.GetPos(), 3);
}

// Delays are hundredths of a second, so the rate is 100 divided by their mean, rounded and held
// between 1 and 30. Four delays of 15 give 100 / 15 = 6.67, so 7, and one of 4 gives exactly 25.
// Delays of 0 and 1 have a mean of 0.5, which would be 200 a second and is held at 30.
TEST(SwfFrameRateTest, MeanRateRoundedAndHeld) {
    struct Case {
        std::vector<uint16_t> delays;
        int rate;
    };
    const Case cases[] = {
        {{}, 1},                // no frames
        {{0, 0}, 1},            // no delay at all
        {{10, 10, 10}, 10},     // 100 ms each
        {{15, 15, 15, 15}, 7},  // 6.67 rounds up
        {{1}, 30},              // 100 per second is held at 30
        {{0, 1}, 30},           // a mean below one hundredth divides by no zero
        {{300}, 1},             // 0.33 rounds to 0 and is held at 1
        {{4}, 25},
    };
    for (const Case& c : cases) {
        CAnimation anim;
        for (uint16_t d : c.delays) {
            RefPtr<CAnimFrame> f(new CAnimFrame(d));
            anim.AddFrame(f.get());
        }
        EXPECT_EQ(ProposedSwfFrameRate(anim), c.rate) << c.delays.size();
    }
}

}  // namespace
}  // namespace animotra
