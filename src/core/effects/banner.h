// The banner generator: one styled text object turned into a run of frames in which the text
// enters the picture and then leaves it. Each step is a banner frame: a background frame and up
// to two object layers with a position and a transparency, computed by one of fourteen enter
// and exit strategies.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/anim_frame.h"
#include "model/frame_object.h"
#include "model/ref_object.h"
#include "raster/geometry.h"

namespace animotra {

class CProgressCallback;

struct BannerLayer {
    RefPtr<CFrameObject> object;
    int32_t x = 0;
    int32_t y = 0;
    int32_t transparency = 0;  // 0 opaque .. 255 invisible
};

class CBannerFrame {
public:
    virtual ~CBannerFrame() = default;

    // Releases both objects and zeroes every field.
    void Reset();
    void SetLayer0Object(CFrameObject* object) { m_layers[0].object.reset(object); }
    void SetLayer1Object(CFrameObject* object) { m_layers[1].object.reset(object); }
    // The background frame at the zoom, then each layer's shadow and image (zoom 1 actual size,
    // n >= 2 enlarged, n <= -2 reduced); origin is the zoomed point shown at the top-left.
    void Draw(Image* dib, Point origin, int zoom) const;

    // The frame shown behind the layers; the banner does not hold it.
    CAnimFrame* m_pBackground = nullptr;
    std::array<BannerLayer, 2> m_layers;
};

using CBannerFrameArray = std::vector<CBannerFrame>;

enum BannerEffectKind : int32_t {
    kBannerScrollLeft = 0,
    kBannerScrollRight = 1,
    kBannerScrollTop = 2,
    kBannerScrollBottom = 3,
    kBannerFade = 4,
    kBannerStill = 5,
    kBannerFlash = 6,
    kBannerType = 7,
    kBannerMergeVertically = 8,
    kBannerMergeHorizontally = 9,
    kBannerZoomIn = 10,
    kBannerZoomOut = 11,
    kBannerZoomInRotate = 12,
    kBannerZoomOutRotate = 13,
};
constexpr int kBannerEffectCount = 14;
// The effect lists' texts, in kind order.
extern const char* const kBannerEffectNames[kBannerEffectCount];

constexpr int kBannerMaxFrames = 300;
// What one generation may hold in new pictures, checked before the first one is made.
constexpr uint64_t kBannerMemoryBudget = uint64_t(1) << 30;

struct CBannerSettings {
    bool bVertical = false;
    bool bEnterOn = false;
    bool bExitOn = false;
    int32_t nEnterEffect = kBannerScrollLeft;
    int32_t nExitEffect = kBannerScrollLeft;
    int32_t nEnterFrames = 10;
    int32_t nExitFrames = 10;
    int32_t nFrameDelay = 10;
    int32_t nKeyFrameDelay = 50;
    CAnimFrame* pBackground = nullptr;
    RefPtr<CFrameObject> textObject;  // kind 5, its shape a CTextShape
    Rect area;                        // canvas pixels
    Point textPos;                    // the text object's top-left
    int32_t nCanvasWidth = 0;
    int32_t nCanvasHeight = 0;
    uint64_t memoryBudget = kBannerMemoryBudget;
};

enum BannerResult : int {
    kBannerDone = 0,
    kBannerNoText = 1,
    kBannerNoEvent = 2,
    // The pictures the run would make do not fit the settings' memory budget.
    kBannerTooLarge = 3,
};

// Appends the enter frames, then the exit frames, with status-bar progress 0..100.
BannerResult GenerateBannerFrames(const CBannerSettings& settings, CBannerFrameArray& frames,
                                  CProgressCallback* progress);

// The bytes of the new pictures a generation would make, from the text's measures alone (no
// picture is drawn); an upper bound where crops are concerned.
uint64_t EstimateBannerBytes(const CBannerSettings& settings);

// The object's image at pos with its shadow, cut to the area and flattened into one new picture
// (no shadow of its own) with transparency t applied; made layer 0 of the frame at the cut's
// top-left. False, with the frame unchanged, when nothing of it lies in the area; true with an
// empty layer when the picture cannot be made.
bool ClipBannerObject(const CFrameObject& object, Point pos, int transparency, const Rect& area,
                      CBannerFrame& frame);

}  // namespace animotra
