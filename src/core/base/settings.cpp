/*
 * Moves the options between a CSettings object and a key-value store by walking one table, whose
 * rows tie a key to a member pointer, a default and a check. Loading puts the default in the
 * member first and replaces it only with a stored value that passes the row's check; saving walks
 * the same rows and checks nothing. AppSettings holds the shared object, which has its initializer
 * values until LoadSettings runs on it.
 */
#include "base/settings.h"

#include <algorithm>

namespace animotra {

std::optional<int64_t> CMemorySettingsStore::ReadInt(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void CMemorySettingsStore::WriteInt(std::string_view key, int32_t value) {
    // A repeated key overwrites its value here but adds another entry to the write order; Set
    // leaves that order alone.
    values_[std::string(key)] = value;
    writeOrder_.emplace_back(key);
}

namespace {
using S = CSettings;
using C = SettingCheck;
// The member's spelling becomes the stored key, so renaming a member orphans values saved under
// the old name. The default comes from the member's initializer and needs no second copy here.
#define ROW(name, check, lo, hi) \
    { #name, &S::name, S{}.name, check, lo, hi }

// A member without a row is neither loaded nor saved. Only Range reads lo; Any, NonNegative and
// WriteOnly ignore both bounds.
const SettingRow kTable[] = {
    ROW(PreviewPic, C::Any, 0, 0),
    ROW(BlendMethod, C::Range, 0, 1),
    ROW(LoopShorterAnimation, C::Any, 0, 0),
    ROW(AutoPlay, C::Any, 0, 0),
    ROW(JPGQuality, C::UnsignedMax, 0, 100),
    ROW(ShowPSDOpenFashionTip, C::Any, 0, 0),
    ROW(PSDOpenFashion, C::Range, 0, 1),
    ROW(UndoMaxTimes, C::PositiveCapped, 1, 1000),
    ROW(AspectWidth, C::NonNegative, 0, 0),
    ROW(AspectHeight, C::NonNegative, 0, 0),
    ROW(DefaultDelay, C::Range, 1, 300),
    ROW(GenerateFramesCount, C::Range, 2, 40),
    ROW(SourceFillColor, C::Any, 0, 0),
    ROW(DestinationFillColor, C::Any, 0, 0),
    ROW(Reversal, C::Any, 0, 0),
    ROW(DefaultBackgroundColor, C::Any, 0, 0),
    ROW(ConstructGlobalPalette, C::Any, 0, 0),
    ROW(FlashEncode, C::Any, 0, 0),
    ROW(FlashJPGQuality, C::Any, 0, 0),
    ROW(CurrentFilter, C::Range, 1, 11),
    ROW(HandlingDragedFile, C::Range, 0, 1),
    ROW(ShowDragedFileTip, C::Any, 0, 0),
    ROW(EnterScene, C::Any, 0, 0),
    ROW(ExitScene, C::Any, 0, 0),
    ROW(EnterEffect, C::Range, 0, 13),
    ROW(ExitEffect, C::Range, 0, 13),
    ROW(EnterFrames, C::Range, 1, 300),
    ROW(ExitFrames, C::Range, 1, 300),
    ROW(KeyFrameDelay, C::Range, 1, 32767),
    ROW(FrameDelayTime, C::Range, 1, 32767),
    ROW(PaintBackgndColor, C::Any, 0, 0),
    ROW(PaintForeColor, C::Any, 0, 0),
    ROW(ReserveOrigin, C::Any, 0, 0),
    ROW(Similarity, C::Range, 0, 255),
    ROW(EraseLineWidth, C::Range, 1, 50),
    ROW(EraseRoundCap, C::Any, 0, 0),
    ROW(EraseBeeline, C::Any, 0, 0),
    ROW(EraseTransparence, C::Range, 0, 255),
    ROW(PaintLineWidth, C::Range, 1, 50),
    ROW(PaintRoundCap, C::Any, 0, 0),
    ROW(PaintBeeline, C::Any, 0, 0),
    ROW(LineOpacity, C::Range, 0, 255),
    ROW(AllowPaintTransparence, C::Any, 0, 0),
    ROW(PaintShapeWidth, C::Range, 0, 100),
    ROW(FillInsideShape, C::Any, 0, 0),
    ROW(RoundRadius, C::Range, 0, 50),
    ROW(FillShapeMode, C::Range, 0, 5),
    ROW(ShapeOpacity, C::Range, 0, 255),
    ROW(FloodOpacity, C::Range, 0, 255),
    ROW(FloodAdjacentArea, C::Any, 0, 0),
    ROW(FloodSimilarity, C::Range, 0, 255),
    ROW(FloodTransparence, C::Any, 0, 0),
    ROW(NewAnimationWidth, C::Range, 1, 2000),
    ROW(NewAnimationHeight, C::Range, 1, 2000),
    ROW(InitTransparent, C::Any, 0, 0),
    ROW(InitColor, C::Any, 0, 0),
    ROW(ThumbnailSizeOption, C::Range, 0, 6),
    ROW(ShowDetails, C::Any, 0, 0),
    ROW(ShowAllItems, C::Any, 0, 0),
    ROW(ConnectedPixelsMagicWand, C::Any, 0, 0),
    ROW(SelectionRoundCorner, C::Range, 0, 50),
    ROW(EqualWidthAndHeight, C::Any, 0, 0),
    ROW(PreserveRatio, C::Any, 0, 0),
    ROW(ResizeFilter, C::Range, 0, 9),
    ROW(ResizingReference, C::Range, 0, 1),
    ROW(ReferencePos, C::Range, 0, 8),
    ROW(HorzOffset, C::Range, -1000, 1000),
    ROW(VertOffset, C::Range, -1000, 1000),
    ROW(EffectEnterScene, C::Any, 0, 0),
    ROW(RepeatCurrentFrame, C::Any, 0, 0),
    ROW(HorizontalOffset, C::Range, 1, 100),
    ROW(VerticalOffset, C::Range, 1, 100),
    ROW(RenderEffectIndex, C::WriteOnly, 0, 0),
    ROW(GeneratedFramesCount, C::UnsignedNonZeroMax, 0, 300),
    ROW(GeneratedFramesDelay, C::UnsignedMax, 0, 32767),
    ROW(GeneratedKeyFrameDelay, C::UnsignedMax, 0, 32767),
};
#undef ROW
}  // namespace

std::span<const SettingRow> SettingsTable() {
    return kTable;
}

// Matches the exact spelling, case included. The pointer refers to the static table, so it stays
// valid; an unknown name gives null.
const SettingRow* FindSetting(std::string_view name) {
    for (const auto& row : kTable)
        if (name == row.name) return &row;
    return nullptr;
}

bool SettingAccepts(const SettingRow& row, int32_t v) {
    switch (row.check) {
        case C::Any:
            return true;
        case C::Range:
            return row.lo <= v && v <= row.hi;
        case C::Positive:
        case C::PositiveCapped:
            // A value above the cap still passes, because LoadSettings lowers it afterwards.
            return v > 0;
        case C::NonNegative:
            return v >= 0;
        case C::UnsignedMax:
            // A negative value turns into a huge unsigned one: -1 becomes 4294967295 and fails
            // against a limit of 100.
            return uint32_t(v) <= uint32_t(row.hi);
        case C::UnsignedNonZeroMax:
            return v != 0 && uint32_t(v) <= uint32_t(row.hi);
        case C::WriteOnly:
            return false;
    }
    return false;
}

void CSettings::LoadSettings(ISettingsStore& store) {
    for (const auto& row : kTable) {
        int32_t& member = this->*row.member;
        // Set before the store is read, so each continue below leaves the default, even when the
        // object held other values.
        member = row.defaultValue;
        if (row.check == C::WriteOnly) continue;
        std::optional<int64_t> stored = store.ReadInt(row.name);
        if (!stored) continue;
        // Stored values were 32-bit: keep the low 32 bits of whatever the store holds.
        int32_t v = int32_t(uint32_t(uint64_t(*stored)));
        // Tests the truncated value: a stored 4294967297 has become 1 and passes a range of 1 to
        // 300.
        if (!SettingAccepts(row, v)) continue;
        // For UndoMaxTimes a stored 5000 becomes 1000, while 0 was refused above and leaves 26.
        if (row.check == C::PositiveCapped) v = std::min(v, row.hi);
        member = v;
    }
}

void CSettings::SaveSettings(ISettingsStore& store) const {
    // WriteOnly rows are written too, and out-of-range members go out unchanged, to be judged at
    // the next load.
    for (const auto& row : kTable) store.WriteInt(row.name, this->*row.member);
}

int CSettings::FlashJpegQualityForUse() const {
    // A member of 250 gives 100 and -5 gives 0; the member itself keeps its value.
    return std::clamp(FlashJPGQuality, 0, 100);
}

CSettings& AppSettings() {
    // Built on the first call; later calls return the same object.
    static CSettings settings;
    return settings;
}

}  // namespace animotra
