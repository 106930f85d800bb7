/*
 * Compares whole HTML pages and file paths with literals, so a changed space, line break or
 * attribute order fails a test. The tricky name shared by the page tests holds characters that
 * need encoding, and its encoded form is written out by hand instead of being computed with the
 * functions under test. The other tests cover the escaping helpers, the choice of page and picture
 * paths, and the matte colour. The writing test works on real files in its own scratch folder.
 */
#include "files/html_pages.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../imageio/io_test_util.h"

namespace animotra::test {
namespace {

// A folder and file name with a space, a non-ASCII letter, '#', '&' and '<', and how a page
// must spell them.
const char kTrickyName[] = "a b/\xC3\xBC#1&<x>";
// Each UTF-8 byte of the letter gets its own escape, %C3 and %BC, while the slash between folder
// and name stays as it is.
const char kTrickyEncoded[] = "a%20b/%C3%BC%231%26%3Cx%3E";
// The preview pages carry this run of spaces before the picture and around the Flash object's
// parameters; the exported pages have none.
const std::string kGap(27, ' ');

TEST(HtmlPages, PreviewPagesNameTheFileByItsFullUrl) {
    const std::filesystem::path base = "/tmp/animotra";
    const std::string url = "file:///tmp/animotra/" + std::string(kTrickyEncoded);
    EXPECT_EQ(GifPreviewPage(base / (std::string(kTrickyName) + ".gif"), 40, 30),
              "<html><head><title>Orvanta Animotra Preview Image</title></head>"
              "<body bgcolor=\"#FFFFFF\">" +
                  kGap + "<img src=\"" + url + ".gif\" width=\"40\" height=\"30\"></body></html>");
    EXPECT_EQ(FlashPreviewPage(base / (std::string(kTrickyName) + ".swf"), 640, 480),
              "<html><head><title>Orvanta Animotra Preview Flash Animation</title></head>"
              "<body bgcolor=\"#FFFFFF\">" +
                  kGap +
                  "<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
                  "codebase=\"/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\" WIDTH=640 "
                  "HEIGHT=480>" +
                  kGap + "<PARAM NAME=movie VALUE=\"/tmp/animotra/" + kTrickyEncoded +
                  ".swf\"><PARAM NAME=quality VALUE=high><PARAM NAME=wmode VALUE=opaque>" + kGap +
                  "</body></html>");
}

TEST(HtmlPages, ExportedPagesNameTheFileAlone) {
    // Both /some/where and the folder inside the tricky name must vanish from the page, so that
    // page and picture can be moved together.
    const std::filesystem::path file = std::filesystem::path("/some/where") / kTrickyName;
    const std::string name = "%C3%BC%231%26%3Cx%3E";
    EXPECT_EQ(GifExportPage(file.string() + ".gif", 7, 9),
              "<html>\r\n<head>\r\n<title>Orvanta Animotra</title>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html\">\r\n</head>\r\n"
              "<body bgcolor=\"#FFFFFF\">\r\n<img src=\"" +
                  name + ".gif\" width=\"7\" height=\"9\">\r\n</body>\r\n</html>\r\n");
    EXPECT_EQ(FlashExportPage(file.string() + ".swf", 7, 9),
              "<html>\r\n<head>\r\n<title>Orvanta Animotra</title>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html\">\r\n</head>\r\n"
              "<body bgcolor=\"#FFFFFF\">\r\n"
              "<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
              "codebase=\"/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\" WIDTH=7 "
              "HEIGHT=9>\r\n<PARAM NAME=movie VALUE=\"" +
                  name +
                  ".swf\">\r\n<PARAM NAME=quality VALUE=high>\r\n"
                  "<PARAM NAME=wmode VALUE=opaque>\r\n</body>\r\n</html>\r\n");
}

TEST(HtmlPages, EscapingLeavesNothingThatEndsAnAttribute) {
    // The ampersands of the inserted entities must not be escaped again, so one replacement may
    // not run over the output of another.
    EXPECT_EQ(HtmlEscape("a\"b'c<d>e&f"), "a&quot;b&#39;c&lt;d&gt;e&amp;f");
    // The flag decides about slashes: true keeps them, for whole paths, and false turns them into
    // %2F.
    EXPECT_EQ(PercentEncode("x/y \"q\"", true), "x/y%20%22q%22");
    EXPECT_EQ(PercentEncode("x/y", false), "x%2Fy");
}

TEST(HtmlPages, ThePageNeverTakesThePictureName) {
    struct Case {
        const char* chosen;
        const char* page;
        const char* gif;
    } cases[] = {
        {"/d/x.gif", "/d/x.htm", "/d/x.gif"},        // named like its picture
        {"/d/x", "/d/x.htm", "/d/x.gif"},            // no extension
        {"/d/x.txt", "/d/x.htm", "/d/x.gif"},        // another extension
        {"/d/x.HTML", "/d/x.HTML", "/d/x.gif"},      // already a page
        {"/d.e/x", "/d.e/x.htm", "/d.e/x.gif"},      // a dot in the folder stays
        {"/d/x.y.htm", "/d/x.y.htm", "/d/x.y.gif"},  // only the last extension goes
    };
    for (const Case& c : cases) {
        const std::filesystem::path page = HtmlPagePath(c.chosen);
        EXPECT_EQ(page, c.page) << c.chosen;
        // The picture path comes from the page path, not from the chosen name: /d/x.txt gives
        // /d/x.htm and then /d/x.gif. Equal names would let one file overwrite the other.
        EXPECT_EQ(HtmlPicturePath(page, ".gif"), c.gif) << c.chosen;
    }
}

TEST(HtmlPages, WritingReplacesALinkInsteadOfFollowingIt) {
    ScratchDir dir;
    const auto victim = dir / "victim.txt";
    std::ofstream(victim) << "keep";
    // Writing through this link would change victim.txt, so the page has to take the link's place.
    std::filesystem::create_symlink(victim, dir / "page.htm");
    ASSERT_TRUE(WritePageFile(dir / "page.htm", "<html></html>"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "page.htm"));
    std::ifstream v(victim), p(dir / "page.htm");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "keep");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(p), {}), "<html></html>");
    // The folder does not exist, and the write must report that as a failure.
    EXPECT_FALSE(WritePageFile(dir / "no" / "page.htm", "x"));
}

TEST(HtmlPages, PreviewBackgroundFollowsTheMatte) {
    // This value lies one above the largest 24-bit colour, so it cannot be mistaken for a matte;
    // it gives white.
    EXPECT_EQ(PreviewBackgroundColor(0x1000000), "#ffffff");
    EXPECT_EQ(PreviewBackgroundColor(0), "#000000");
    // Red sits in the lowest byte: 0x34 red, 0x12 green and 0xAB blue come out as #3412ab.
    EXPECT_EQ(PreviewBackgroundColor(0x00AB1234), "#3412ab");
}

}  // namespace
}  // namespace animotra::test
