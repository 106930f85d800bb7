// The Optimize page's run: a snapshot that shares nothing with the document, and a run whose
// size is that of the file the save road writes.
#include "optimize/optimize_run.h"

#include <gtest/gtest.h>

#include <filesystem>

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
            auto r = RunOptimizer(SnapshotAnimation(a), global);
            ASSERT_TRUE(r->ok);
            const std::filesystem::path path = PrivateTempDir() / "run.gif";
            COrvImageInfoPack pack;
            COrvGifExportData gifData;
            pack.format = kFormatGIF;
            pack.path = path;
            ASSERT_TRUE(BuildGifExportData(a, pack, gifData, nullptr));
            gifData.globalPalette = global ? 1 : 0;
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

TEST(OptimizeRun, ACancelledRunGivesNoResult) {
    CAnimation a;
    ScreenRecording(a, 1);
    int asked = 0;
    auto r = RunOptimizer(SnapshotAnimation(a), true, [&] { return ++asked >= 2; });
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(r->drawLists.empty());
}

}  // namespace
}  // namespace animotra::test
