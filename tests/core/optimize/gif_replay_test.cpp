// Writes fixture animations as GIF files through the optimiser, decodes them with an independent
// decoder (Pillow, which replays the disposal methods) and compares every displayed frame with
// the quantised full frame the optimiser started from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "gif_fixtures.h"
#include "imageio/image_io.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "optimize/frame_pieces.h"
#include "optimize/gif_export.h"
#include "optimize/optimized_frame_list.h"

namespace animotra {
namespace {

namespace fs = std::filesystem;

using test::GifFixture;
using test::kGifFixtures;

// ---- expected and decoded frames ----

using Canvas = std::vector<uint32_t>;  // RGBA as R | G<<8 | B<<16 | A<<24, 0 for transparent

// Rebuilds what one entry shows on a canvas of w by h. It works only on entries that have not been
// through OptimizeDisposal: those still hold their whole cropped frame, so no earlier entry has to
// be painted first.
Canvas ShowEntry(const COptimizedFrame& e, int w, int h) {
    Canvas c(size_t(w * h), 0);
    const RGBQUAD* pal = DibPalette(e.image.get());
    for (int y = 0; y < DibHeight(e.image.get()); ++y)
        for (int x = 0; x < DibWidth(e.image.get()); ++x) {
            // Skipped pixels keep the 0 they were filled with, the same value DecodeWithPillow
            // stores for alpha 0, so both sides agree on transparency.
            if (MaskIsTransparent(e.mask.get(), x, y)) continue;
            const RGBQUAD q = pal[FramePixelValue(e.image.get(), x, y)];
            // Entry coordinates are relative to the crop. With w 10, left 3 and top 2, the entry's
            // pixel (1, 0) lands at 2 * 10 + 3 + 1 = 24.
            c[size_t((e.top + y) * w + e.left + x)] =
                q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16 | 0xFF000000u;
        }
    return c;
}

// Result of one decoding. delaysMs and frames run in parallel, one element for each displayed
// frame.
struct Decoded {
    int w = 0, h = 0;
    std::vector<int> delaysMs;
    std::vector<Canvas> frames;
};

Decoded DecodeWithPillow(const fs::path& gif, const fs::path& raw) {
    std::string cmd = "/usr/bin/python3 " + std::string(ANIMOTRA_TEST_TOOLS) + "/gif_frames.py '" +
                      gif.string() + "' '" + raw.string() + "'";
    Decoded d;
    // A failed script returns the default result, whose width and height of 0 make the caller's
    // size assertions fail before any frame is compared.
    if (std::system(cmd.c_str()) != 0) return d;
    std::ifstream in(raw, std::ios::binary);
    uint32_t n = 0, w = 0, h = 0;
    // The raw file starts with three 32-bit values in native byte order: frame count, width,
    // height. Each frame follows as a 32-bit delay in milliseconds and width * height * 4 bytes of
    // RGBA.
    in.read(reinterpret_cast<char*>(&n), 4).read(reinterpret_cast<char*>(&w), 4);
    in.read(reinterpret_cast<char*>(&h), 4);
    d.w = int(w);
    d.h = int(h);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t ms = 0;
        in.read(reinterpret_cast<char*>(&ms), 4);
        std::vector<uint8_t> px(size_t(w) * h * 4);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        Canvas c(size_t(w) * h);
        for (size_t k = 0; k < c.size(); ++k) {
            uint32_t a = px[k * 4 + 3];
            // Whatever colour lies under a fully transparent pixel is dropped, since it is never
            // displayed: (10, 20, 30, 0) becomes 0, while opaque red becomes 0xFF0000FF.
            c[k] = a == 0 ? 0 : (px[k * 4] | px[k * 4 + 1] << 8 | px[k * 4 + 2] << 16 | a << 24);
        }
        d.delaysMs.push_back(int(ms));
        d.frames.push_back(std::move(c));
    }
    return d;
}

class GifReplay : public testing::TestWithParam<GifFixture> {
protected:
    void SetUp() override {
        // The process id and fixture name keep test processes running side by side from
        // overwriting or deleting each other's files.
        dir_ = fs::temp_directory_path() /
               ("animotra-replay-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Takes the fixture down two roads: the list steps up to merging give the expected frames, while
// export, save and decoding give the real ones. OptimizeDisposal is left out of the first road on
// purpose, so the expectation doesn't depend on the disposal choices under test.
TEST_P(GifReplay, DisplayedFramesEqualTheQuantisedFrames) {
    const GifFixture& fx = GetParam();
    CAnimation anim;
    fx.build(anim, 1);
    anim.m_bOldBrowser = fx.oldBrowser;
    ASSERT_EQ(CheckCentralRule(anim), "");
    const int w = anim.m_nWidth, h = anim.m_nHeight;
    // Read before the export runs, because the optimiser writes disposal methods into the
    // document's own frames.
    const uint8_t lastFlagsBefore = anim.GetFrame(anim.GetFrameCount() - 1)->m_nGCFlags;

    // What the optimiser starts from: every frame composed, reduced, identical runs merged.
    COptimizedFrameList expected;
    ASSERT_TRUE(expected.Build(anim, nullptr));
    ASSERT_TRUE(
        expected.Quantize(anim.m_nColorCount, anim.m_nDitherMethod, anim.m_nDitherAmount, nullptr));
    if (expected.entries.size() > 1) expected.MergeDuplicates(nullptr);

    COrvImageInfoPack pack;
    COrvGifExportData gifData;
    pack.format = kFormatGIF;
    pack.path = dir_ / "out.gif";
    ASSERT_TRUE(BuildGifExportData(anim, pack, gifData, nullptr));
    // Taken from the pack before anything is written, then held against the real length of the
    // file in bytes.
    const uint64_t estimate = CCalcuGifModule::CalcuGifImgLength(&pack, nullptr);
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    EXPECT_EQ(estimate, fs::file_size(pack.path)) << "the size estimate is the file's size";

    Decoded d = DecodeWithPillow(pack.path, dir_ / "frames.raw");
    ASSERT_EQ(d.w, w);
    ASSERT_EQ(d.h, h);
    // Has to stop the test on a mismatch, as the loop below indexes both lists with the same i.
    ASSERT_EQ(d.frames.size(), expected.entries.size());
    for (size_t i = 0; i < d.frames.size(); ++i) {
        Canvas want = ShowEntry(expected.entries[i], w, h);
        size_t bad = 0;
        for (size_t k = 0; k < want.size(); ++k) bad += want[k] != d.frames[i][k];
        EXPECT_EQ(bad, 0u) << "frame " << i << " differs in " << bad << " pixels";
        // GIF delays count hundredths of a second, so a delay of 5 must come back as 50 ms.
        EXPECT_EQ(d.delaysMs[i], expected.entries[i].delay * 10) << "frame " << i;
    }

    // Methods written into the document: 1..3 on all but the last, which keeps its own.
    for (int i = 0; i + 1 < anim.GetFrameCount() && expected.entries.size() > 1; ++i) {
        // Walks the document's frames, not the entries, so frames merged into an earlier one must
        // have received a method too. If merging left a single entry, the loop doesn't run.
        int m = anim.GetFrame(i)->GetDisposalMethod();
        EXPECT_TRUE(m >= 1 && m <= 3) << i;
        if (fx.oldBrowser) {
            // Method 3, restore to previous, is ruled out for old browsers, which leaves 1 and 2.
            EXPECT_NE(m, 3) << i;
        }
    }
    EXPECT_EQ(anim.GetFrame(anim.GetFrameCount() - 1)->m_nGCFlags, lastFlagsBefore);
}

// The save composes each frame twice instead of holding all of them (or keeps them up to a
// budget), and works on batches of frames over several threads: whichever it does, it must give
// exactly what the four steps of the Optimize page give, pieces, delays and disposal methods
// alike.
TEST_P(GifReplay, TheSaveRoadGivesWhatTheFourStepsGive) {
    const GifFixture& fx = GetParam();
    CAnimation anim;
    fx.build(anim, 1);
    anim.m_bOldBrowser = fx.oldBrowser;
    auto methods = [&] {
        std::vector<int> m;
        for (int i = 0; i < anim.GetFrameCount(); ++i)
            m.push_back(anim.GetFrame(i)->GetDisposalMethod());
        return m;
    };
    // Run before each road. Without it, methods left by the previous road could hide one that
    // writes none.
    auto clearMethods = [&] {
        for (int i = 0; i < anim.GetFrameCount(); ++i) anim.GetFrame(i)->SetDisposalMethod(0);
    };
    clearMethods();
    COptimizedFrameList steps;
    ASSERT_TRUE(steps.Build(anim, nullptr));
    ASSERT_TRUE(
        steps.Quantize(anim.m_nColorCount, anim.m_nDitherMethod, anim.m_nDitherAmount, nullptr));
    if (steps.entries.size() > 1) {
        steps.MergeDuplicates(nullptr);
        steps.OptimizeDisposal(anim.m_bOldBrowser, nullptr);
    }
    const std::vector<int> stepMethods = methods();
    // Each pair is the byte budget for kept composed frames and the thread count.
    const std::pair<uint64_t, int> roads[] = {
        {CGifBuildOptions::kKeptComposedBytes, 0}, {0, 1}, {0, 3}, {50000, 4}};
    for (auto [keep, threads] : roads) {
        SCOPED_TRACE(testing::Message() << "keep " << keep << " threads " << threads);
        clearMethods();
        COptimizedFrameList save;
        CGifBuildOptions options;
        options.keepBytes = keep;
        options.threads = threads;
        ASSERT_TRUE(save.BuildGif(anim, nullptr, options));
        EXPECT_EQ(methods(), stepMethods);
        EXPECT_EQ(save.paletteSize, steps.paletteSize);
        EXPECT_EQ(save.transparentIndex, steps.transparentIndex);
        ASSERT_EQ(save.entries.size(), steps.entries.size());
        for (size_t i = 0; i < save.entries.size(); ++i) {
            SCOPED_TRACE(i);
            const COptimizedFrame& a = save.entries[i];
            const COptimizedFrame& b = steps.entries[i];
            EXPECT_EQ(a.frame, b.frame);
            EXPECT_EQ(std::make_tuple(a.left, a.top, a.delay),
                      std::make_tuple(b.left, b.top, b.delay));
            EXPECT_TRUE(CompareFrame(a.image.get(), a.mask.get(), b.image.get(), b.mask.get()));
            // Compares all 256 entries of 4 bytes, 1024 in total, so entries beyond paletteSize
            // have to match as well.
            EXPECT_EQ(std::memcmp(DibPalette(a.image.get()), DibPalette(b.image.get()), 256 * 4),
                      0);
        }
    }
}

// The fixture's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, GifReplay, testing::ValuesIn(kGifFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace animotra
