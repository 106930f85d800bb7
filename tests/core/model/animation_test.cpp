/*
 * Exercises the animation model from the frame list down to single placements. An animation holds
 * frames and a shared object list; a frame stacks placements, which point at objects and carry
 * their own position, visibility and transparency. Frames and objects are reference counted, so
 * several tests check who still holds them after adding or removing. Drawing is checked by
 * composing the expected picture with lower-level raster calls and comparing bytes. The fixture's
 * tests address placements by stacking index, so the order in which SetUp places them matters.
 */
#include "model/animation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/progress.h"
#include "model/name_counters.h"
#include "model_fixtures.h"
#include "raster/compositing.h"
#include "raster/painting.h"

namespace animotra {
namespace {

using test::ImageObject;
using test::NewFrame;
using test::Place;

// The list grows from [a] to [a, b] to [c, a, b], so b has index 2 and the delays sum to 3 + 1 + 2
// = 6. Reversing gives [b, a, c], which is why the frame removed at the end is b.
TEST(Animation, FrameInsertionPastTheEndIsRefusedAndIndexingOutsideThrows) {
    CAnimation anim;
    RefPtr<CAnimFrame> a(new CAnimFrame(1)), b(new CAnimFrame(2)), c(new CAnimFrame(3));
    anim.AddFrame(a.get());
    EXPECT_TRUE(anim.InsertFrame(1, b.get()));  // == count appends
    EXPECT_TRUE(anim.InsertFrame(0, c.get()));
    EXPECT_FALSE(anim.InsertFrame(4, c.get()));
    EXPECT_FALSE(anim.InsertFrame(-1, c.get()));
    EXPECT_EQ(anim.GetFrameCount(), 3);
    // One hold is the local RefPtr and one the list; the two refused inserts must not leave a hold
    // behind.
    EXPECT_EQ(c->GetRefCount(), 2);
    EXPECT_EQ(anim.GetFrameIndex(b.get()), 2);
    EXPECT_EQ(anim.GetTotalDelay(), 6);
    anim.ReverseFrames();
    EXPECT_EQ(anim.GetFrame(0), b.get());
    EXPECT_THROW(anim.GetFrame(3), std::out_of_range);
    EXPECT_THROW(anim.RemoveFrameAt(-1), std::out_of_range);
    anim.RemoveFrameAt(0);
    EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(Animation, ReleasingAFrameHeldTwiceDeletesItAfterTheLastRelease) {
    int deaths = 0;
    struct Tracked : CAnimFrame {
        explicit Tracked(int* d) : CAnimFrame(1), d(d) {}
        ~Tracked() override { ++*d; }
        int* d;
    };
    // The raw pointer is not a hold. The list takes the first and AddRef the second, so removal
    // leaves one, and f must not be touched after the explicit Release.
    auto* f = new Tracked(&deaths);
    CAnimation anim;
    anim.AddFrame(f);
    f->AddRef();  // an undo action's hold
    anim.RemoveFrameAt(0);
    EXPECT_EQ(deaths, 0);
    f->Release();
    EXPECT_EQ(deaths, 1);
}

TEST(Animation, SpreadGivesEveryFrameEveryObjectInOneOrder) {
    CAnimation anim;
    RefPtr<CFrameObject> objs[3] = {ImageObject(2, 2, 0), ImageObject(3, 3, 0),
                                    ImageObject(4, 4, 0)};
    for (int i = 0; i < 3; ++i) {
        CAnimFrame* f = NewFrame(anim);
        Place(*f, objs[i].get(), i, i, false);
        anim.AddObject(objs[i].get(), true);
    }
    anim.SpreadObjectsToAllFrames();
    EXPECT_EQ(CheckCentralRule(anim), "");
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k) {
            // Index k fits every frame only because the spread follows the order of the object
            // list. Object 2, for example, is at left 2 in all three frames but visible in frame 2
            // alone.
            const CObjectInstance* inst = anim.GetFrame(f)->m_instances.GetAt(k);
            EXPECT_EQ(inst->m_bVisible, f == k) << f << "," << k;
            EXPECT_EQ(inst->m_nLeft, k);  // copies of the first placement met keep its position
        }
    EXPECT_EQ(objs[0]->GetRefCount(), 1 + 1 + 3);  // ours, the object list, three placements
}

// The checker answers with a string, empty when the frame holds one placement per object in
// object-list order.
TEST(Animation, CentralRuleCheckerFindsBreaches) {
    CAnimation anim;
    RefPtr<CFrameObject> a = ImageObject(1, 1, 0), b = ImageObject(1, 1, 0);
    anim.AddObject(a.get(), false);
    anim.AddObject(b.get(), false);
    CAnimFrame* f = NewFrame(anim);
    Place(*f, a.get(), 0, 0, true);
    EXPECT_NE(CheckCentralRule(anim), "");  // too few placements
    Place(*f, b.get(), 0, 0, true);
    EXPECT_EQ(CheckCentralRule(anim), "");
    f->m_instances.Swap(0, 1);
    EXPECT_NE(CheckCentralRule(anim), "");  // wrong order
}

TEST(Animation, ClearKeepsBackgroundAndOutputOptions) {
    CAnimation anim;
    // Width, loop flag and colour count get values other than the reset ones, so kept and reset
    // settings can be told apart: width 5 drops to 0, while 16 colours survive until the options
    // are reset.
    anim.m_clrBackground = 0x123456;
    anim.m_nColorCount = 16;
    anim.m_nWidth = 5;
    anim.m_bLoopForever = false;
    anim.m_strComment = "c";
    NewFrame(anim);
    anim.Clear();
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(anim.m_nWidth, 0);
    EXPECT_TRUE(anim.m_bLoopForever);
    EXPECT_EQ(anim.GetComment(), "");
    EXPECT_EQ(anim.m_clrBackground, 0x123456u);
    EXPECT_EQ(anim.m_nColorCount, 16);
    anim.ResetOutputOptions();
    EXPECT_EQ(anim.m_nColorCount, 256);
}

TEST(Animation, RenameAndOffsetAndAppend) {
    CAnimation anim, other;
    RefPtr<CFrameObject> a = ImageObject(1, 1, 0, 255, "keep?");
    anim.AddObject(a.get(), false);
    CAnimFrame* f = NewFrame(anim);
    Place(*f, a.get(), 1, 1, true);
    CNameCounters counters;
    // Uses up the first number, so the rename has to continue with 2; the object's given name is
    // overwritten.
    counters.NextObjectName();
    anim.RenameObjects(counters);
    EXPECT_EQ(a->m_strName, "Obj - 2");
    anim.OffsetObjectInstances(a.get(), 3, -1);
    EXPECT_EQ(f->m_instances.GetAt(0)->m_nLeft, 4);
    EXPECT_EQ(f->m_instances.GetAt(0)->m_nTop, 0);
    // Width is set on one animation and height on the other, so 10 x 7 shows that the dimensions
    // are merged separately and the appended one does not wipe out the existing height.
    other.m_nWidth = 10;
    anim.m_nHeight = 7;
    NewFrame(other);
    anim.AppendFrames(other);
    EXPECT_EQ(anim.GetFrameCount(), 2);
    EXPECT_EQ(anim.m_nWidth, 10);
    EXPECT_EQ(anim.m_nHeight, 7);
}

// --- frame queries and compositing

struct FrameTest : ::testing::Test {
    // Stacking order is red (index 0), blue (1), hidden (2). Red covers pixels 0 to 3 and blue 2
    // to 5 on both axes, so they overlap at 2 and 3, and the hidden green square lies exactly over
    // red.
    CAnimation anim;
    CAnimFrame* frame = nullptr;
    RefPtr<CFrameObject> red = ImageObject(4, 4, RGB(255, 0, 0));
    RefPtr<CFrameObject> blue = ImageObject(4, 4, RGB(0, 0, 255));
    RefPtr<CFrameObject> hidden = ImageObject(4, 4, RGB(0, 255, 0));
    CFrameObjectList selected;
    void SetUp() override {
        frame = NewFrame(anim);
        Place(*frame, red.get(), 0, 0, true);
        Place(*frame, blue.get(), 2, 2, true);
        Place(*frame, hidden.get(), 0, 0, false);
    }
};

TEST_F(FrameTest, HiddenPlacementsAreNeitherDrawnHitCountedNorOutlined) {
    EXPECT_EQ(frame->CountVisibleInstances(), 2);
    EXPECT_EQ(frame->HitTest({1, 1})->GetObject(), red.get());
    EXPECT_EQ(frame->HitTest({3, 3})->GetObject(), blue.get());  // topmost wins
    EXPECT_EQ(frame->HitTest({9, 9}), nullptr);
    EXPECT_EQ(frame->FindInstance(hidden.get(), true), nullptr);
    EXPECT_NE(frame->FindInstance(hidden.get(), false), nullptr);
    EXPECT_EQ(frame->GetTopVisibleInstance()->GetObject(), blue.get());

    selected.AddTail(hidden.get());
    EXPECT_EQ(frame->CountSelectedInstances(selected), 0);
    ImagePtr dib = CreateTransparentDIB(8, 8);
    ImagePtr untouched = DibCopy(dib.get());
    frame->DrawSelectionOutlines(dib.get(), {0, 0}, 1, selected, 0);
    EXPECT_EQ(0, std::memcmp(DibGetBits(dib.get()), DibGetBits(untouched.get()), 8 * 8 * 4));

    ImagePtr img = frame->RenderToDib(8, 8);
    ASSERT_TRUE(img);
    const uint8_t* px = DibPixel32(img.get(), 0, 0);
    EXPECT_EQ(px[2], 255);  // red, not the hidden green on top
    EXPECT_EQ(px[1], 0);
}

TEST_F(FrameTest, HitTestSelectedFallsBackToTheTopmostSelected) {
    selected.AddTail(red.get());
    // Blue is on top at (3, 3) but not selected, so red answers. At (7, 7) nothing lies under the
    // point, yet the selected red is still returned; null is left for an empty selection.
    EXPECT_EQ(frame->HitTestSelected({3, 3}, selected)->GetObject(), red.get());
    EXPECT_EQ(frame->HitTestSelected({7, 7}, selected)->GetObject(), red.get());
    EXPECT_FALSE(frame->HasLockedSelection(selected));
    frame->m_instances.GetAt(0)->m_bLocked = true;
    EXPECT_TRUE(frame->HasLockedSelection(selected));
    CFrameObjectList none;
    EXPECT_EQ(frame->HitTestSelected({1, 1}, none), nullptr);
}

TEST_F(FrameTest, FullyTransparentPlacementLeavesTheDestinationAlone) {
    // Placement transparency runs from 0, opaque, to 255, invisible. Red also gets a shadow, so
    // unchanged bytes show that the placement's level suppresses the shadow as well as the image.
    frame->m_instances.GetAt(0)->m_nTransparency = 255;
    frame->m_instances.GetAt(1)->m_nTransparency = 255;
    red->m_nShadowType = 4;
    red->UpdateShadow();
    ImagePtr dib = CreateSolidDIB(10, 10, RGB(1, 2, 3), 255);
    ImagePtr before = DibCopy(dib.get());
    frame->Draw(dib.get(), {0, 0}, 1);
    EXPECT_EQ(0, std::memcmp(DibGetBits(dib.get()), DibGetBits(before.get()), 10 * 10 * 4));
}

TEST_F(FrameTest, ShadowIsPlacedAtTheComputedShadowPosition) {
    red->m_nShadowOffsetX = 3;
    red->m_nShadowOffsetY = 3;
    red->m_nShadowBlur = 0;
    red->m_nShadowType = 4;
    red->UpdateShadow();
    ASSERT_TRUE(red->GetShadowImage());
    const int sx = red->m_nShadowX, sy = red->m_nShadowY;
    CObjectInstance* inst = frame->m_instances.GetAt(0);
    Rect r = inst->GetBoundingRect();
    // With blur 0 the shadow is as large as the 4 x 4 image, so the bounds reach the farther right
    // and bottom edges: a shadow at x = 3 would give max(4, 7) = 7.
    EXPECT_EQ(r, (Rect{0, 0, std::max(4, sx + 4), std::max(4, sy + 4)}));
    selected.AddTail(blue.get());
    selected.AddTail(red.get());  // current object
    ImagePtr dib = CreateSolidDIB(20, 20, RGB(1, 2, 3), 0);
    const Point origin{1, 1};
    frame->DrawSelectionOutlines(dib.get(), origin, 2, selected, 1);
    // The same outlines drawn by hand: bounding rectangles doubled, the current object's with
    // phase 5 - 1, the other's with phase 0, in stacking order.
    auto expected = [&](int redPhase) {
        ImagePtr e = CreateSolidDIB(20, 20, RGB(1, 2, 3), 0);
        DrawMarchingAntsRect(e.get(), origin, Rect{0, 0, r.right * 2, r.bottom * 2}, redPhase);
        // Blue's bounds are {2, 2, 6, 6}, doubled to {4, 4, 12, 12}. It is drawn after red because
        // the outline drawn last wins where they cross.
        Rect b = frame->m_instances.GetAt(1)->GetBoundingRect();
        DrawMarchingAntsRect(e.get(), origin,
                             Rect{b.left * 2, b.top * 2, b.right * 2, b.bottom * 2}, 0);
        return e;
    };
    const size_t bytes = 20 * 20 * 4;
    EXPECT_EQ(0, std::memcmp(DibGetBits(dib.get()), DibGetBits(expected(4).get()), bytes));
    // If phase 0 gave the same picture, the check above could not detect a wrong phase.
    EXPECT_NE(0, std::memcmp(DibGetBits(dib.get()), DibGetBits(expected(0).get()), bytes));
}

TEST_F(FrameTest, RgbAndMaskFlattensOverTheMatteAndMarksOnlyTransparentPixels) {
    ImagePtr rgb, mask;
    // Fully covered canvas: no mask at all.
    ASSERT_TRUE(frame->RenderToRgbAndMask(4, 4, 0xFFFFFF, 0, rgb, mask, nullptr));
    // The opaque red square fills the 4 x 4 canvas by itself, so the mask pointer comes back empty
    // and callers have to test it before use.
    EXPECT_TRUE(rgb);
    EXPECT_FALSE(mask);

    CAnimation a;
    CAnimFrame* f = NewFrame(a);
    RefPtr<CFrameObject> half = ImageObject(1, 1, RGB(0, 0, 0), 128);
    Place(*f, half.get(), 0, 0, true);
    struct Steps : CProgressCallback {
        std::vector<double> seen;
        int Step(double fr) override {
            seen.push_back(fr);
            return 0;
        }
    } steps;
    ASSERT_TRUE(f->RenderToRgbAndMask(10, 2, 0xFFFFFF, RGB(9, 8, 7), rgb, mask, &steps));
    const uint8_t* row0 = DibRow(rgb.get(), 0);
    // Black at alpha 128 over the white matte leaves 255 - 128 = 127. A partly covered pixel is
    // blended and counts as opaque in the mask; the uncovered ones take the key colour.
    EXPECT_EQ(row0[0], 127);
    EXPECT_EQ(row0[3 + 0], 7);  // key colour, blue byte
    EXPECT_EQ(row0[3 + 2], 9);
    ASSERT_TRUE(mask);
    EXPECT_EQ(DibRow(mask.get(), 0)[0], 0x7F);  // most significant bit first: pixel 0 opaque
    // Row 1 has ten transparent pixels: eight fill the first byte and two the top bits of the
    // next, 0xC0, with the six unused bits left at 0.
    EXPECT_EQ(DibRow(mask.get(), 1)[0], 0xFF);
    EXPECT_EQ(DibRow(mask.get(), 1)[1], 0xC0);
    // The two rows report 0.5 and 1.0, and a closing 1.0 follows.
    EXPECT_EQ(steps.seen, (std::vector<double>{0.5, 1.0, 1.0}));
}

TEST_F(FrameTest, CloneCopiesPlacementsThatShareTheObjects) {
    frame->m_nSpare = 77;
    frame->SetDisposalMethod(3);
    // The disposal method sits two bits up in the flags, as in a GIF graphic control extension: 3
    // << 2 = 0x0C.
    EXPECT_EQ(frame->m_nGCFlags, 0x0C);
    RefPtr<CAnimFrame> copy(frame->Clone());
    EXPECT_EQ(copy->m_nSpare, 77u);
    EXPECT_EQ(copy->GetDisposalMethod(), 3);
    ASSERT_EQ(copy->m_instances.GetCount(), 3);
    // The placements are new but point at the same objects: moving one in the copy leaves the
    // original frame alone, while a change to the object shows in both.
    EXPECT_NE(copy->m_instances.GetAt(0), frame->m_instances.GetAt(0));
    EXPECT_EQ(copy->m_instances.GetAt(0)->GetObject(), red.get());
    EXPECT_FALSE(copy->m_instances.GetAt(2)->m_bVisible);
}

// The size test comes first because the byte count is taken from a; reading b that far is valid
// only for equal dimensions and bit depth. Padding at row ends is compared too.
bool SamePixels(const Image* a, const Image* b) {
    return DibWidth(a) == DibWidth(b) && DibHeight(a) == DibHeight(b) &&
           std::memcmp(DibGetBits(a), DibGetBits(b), DibStride(a) * uint64_t(DibHeight(a))) == 0;
}

// The drawing variants against the same pictures composed by hand: the shadow at the computed
// shadow position with the blend level, then the image with the placement's transparency.
TEST(FrameDrawing, VariantsPlaceShadowsAndImagesLikeHandComposition) {
    CAnimation anim;
    CAnimFrame* frame = NewFrame(anim);
    RefPtr<CFrameObject> obj = ImageObject(4, 3, RGB(200, 40, 0), 255);
    obj->m_nShadowType = kShadowDownRight;
    obj->m_nShadowTransparency = 64;
    obj->UpdateShadow();
    ASSERT_TRUE(obj->HasShadow());
    RefPtr<CFrameObject> preview = ImageObject(2, 2, RGB(0, 0, 250), 255);
    Place(*frame, nullptr, 0, 0, true);  // visible without an object: skipped
    CObjectInstance* inst = Place(*frame, obj.get(), 3, 2, true);
    const Point pos{3, 2};
    const Point shadowAt{3 + obj->m_nShadowX, 2 + obj->m_nShadowY};
    auto canvas = [] { return CreateSolidDIB(24, 20, RGB(255, 255, 255), 255); };

    // Negative zoom reduces: -2 is matched by the zoom-out call with the positive factor 2.
    for (int zoom : {1, 2, -2}) {
        ImagePtr drawn = canvas(), hand = canvas();
        frame->Draw(drawn.get(), {1, 0}, zoom);
        auto put = [&](const Image* src, Point at, int t) {
            if (zoom == 1) CompositeDIB(hand.get(), {1, 0}, src, at, t);
            if (zoom == 2) CompositeDIBZoomIn(hand.get(), {1, 0}, src, at, t, 2);
            if (zoom == -2) CompositeDIBZoomOut(hand.get(), {1, 0}, src, at, t, 2);
        };
        put(obj->GetShadowImage(), shadowAt, 64);  // placement 0: the shadow's own level
        // The image goes on after the shadow; the other way round the shadow would cover it where
        // they overlap.
        put(obj->GetImage(), pos, 0);
        EXPECT_TRUE(SamePixels(drawn.get(), hand.get())) << "zoom " << zoom;
    }
    {
        ImagePtr drawn = canvas(), hand = canvas();
        // Only the shadow follows the point {10, 9}, with its usual offset added; the image stays
        // at {3, 2}.
        frame->DrawWithShadowAt(drawn.get(), {0, 0}, 1, inst, {10, 9});
        CompositeDIB(hand.get(), {0, 0}, obj->GetShadowImage(),
                     {10 + obj->m_nShadowX, 9 + obj->m_nShadowY}, 64);
        CompositeDIB(hand.get(), {0, 0}, obj->GetImage(), pos, 0);
        EXPECT_TRUE(SamePixels(drawn.get(), hand.get())) << "shadow dragged";
    }
    {
        ImagePtr drawn = canvas(), hand = canvas();
        // The preview stands in for the object's picture at the placement's position, and the
        // shadow is left out.
        frame->DrawWithPreviews(drawn.get(), {0, 0}, 1, {{obj.get(), preview.get()}});
        CompositeDIB(hand.get(), {0, 0}, preview->GetImage(), pos, 0);
        EXPECT_TRUE(SamePixels(drawn.get(), hand.get())) << "preview";
    }
    {
        ImagePtr drawn = canvas(), hand = canvas();
        frame->DrawScaled(drawn.get(), 16384);
        BlitDIBScaledTransparent(hand.get(), obj->GetShadowImage(), shadowAt, 16384, 64);
        BlitDIBScaledTransparent(hand.get(), obj->GetImage(), pos, 16384, 0);
        EXPECT_TRUE(SamePixels(drawn.get(), hand.get())) << "scaled";
    }
    {
        // The thumbnail ignores the placement's own transparency.
        inst->m_nTransparency = 100;
        // The canvas just holds image and shadow together. On either axis the one that starts
        // first is put at 0 and the other is shifted: a shadow offset of -2 puts the shadow at 0
        // and the image at 2.
        Rect r = UnionRects({0, 0, 4, 3}, obj->GetShadowRect({0, 0}));
        ImagePtr drawn = CreateTransparentDIB(r.right - r.left, r.bottom - r.top);
        ImagePtr hand = DibCopy(drawn.get());
        inst->DrawThumbnail(drawn.get(), 32768);
        const int dx = obj->m_nShadowX, dy = obj->m_nShadowY;
        BlitDIBScaledTransparent(hand.get(), obj->GetShadowImage(),
                                 {std::max(dx, 0), std::max(dy, 0)}, 32768, 64);
        BlitDIBScaledTransparent(hand.get(), obj->GetImage(), {std::max(-dx, 0), std::max(-dy, 0)},
                                 32768, 0);
        EXPECT_TRUE(SamePixels(drawn.get(), hand.get())) << "thumbnail";
    }
}

TEST_F(FrameTest, MovingTheSelectionRepaintsOldAndNewAreasTopDown) {
    // Copies the bounding rectangle during the call, because the placement moves between its two
    // calls and the pointer alone would later show only the new position.
    struct Recorder : IInstanceInvalidator {
        std::vector<std::pair<const CObjectInstance*, Rect>> calls;
        void InvalidateObjectRect(const CObjectInstance& i) override {
            calls.push_back({&i, i.GetBoundingRect()});
        }
    } view;
    selected.AddTail(red.get());
    selected.AddTail(blue.get());
    selected.AddTail(hidden.get());
    frame->MoveSelectedInstances({2, -1}, &view, selected);
    CObjectInstance* r = frame->m_instances.GetAt(0);
    CObjectInstance* b = frame->m_instances.GetAt(1);
    // Blue and red cause two calls each, before and after the move; the hidden placement causes
    // none although it is selected.
    ASSERT_EQ(view.calls.size(), 4u);
    EXPECT_EQ(view.calls[0].first, b);  // the top placement first
    EXPECT_EQ(view.calls[0].second, (Rect{2, 2, 6, 6}));
    EXPECT_EQ(view.calls[1].second, (Rect{4, 1, 8, 5}));
    EXPECT_EQ(view.calls[2].first, r);
    EXPECT_EQ(r->m_nLeft, 2);
    EXPECT_EQ(frame->m_instances.GetAt(2)->m_nLeft, 0);  // hidden: not moved
}

TEST(ObjectInstance, TransformAroundKeepsTheShapeCentredOnTheGivenPoint) {
    RefPtr<CRectShape> shape(new CRectShape);
    shape->m_dWidth = 6;
    shape->m_dHeight = 4;
    RefPtr<CFrameObject> o(new CFrameObject(kObjRectangle));
    o->SetShape(shape.get());
    o->SetImage(shape->Render());
    CObjectInstance inst;
    inst.SetObject(o.get());
    inst.m_nLeft = 10;
    inst.m_nTop = 20;
    // The given point is the centre of the 6 x 4 shape as placed: 10 + 3 and 20 + 2. Scaling makes
    // it 12 x 12, and a 45 degree turn widens its bounds to about 17, so the corner has to move to
    // hold the centre.
    ASSERT_TRUE(inst.TransformAround({13.0, 22.0}, 2.0, 3.0, 45.0));
    RectD r = inst.GetShapeRect();
    EXPECT_NEAR((r.left + r.right) / 2, 13.0, 0.5);
    EXPECT_NEAR((r.top + r.bottom) / 2, 22.0, 0.5);
    EXPECT_NEAR(r.right - r.left, o->GetSize().cx, 1e-9);
    EXPECT_GT(o->m_nWidth, 12);  // re-rendered larger and turned
}

TEST(ObjectInstance, HitTestLooksAtAlphaAndTransformRecentres) {
    RefPtr<CFrameObject> o = ImageObject(4, 4, 0, 0);  // fully transparent image
    CObjectInstance inst;
    inst.m_nFallbackWidth = 3;
    inst.m_nFallbackHeight = 3;
    EXPECT_TRUE(inst.HitTest({2, 2}));  // no object: the rectangle alone
    EXPECT_FALSE(inst.TransformAround({0, 0}, 1, 1, 0));
    inst.SetObject(o.get());
    // The point lies inside the 4 x 4 image, but alpha 0 there means no hit. The object's size
    // also replaces the 3 x 3 fallback.
    EXPECT_FALSE(inst.HitTest({1, 1}));
    EXPECT_EQ(inst.GetSize(), (Size{4, 4}));
}

}  // namespace
}  // namespace animotra
