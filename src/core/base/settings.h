// The program's options: signed 32-bit values with a default and the range loading accepts.
// Loaded once at start, written once at exit; in between the members are the live values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace animotra {

// Where settings live between runs. The GUI stores them in the user's settings file; tests use
// the in-memory store.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // The stored value, or nothing when the key is missing.
    virtual std::optional<int64_t> ReadInt(std::string_view key) = 0;
    virtual void WriteInt(std::string_view key, int32_t value) = 0;
};

class CMemorySettingsStore final : public ISettingsStore {
public:
    std::optional<int64_t> ReadInt(std::string_view key) override;
    void WriteInt(std::string_view key, int32_t value) override;
    void Set(std::string_view key, int64_t value) { values_[std::string(key)] = value; }
    bool Has(std::string_view key) const { return values_.count(std::string(key)) != 0; }
    const std::vector<std::string>& WriteOrder() const { return writeOrder_; }
    size_t Size() const { return values_.size(); }

private:
    std::map<std::string, int64_t, std::less<>> values_;
    std::vector<std::string> writeOrder_;
};

struct CSettings {
    int32_t PreviewPic = 1;
    int32_t BlendMethod = 0;
    int32_t LoopShorterAnimation = 1;
    int32_t AutoPlay = 1;
    int32_t JPGQuality = 85;
    int32_t ShowPSDOpenFashionTip = 1;
    int32_t PSDOpenFashion = 0;
    int32_t UndoMaxTimes = 26;
    int32_t AspectWidth = 1;
    int32_t AspectHeight = 1;
    int32_t DefaultDelay = 20;
    int32_t GenerateFramesCount = 4;
    int32_t SourceFillColor = 0xFFFFFF;
    int32_t DestinationFillColor = 0xFFFFFF;
    int32_t Reversal = 0;
    int32_t DefaultBackgroundColor = 0xFFFFFF;
    int32_t ConstructGlobalPalette = 1;
    int32_t FlashEncode = 1;
    int32_t FlashJPGQuality = 90;
    int32_t CurrentFilter = 1;
    int32_t HandlingDragedFile = 0;
    int32_t ShowDragedFileTip = 1;
    int32_t EnterScene = 1;
    int32_t ExitScene = 1;
    int32_t EnterEffect = 0;
    int32_t ExitEffect = 0;
    int32_t EnterFrames = 10;
    int32_t ExitFrames = 10;
    int32_t KeyFrameDelay = 50;
    int32_t FrameDelayTime = 10;
    int32_t PaintBackgndColor = 0xFFFFFF;
    int32_t PaintForeColor = 0;
    int32_t ReserveOrigin = 0;
    int32_t Similarity = 32;
    int32_t EraseLineWidth = 8;
    int32_t EraseRoundCap = 1;
    int32_t EraseBeeline = 0;
    int32_t EraseTransparence = 255;
    int32_t PaintLineWidth = 8;
    int32_t PaintRoundCap = 1;
    int32_t PaintBeeline = 0;
    int32_t LineOpacity = 0;
    int32_t AllowPaintTransparence = 1;
    int32_t PaintShapeWidth = 8;
    int32_t FillInsideShape = 1;
    int32_t RoundRadius = 0;
    int32_t FillShapeMode = 0;
    int32_t ShapeOpacity = 0;
    int32_t FloodOpacity = 0;
    int32_t FloodAdjacentArea = 1;
    int32_t FloodSimilarity = 32;
    int32_t FloodTransparence = 1;
    int32_t NewAnimationWidth = 120;
    int32_t NewAnimationHeight = 120;
    int32_t InitTransparent = 0;
    int32_t InitColor = 0xFFFFFF;
    int32_t ThumbnailSizeOption = 1;
    int32_t ShowDetails = 1;
    int32_t ShowAllItems = 1;
    int32_t ConnectedPixelsMagicWand = 1;
    int32_t SelectionRoundCorner = 0;
    int32_t EqualWidthAndHeight = 0;
    int32_t PreserveRatio = 1;
    int32_t ResizeFilter = 3;
    int32_t ResizingReference = 0;
    int32_t ReferencePos = 0;
    int32_t HorzOffset = 0;
    int32_t VertOffset = 0;
    int32_t EffectEnterScene = 1;
    int32_t RepeatCurrentFrame = 1;
    int32_t HorizontalOffset = 1;
    int32_t VerticalOffset = 1;
    // The effect last chosen in the Effects options bar: written at exit, never read back.
    int32_t RenderEffectIndex = 0;
    int32_t GeneratedFramesCount = 10;
    int32_t GeneratedFramesDelay = 20;
    int32_t GeneratedKeyFrameDelay = 50;

    // Reads every value; a missing value gives its default, a value outside its accepted range
    // is replaced by the default (UndoMaxTimes above 1000 is held at 1000).
    void LoadSettings(ISettingsStore& store);
    // Writes every value as it stands, in the table's order.
    void SaveSettings(ISettingsStore& store) const;

    // The SWF export's JPEG quality held to 0..100 at the point of use; the stored value is
    // loaded without a range check.
    int FlashJpegQualityForUse() const;
};

enum class SettingCheck {
    Any,                 // no validation
    Range,               // lo <= v <= hi, signed
    Positive,            // v > 0
    NonNegative,         // v >= 0
    UnsignedMax,         // (uint32)v <= hi
    UnsignedNonZeroMax,  // v != 0 && (uint32)v <= hi
    PositiveCapped,      // v > 0, and values above hi are held at hi
    WriteOnly,           // written at exit, never loaded
};

struct SettingRow {
    const char* name;
    int32_t CSettings::*member;
    int32_t defaultValue;
    SettingCheck check;
    int32_t lo;
    int32_t hi;
};

// Every setting in the order it is written.
std::span<const SettingRow> SettingsTable();
const SettingRow* FindSetting(std::string_view name);
// Whether loading accepts the value (before any capping).
bool SettingAccepts(const SettingRow& row, int32_t value);

// The process's live settings (owned by the application; the core reads them from here).
CSettings& AppSettings();

}  // namespace animotra
