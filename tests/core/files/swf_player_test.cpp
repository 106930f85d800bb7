// The exported movies played by a real Flash player inside headless Chromium.
#include <gtest/gtest.h>

#include "../model/model_fixtures.h"
#include "browser_tools.h"
#include "files/swf_export.h"
#include "frame_pictures.h"

namespace animotra::test {
namespace {

// Three frames of 120 x 80: a gradient, a small square drawn over it, then a corner only, so
// the movie holds a whole picture, an overlay and a full frame that removes the overlay.
void ThreeFrames(CAnimation& a) {
    a.m_nWidth = 120, a.m_nHeight = 80;
    RefPtr<CFrameObject> back = GradientObject(120, 80);
    RefPtr<CFrameObject> dot = ImageObject(12, 10, RGB(255, 0, 255));
    RefPtr<CFrameObject> corner = ImageObject(50, 40, RGB(20, 160, 40));
    Place(*NewFrame(a), back.get(), 0, 0, true);
    CAnimFrame* f1 = NewFrame(a);
    Place(*f1, back.get(), 0, 0, true);
    Place(*f1, dot.get(), 30, 20, true);
    Place(*NewFrame(a), corner.get(), 10, 10, true);
}

TEST(SwfPlayer, FirstAndLastFramesShowInARealFlashPlayer) {
    if (const std::string why = BrowserMissing(true); !why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    CAnimation a;
    ThreeFrames(a);
    WritePpm(dir / "first.ppm", FrameOverWhite(a, 0), 120, 80);
    WritePpm(dir / "overlay.ppm", FrameOverWhite(a, 1), 120, 80);
    WritePpm(dir / "last.ppm", FrameOverWhite(a, 2), 120, 80);
    for (bool lossless : {true, false}) {
        SCOPED_TRACE(lossless ? "lossless" : "jpeg");
        const auto movie = dir / (lossless ? "lossless.swf" : "jpeg.swf");
        const auto shots = dir / (lossless ? "shots-lossless" : "shots-jpeg");
        ASSERT_TRUE(a.SaveSwf(movie, lossless, 90, 2, nullptr));
        int status = 0;
        // Two frames a second: four seconds show each frame more than once.
        const std::string out = test::Run("node " + std::string(ANIMOTRA_TEST_TOOLS) +
                                              "/swf_player.mjs " + Quote(BrowserToolsDir()) + " " +
                                              Quote(movie) + " 120 80 4 " + Quote(shots),
                                          &status);
        ASSERT_EQ(status, 0) << out;
        std::vector<std::string> pictures;
        for (const std::string& line : Lines(out))
            if (line.size() > 4 && line.substr(line.size() - 4) == ".png") pictures.push_back(line);
        ASSERT_GT(pictures.size(), 8u) << out;
        const double first = BestMatch(dir / "first.ppm", pictures);
        const double overlay = BestMatch(dir / "overlay.ppm", pictures);
        const double last = BestMatch(dir / "last.ppm", pictures);
        std::printf("%s movie in the player: first frame %.1f dB, overlay %.1f dB, last %.1f dB\n",
                    lossless ? "lossless" : "JPEG", first, overlay, last);
        EXPECT_GT(first, 30);
        EXPECT_GT(overlay, 30);
        EXPECT_GT(last, 30);
    }
}

}  // namespace
}  // namespace animotra::test
