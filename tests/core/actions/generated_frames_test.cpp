// Ripple and diamond frames added to a real document: one frame per picture after the current
// frame, each showing its own new object alone; the undo to the exact bytes; a failed run.
#include "actions/generated_frames.h"

#include <gtest/gtest.h>

#include "../effects/effect_fixtures.h"
#include "actions/undo_names.h"
#include "base/progress.h"
#include "effects/ripple_effect.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

struct Progress : CProgressCallback {
    std::vector<std::string> log;
    void Begin(const std::string&, int range, int) override {
        log.push_back("begin " + std::to_string(range));
    }
    void SetPos(int pos) override { log.push_back(std::to_string(pos)); }
    void End() override { log.push_back("end"); }
};

struct GeneratedFramesTest : test::UndoFixture {};

TEST_F(GeneratedFramesTest, EachPictureIsANewFrameAfterTheCurrentOneShowingOnlyItself) {
    settings.DefaultDelay = 20;
    ImagePtr fill =
        RenderFillImage(*doc->GetFrame(0), doc->m_nWidth, doc->m_nHeight, RGB(0, 0, 255));
    ASSERT_TRUE(fill);
    // Where no object stands the fill colour shows, opaque.
    const uint8_t* corner = DibPixel32(fill.get(), doc->m_nWidth - 1, doc->m_nHeight - 1);
    EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2], corner[3]}),
              (std::vector<int>{255, 0, 0, 255}));
    Progress progress;
    std::vector<ImagePtr> images = MakeRippleFrames(fill.get(), 4, &progress);
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(progress.log,
              (std::vector<std::string>{"begin 100", "25", "50", "75", "100", "end"}));
    const int objects = doc->m_objects.GetCount();
    test::ExpectExactCycle(
        *this, [&] { ASSERT_TRUE(InsertGeneratedFrames(*doc, std::move(images), kInsertRipple)); });
    ASSERT_EQ(doc->GetFrameCount(), 7);
    ASSERT_EQ(doc->m_objects.GetCount(), objects + 4);
    for (int k = 0; k < 4; ++k) {
        CAnimFrame* frame = doc->GetFrame(1 + k);
        EXPECT_EQ(frame->m_nDelay, 20);
        EXPECT_EQ(frame->CountVisibleInstances(), 1);
        EXPECT_EQ(frame->GetTopVisibleInstance()->GetObject(), doc->m_objects.GetAt(objects + k));
        EXPECT_EQ(doc->m_session.selectedFrames.GetAt(k), frame);
        EXPECT_EQ(doc->m_selectedObjects.GetAt(k), doc->m_objects.GetAt(objects + k));
    }
    // The frames that were there show the new objects nowhere.
    EXPECT_EQ(doc->GetFrame(0)->FindInstance(doc->m_objects.GetAt(objects), true), nullptr);
    EXPECT_EQ(test::UndoName(*doc), std::string(InsertFramesNames(kInsertRipple)->built));
}

TEST_F(GeneratedFramesTest, AFailedRunInsertsNothingAndStillEndsTheProgress) {
    Progress progress;
    EXPECT_TRUE(MakeRippleFrames(nullptr, 4, &progress).empty());
    EXPECT_EQ(progress.log, (std::vector<std::string>{"begin 100", "end"}));
    const auto before = Bytes();
    EXPECT_FALSE(InsertGeneratedFrames(*doc, {}, kInsertRipple));
    EXPECT_TRUE(Bytes() == before);

    // Diamonds: picture k of n at 100 k / (n + 1) percent, the last still short of the target.
    ImagePtr a = test::PhotoImage(40, 30), b = CreateSolidDIB(40, 30, 0, 255);
    std::vector<ImagePtr> run = MakeDiamondFrames(a.get(), b.get(), 0, false, 3, nullptr);
    ASSERT_EQ(run.size(), 3u);
    ImagePtr at75 = DiamondEffectDIB(a.get(), b.get(), 0, false, 75);
    EXPECT_EQ(0, std::memcmp(DibGetBits(run[2].get()), DibGetBits(at75.get()),
                             DibStride(at75.get()) * 30));
}

}  // namespace
}  // namespace animotra
