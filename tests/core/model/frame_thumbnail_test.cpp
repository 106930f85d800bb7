#include "model/frame_thumbnail.h"

#include <gtest/gtest.h>

#include "../raster/pixel_helpers.h"
#include "model/anim_frame.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "raster/compositing.h"

namespace animotra {
namespace {

TEST(FrameThumbnail, FitsTheBoxWithoutEnlargingAndNeverLosesASide) {
    struct Case {
        int w, h;
        Size size;
        int scale;
    };
    const Case cases[] = {
        {40, 30, {40, 30}, 32768},   // small frames stay as they are
        {76, 50, {76, 50}, 32768},   // exactly the box
        {760, 100, {76, 10}, 3276},  // the width decides
        {100, 500, {10, 50}, 3276},  // the height decides
        {80, 20, {76, 19}, 31129},   // wider than the box only
        {2000, 1, {76, 1}, 1245},    // would be 0 rows high
        {1, 2000, {1, 50}, 819},     // would be 0 columns wide
        {0, 30, {0, 0}, 0},          // no canvas, no thumbnail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        const ThumbnailFit fit = FitThumbnail(c.w, c.h, 76, 50);
        EXPECT_EQ(fit.size, c.size);
        EXPECT_EQ(fit.scale, c.scale);
    }
}

TEST(FrameThumbnail, DrawsTheVisiblePlacementsOverTheCheckerboard) {
    CAnimation anim;
    anim.m_nWidth = 200;
    anim.m_nHeight = 100;
    RefPtr<CFrameObject> red(new CFrameObject(kObjImage));
    red->SetImage(CreateSolidDIB(100, 100, RGB(255, 0, 0), 255));
    RefPtr<CFrameObject> blue(new CFrameObject(kObjImage));
    blue->SetImage(CreateSolidDIB(200, 100, RGB(0, 0, 255), 255));
    anim.AddObject(red.get(), true);
    anim.AddObject(blue.get(), true);
    RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10)));
    for (CFrameObject* o : {red.get(), blue.get()}) {
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(o);
        inst->m_bVisible = o == red.get();  // the blue cover is hidden
        frame->m_instances.AddTail(inst.get());
    }
    anim.AddFrame(frame.get());
    ImagePtr thumb = DrawFrameThumbnail(anim, *frame, 76, 50);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->biWidth, 76);
    EXPECT_EQ(std::abs(thumb->biHeight), 38);
    EXPECT_EQ(test::Get(thumb.get(), 5, 5), test::Px(0, 0, 255, 255));
    EXPECT_EQ(test::Get(thumb.get(), 30, 30), test::Px(0, 0, 255, 255));
    // Beyond the red square: the checkerboard, opaque, first cell white, next grey.
    EXPECT_EQ(test::Get(thumb.get(), 66, 1), test::Px(255, 255, 255, 255));
    EXPECT_EQ(test::Get(thumb.get(), 74, 1), test::Px(212, 212, 212, 255));
    EXPECT_EQ(test::Get(thumb.get(), 74, 9), test::Px(255, 255, 255, 255));
}

// A canvas so thin that a side is held at one pixel: the scaled blit would cover no row of it,
// so the frame must still be seen there, not the checkerboard alone.
TEST(FrameThumbnail, ASideHeldAtOnePixelStillShowsTheFrame) {
    struct Case {
        int w, h;
        Size size;
    };
    const Case cases[] = {{2000, 1, {76, 1}}, {1, 2000, {1, 50}}, {760, 3, {76, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        CAnimation anim;
        anim.m_nWidth = c.w;
        anim.m_nHeight = c.h;
        // Red over the first half of the long side, the rest left transparent.
        const bool wide = c.w > c.h;
        RefPtr<CFrameObject> red(new CFrameObject(kObjImage));
        red->SetImage(
            CreateSolidDIB(wide ? c.w / 2 : c.w, wide ? c.h : c.h / 2, RGB(255, 0, 0), 255));
        anim.AddObject(red.get(), true);
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10)));
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(red.get());
        inst->m_bVisible = true;
        frame->m_instances.AddTail(inst.get());
        anim.AddFrame(frame.get());
        ImagePtr thumb = DrawFrameThumbnail(anim, *frame, 76, 50);
        ASSERT_TRUE(thumb);
        ASSERT_EQ(thumb->biWidth, c.size.cx);
        ASSERT_EQ(std::abs(thumb->biHeight), c.size.cy);
        const int n = wide ? c.size.cx : c.size.cy;
        for (int k = 0; k < n; ++k) {
            const int x = wide ? k : 0, y = wide ? 0 : k;
            const uint32_t px = test::Get(thumb.get(), x, y);
            if (k < n / 2)
                EXPECT_EQ(px, test::Px(0, 0, 255, 255)) << k;
            else
                EXPECT_NE(px, test::Px(0, 0, 255, 255)) << k;  // the checkerboard
        }
    }
}

}  // namespace
}  // namespace animotra
