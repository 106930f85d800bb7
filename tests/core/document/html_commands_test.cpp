/*
 * Runs the HTML export and the two browser previews on small documents, then checks the page, the
 * picture beside it and what the user was shown. Expected pages come from the page builders, so
 * these tests cover file names, folders and messages rather than the markup. The last test loads a
 * preview page in Chromium and compares pixels. The fixture supplies the document, a scratch
 * folder and a record of opened files and messages, and that record grows within a test, so
 * expected lists hold the results of several calls in order.
 */
#include "document/html_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../files/browser_tools.h"
#include "../files/frame_pictures.h"
#include "../files/swf_reader.h"
#include "base/resource_ids.h"
#include "files/html_pages.h"
#include "raster/raster_util.h"
#include "save_test_fixture.h"

namespace animotra::test {
namespace {

// A file that cannot be opened reads as an empty string, so a missing page shows up as a failed
// comparison.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using HtmlTest = SaveTest;

TEST_F(HtmlTest, ExportPutsThePictureBesideThePage) {
    MakeFrames(12, 8, 2);
    struct Case {
        std::string chosen, page, picture;
        bool flash;
    } cases[] = {
        {"x.gif", "x.htm", "x.gif", false},  // the page must not take the GIF's place
        {"y", "y.htm", "y.gif", false},
        {"z.html", "z.html", "z.swf", true},
    };
    // The cases share one folder, so the listing checked after the loop is the sum of all three
    // exports.
    for (const Case& c : cases) {
        ASSERT_TRUE(OnExportHtml(doc, HtmlExportChoice{dir / c.chosen, c.flash})) << c.chosen;
        const std::string page = ReadAll(dir / c.page);
        EXPECT_EQ(page, c.flash ? FlashExportPage(dir / c.picture, 12, 8)
                                : GifExportPage(dir / c.picture, 12, 8));
        // The page must name the picture by its bare file name in quotes, which keeps the pair
        // working when both are moved together.
        EXPECT_NE(page.find("\"" + c.picture + "\""), std::string::npos);
        const std::string picture = ReadAll(dir / c.picture);
        EXPECT_EQ(picture.substr(0, 3), c.flash ? "FWS" : "GIF") << c.chosen;
    }
    EXPECT_EQ(FilesInDir(),
              (std::set<std::string>{"x.gif", "x.htm", "y.gif", "y.htm", "z.html", "z.swf"}));
    EXPECT_TRUE(windows.opened.empty());
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(HtmlTest, ExportFailuresNameTheFileThatFailed) {
    MakeFrames(12, 8, 1);
    EXPECT_FALSE(OnExportHtml(doc, HtmlExportChoice{dir / "none" / "p.htm", false}));
    EXPECT_FALSE(OnExportHtml(doc, HtmlExportChoice{dir / "none" / "p.htm", true}));
    // A folder where the page should go: the GIF is written, the page is not.
    std::filesystem::create_directory(dir / "q.htm");
    EXPECT_FALSE(OnExportHtml(doc, HtmlExportChoice{dir / "q.htm", false}));
    EXPECT_EQ(windows.messages,
              (std::vector<std::string>{"61461 " + (dir / "none" / "p.gif").string(),
                                        "61461 " + (dir / "none" / "p.swf").string(),
                                        "61448 " + (dir / "q.htm").string()}));
}

TEST_F(HtmlTest, PreviewsWriteIntoThePrivateFolderAndOpenThePage) {
    MakeFrames(12, 8, 2);
    const std::filesystem::path& tmp = PrivateTempDir();
    ASSERT_FALSE(tmp.empty());
    // Something planted at a preview name is replaced, not written through.
    const auto victim = dir / "victim";
    std::ofstream(victim) << "keep";
    // A link cannot be created over an existing name, so a page left by an earlier run has to go
    // first.
    std::filesystem::remove(tmp / "Giftemp.htm");
    std::filesystem::create_symlink(victim, tmp / "Giftemp.htm");
    // The first round meets the planted link, the second meets the files the first one left. Both
    // must succeed.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(OnPreviewGifInBrowser(doc));
        ASSERT_TRUE(OnPreviewFlashInBrowser(doc));
    }
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_EQ(windows.opened,
              (std::vector<std::filesystem::path>{tmp / "Giftemp.htm", tmp / "Flashtemp.htm",
                                                  tmp / "Giftemp.htm", tmp / "Flashtemp.htm"}));
    EXPECT_EQ(ReadAll(tmp / "Giftemp.htm"), GifPreviewPage(tmp / "Giftemp.gif", 12, 8));
    EXPECT_EQ(ReadAll(tmp / "Flashtemp.htm"), FlashPreviewPage(tmp / "FlashTemp.swf", 12, 8));
    EXPECT_EQ(ReadAll(tmp / "Giftemp.gif").substr(0, 3), "GIF");
    const std::string swf = ReadAll(tmp / "FlashTemp.swf");
    const SwfMovieInfo movie = WalkSwf(std::vector<uint8_t>(swf.begin(), swf.end()));
    ASSERT_TRUE(movie.ok) << movie.error;
    EXPECT_EQ(movie.frameCount, 2);
    // Delays of 10 and 11 hundredths: about 9.5 frames a second.
    EXPECT_EQ(movie.rate, 10);
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(HtmlTest, PreviewWithoutFramesDoesNothing) {
    EXPECT_FALSE(OnPreviewGifInBrowser(doc));
    EXPECT_FALSE(OnExportHtml(doc, HtmlExportChoice{dir / "p.htm", false}));
    EXPECT_TRUE(windows.opened.empty());
    EXPECT_TRUE(FilesInDir().empty());
}

TEST_F(HtmlTest, TheGifPageShowsTheFirstFrameInChromium) {
    if (const std::string why = BrowserMissing(false); !why.empty()) GTEST_SKIP() << why;
    // Frames long enough that the screenshot is taken while the first one shows.
    MakeFrames(60, 40, 2, 30);
    // Delays are in hundredths of a second, so each frame stays for 3 seconds.
    for (int i = 0; i < 2; ++i) doc.GetFrame(i)->m_nDelay = 300;
    ASSERT_TRUE(OnPreviewGifInBrowser(doc));
    ASSERT_EQ(windows.opened.size(), 1u);
    ASSERT_TRUE(WritePpm(dir / "first.ppm", FrameOverWhite(doc, 0), 60, 40));
    ASSERT_TRUE(ChromiumScreenshot("file://" + windows.opened[0].string(), 400, 300,
                                   dir / "page.png", dir / "profile"));
    // The page's body keeps the default margin of 8 pixels.
    const double psnr = BestMatch(dir / "first.ppm", {(dir / "page.png").string()}, 8, 8);
    std::printf("GIF preview page in Chromium: first frame at (8, 8), %.1f dB\n", psnr);
    // With 8-bit samples, 40 dB is a mean squared error of 65025 / 10000, about 6.5, which leaves
    // room for small colour differences but not for a shifted or wrong frame.
    EXPECT_GT(psnr, 40);
    // Beside the picture the page is white.
    std::vector<uint8_t> white(size_t(20) * 20 * 3, 255);
    ASSERT_TRUE(WritePpm(dir / "white.ppm", white, 20, 20));
    // The picture covers 8 to 68 across and 8 to 48 down, so the 20 x 20 patch at (100, 60) lies
    // clear of it.
    EXPECT_GT(BestMatch(dir / "white.ppm", {(dir / "page.png").string()}, 100, 60), 40);
}

}  // namespace
}  // namespace animotra::test
