// Writes a contact sheet of the banner strategies for a person to look over: one row per
// strategy in list order, the enter run at four of its eight steps and then the exit run
// (after an enter run) at four of its eight steps, each tile a 160 x 60 banner over a pale
// background frame, with a shadowed system-font text; the last row the same text in a banner
// area (the blue box) with Scroll left and Merge Horizontally. The checks only make sure every
// tile that should show the text drew it and the picture was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "../text/png_out.h"
#include "effect_fixtures.h"
#include "effects/banner.h"
#include "model/text_shape.h"
#include "raster/compositing.h"
#include "raster/painting.h"

namespace animotra {
namespace {

constexpr int kW = 160, kH = 60, kPad = 4;
constexpr int kTileW = kW + 2 * kPad, kTileH = kH + 2 * kPad;
constexpr int kSteps[] = {1, 3, 5, 8};

struct SheetBanner {
    RefPtr<CFrameObject> text{new CFrameObject(kObjText)};
    RefPtr<CAnimFrame> background{new CAnimFrame(10)};
    CBannerSettings s;
    SheetBanner() {
        auto* shape = new CTextShape;
        CTextRun run;
        run.m_strFace = "DejaVu Sans";
        run.m_nSize = 440;
        run.m_bBold = true;
        run.SetText(u"Banner!");
        CTextRunArray runs;
        runs.push_back(std::move(run));
        shape->SetRuns(runs);
        shape->m_FillMode.crFill = RGB(200, 40, 30);
        text->SetShape(shape);
        text->SetImage(shape->Render());
        text->m_nShadowType = kShadowDownRight;
        text->m_nShadowOffsetX = text->m_nShadowOffsetY = 3;
        text->m_nShadowBlur = 2;
        text->ComputeShadowOffset();
        text->UpdateShadow();
        RefPtr<CFrameObject> pale(new CFrameObject);
        pale->SetImage(CreateSolidDIB(kW, kH, RGB(236, 242, 250), 255));
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(pale.get());
        inst->m_bVisible = true;
        background->m_instances.AddTail(inst.get());
        s.textObject = text;
        s.pBackground = background.get();
        s.nCanvasWidth = kW;
        s.nCanvasHeight = kH;
        s.area = {0, 0, kW, kH};
        s.textPos = {(kW - text->m_nWidth) / 2, (kH - text->m_nHeight) / 2};
        s.bEnterOn = s.bExitOn = true;
        s.nEnterFrames = s.nExitFrames = 8;
    }
};

// Draws the frame into its tile; true when something besides the background shows.
bool DrawTile(Image* sheet, const CBannerFrame& f, int col, int row) {
    ImagePtr tile = CreateTransparentDIB(kW, kH);
    f.Draw(tile.get(), {0, 0}, 1);
    CompositeDIBOver(sheet, {0, 0}, tile.get(), {col * kTileW + kPad, row * kTileH + kPad}, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (DibPixel32(tile.get(), x, y)[1] < 200) return true;
    return false;
}

TEST(BannerContactSheet, EveryStrategyEnteringAndLeaving) {
    SheetBanner b;
    ASSERT_TRUE(b.text->GetImage());
    ImagePtr sheet = CreateSolidDIB(8 * kTileW, (kBannerEffectCount + 1) * kTileH, 0x303030, 255);
    for (int kind = 0; kind < kBannerEffectCount; ++kind) {
        SCOPED_TRACE(kBannerEffectNames[kind]);
        b.s.nEnterEffect = b.s.nExitEffect = kind;
        CBannerFrameArray frames;
        ASSERT_EQ(GenerateBannerFrames(b.s, frames, nullptr), kBannerDone);
        ASSERT_EQ(frames.size(), 16u);
        for (int c = 0; c < 4; ++c) {
            const bool enterShown = DrawTile(sheet.get(), frames[size_t(kSteps[c] - 1)], c, kind);
            const bool exitShown =
                DrawTile(sheet.get(), frames[size_t(7 + kSteps[c])], 4 + c, kind);
            // The key frame shows the text; Flash leaves every other frame empty and the last
            // exit frame of a run that leaves the picture may be empty.
            if (kSteps[c] == 8) {
                EXPECT_TRUE(enterShown);
            }
            if (kind != kBannerFlash && kSteps[c] < 8) {
                EXPECT_TRUE(exitShown);
            }
        }
    }
    // A banner area: the text scrolls and merges inside it only.
    b.s.area = {30, 10, 130, 50};
    for (int k = 0; k < 2; ++k) {
        b.s.nEnterEffect = k == 0 ? kBannerScrollLeft : kBannerMergeHorizontally;
        b.s.nExitEffect = b.s.nEnterEffect;
        CBannerFrameArray frames;
        ASSERT_EQ(GenerateBannerFrames(b.s, frames, nullptr), kBannerDone);
        for (int c = 0; c < 4; ++c) {
            DrawTile(sheet.get(), frames[size_t(2 * c + 1)], 4 * k + c, kBannerEffectCount);
            const Rect box{
                (4 * k + c) * kTileW + kPad + 30, kBannerEffectCount * kTileH + kPad + 10,
                (4 * k + c) * kTileW + kPad + 130, kBannerEffectCount * kTileH + kPad + 50};
            for (int x = box.left; x < box.right; ++x)
                for (int y : {box.top - 1, box.bottom})
                    std::memcpy(DibPixel32(sheet.get(), x, y), "\xff\x40\x40\xff", 4);
        }
    }
    const auto path = test::ContactSheetDir() / "banner.png";
    ASSERT_TRUE(testing::WritePng(sheet.get(), path));
    std::cout << "contact sheet: " << path << "\n";
}

}  // namespace
}  // namespace animotra
