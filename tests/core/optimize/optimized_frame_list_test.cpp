/*
 * Drives the optimiser's list through its steps on tiny animations whose results can be worked out
 * by hand. Build composes and crops the frames, Quantize gives them a shared palette,
 * MergeDuplicates joins equal neighbours, and OptimizeDisposal cuts the entries down to the pieces
 * to write. The last step also stores its methods in the document's frames, so tests read results
 * from both places and must reset the frames before running it again. One test goes through the
 * GIF export functions instead.
 */
#include "optimize/optimized_frame_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "../model/model_fixtures.h"
#include "imageio/image_io.h"
#include "model/animation.h"
#include "optimize/frame_pieces.h"
#include "optimize/gif_export.h"

namespace animotra {
namespace {

using test::ImageObject;
using test::NewFrame;
using test::Place;

// An animation of one object per frame column: frames[i] = (visible, left, top) of object 0.
struct Anim {
    CAnimation a;
    explicit Anim(int w, int h) {
        a.m_nWidth = w;
        a.m_nHeight = h;
    }
    // Objects join m_objects in call order, and Frame relies on that order to match them with
    // their places.
    CFrameObject* Object(ImagePtr img) {
        auto* o = new CFrameObject(0);
        o->SetImage(std::move(img));
        a.AddObject(o, false);
        return o;
    }
    // Takes one (visible, left, top) tuple per object. Add every object before the first frame and
    // give as many tuples as there are objects, or the iterator runs past the end of the list.
    CAnimFrame* Frame(uint16_t delay, std::initializer_list<std::tuple<bool, int, int>> places) {
        CAnimFrame* f = NewFrame(a, delay);
        auto it = places.begin();
        for (CFrameObject* o : a.m_objects) {
            auto [vis, l, t] = *it++;
            Place(*f, o, l, t, vis);
        }
        return f;
    }
};

// Fills an opaque picture with count colours in turn. Green and red keep them distinct up to 256,
// even where blue wraps at 128. The picture needs at least count pixels for all of them to appear:
// 16 by 16 shows 256 colours exactly once each.
ImagePtr Colours(int w, int h, int count) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = DibPixel32(img.get(), i % w, i / w);
        int c = i % count;
        p[0] = uint8_t(c * 2), p[1] = uint8_t(c), p[2] = uint8_t(255 - c), p[3] = 255;
    }
    return img;
}

// Stops after Quantize so that each test decides whether to merge or optimise. It uses EXPECT
// because gtest's ASSERT macros can't be used in a function that returns a value.
COptimizedFrameList Reduced(CAnimation& a) {
    COptimizedFrameList list;
    EXPECT_TRUE(list.Build(a, nullptr));
    EXPECT_TRUE(list.Quantize(a.m_nColorCount, a.m_nDitherMethod, a.m_nDitherAmount, nullptr));
    return list;
}

TEST(OptimizedFrameList, SingleOpaqueFrameUsesAllColoursWithoutTransparentIndex) {
    Anim t(16, 16);
    // The picture covers the whole canvas, so no pixel is transparent and all 256 indices are free
    // for colours.
    t.Object(Colours(16, 16, 256));
    CAnimFrame* f = t.Frame(5, {{true, 0, 0}});
    f->SetDisposalMethod(1);
    COptimizedFrameList list = Reduced(t.a);
    EXPECT_EQ(list.transparentIndex, -1);
    EXPECT_EQ(list.paletteSize, 256);
    EXPECT_EQ(list.OptimizeDisposal(false, nullptr), 1);
    EXPECT_EQ(f->GetDisposalMethod(), 1);  // a single frame keeps its method
}

TEST(OptimizedFrameList, PaletteDoublesWhenTransparencyNeedsOneMoreIndex) {
    // Pairs of colour count and expected table size. The transparent index comes right after the
    // colours, so 64 colours need 65 entries and a table of 128, while 100 colours plus one still
    // fit in 128.
    const std::pair<int, int> cases[] = {{2, 4}, {4, 8}, {64, 128}, {128, 256}, {100, 128}};
    for (auto [colors, table] : cases) {
        Anim t(32, 32);
        t.Object(Colours(16, 16, colors));
        t.Frame(5, {{true, 0, 0}});
        t.Frame(5, {{true, 8, 8}});
        COptimizedFrameList list = Reduced(t.a);
        EXPECT_EQ(list.transparentIndex, colors) << colors;
        EXPECT_EQ(list.paletteSize, table) << colors;
    }
}

TEST(OptimizedFrameList, CropsToOpaqueBoundsAndEmptyFramesToOnePixel) {
    Anim t(20, 10);
    t.Object(Colours(4, 3, 5));
    t.Frame(5, {{true, 7, 2}});
    t.Frame(5, {{false, 7, 2}});
    COptimizedFrameList list;
    ASSERT_TRUE(list.Build(t.a, nullptr));
    ASSERT_EQ(list.entries.size(), 2u);
    const COptimizedFrame& a = list.entries[0];
    EXPECT_EQ((std::tuple{a.left, a.top, DibWidth(a.image.get()), DibHeight(a.image.get())}),
              (std::tuple{7, 2, 4, 3}));
    const COptimizedFrame& b = list.entries[1];
    // With its only object hidden, the frame has no opaque bounds to crop to. It still gets an
    // entry, one transparent pixel at the origin.
    EXPECT_EQ((std::tuple{b.left, b.top, DibWidth(b.image.get()), DibHeight(b.image.get())}),
              (std::tuple{0, 0, 1, 1}));
    EXPECT_TRUE(MaskIsTransparent(b.mask.get(), 0, 0));
}

TEST(OptimizedFrameList, MergesIdenticalRunsAddingDelaysButNotMovedOnes) {
    Anim t(20, 20);
    t.Object(Colours(5, 5, 3));
    t.Frame(10, {{true, 1, 1}});
    t.Frame(20, {{true, 1, 1}});
    t.Frame(30, {{true, 1, 1}});
    t.Frame(7, {{true, 2, 1}});  // same picture elsewhere
    t.Frame(65000, {{true, 2, 1}});
    t.Frame(1000, {{true, 2, 1}});  // would overflow a 16-bit delay
    COptimizedFrameList list = Reduced(t.a);
    list.MergeDuplicates(nullptr);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].delay, 60);
    // 7 + 65000 = 65007 still fits in 16 bits. Adding 1000 more would give 66007, above 65535, so
    // the last frame stays separate although its picture is the same.
    EXPECT_EQ(list.entries[1].delay, 65007);
    EXPECT_EQ(list.entries[2].delay, 1000);
}

TEST(OptimizedFrameList, ReturningToAnEarlierScreenWritesOneTransparentPixel) {
    Anim t(30, 30);
    t.Object(Colours(30, 30, 4));  // background
    t.Object(Colours(6, 6, 2));    // blinking marker
    t.Frame(10, {{true, 0, 0}, {false, 12, 12}});
    t.Frame(10, {{true, 0, 0}, {true, 12, 12}});
    t.Frame(10, {{true, 0, 0}, {false, 12, 12}});
    COptimizedFrameList list = Reduced(t.a);
    list.OptimizeDisposal(false, nullptr);
    // Frame 1 is restored to previous: frame 2 shows exactly what was there before it.
    EXPECT_EQ(t.a.GetFrame(1)->GetDisposalMethod(), 3);
    const COptimizedFrame& last = list.entries[2];
    // Nothing on screen changes, yet the entry must remain to carry its delay, so it shrinks to
    // the smallest picture possible.
    EXPECT_EQ(DibWidth(last.image.get()) * DibHeight(last.image.get()), 1);
    EXPECT_TRUE(MaskIsTransparent(last.mask.get(), 0, 0));
    EXPECT_EQ(last.delay, 10);
    // Without restore-to-previous the marker is painted over with the background it hid;
    // clearing it instead gives the same piece, which is not strictly smaller.
    for (int i = 0; i < 3; ++i) t.a.GetFrame(i)->SetDisposalMethod(0);
    // Reduced again from the document, because OptimizeDisposal has already cut the entries of the
    // first list down to pieces.
    COptimizedFrameList old = Reduced(t.a);
    old.OptimizeDisposal(true, nullptr);
    EXPECT_EQ(t.a.GetFrame(0)->GetDisposalMethod(), 1);
    EXPECT_EQ(t.a.GetFrame(1)->GetDisposalMethod(), 1);
    const COptimizedFrame& cover = old.entries[2];
    EXPECT_EQ((std::tuple{cover.left, cover.top, DibWidth(cover.image.get()),
                          DibHeight(cover.image.get())}),
              (std::tuple{12, 12, 6, 6}));
}

TEST(OptimizedFrameList, NoCandidateWritesBothFramesWholeWithMethodTwo) {
    Anim t(30, 10);
    t.Object(Colours(30, 10, 3));
    t.Object(Colours(5, 5, 2));
    // Frame 0 whole, frame 1 loses the left part: neither leave-in-place nor restore-to-
    // background (frame 0 is written whole) can clear it.
    t.Frame(10, {{true, 0, 0}, {false, 0, 0}});
    t.Frame(10, {{false, 0, 0}, {true, 20, 2}});
    COptimizedFrameList list = Reduced(t.a);
    list.OptimizeDisposal(false, nullptr);
    // Method 2 clears the 30 by 10 area of frame 0 once its time is up, so frame 1 only has to
    // write its own object, 5 pixels wide from x = 20.
    EXPECT_EQ(t.a.GetFrame(0)->GetDisposalMethod(), 2);
    EXPECT_EQ(DibWidth(list.entries[0].image.get()), 30);
    EXPECT_EQ((std::tuple{list.entries[1].left, DibWidth(list.entries[1].image.get())}),
              (std::tuple{20, 5}));
}

TEST(GifExport, FailedCompositionFailsTheBuildAndStillFramesCarryNoTransparentIndex) {
    Anim huge(40000, 4);  // cannot be composed
    huge.Object(Colours(4, 4, 2));
    huge.Frame(10, {{true, 0, 0}});
    COrvImageInfoPack pack;
    COrvGifExportData data;
    EXPECT_FALSE(BuildGifExportData(huge.a, pack, data, nullptr));
    // A failed build leaves the pack with one block and no image, not with part of an animation.
    EXPECT_EQ(pack.BlockCount(), 1);
    EXPECT_EQ(pack.GetImage(), nullptr);

    Anim still(8, 8);
    still.Object(Colours(8, 8, 5));
    CAnimFrame* f = still.Frame(10, {{true, 0, 0}});
    COrvImageInfoPack one;
    COrvGifExportData oneData;
    ASSERT_TRUE(MakeGifFrameData(*f, one, oneData, 0xFFFFFF, 0xFFFFFF, 8, 8));
    EXPECT_EQ(one.transparentIndex, -1);
    EXPECT_EQ(oneData.isAnimation, 0);
    // Five colours round up to a table of 8.
    EXPECT_EQ(oneData.paletteSize, 8);

    Anim masked(8, 8);
    masked.Object(Colours(4, 4, 5));
    // The 4 by 4 object leaves a transparent border on the 8 by 8 canvas. The border takes index
    // 5, after colours 0 to 4, and the six entries still fit in a table of 8.
    CAnimFrame* g = masked.Frame(10, {{true, 2, 2}});
    COrvImageInfoPack two;
    ASSERT_TRUE(MakeGifFrameData(*g, two, oneData, 0xFFFFFF, 0xFFFFFF, 8, 8));
    EXPECT_EQ(two.transparentIndex, 5);
    EXPECT_EQ(oneData.paletteSize, 8);
}

}  // namespace
}  // namespace animotra

namespace animotra {
namespace {

TEST(OptimizedFrameList, DitheringKeepsTheIndicesOfUnchangedPixels) {
    // A photo-like background of far more colours than the palette, with a square moving over it:
    // outside the square's two places every frame shows the same colours, so it must come out
    // with the same palette indices, or the pieces written for later frames grow.
    Anim t(64, 48);
    ImagePtr bg = DibCreate(64, 48, 32, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = DibPixel32(bg.get(), x, y);
            // Blue follows x and green follows y without wrapping (at most 252 and 235), so all 64
            // * 48 = 3072 pixels differ in colour.
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 5), p[2] = uint8_t((x * y) & 255), p[3] = 255;
        }
    t.Object(std::move(bg));
    t.Object(Colours(8, 8, 2));
    t.Frame(10, {{true, 0, 0}, {true, 4, 4}});
    t.Frame(10, {{true, 0, 0}, {true, 40, 30}});
    t.a.m_nColorCount = 32;
    COptimizedFrameList list = Reduced(t.a);
    ASSERT_EQ(list.entries.size(), 2u);
    const Image* a = list.entries[0].image.get();
    const Image* b = list.entries[1].image.get();
    int same = 0, compared = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inSquare =
                (x >= 4 && x < 12 && y >= 4 && y < 12) || (x >= 40 && x < 48 && y >= 30 && y < 38);
            if (inSquare) continue;
            ++compared;
            // Both entries can be read at the same x and y because the background is opaque over
            // the whole canvas, so neither crop moves the origin.
            same += DibRow(a, y)[x] == DibRow(b, y)[x];
        }
    EXPECT_EQ(same, compared);
    // The change itself is still there.
    EXPECT_NE(DibRow(a, 5)[5], DibRow(b, 5)[5]);
}

TEST(OptimizedFrameList, ColoursThatFitThePaletteAreWrittenUnchangedWhateverTheDither) {
    // 255 colours with transparency around them: exactly as many as the palette holds beside
    // the transparent index. Dithered at full strength, every opaque pixel of every frame must
    // still show its own colour.
    Anim t(40, 30);
    // 17 * 15 = 255 pixels, so each colour appears exactly once and a single wrong pixel means a
    // lost colour.
    t.Object(Colours(17, 15, 255));
    // The last offset is (9, 6), so the object ends at x = 26 and y = 21, well inside the canvas.
    // No frame clips it.
    for (int i = 0; i < 4; ++i) t.Frame(5, {{true, 3 * i, 2 * i}});
    // The test depends on these defaults: with dithering off or weaker it would no longer prove
    // what it is meant to.
    ASSERT_EQ(t.a.m_nDitherMethod, DitherMethod::FloydSteinberg);
    ASSERT_EQ(t.a.m_nDitherAmount, 100);
    COptimizedFrameList list = Reduced(t.a);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.transparentIndex, 255);
    for (size_t i = 0; i < list.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const COptimizedFrame& e = list.entries[i];
        ImagePtr rgb, mask;
        // The reference is rendered straight from the document, before any palette is involved.
        ASSERT_TRUE(t.a.GetFrame(int(i))->RenderToRgbAndMask(40, 30, 0xFFFFFF, 0xFFFFFF, rgb, mask,
                                                             nullptr));
        const RGBQUAD* pal = DibPalette(e.image.get());
        int opaque = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                if (MaskIsTransparent(mask.get(), x, y)) continue;
                ++opaque;
                // Moves from canvas to crop coordinates. In frame 2 the object starts at (6, 4),
                // so canvas pixel (10, 7) is entry pixel (4, 3).
                const int ex = x - e.left, ey = y - e.top;
                ASSERT_TRUE(ex >= 0 && ey >= 0 && ex < DibWidth(e.image.get()) &&
                            ey < DibHeight(e.image.get()));
                ASSERT_FALSE(MaskIsTransparent(e.mask.get(), ex, ey));
                const RGBQUAD q = pal[DibRow(e.image.get(), ey)[ex]];
                // The rendered picture has three bytes per pixel in the order blue, green, red.
                const uint8_t* p = DibRow(rgb.get(), y) + x * 3;
                ASSERT_EQ((std::array<int, 3>{q.rgbBlue, q.rgbGreen, q.rgbRed}),
                          (std::array<int, 3>{p[0], p[1], p[2]}))
                    << x << "," << y;
            }
        // Makes sure that the loop really compared the whole object, since an empty render would
        // skip every check above.
        EXPECT_EQ(opaque, 17 * 15);
    }
}

}  // namespace
}  // namespace animotra
