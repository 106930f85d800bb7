// The banner generator's strategies at hand-computed numbers: positions, transparencies, the
// characters typed, the zoom scales, the halves of a merge, the crops of a banner area, the
// frame counts and the progress, and the memory check made before anything is drawn.
#include "effects/banner.h"

#include <gtest/gtest.h>

#include <set>

#include "banner_fixture.h"
#include "base/progress.h"
#include "raster/compositing.h"

namespace animotra {
namespace {

using test::BannerText;

// The layer-0 x (or y) of every frame; INT32_MIN where a frame has no layer.
std::vector<int> Xs(const CBannerFrameArray& frames, bool vertical = false) {
    std::vector<int> v;
    for (const CBannerFrame& f : frames)
        v.push_back(!f.m_layers[0].object ? INT32_MIN
                                          : (vertical ? f.m_layers[0].y : f.m_layers[0].x));
    return v;
}

// The n frames of one run: an enter run, or an exit run alone or after a one-frame enter run
// that shows nothing.
CBannerFrameArray RunOf(BannerText& b, int kind, bool enter, bool enterOn, int n) {
    if (enter) {
        b.Enter(kind, n);
    } else {
        b.Exit(kind, n);
        if (enterOn) b.Enter(kBannerEffectCount, 1);
    }
    CBannerFrameArray frames = b.Generate();
    frames.erase(frames.begin(), frames.end() - n);
    return frames;
}

TEST(Banner, TheFixtureTextIsFiftyByFifteen) {
    BannerText b;
    EXPECT_EQ(b.text->m_nWidth, 50);
    EXPECT_EQ(b.text->m_nHeight, 15);
}

TEST(Banner, ScrollPositionsOnTheFullCanvasAndInAnArea) {
    // Text 50 x 15 at (20, 10) on 100 x 60. The whole expression is truncated towards zero, so
    // a position of -26.67 is -26, not -27.
    struct Case {
        const char* what;
        int kind;
        bool enter, enterOn;
        int n;
        Rect area;
        bool vertical;
        std::vector<int> expected;
    } cases[] = {
        {"enter left", kBannerScrollLeft, true, true, 4, {0, 0, 100, 60}, false, {80, 60, 40, 20}},
        {"exit right, enter off",
         kBannerScrollRight,
         false,
         false,
         4,
         {0, 0, 100, 60},
         false,
         {20, 46, 73, 100}},
        {"enter right: -26.67 is -26",
         kBannerScrollRight,
         true,
         true,
         3,
         {0, 0, 100, 60},
         false,
         {-26, -3, 20}},
        {"exit left, enter on",
         kBannerScrollLeft,
         false,
         true,
         2,
         {0, 0, 100, 60},
         false,
         {-15, -50}},
        {"enter top", kBannerScrollTop, true, true, 4, {0, 0, 100, 60}, true, {47, 35, 22, 10}},
        {"enter bottom",
         kBannerScrollBottom,
         true,
         true,
         5,
         {0, 0, 100, 60},
         true,
         {-10, -5, 0, 5, 10}},
        {"exit top, enter off",
         kBannerScrollTop,
         false,
         false,
         3,
         {0, 0, 100, 60},
         true,
         {10, -2, -15}},
        {"exit bottom, enter on",
         kBannerScrollBottom,
         false,
         true,
         2,
         {0, 0, 100, 60},
         true,
         {35, 60}},
        // In an area (10, 5)-(90, 50) the text leaves it: outside is no layer, the cut starts
        // at the area's edge. Enter left: x = 90 - 70 i / 4 = 72 (cut), 55, 37, 20.
        {"enter left in an area",
         kBannerScrollLeft,
         true,
         true,
         4,
         {90, 50, 10, 5},
         false,
         {72, 55, 37, 20}},
        // Exit right, enter on: x = 20 + 70 i / 2 = 55 (cut at 90 - 55), 90 (outside).
        {"exit right in an area",
         kBannerScrollRight,
         false,
         true,
         2,
         {10, 5, 90, 50},
         false,
         {55, INT32_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerText b;
        b.s.area = c.area;
        const CBannerFrameArray frames = RunOf(b, c.kind, c.enter, c.enterOn, c.n);
        EXPECT_EQ(Xs(frames, c.vertical), c.expected);
        for (const CBannerFrame& f : frames) EXPECT_EQ(f.m_layers[0].transparency, 0);
    }
}

TEST(Banner, FadeStillAndFlashShowThePreparedLayer) {
    struct Case {
        const char* what;
        int kind;
        bool enter, enterOn;
        int n;
        std::vector<int> expected;  // transparency, or -1 for no layer
    } cases[] = {
        {"fade in", kBannerFade, true, true, 5, {204, 153, 102, 51, 0}},
        {"fade out after enter", kBannerFade, false, true, 5, {51, 102, 153, 204, 255}},
        {"fade out alone", kBannerFade, false, false, 5, {0, 63, 127, 191, 255}},
        {"still", kBannerStill, true, true, 3, {0, 0, 0}},
        {"flash in, even", kBannerFlash, true, true, 4, {-1, 0, -1, 0}},
        {"flash in, odd", kBannerFlash, true, true, 5, {0, -1, 0, -1, 0}},
        {"flash out after enter", kBannerFlash, false, true, 4, {-1, 0, -1, 0}},
        {"flash out alone", kBannerFlash, false, false, 4, {0, -1, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerText b;
        const CBannerFrameArray frames = RunOf(b, c.kind, c.enter, c.enterOn, c.n);
        std::vector<int> got;
        for (const CBannerFrame& f : frames) {
            const BannerLayer& l = f.m_layers[0];
            got.push_back(l.object ? l.transparency : -1);
            if (l.object) {
                EXPECT_EQ(l.object, b.text);
                EXPECT_EQ(Point(l.x, l.y), b.s.textPos);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

int Chars(const BannerLayer& l) {
    if (!l.object) return 0;
    int n = 0;
    for (const CTextRun& r : static_cast<const CTextShape*>(l.object->GetShape())->m_Runs)
        n += r.Length();
    return n;
}

TEST(Banner, TypeShowsTheRoundedShareOfCharactersInPlace) {
    BannerText b(u"ABCDEFGHIJ");
    b.Enter(kBannerType, 3);
    b.Exit(kBannerType, 3);
    CBannerFrameArray frames = b.Generate();
    ASSERT_EQ(frames.size(), 6u);
    std::vector<int> chars;
    for (const CBannerFrame& f : frames) chars.push_back(Chars(f.m_layers[0]));
    EXPECT_EQ(chars, (std::vector<int>{3, 7, 10, 7, 3, 0}));
    // The whole text is the text object itself; the pieces stand where the whole text starts
    // and are shared between the steps that type as many characters.
    EXPECT_EQ(frames[2].m_layers[0].object, b.text);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(frames[size_t(k)].m_layers[0].x, 20);
        EXPECT_EQ(frames[size_t(k)].m_layers[0].y, 10);
    }
    EXPECT_EQ(frames[0].m_layers[0].object->m_nWidth, 30);
    EXPECT_EQ(frames[0].m_layers[0].object->m_nKind, kObjText);
    // Steps that type as many characters share one picture: 20 steps over 10 characters.
    BannerText slow(u"ABCDEFGHIJ");
    slow.Enter(kBannerType, 20);
    CBannerFrameArray twenty = slow.Generate();
    std::set<const CFrameObject*> pieces;
    for (const CBannerFrame& f : twenty) pieces.insert(f.m_layers[0].object.get());
    EXPECT_EQ(pieces.size(), 10u);
}

// The scale a zoom layer was rendered at, relative to the text's.
double Scale(const BannerLayer& l, const BannerText& b) {
    return static_cast<const CTextShape*>(l.object->GetShape())->m_dScaleX / b.shape->m_dScaleX;
}

TEST(Banner, ZoomScalesCentredOnTheText) {
    // F = (100 / 50 + 60 / 15) / 2 = 3.
    {
        BannerText b;
        b.Enter(kBannerZoomIn, 4);
        b.Exit(kBannerZoomIn, 2);
        CBannerFrameArray f = b.Generate();
        ASSERT_EQ(f.size(), 6u);
        EXPECT_DOUBLE_EQ(Scale(f[0].m_layers[0], b), 0.25);
        EXPECT_DOUBLE_EQ(Scale(f[3].m_layers[0], b), 1.0);  // the key frame: exactly the text
        EXPECT_DOUBLE_EQ(Scale(f[4].m_layers[0], b), 2.0);
        EXPECT_DOUBLE_EQ(Scale(f[5].m_layers[0], b), 3.0);
        for (const CBannerFrame& fr : f) {
            const BannerLayer& l = fr.m_layers[0];
            EXPECT_EQ(l.x, 20 + (50 - l.object->m_nWidth) / 2);
            EXPECT_EQ(l.y, 10 + (15 - l.object->m_nHeight) / 2);
        }
        EXPECT_EQ(f[3].m_layers[0].object->m_nWidth, 50);
        EXPECT_EQ(f[5].m_layers[0].object->m_nWidth, 150);
    }
    {
        // Zoom Out starts at F and its key frame stays 1 + (F - 1) / n times the text; its exit
        // after an enter run ends on an empty frame.
        BannerText b;
        b.Enter(kBannerZoomOut, 4);
        b.Exit(kBannerZoomOut, 2);
        CBannerFrameArray f = b.Generate();
        EXPECT_DOUBLE_EQ(Scale(f[0].m_layers[0], b), 3.0);
        EXPECT_DOUBLE_EQ(Scale(f[3].m_layers[0], b), 1.5);
        EXPECT_DOUBLE_EQ(Scale(f[4].m_layers[0], b), 0.5);
        EXPECT_FALSE(f[5].m_layers[0].object);
    }
    {
        // A text larger than the canvas (F below 1) grows towards 1.608 times.
        BannerText b(u"HELLO", 40, 10);
        b.Exit(kBannerZoomIn, 3);
        CBannerFrameArray f = b.Generate();
        EXPECT_DOUBLE_EQ(Scale(f[0].m_layers[0], b), 1.0);
        EXPECT_DOUBLE_EQ(Scale(f[2].m_layers[0], b), 1.608);
    }
}

TEST(Banner, ZoomRotateTurnsFromUnrotated) {
    auto angles = [](int n, bool enter) {
        BannerText b;
        enter ? b.Enter(kBannerZoomInRotate, n) : b.Exit(kBannerZoomOutRotate, n);
        std::vector<double> v;
        for (const CBannerFrame& f : b.Generate())
            v.push_back(f.m_layers[0].object ? f.m_layers[0].object->GetShape()->GetAngle() : -1);
        return v;
    };
    EXPECT_EQ(angles(1, true), (std::vector<double>{0}));
    EXPECT_EQ(angles(3, true), (std::vector<double>{0, 180, 0}));
    // Exit alone: i' = 0, 1, 2 of n' = 3 turns by 0, 120, 240; the last step has no layer.
    EXPECT_EQ(angles(4, false), (std::vector<double>{0, 240, 120, -1}));
}

// The frame's layers drawn onto a transparent picture of the canvas.
ImagePtr DrawLayers(const CBannerFrame& f, int W, int H) {
    ImagePtr img = CreateTransparentDIB(W, H);
    CBannerFrame layers = f;
    layers.m_pBackground = nullptr;
    layers.Draw(img.get(), {0, 0}, 1);
    return img;
}

int AlphaDifference(const Image* a, const Image* b) {
    int worst = 0;
    for (int y = 0; y < DibHeight(a); ++y)
        for (int x = 0; x < DibWidth(a); ++x)
            worst = std::max(worst, std::abs(DibPixel32(a, x, y)[3] - DibPixel32(b, x, y)[3]));
    return worst;
}

TEST(Banner, MergeHalvesMeetWhereTheWholeTextStands) {
    for (int kind : {kBannerMergeHorizontally, kBannerMergeVertically}) {
        SCOPED_TRACE(kind);
        BannerText b(u"ABCD");
        b.Exit(kind, 3);
        CBannerFrameArray f = b.Generate();
        ASSERT_EQ(f.size(), 3u);
        // Without an enter run the first exit frame shows the text in place: the two halves
        // laid over each other are the whole text, with no character's shift between them.
        ASSERT_TRUE(f[0].m_layers[0].object && f[0].m_layers[1].object);
        CBannerFrame whole;
        whole.m_layers[0] = {b.text, 20, 10, 0};
        ImagePtr expected = DrawLayers(whole, 100, 60);
        EXPECT_EQ(AlphaDifference(DrawLayers(f[0], 100, 60).get(), expected.get()), 0);
        // Every half holds two characters: A and C, then B and D.
        EXPECT_EQ(f[0].m_layers[0].object->m_nWidth, 30);
        EXPECT_EQ(f[0].m_layers[0].x, 20);
        EXPECT_EQ(f[0].m_layers[1].x, 30);
        // Then the first half leaves towards the left (top), the second towards the right
        // (bottom), reaching the edges: ax = 20 - (30 + 20) 2 / 2, bx = 30 + (100 - 30) 2 / 2.
        if (kind == kBannerMergeHorizontally) {
            EXPECT_EQ(f[2].m_layers[0].x, -30);
            EXPECT_EQ(f[2].m_layers[1].x, 100);
        } else {
            EXPECT_EQ(f[2].m_layers[0].y, -15);
            EXPECT_EQ(f[2].m_layers[1].y, 60);
        }
    }
    // Entering, the last frame is the text object itself.
    BannerText b(u"ABCD");
    b.Enter(kBannerMergeHorizontally, 2);
    CBannerFrameArray f = b.Generate();
    EXPECT_EQ(f[1].m_layers[0].object, b.text);
    EXPECT_FALSE(f[1].m_layers[1].object);
}

TEST(Banner, AnAreaCropsTheLayersAndSharesEqualCrops) {
    // An area narrower than the text: every frame is cut left and right; once the text is
    // wholly inside vertically the cut is the same and one picture serves every such frame.
    BannerText b;
    b.s.area = {30, 0, 60, 60};
    b.Enter(kBannerScrollTop, 6);
    CBannerFrameArray f = b.Generate();
    std::set<const CFrameObject*> objects;
    for (const CBannerFrame& fr : f) {
        const BannerLayer& l = fr.m_layers[0];
        ASSERT_TRUE(l.object);
        EXPECT_NE(l.object, b.text);
        EXPECT_EQ(l.x, 30);
        EXPECT_EQ(l.object->m_nWidth, 30);
        EXPECT_LE(l.y + l.object->m_nHeight, 60);
        objects.insert(l.object.get());
    }
    EXPECT_EQ(objects.size(), 2u);  // cut at the bottom edge once, then the same cut
    // The cut keeps the text's pixels: its middle column is the text's column 25.
    const BannerLayer& last = f.back().m_layers[0];
    EXPECT_EQ(DibPixel32(last.object->GetImage(), 15, 5)[3],
              DibPixel32(b.text->GetImage(), 25, 5)[3]);
    // Zoom and Fade are cut the same way.
    for (int kind : {kBannerZoomIn, kBannerFade}) {
        BannerText z;
        z.s.area = {30, 0, 60, 60};
        z.Enter(kind, 2);
        for (const CBannerFrame& fr : z.Generate()) {
            const BannerLayer& l = fr.m_layers[0];
            ASSERT_TRUE(l.object);
            EXPECT_GE(l.x, 30);
            EXPECT_LE(l.x + l.object->m_nWidth, 60);
        }
    }
}

TEST(Banner, ClipFlattensTheShadowIntoTheCut) {
    BannerText b;
    b.text->m_nShadowType = kShadowDownRight;
    b.text->m_nShadowTransparency = 0;
    b.text->m_nShadowBlur = 0;
    b.text->UpdateShadow();
    b.text->ComputeShadowOffset();
    ASSERT_TRUE(b.text->HasShadow());
    CBannerFrame f;
    EXPECT_FALSE(ClipBannerObject(*b.text, {20, 10}, 0, {80, 0, 100, 10}, f));
    EXPECT_FALSE(f.m_layers[0].object);
    const Rect shadow = b.text->GetShadowRect({20, 10});
    ASSERT_TRUE(ClipBannerObject(*b.text, {20, 10}, 0, {0, 0, 100, 60}, f));
    const BannerLayer& l = f.m_layers[0];
    EXPECT_EQ(l.x, 20);
    EXPECT_EQ(l.object->m_nWidth, std::max(shadow.right, 70) - 20);
    EXPECT_FALSE(l.object->HasShadow());
    // The shadow's last pixel shows in the flattened picture.
    EXPECT_GT(DibPixel32(l.object->GetImage(), shadow.right - 1 - 20, shadow.bottom - 1 - 10)[3],
              0);
}

struct Progress : CProgressCallback {
    std::vector<int> positions;
    int begun = 0, ended = 0;
    void Begin(const std::string&, int range, int) override { begun = range; }
    void SetPos(int p) override { positions.push_back(p); }
    void End() override { ++ended; }
};

TEST(Banner, GenerationCountsFramesAndEndsTheProgressAtAHundred) {
    struct Case {
        bool enterOn, exitOn;
        int enterFrames, exitFrames;
        std::vector<int> positions;
    } cases[] = {
        {true, true, 2, 2, {25, 50, 75, 100}},
        // An exit alone with ten enter frames stored still runs 10% a frame, not up to 190%.
        {false, true, 10, 5, {20, 40, 60, 80, 100}},
        {true, false, 3, 7, {33, 66, 100}},
    };
    for (const Case& c : cases) {
        BannerText b;
        b.s.bEnterOn = c.enterOn, b.s.bExitOn = c.exitOn;
        b.s.nEnterFrames = c.enterFrames, b.s.nExitFrames = c.exitFrames;
        CBannerFrameArray frames;
        Progress p;
        RefPtr<CAnimFrame> background(new CAnimFrame(10));
        b.s.pBackground = background.get();
        ASSERT_EQ(GenerateBannerFrames(b.s, frames, &p), kBannerDone);
        EXPECT_EQ(frames.size(), c.positions.size());
        EXPECT_EQ(p.positions, c.positions);
        EXPECT_EQ(p.begun, 100);
        EXPECT_EQ(p.ended, 1);
        for (const CBannerFrame& f : frames) EXPECT_EQ(f.m_pBackground, b.s.pBackground);
    }
}

TEST(Banner, RefusalsLeaveTheFramesAlone) {
    CBannerFrameArray frames;
    Progress p;
    BannerText b;
    EXPECT_EQ(GenerateBannerFrames(b.s, frames, &p), kBannerNoEvent);
    b.Enter(kBannerFade, 3);
    BannerText empty(u"");
    empty.shape->m_Runs.clear();
    empty.Enter(kBannerFade, 3);
    EXPECT_EQ(GenerateBannerFrames(empty.s, frames, &p), kBannerNoText);
    // The pictures a run would make are counted before any is drawn.
    b.Enter(kBannerZoomIn, 300);
    const uint64_t need = EstimateBannerBytes(b.s);
    EXPECT_GT(need, 0u);
    b.s.memoryBudget = need - 1;
    EXPECT_EQ(GenerateBannerFrames(b.s, frames, &p), kBannerTooLarge);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(p.ended, 3);
    EXPECT_TRUE(p.positions.empty());
}

TEST(Banner, TheEstimateBoundsWhatTheRunMakes) {
    for (int kind : {kBannerZoomIn, kBannerZoomOutRotate, kBannerType, kBannerMergeVertically,
                     kBannerScrollLeft}) {
        SCOPED_TRACE(kind);
        BannerText b(u"ABCDEFGHIJ", 200, 60);
        b.s.area = {10, 10, 150, 50};
        b.Enter(kind, 12);
        b.Exit(kind, 12);
        std::set<const CFrameObject*> made;
        uint64_t bytes = 0;
        for (const CBannerFrame& f : b.Generate())
            for (const BannerLayer& l : f.m_layers)
                if (l.object && l.object != b.text && made.insert(l.object.get()).second)
                    bytes += uint64_t(l.object->m_nWidth) * l.object->m_nHeight * 4;
        EXPECT_GT(bytes, 0u);
        EXPECT_LE(bytes, EstimateBannerBytes(b.s));
    }
}

TEST(Banner, DrawShowsTheBackgroundThenTheLayers) {
    BannerText b;
    RefPtr<CAnimFrame> bg(new CAnimFrame(10));
    RefPtr<CFrameObject> red(new CFrameObject);
    red->SetImage(CreateSolidDIB(100, 60, RGB(255, 0, 0), 255));
    RefPtr<CObjectInstance> inst(new CObjectInstance);
    inst->SetObject(red.get());
    inst->m_bVisible = true;
    bg->m_instances.AddTail(inst.get());
    CBannerFrame f;
    f.m_pBackground = bg.get();
    f.m_layers[1] = {b.text, 20, 10, 0};
    ImagePtr img = CreateTransparentDIB(50, 30);
    f.Draw(img.get(), {0, 0}, -2);  // halved: the text's left edge at 10
    EXPECT_EQ(DibPixel32(img.get(), 2, 2)[2], 255);
    const uint8_t* p = DibPixel32(img.get(), 12, 8);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[2], 20);
    f.Reset();
    EXPECT_FALSE(f.m_pBackground);
    EXPECT_FALSE(f.m_layers[1].object);
    EXPECT_EQ(b.text->GetRefCount(), 2);  // the fixture and its settings
}

}  // namespace
}  // namespace animotra
