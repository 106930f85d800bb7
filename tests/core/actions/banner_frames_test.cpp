// Banner frames added to a real document: where the new frames and objects go, what each new
// frame shows, the key frame's delay, the selections, the one undo action back to the exact
// project bytes, and the frame a banner starts from when the frames list has no selection.
#include "actions/banner_frames.h"

#include <gtest/gtest.h>

#include "../effects/banner_fixture.h"
#include "actions/undo_names.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

struct BannerFramesTest : test::UndoFixture {
    // "HI" (20 x 15) at (5, 5) on the fixture's 40 x 30 canvas, over the base frame.
    test::BannerText banner{u"HI", 40, 30, {5, 5}};
    CBannerFrameArray Generate() {
        banner.s.pBackground = BannerBaseFrame(*doc);
        banner.s.nFrameDelay = 7;
        banner.s.nKeyFrameDelay = 55;
        return banner.Generate();
    }
    std::vector<int> Delays() const {
        std::vector<int> v;
        for (CAnimFrame* f : doc->Frames()) v.push_back(f->m_nDelay);
        return v;
    }
};

TEST_F(BannerFramesTest, EachBannerFrameIsANewFrameAfterTheCurrentOne) {
    banner.Enter(kBannerScrollLeft, 3);
    banner.Exit(kBannerMergeHorizontally, 2);
    CBannerFrameArray frames = Generate();
    ASSERT_EQ(frames.size(), 5u);
    const CBannerFrameArray kept = frames;
    const int objects = doc->m_objects.GetCount();
    test::ExpectExactCycle(*this, [&] {
        CBannerFrameArray work = kept;
        ASSERT_TRUE(InsertBannerFrames(*doc, work, banner.s));
        EXPECT_TRUE(work.empty());
    });
    EXPECT_EQ(test::UndoName(*doc), "Undo Add banner text");
    ASSERT_EQ(doc->GetFrameCount(), 8);
    // The enter run's last frame is the key frame.
    EXPECT_EQ(Delays(), (std::vector<int>{10, 7, 7, 55, 7, 7, 11, 12}));
    // New objects: the text (a text object) and the merge's two halves, selected.
    ASSERT_EQ(doc->m_objects.GetCount(), objects + 3);
    CFrameObject* text = doc->m_objects.GetAt(objects);
    EXPECT_EQ(text, banner.text.get());
    EXPECT_EQ(text->m_strName.rfind("Text - ", 0), 0u);
    EXPECT_EQ(doc->m_objects.GetAt(objects + 1)->m_strName.rfind("Obj - ", 0), 0u);
    EXPECT_EQ(doc->m_selectedObjects.GetCount(), 3);
    CAnimFrame* base = doc->GetFrame(0);
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        CAnimFrame* frame = doc->GetFrame(1 + j);
        EXPECT_EQ(doc->m_session.selectedFrames.GetAt(j), frame);
        // The base frame's placements, then one placement of every new object.
        ASSERT_EQ(frame->m_instances.GetCount(), base->m_instances.GetCount());
        for (int k = 0; k < objects; ++k) {
            const CObjectInstance* a = frame->m_instances.GetAt(k);
            const CObjectInstance* b = base->m_instances.GetAt(k);
            EXPECT_EQ(a->GetObject(), b->GetObject());
            EXPECT_EQ(a->m_bVisible, b->m_bVisible);
            EXPECT_EQ(a->m_nLeft, b->m_nLeft);
        }
        for (const BannerLayer& l : kept[size_t(j)].m_layers) {
            if (!l.object) continue;
            const CObjectInstance* shown = frame->FindInstance(l.object.get(), true);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->m_nLeft, l.x);
            EXPECT_EQ(shown->m_nTop, l.y);
        }
        EXPECT_EQ(frame->CountVisibleInstances(), base->CountVisibleInstances() +
                                                      bool(kept[size_t(j)].m_layers[0].object) +
                                                      bool(kept[size_t(j)].m_layers[1].object));
    }
    // The frames that were there show the new objects nowhere.
    for (int f : {0, 6, 7})
        for (int k = objects; k < objects + 3; ++k)
            EXPECT_FALSE(doc->GetFrame(f)->FindInstance(doc->m_objects.GetAt(k), true));
    EXPECT_EQ(framesView.updates.back(), (std::pair<int, int>{HINT_FRAMES_CHANGED, 5}));
}

TEST_F(BannerFramesTest, WithoutASelectionTheCurrentFrameIsTheBase) {
    doc->m_session.selectedFrames.ReleaseAll();
    doc->m_session.currentFrame.reset(doc->GetFrame(1));
    banner.Exit(kBannerFade, 2);
    CBannerFrameArray frames = Generate();
    ASSERT_EQ(banner.s.pBackground, doc->GetFrame(1));
    ASSERT_TRUE(InsertBannerFrames(*doc, frames, banner.s));
    // With enter off the first exit frame is the key frame.
    EXPECT_EQ(Delays(), (std::vector<int>{10, 11, 55, 7, 12}));
    EXPECT_EQ(doc->GetFrame(2)->FindInstance(banner.text.get(), true)->m_nTransparency, 0);
    EXPECT_EQ(doc->GetFrame(3)->FindInstance(banner.text.get(), true)->m_nTransparency, 255);
}

TEST_F(BannerFramesTest, NothingToInsertChangesNothing) {
    const auto before = Bytes();
    CBannerFrameArray none;
    EXPECT_FALSE(InsertBannerFrames(*doc, none, banner.s));
    doc->m_session.selectedFrames.ReleaseAll();
    doc->m_session.currentFrame.reset();
    banner.Enter(kBannerStill, 2);
    CBannerFrameArray frames = banner.Generate();
    EXPECT_FALSE(InsertBannerFrames(*doc, frames, banner.s));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(doc->m_undoManager.GetUndoAction(), nullptr);
}

}  // namespace
}  // namespace animotra
