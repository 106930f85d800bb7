// The Optimize page's run: a snapshot that shares nothing with the document, and a run whose
// size is that of the file the save road writes.
#include "optimize/optimize_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <numeric>
#include <vector>

#include "gif_fixtures.h"
#include "imageio/image_io.h"
#include "optimize/gif_export.h"
#include "raster/raster_util.h"

namespace animotra::test {
namespace {

TEST(OptimizeRun, TheSnapshotCopiesEveryPictureAndTheRunCountsTheSavedBytes) {
    for (auto* build : {&SpriteOnTransparency, &FadeBetweenPhotos, &ScreenRecording}) {
        CAnimation a;
        build(a, 1);
        a.m_nColorCount = 24;
        a.m_bOldBrowser = false;
        std::unique_ptr<CAnimation> s = SnapshotAnimation(a);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->GetFrameCount(), a.GetFrameCount());
        EXPECT_EQ(s->m_nColorCount, 24);
        for (int k = 0; k < a.GetFrameCount(); ++k) {
            const CObjectInstance* copy = s->GetFrame(k)->GetFirstInstance();
            ASSERT_NE(copy, nullptr);
            // Another object with equal pixels: the document may change its own meanwhile.
            for (const CFrameObject* o : a.m_objects) EXPECT_NE(copy->GetObject(), o);
        }
        for (bool global : {true, false}) {
            SCOPED_TRACE(global);
            CGifBuildOptions options;
            options.globalPalette = global;
            auto r = RunOptimizer(SnapshotAnimation(a), options);
            ASSERT_TRUE(r->ok);
            const std::filesystem::path path = PrivateTempDir() / "run.gif";
            COrvImageInfoPack pack;
            COrvGifExportData gifData;
            pack.format = kFormatGIF;
            pack.path = path;
            ASSERT_TRUE(BuildGifExportData(a, pack, gifData, nullptr, options));
            ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
            EXPECT_EQ(r->size, std::filesystem::file_size(path));
            EXPECT_EQ(r->drawLists.size(), r->list.entries.size());
            ASSERT_EQ(r->disposals.size(), size_t(a.GetFrameCount()));
            // The save chose the same disposal methods for the document's frames.
            for (int k = 0; k + 1 < a.GetFrameCount(); ++k)
                EXPECT_EQ(r->disposals[size_t(k)], a.GetFrame(k)->GetDisposalMethod()) << k;
        }
    }
}

TEST(OptimizeRun, ReportsEveryFrameAndStopsWithinAFrameOfACancel) {
    CAnimation a;
    ScreenRecording(a, 1);
    const int n = a.GetFrameCount();
    ASSERT_GE(n, 4);
    std::vector<int> done;
    int total = 0;
    CGifBuildOptions options;
    options.framesDone = [&](int d, int t) {
        done.push_back(d);
        total = t;
    };
    ASSERT_TRUE(RunOptimizer(SnapshotAnimation(a), options)->ok);
    std::vector<int> every(size_t(2 * n));
    std::iota(every.begin(), every.end(), 1);
    EXPECT_EQ(done, every);
    EXPECT_EQ(total, 2 * n);

    // Raised after frame k of either pass (and with the frames over several threads): no
    // result, and no frame done after it.
    for (int threads : {1, 3})
        for (int k : {1, n - 1, n, n + 1, 2 * n - 1}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads << " k " << k);
            std::atomic<bool> stop{false};
            int last = 0;
            options.threads = threads;
            options.framesDone = [&](int d, int) {
                last = d;
                if (d >= k) stop = true;
            };
            options.cancelled = [&] { return stop.load(); };
            auto r = RunOptimizer(SnapshotAnimation(a), options);
            EXPECT_FALSE(r->ok);
            EXPECT_EQ(last, k);
            EXPECT_TRUE(r->drawLists.empty());
        }
}

}  // namespace
}  // namespace animotra::test
