/*
 * Checks the settings table against a second, hand-written copy of it. kExpected gives the default
 * and the accepted values of each key, and the tests reach the matching CSettings member through
 * FindSetting and its member pointer. LoadOne is the common probe: it puts one raw value in a
 * memory store, loads a fresh CSettings from it and hands back that single member. A setting that
 * is added, removed or moved needs the same change in kExpected, in the count 76 and in the fixed
 * write positions 71 to 73.
 */
#include "base/settings.h"

#include <gtest/gtest.h>

#include <climits>

namespace animotra {
namespace {

// Every setting as the program documents it: name, default, what loading accepts.
// "any", "a..b" (signed), ">0", ">=0", "u<=b" (compared unsigned), "u1..b" (unsigned, not 0).
struct Expected {
    const char* name;
    int32_t def;
    // The first test parses this text, so its spelling matters. Whole words and the prefixes "u<="
    // and "u1.." are tried first, and what is left must be two integers around "..". "write-only"
    // marks a key that is saved but not taken over when loading.
    const char* accepts;
};
// The order counts too: row i here must be row i of SettingsTable() and the i-th key that
// SaveSettings writes.
const Expected kExpected[] = {
    {"PreviewPic", 1, "any"},
    {"BlendMethod", 0, "0..1"},
    {"LoopShorterAnimation", 1, "any"},
    {"AutoPlay", 1, "any"},
    {"JPGQuality", 85, "u<=100"},
    {"ShowPSDOpenFashionTip", 1, "any"},
    {"PSDOpenFashion", 0, "0..1"},
    {"UndoMaxTimes", 26, ">0"},
    {"AspectWidth", 1, ">=0"},
    {"AspectHeight", 1, ">=0"},
    {"DefaultDelay", 20, "1..300"},
    {"GenerateFramesCount", 4, "2..40"},
    {"SourceFillColor", 0xFFFFFF, "any"},
    {"DestinationFillColor", 0xFFFFFF, "any"},
    {"Reversal", 0, "any"},
    {"DefaultBackgroundColor", 0xFFFFFF, "any"},
    {"ConstructGlobalPalette", 1, "any"},
    {"FlashEncode", 1, "any"},
    {"FlashJPGQuality", 90, "any"},
    {"CurrentFilter", 1, "1..11"},
    {"HandlingDragedFile", 0, "0..1"},
    {"ShowDragedFileTip", 1, "any"},
    {"EnterScene", 1, "any"},
    {"ExitScene", 1, "any"},
    {"EnterEffect", 0, "0..13"},
    {"ExitEffect", 0, "0..13"},
    {"EnterFrames", 10, "1..300"},
    {"ExitFrames", 10, "1..300"},
    {"KeyFrameDelay", 50, "1..32767"},
    {"FrameDelayTime", 10, "1..32767"},
    {"PaintBackgndColor", 0xFFFFFF, "any"},
    {"PaintForeColor", 0, "any"},
    {"ReserveOrigin", 0, "any"},
    {"Similarity", 32, "0..255"},
    {"EraseLineWidth", 8, "1..50"},
    {"EraseRoundCap", 1, "any"},
    {"EraseBeeline", 0, "any"},
    {"EraseTransparence", 255, "0..255"},
    {"PaintLineWidth", 8, "1..50"},
    {"PaintRoundCap", 1, "any"},
    {"PaintBeeline", 0, "any"},
    {"LineOpacity", 0, "0..255"},
    {"AllowPaintTransparence", 1, "any"},
    {"PaintShapeWidth", 8, "0..100"},
    {"FillInsideShape", 1, "any"},
    {"RoundRadius", 0, "0..50"},
    {"FillShapeMode", 0, "0..5"},
    {"ShapeOpacity", 0, "0..255"},
    {"FloodOpacity", 0, "0..255"},
    {"FloodAdjacentArea", 1, "any"},
    {"FloodSimilarity", 32, "0..255"},
    {"FloodTransparence", 1, "any"},
    {"NewAnimationWidth", 120, "1..2000"},
    {"NewAnimationHeight", 120, "1..2000"},
    {"InitTransparent", 0, "any"},
    {"InitColor", 0xFFFFFF, "any"},
    {"ThumbnailSizeOption", 1, "0..6"},
    {"ShowDetails", 1, "any"},
    {"ShowAllItems", 1, "any"},
    {"ConnectedPixelsMagicWand", 1, "any"},
    {"SelectionRoundCorner", 0, "0..50"},
    {"EqualWidthAndHeight", 0, "any"},
    {"PreserveRatio", 1, "any"},
    {"ResizeFilter", 3, "0..9"},
    {"ResizingReference", 0, "0..1"},
    {"ReferencePos", 0, "0..8"},
    {"HorzOffset", 0, "-1000..1000"},
    {"VertOffset", 0, "-1000..1000"},
    {"EffectEnterScene", 1, "any"},
    {"RepeatCurrentFrame", 1, "any"},
    {"HorizontalOffset", 1, "1..100"},
    {"VerticalOffset", 1, "1..100"},
    {"RenderEffectIndex", 0, "write-only"},
    {"GeneratedFramesCount", 10, "u1..300"},
    {"GeneratedFramesDelay", 20, "u<=32767"},
    {"GeneratedKeyFrameDelay", 50, "u<=32767"},
};

// Loads one stored value and returns what the member became.
int32_t LoadOne(const char* name, int64_t stored) {
    CMemorySettingsStore store;
    // The stored value is 64 bits wide so that the tests can also store numbers that no int32_t
    // member could hold.
    store.Set(name, stored);
    CSettings s;
    s.LoadSettings(store);
    // The row pointer is used without a check, so name must be a key of the table.
    return s.*(FindSetting(name)->member);
}

TEST(Settings, EveryKeyHasItsDefaultAndAcceptedRange) {
    // The sizes are compared before the loop because it indexes SettingsTable() with positions
    // taken from kExpected.
    ASSERT_EQ(SettingsTable().size(), std::size(kExpected));
    ASSERT_EQ(std::size(kExpected), 76u);
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        const Expected& e = kExpected[i];
        SCOPED_TRACE(e.name);
        const SettingRow* row = FindSetting(e.name);
        ASSERT_NE(row, nullptr);
        // Comparing addresses checks the position: FindSetting must return the very row that
        // stands at index i, not merely one with the same name.
        EXPECT_EQ(row, &SettingsTable()[i]) << "out of order";
        EXPECT_EQ(CSettings{}.*(row->member), e.def);
        std::string a = e.accepts;
        // Values just inside are kept, values just outside give the default.
        std::vector<std::pair<int64_t, int32_t>> probes;  // stored -> expected member
        if (a == "any") {
            // INT32_MIN and -7 must come back unchanged even for on/off settings and colours, so
            // loading may not turn them into 0 or 1 or clip them.
            probes = {{INT32_MIN, INT32_MIN}, {-7, -7}, {123456, 123456}};
        } else if (a == "write-only") {
            probes = {{5, e.def}};
        } else if (a == ">0") {
            // 500 stays below 1000, where loading holds UndoMaxTimes. A probe above that would
            // come back as 1000 and fail here.
            probes = {{0, e.def}, {-1, e.def}, {1, 1}, {500, 500}};
        } else if (a == ">=0") {
            probes = {{-1, e.def}, {0, 0}, {99999, 99999}};
        } else if (a.rfind("u<=", 0) == 0) {
            // "u<=100" without its first three characters leaves 100. As an unsigned number -1 is
            // 4294967295, which lies above every such limit, so it gives the default just as 101
            // does.
            int32_t hi = std::stoi(a.substr(3));
            probes = {{-1, e.def}, {0, 0}, {hi, hi}, {hi + 1, e.def}};
        } else if (a.rfind("u1..", 0) == 0) {
            int32_t hi = std::stoi(a.substr(4));
            // Unlike the "u<=" form, zero is refused here as well: for "u1..300" both 0 and 301
            // give the default, while 1 and 300 are kept.
            probes = {{-1, e.def}, {0, e.def}, {1, 1}, {hi, hi}, {hi + 1, e.def}};
        } else {
            // For "-1000..1000" the dots are found at index 5, which gives lo -1000 and hi 1000,
            // and so the probes -1001, -1000, 1000 and 1001.
            auto dots = a.find("..");
            int32_t lo = std::stoi(a.substr(0, dots)), hi = std::stoi(a.substr(dots + 2));
            probes = {{lo - 1, e.def}, {lo, lo}, {hi, hi}, {hi + 1, e.def}};
        }
        for (auto [stored, want] : probes) EXPECT_EQ(LoadOne(e.name, stored), want) << stored;
    }
}

TEST(Settings, MissingStoreGivesEveryDefaultAndSavingWritesEveryKeyInOrder) {
    CMemorySettingsStore empty;
    CSettings s;
    s.DefaultDelay = 77;  // overwritten by the default
    // A key the store lacks sets its member to the default; it does not leave the old value in
    // place.
    s.LoadSettings(empty);
    for (const auto& e : kExpected) EXPECT_EQ(s.*(FindSetting(e.name)->member), e.def) << e.name;

    CMemorySettingsStore out;
    s.SaveSettings(out);
    // This must stop the test on a mismatch, since the lines below index the write order by
    // position.
    ASSERT_EQ(out.WriteOrder().size(), std::size(kExpected));
    for (size_t i = 0; i < std::size(kExpected); ++i)
        EXPECT_EQ(out.WriteOrder()[i], kExpected[i].name);
    // RenderEffectIndex goes between VerticalOffset and GeneratedFramesCount.
    EXPECT_EQ(out.WriteOrder()[71], "VerticalOffset");
    EXPECT_EQ(out.WriteOrder()[72], "RenderEffectIndex");
    EXPECT_EQ(out.WriteOrder()[73], "GeneratedFramesCount");
}

TEST(Settings, UnusedKeysRoundTripAndRenderEffectIndexIsNotReadBack) {
    const char* unused[] = {
        "BlendMethod",      "LoopShorterAnimation", "AspectWidth",   "AspectHeight",
        "Reversal",         "ReserveOrigin",        "FillShapeMode", "ResizeFilter",
        "EffectEnterScene", "RepeatCurrentFrame"};
    CSettings s;
    int32_t v = 0;
    // The values alternate 0, 1, 0, 1 down the list. Both lie within the narrowest range among
    // these keys, 0..1 for BlendMethod, so loading has no reason to replace them.
    for (const char* name : unused) s.*(FindSetting(name)->member) = (v++ % 2);  // valid values
    s.RenderEffectIndex = 9;
    CMemorySettingsStore store;
    s.SaveSettings(store);
    EXPECT_EQ(store.ReadInt("RenderEffectIndex"), 9);
    CSettings back;
    back.LoadSettings(store);
    // Restarting the counter replays the same sequence, so each name meets the value it was given
    // before saving.
    v = 0;
    for (const char* name : unused) EXPECT_EQ(back.*(FindSetting(name)->member), v++ % 2) << name;
    // The store holds 9 for this key, yet the loaded member has its default.
    EXPECT_EQ(back.RenderEffectIndex, 0);
}

TEST(Settings, DocumentedLoadCases) {
    EXPECT_EQ(LoadOne("DefaultDelay", 0), 20);
    EXPECT_EQ(LoadOne("DefaultDelay", 301), 20);
    EXPECT_EQ(LoadOne("UndoMaxTimes", 0), 26);
    EXPECT_EQ(LoadOne("UndoMaxTimes", 5000), 1000);  // held at the largest the manager keeps
    EXPECT_EQ(LoadOne("JPGQuality", -1), 85);
    // Zero is refused as a frame count but kept as a delay on the next line: the first range
    // starts at 1, the second at 0.
    EXPECT_EQ(LoadOne("GeneratedFramesCount", 0), 10);
    EXPECT_EQ(LoadOne("GeneratedFramesDelay", 0), 0);
    EXPECT_EQ(LoadOne("HorzOffset", -1000), -1000);
    EXPECT_EQ(LoadOne("HorzOffset", -1001), 0);
    // A wider stored value keeps its low 32 bits, as a 32-bit value would have been stored.
    EXPECT_EQ(LoadOne("DefaultDelay", (int64_t(1) << 32) + 50), 50);
    // The low 32 bits are all ones, which is -1 as a signed number, and this key accepts any
    // value.
    EXPECT_EQ(LoadOne("PaintForeColor", 0xFFFFFFFFll), -1);
}

TEST(Settings, FlashJpegQualityIsHeldToPercentWhereUsed) {
    CSettings s;
    // -5 is raised to 0 and 250 lowered to 100, while the member itself keeps the number it was
    // given.
    for (auto [stored, used] : {std::pair{90, 90}, {-5, 0}, {250, 100}, {0, 0}, {100, 100}}) {
        s.FlashJPGQuality = stored;
        EXPECT_EQ(s.FlashJpegQualityForUse(), used);
    }
    EXPECT_EQ(LoadOne("FlashJPGQuality", 250), 250);  // loading leaves it as stored
}

}  // namespace
}  // namespace animotra
