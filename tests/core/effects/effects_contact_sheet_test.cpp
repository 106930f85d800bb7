// Writes a contact sheet of every transition effect for a person to look over: one row per
// effect in list order, the entry pieces at p = 0.2, 0.4, 0.6 and 0.8 left to right, each on a
// checkerboard so transparency shows; then a row of the first four ripple pictures and a row of
// the diamond blend at the same steps. The checks only make sure every tile drew something and
// the picture was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "../text/png_out.h"
#include "effect_fixtures.h"
#include "effects/ripple_effect.h"
#include "effects/transitions.h"
#include "raster/compositing.h"

namespace animotra {
namespace {

constexpr int kPicW = 120, kPicH = 90, kPad = 6;
constexpr int kTileW = kPicW + 2 * kPad, kTileH = kPicH + 2 * kPad;

TEST(EffectsContactSheet, EveryEffectAtFourStepsOfItsEntry) {
    CTransitionEffectSet effects;
    RefPtr<CObjectInstance> base = test::PhotoInstance(kPicW, kPicH);
    constexpr int kRows = kTransitionEffectCount + 2;
    ImagePtr sheet = CreateSolidDIB(4 * kTileW, kRows * kTileH, 0, 255);
    DrawCheckerboard(sheet.get(), 235, 235, 235, 205, 205, 205, 0, 0);
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        CTransitionEffect* e = effects.At(k);
        e->Set(TF_APPLY_TO_OBJECT, k == 1);  // Move Slider slides inside its box
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(e->GetName() + " piece " + std::to_string(i));
            RefPtr<CObjectInstance> piece = e->MakeFrame(*base, i, 4);
            ASSERT_TRUE(piece);
            const Point at{i * kTileW + kPad + piece->m_nLeft, k * kTileH + kPad + piece->m_nTop};
            CompositeDIBOver(sheet.get(), {0, 0}, piece->GetObject()->GetImage(), at,
                             piece->m_nTransparency);
            int drawn = 0;
            const Image* img = piece->GetObject()->GetImage();
            for (int y = 0; y < DibHeight(img); ++y)
                for (int x = 0; x < DibWidth(img); ++x) drawn += DibPixel32(img, x, y)[3] > 0;
            EXPECT_GT(drawn, 0);
        }
    }
    CRippleEffect ripple;
    ASSERT_TRUE(ripple.InitializeParams(base->GetObject()->GetImage()));
    ripple.StartToRipple();
    ImagePtr plain = CreateSolidDIB(kPicW, kPicH, RGB(250, 250, 250), 255);
    for (int i = 0; i < 4; ++i) {
        ImagePtr rippled = ripple.NextToRipple();
        ImagePtr diamond =
            DiamondEffectDIB(base->GetObject()->GetImage(), plain.get(), 0, false, 20 * (i + 1));
        ASSERT_TRUE(rippled && diamond);
        CompositeDIBOver(sheet.get(), {0, 0}, rippled.get(),
                         {i * kTileW + kPad, kTransitionEffectCount * kTileH + kPad}, 0);
        CompositeDIBOver(sheet.get(), {0, 0}, diamond.get(),
                         {i * kTileW + kPad, (kTransitionEffectCount + 1) * kTileH + kPad}, 0);
    }
    const auto path = test::ContactSheetDir() / "transitions.png";
    ASSERT_TRUE(testing::WritePng(sheet.get(), path));
    std::cout << "contact sheet: " << path << "\n";
}

}  // namespace
}  // namespace animotra
