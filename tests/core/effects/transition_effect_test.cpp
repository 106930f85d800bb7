// The numbers the effects are built on: progress, the fade's transparencies, Move Slider's
// positions, the line count and Slide Roll's size and position, and the pieces' own objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixtures.h"
#include "effects/effect_pieces.h"
#include "effects/transitions.h"

namespace animotra {
namespace {

using test::PhotoInstance;

TEST(TransitionEffect, ProgressRunsInsideTheOpenIntervalForEntryAndDownToZeroForExit) {
    CFadeTransition e;
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(e.Progress(i, 4), (i + 1) / 5.0);
    e.Set(TF_ENTRY, false);
    const double exit[] = {0.75, 0.5, 0.25, 0.0};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(e.Progress(i, 4), exit[i]);
    e.Set(TF_ENTRY, true);
    EXPECT_DOUBLE_EQ(e.Progress(0, 1), 0.5);  // one entry piece is half way
}

TEST(TransitionEffect, DefaultsFlagsIdsAndNamesOfTheTable) {
    CTransitionEffectSet set;
    const char* names[] = {
        "Fade",        "Move Slider", "Gate 3D",   "Spin3D",       "Rotate Rectangle",
        "Random Wipe", "Lines Wipe",  "Arcs Wipe", "Circles Wipe", "Diamonds Wipe",
        "Clock Wipe",  "Star Wipe",   "Iris Wipe", "Mosaic",       "Direction-Sense-Mosaic",
        "Slide Roll",  "Thawing",     "Blinds",    "Bars Slide",   "Narrow Bars",
        "Row Spread"};
    const int ids[] = {1, 2, 3, 10, 30, 4, 18, 19, 20, 21, 5, 6, 12, 8, 9, 23, 22, 29, 13, 17, 24};
    const int commands[] = {33028, 33032, 32834, 33043, 33033, 32947, 32948,
                            32949, 32950, 32951, 33042, 33041, 33040, 32839,
                            32840, 32851, 32850, 33035, 32844, 32848, 32852};
    const int pages[] = {0, 388, 432, 434, 444, 0, 433, 435, 435, 435, 436,
                         0, 0,   437, 438, 439, 0, 443, 440, 441, 442};
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        CTransitionEffect* e = set.At(k);
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(e->GetName(), names[k]);
        EXPECT_EQ(e->m_nEffectId, ids[k]);
        EXPECT_EQ(e->OptionPageTemplate(), pages[k]);
        EXPECT_EQ(e->m_nFlags, k == 0 ? 0x4Fu : k == 3 ? 0xC7u : 0x47u);
        EXPECT_EQ(kTransitionEffectCommands[k], commands[k]);
        EXPECT_EQ(set.FindByCommand(commands[k]), e);
        EXPECT_EQ(set.FindByName(names[k]), e);
    }
    EXPECT_EQ(set.FindByCommand(32857), nullptr);
}

TEST(TransitionEffect, FadeGivesTheTransparenciesOfTheRunOnItsOwnObject) {
    RefPtr<CObjectInstance> base = PhotoInstance(8, 8);
    CFadeTransition fade;
    std::vector<int> entry, exit;
    for (int i = 0; i < 4; ++i) {
        RefPtr<CObjectInstance> piece = fade.MakeFrame(*base, i, 4);
        entry.push_back(piece->m_nTransparency);
        // Trimming or inserting a piece must never reach the user's object.
        EXPECT_NE(piece->GetObject(), base->GetObject());
    }
    fade.Set(TF_ENTRY, false);
    for (int i = 0; i < 3; ++i) exit.push_back(fade.MakeFrame(*base, i, 4)->m_nTransparency);
    EXPECT_EQ(entry, (std::vector<int>{204, 153, 102, 51}));
    EXPECT_EQ(exit, (std::vector<int>{63, 127, 191}));

    // From a half-transparent placement the run spans what is left; without the fade (or where
    // it is not offered) the placement keeps its transparency.
    base->m_nTransparency = 55;
    fade.Set(TF_ENTRY, true);
    EXPECT_EQ(fade.FadeTransparency(*base, 0, 4), 255 - 200 / 5);
    fade.Set(TF_ENTRY, false);
    EXPECT_EQ(fade.FadeTransparency(*base, 0, 4), 55 + 200 / 4);
    fade.Set(TF_FADE, false);
    EXPECT_EQ(fade.FadeTransparency(*base, 0, 4), 55);
    fade.Set(TF_FADE, true);
    fade.Set(TF_FADE_ALLOWED, false);
    EXPECT_EQ(fade.FadeTransparency(*base, 0, 4), 55);
}

TEST(TransitionEffect, MoveSliderStartsJustClearOfItsBoxAlongTheAngle) {
    struct Case {
        int angle, w, h;
        Point start;
    } cases[] = {
        {0, 30, 40, {-20, 20}},  // w to the left
        {90, 30, 40, {10, 60}},  // h below
        {180, 30, 40, {40, 20}},
        {270, 30, 40, {10, -20}},
        {30, 30, 40, {-20, 37}},  // the shorter leg decides: 30 tan 30 = 17.3 down
        // Both diagonals move a square the full side: the legs round to the nearest pixel
        // whatever their sign (rounding the signed value first would give 29 for 135).
        {45, 30, 30, {-20, 50}},
        {135, 30, 30, {40, 50}},
        {225, 30, 30, {40, -10}},
        {315, 30, 30, {-20, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        RefPtr<CObjectInstance> base = PhotoInstance(c.w, c.h, 10, 20);
        CMoveSliderTransition slider;
        slider.m_nAngle = c.angle;
        EXPECT_EQ(slider.GetStartPosition(*base), c.start);
    }
}

TEST(TransitionEffect, MoveSliderPiecesStepTowardsTheObjectAndOutOfItsBox) {
    RefPtr<CObjectInstance> base = PhotoInstance(30, 40, 10, 20);
    CMoveSliderTransition slider;
    RefPtr<CObjectInstance> piece = slider.MakeFrame(*base, 0, 2);
    EXPECT_EQ(Point(piece->m_nLeft, piece->m_nTop), Point(-10, 20));
    EXPECT_NE(piece->GetObject(), base->GetObject());
    EXPECT_EQ(slider.GetSlidePosition(*base, 1, 2), Point(0, 20));
    slider.Set(TF_ENTRY, false);
    EXPECT_EQ(slider.GetSlidePosition(*base, 0, 2), Point(-5, 20));
    EXPECT_EQ(slider.GetSlidePosition(*base, 1, 2), Point(-20, 20));
    // Inside its own box the object is clipped, and the piece that has left the box is none.
    slider.Set(TF_APPLY_TO_OBJECT, true);
    piece = slider.MakeFrame(*base, 0, 2);
    ASSERT_TRUE(piece);
    EXPECT_EQ(Point(piece->m_nLeft, piece->m_nTop), Point(10, 20));
    EXPECT_EQ(piece->GetObject()->m_nWidth, 15);
    EXPECT_FALSE(slider.MakeFrame(*base, 1, 2));
}

TEST(TransitionEffect, ClippedPiecesCarryTheObjectsShadow) {
    RefPtr<CObjectInstance> base = PhotoInstance(30, 40, 10, 20);
    base->GetObject()->UpdateShadow();
    ASSERT_TRUE(base->GetObject()->HasShadow());
    RefPtr<CObjectInstance> part = CTransitionEffect::ClipInstanceToRect(*base, {25, 0, 100, 100});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->m_nLeft, 25);
    EXPECT_EQ(part->GetObject()->m_nWidth, 15);
    EXPECT_TRUE(part->GetObject()->HasShadow());
    EXPECT_EQ(part->GetObject()->m_nShadowType, base->GetObject()->m_nShadowType);
    EXPECT_FALSE(CTransitionEffect::ClipInstanceToRect(*base, {40, 0, 100, 100}));
}

TEST(TransitionEffect, LinesWipeNeverAsksForMoreLinesThanTheShorterSide) {
    CLinesWipeTransition lines;
    lines.m_nMultiplier = 100;
    ImagePtr tall = CreateTransparentDIB(20, 300);
    EXPECT_EQ(lines.LineCount(tall.get()), 20);
    lines.m_nMultiplier = 7;
    EXPECT_EQ(lines.LineCount(tall.get()), 7);
}

TEST(TransitionEffect, SlideRollPiecesGrowWithTheRollAndKeepTheFarEdge) {
    RefPtr<CObjectInstance> base = PhotoInstance(60, 40, 10, 20);
    CSlideRollTransition roll;
    struct Case {
        int direction;
        Point pos;
        Size size;
    } cases[] = {
        // p = 1/2 of a run whose roll has radius 6 (10 % of 60) or 4 (of 40).
        {0, {10, 20}, {36, 40}},
        {2, {34, 20}, {36, 40}},
        {1, {10, 20}, {60, 24}},
        {3, {10, 36}, {60, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        roll.m_nDirection = c.direction;
        RefPtr<CObjectInstance> piece = roll.MakeFrame(*base, 0, 1);
        ASSERT_TRUE(piece);
        EXPECT_EQ(Point(piece->m_nLeft, piece->m_nTop), c.pos);
        EXPECT_EQ(Size(piece->GetObject()->m_nWidth, piece->GetObject()->m_nHeight), c.size);
    }
}

}  // namespace
}  // namespace animotra
