// The 21 transition effects with their defaults, and the set that owns one of each in list
// order. Their parameters live only in these objects while the program runs.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "effects/renderers.h"
#include "effects/transition_effect.h"

namespace animotra {

// Defines the transition effects as small classes over shared bases, plus the set that owns them.
// An effect's Params() hands out descriptions that point straight at its own members, or name a
// flag bit, so a change made through them acts on the object itself. For the effects built on
// CRendererTransition, Render then lets Prepare copy those members into the held renderer before
// it draws a frame. That makes the effect object the one place where a setting is kept, and the
// renderer's members a copy refreshed for every picture.
constexpr uint32_t kDefaultTransitionFlags =
    TF_WHOLE_FRAME | TF_OBJECT_ALLOWED | TF_FADE_ALLOWED | TF_ENTRY;

class CFadeTransition : public CTransitionEffect {
public:
    // TF_FADE is set from the start, on top of the defaults the other effects share.
    CFadeTransition() : CTransitionEffect(kDefaultTransitionFlags | TF_FADE, 1, 0) {}
    std::string GetName() const override { return "Fade"; }
    // The fade is the effect itself, so its check is taken away while Fade is chosen.
    bool ShowOptions(IEffectOptionsBar& bar) override;
    bool HideOptions(IEffectOptionsBar& bar) override;
    RefPtr<CObjectInstance> MakeFrame(const CObjectInstance& base, int i, int n) override;
};

class CMoveSliderTransition : public CTransitionEffect {
public:
    CMoveSliderTransition() : CTransitionEffect(kDefaultTransitionFlags, 2, 388) {}
    std::string GetName() const override { return "Move Slider"; }
    RefPtr<CObjectInstance> MakeFrame(const CObjectInstance& base, int i, int n) override;
    // The row points into this object, so it must not outlive the effect. A row uses one of three
    // stores: an int32 pointer, a byte pointer, or a flag bit when both pointers are null. The
    // last two numbers are the lowest and highest value, both included.
    std::vector<EffectParam> Params() override {
        return {{"angle", &m_nAngle, nullptr, 0, 0, 359}};
    }
    // Where the placement starts: along the angle, just clear of its own rectangle.
    Point GetStartPosition(const CObjectInstance& base) const;
    Point GetSlidePosition(const CObjectInstance& base, int i, int n) const;
    int32_t m_nAngle = 0;
};

// The renderer effects: each holds its renderer and sets its members from the parameters.
template <class Renderer>
class CRendererTransition : public CRenderTransition {
public:
    using CRenderTransition::CRenderTransition;
    // Gives a new picture of the source's size, owned by the caller, or null when the source is
    // not 32-bit or the target cannot be created. The wipe renderers take the progress by value,
    // so they leave the caller's number as it was.
    ImagePtr Render(const Image* source, double& progress) override {
        if (!Is32Bit(source)) return nullptr;
        // Must come before DoRender: the renderer keeps its members between calls, and without
        // this step it would draw with the settings of the previous picture.
        Prepare(source);
        ImagePtr dst = CreateTransparentDIB(DibWidth(source), DibHeight(source));
        if (!dst) return nullptr;
        m_renderer.DoRender(dst.get(), source, progress);
        return dst;
    }

protected:
    // Does nothing by default, which suits effects without parameters such as Random Wipe. An
    // override gets the source because a setting may depend on the picture's size, as in Lines
    // Wipe.
    virtual void Prepare(const Image* source) { (void)source; }
    Renderer m_renderer;
};

class CGate3DTransition : public CRendererTransition<CGate3DEffect> {
public:
    CGate3DTransition() : CRendererTransition(kDefaultTransitionFlags, 3, 432) {}
    std::string GetName() const override { return "Gate 3D"; }
    std::vector<EffectParam> Params() override { return {{"mode", &m_nMode, nullptr, 0, 0, 3}}; }
    int32_t m_nMode = 0;

protected:
    void Prepare(const Image*) override { m_renderer.mode = m_nMode; }
};

// Keeps its two choices as bits in the flag word instead of in members, so both rows of Params()
// have null pointers. Horizontal is on at the start because the constructor adds its bit; reverse
// is off.
class CSpin3DTransition : public CRendererTransition<CFlip3DEffect> {
public:
    CSpin3DTransition()
        : CRendererTransition(kDefaultTransitionFlags | TF_SPIN_HORIZONTAL, 10, 434) {}
    std::string GetName() const override { return "Spin3D"; }
    std::vector<EffectParam> Params() override {
        return {{"horizontal", nullptr, nullptr, TF_SPIN_HORIZONTAL, 0, 1},
                {"reverse", nullptr, nullptr, TF_SPIN_REVERSE, 0, 1}};
    }

protected:
    // Has() is turned into a plain 1 or 0, so the renderer gets no raw bit value.
    void Prepare(const Image*) override {
        m_renderer.horizontal = Has(TF_SPIN_HORIZONTAL) ? 1 : 0;
        m_renderer.reverse = Has(TF_SPIN_REVERSE) ? 1 : 0;
    }
};

class CRotateRectangleTransition : public CRendererTransition<CRotateRectangleEffect> {
public:
    CRotateRectangleTransition() : CRendererTransition(kDefaultTransitionFlags, 30, 444) {}
    std::string GetName() const override { return "Rotate Rectangle"; }
    std::vector<EffectParam> Params() override {
        // A yes/no choice kept in a byte, so the second pointer is the one filled in and the range
        // is 0 to 1.
        return {{"anticlockwise", nullptr, &m_bAnticlockwise, 0, 0, 1}};
    }
    uint8_t m_bAnticlockwise = 1;

protected:
    void Prepare(const Image*) override { m_renderer.anticlockwise = m_bAnticlockwise; }
};

// Has nothing to set. Its renderer shuffles the cells from a fixed seed, so frames drawn one by
// one agree on the order and a cell once shown stays shown as the progress grows.
class CRandomWipeTransition : public CRendererTransition<CRandomWipeEffect> {
public:
    CRandomWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 4, 0) {}
    std::string GetName() const override { return "Random Wipe"; }
};

class CLinesWipeTransition : public CRendererTransition<CLinesWipeEffect> {
public:
    CLinesWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 18, 433) {}
    std::string GetName() const override { return "Lines Wipe"; }
    std::vector<EffectParam> Params() override {
        return {{"angle", &m_nAngle, nullptr, 0, 0, 359},
                {"multiplier", &m_nMultiplier, nullptr, 0, 1, 100}};
    }
    // The count the renderer gets: the multiplier, but never more lines than the smaller side.
    int LineCount(const Image* source) const;
    // Degrees anticlockwise from pointing right. At 45 the edge in each band travels towards the
    // upper right, so with one band the bottom left corner is uncovered first.
    int32_t m_nAngle = 45;
    int32_t m_nMultiplier = 1;

protected:
    void Prepare(const Image* source) override {
        m_renderer.angle = m_nAngle;
        // Worked out again for every source, because the same multiplier can give another count on
        // a picture of another size.
        m_renderer.count = LineCount(source);
    }
};

class CArcsWipeTransition : public CRendererTransition<CArcsWipeEffect> {
public:
    CArcsWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 19, 435) {}
    std::string GetName() const override { return "Arcs Wipe"; }
    std::vector<EffectParam> Params() override {
        return {{"multiplier", &m_nMultiplier, nullptr, 0, 1, 100}};
    }
    int32_t m_nMultiplier = 4;

protected:
    // With firstReversed at 0 the innermost ring opens from the right and the next from the left.
    // At the default of 4, rings 0 and 2 sweep from the right, 1 and 3 from the left.
    void Prepare(const Image*) override {
        m_renderer.firstReversed = 0;
        m_renderer.count = m_nMultiplier;
    }
};

class CCirclesWipeTransition : public CRendererTransition<CCirclesWipeEffect> {
public:
    CCirclesWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 20, 435) {}
    std::string GetName() const override { return "Circles Wipe"; }
    std::vector<EffectParam> Params() override {
        return {{"multiplier", &m_nMultiplier, nullptr, 0, 1, 100}};
    }
    // Counts cells along the shorter side, not in total. A 400 x 200 picture at 4 has cells of 50
    // pixels, so 8 x 4 = 32 discs grow at once.
    int32_t m_nMultiplier = 4;

protected:
    void Prepare(const Image*) override { m_renderer.count = m_nMultiplier; }
};

class CDiamondsWipeTransition : public CRendererTransition<CDiamondWipeEffect> {
public:
    CDiamondsWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 21, 435) {}
    std::string GetName() const override { return "Diamonds Wipe"; }
    std::vector<EffectParam> Params() override {
        return {{"multiplier", &m_nMultiplier, nullptr, 0, 1, 100}};
    }
    // Same count as for the circles: a 300 x 200 picture at 4 gets 6 x 4 = 24 diamonds.
    int32_t m_nMultiplier = 4;

protected:
    void Prepare(const Image*) override { m_renderer.count = m_nMultiplier; }
};

class CClockWipeTransition : public CRendererTransition<CClockWipeEffect> {
public:
    CClockWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 5, 436) {}
    std::string GetName() const override { return "Clock Wipe"; }
    std::vector<EffectParam> Params() override {
        // The two counts are independent, so the cells need not be square: 2 by 1 on a 200 x 200
        // picture gives two clocks, 100 wide and 200 high. The renderer limits the counts to the
        // picture's width and height, so a cell is at least one pixel wide and high.
        return {{"horizontal count", &m_nHorizontalCount, nullptr, 0, 1, 10},
                {"vertical count", &m_nVerticalCount, nullptr, 0, 1, 10},
                {"anticlockwise", nullptr, &m_bAnticlockwise, 0, 0, 1}};
    }
    int32_t m_nHorizontalCount = 1;
    int32_t m_nVerticalCount = 1;
    // At 1 the hand leaves twelve towards the left, so the left half of a cell is uncovered first.
    uint8_t m_bAnticlockwise = 1;

protected:
    void Prepare(const Image*) override {
        m_renderer.horizontalCount = m_nHorizontalCount;
        m_renderer.verticalCount = m_nVerticalCount;
        m_renderer.anticlockwise = m_bAnticlockwise;
    }
};

// Has nothing to set: the renderer derives the star's size from the picture's diagonal and the
// progress.
class CStarWipeTransition : public CRendererTransition<CStarWipeEffect> {
public:
    CStarWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 6, 0) {}
    std::string GetName() const override { return "Star Wipe"; }
};

class CIrisWipeTransition : public CRendererTransition<CIrisWipeEffect> {
public:
    CIrisWipeTransition() : CRendererTransition(kDefaultTransitionFlags, 12, 0) {}
    std::string GetName() const override { return "Iris Wipe"; }
};

class CMosaicTransition : public CRendererTransition<CMosaicEffect> {
public:
    CMosaicTransition() : CRendererTransition(kDefaultTransitionFlags, 8, 437) {}
    std::string GetName() const override { return "Mosaic"; }
    std::vector<EffectParam> Params() override {
        return {{"block size", &m_nBlockSize, nullptr, 0, 5, 100}};
    }
    int32_t m_nBlockSize = 10;

protected:
    void Prepare(const Image*) override { m_renderer.blockSize = m_nBlockSize; }
};

class CDirectionMosaicTransition : public CRendererTransition<CDirectionSenseMosaicEffect> {
public:
    CDirectionMosaicTransition() : CRendererTransition(kDefaultTransitionFlags, 9, 438) {}
    std::string GetName() const override { return "Direction-Sense-Mosaic"; }
    std::vector<EffectParam> Params() override {
        return {{"block size", &m_nBlockSize, nullptr, 0, 5, 100},
                {"direction", &m_nDirection, nullptr, 0, 0, 3}};
    }
    int32_t m_nBlockSize = 10;
    int32_t m_nDirection = 0;

protected:
    void Prepare(const Image*) override {
        m_renderer.blockSize = m_nBlockSize;
        m_renderer.direction = m_nDirection;
    }
};

// Derives from CRenderTransition directly, not from the template, so there is no Prepare step
// here. It has its own Render and its own renderer member, and overrides AdjustPosition as well.
class CSlideRollTransition : public CRenderTransition {
public:
    CSlideRollTransition() : CRenderTransition(kDefaultTransitionFlags, 23, 439) {}
    std::string GetName() const override { return "Slide Roll"; }
    std::vector<EffectParam> Params() override {
        return {{"radius", &m_nRadius, nullptr, 0, 5, 50},
                {"direction", &m_nDirection, nullptr, 0, 0, 3}};
    }
    ImagePtr Render(const Image* source, double& progress) override;
    int32_t m_nRadius = 10;
    int32_t m_nDirection = 0;

protected:
    // Rolling from the right or the bottom keeps the piece's right or bottom edge on the object's.
    void AdjustPosition(const CObjectInstance& base, CObjectInstance& piece) override;

private:
    CSideRollEffect m_renderer;
};

class CThawingTransition : public CRendererTransition<CThawingEffect> {
public:
    CThawingTransition() : CRendererTransition(kDefaultTransitionFlags, 22, 0) {}
    std::string GetName() const override { return "Thawing"; }
};

class CBlindsTransition : public CRendererTransition<CJalousieEffect> {
public:
    CBlindsTransition() : CRendererTransition(kDefaultTransitionFlags, 29, 443) {}
    std::string GetName() const override { return "Blinds"; }
    std::vector<EffectParam> Params() override {
        return {{"horizontal", nullptr, &m_bHorizontal, 0, 0, 1},
                {"size", &m_nSize, nullptr, 0, 5, 50}};
    }
    uint8_t m_bHorizontal = 1;
    int32_t m_nSize = 10;

protected:
    void Prepare(const Image*) override {
        // The size is a percentage and the renderer takes a fraction: 10 becomes 0.1, and the
        // range 5 to 50 becomes 0.05 to 0.5. Dividing by 100.0 matters, since 10 / 100 in integers
        // would be 0.
        m_renderer.size = m_nSize / 100.0;
        // The renderer's switch has the opposite sense of the parameter, so horizontal 1 is handed
        // over as vertical 0.
        m_renderer.vertical = m_bHorizontal ? 0 : 1;
    }
};

class CBarsSlideTransition : public CRendererTransition<CBarsEffect> {
public:
    CBarsSlideTransition() : CRendererTransition(kDefaultTransitionFlags, 13, 440) {}
    std::string GetName() const override { return "Bars Slide"; }
    std::vector<EffectParam> Params() override {
        return {{"horizontal", nullptr, &m_bHorizontal, 0, 0, 1},
                {"unit", &m_nUnit, nullptr, 0, 1, 50}};
    }
    uint8_t m_bHorizontal = 1;
    int32_t m_nUnit = 5;

protected:
    void Prepare(const Image*) override {
        // A percentage again, so the default 5 is handed over as 0.05. The horizontal switch below
        // is copied as it is, without the reversal that Blinds needs.
        m_renderer.unit = m_nUnit / 100.0;
        m_renderer.horizontal = m_bHorizontal;
    }
};

class CNarrowBarsTransition : public CRendererTransition<CNarrowBarsEffect> {
public:
    CNarrowBarsTransition() : CRendererTransition(kDefaultTransitionFlags, 17, 441) {}
    std::string GetName() const override { return "Narrow Bars"; }
    std::vector<EffectParam> Params() override {
        return {{"direction", &m_nDirection, nullptr, 0, 0, 5}};
    }
    int32_t m_nDirection = 0;

protected:
    void Prepare(const Image*) override { m_renderer.direction = m_nDirection; }
};

class CRowSpreadTransition : public CRendererTransition<CRowSpreadEffect> {
public:
    CRowSpreadTransition() : CRendererTransition(kDefaultTransitionFlags, 24, 442) {}
    std::string GetName() const override { return "Row Spread"; }
    std::vector<EffectParam> Params() override {
        return {{"direction", &m_nDirection, nullptr, 0, 0, 7},
                {"unit", &m_nUnit, nullptr, 0, 1, 50}};
    }
    int32_t m_nDirection = 0;
    int32_t m_nUnit = 5;

protected:
    void Prepare(const Image*) override {
        // Percent to fraction, as in Bars Slide: the range 1 to 50 becomes 0.01 to 0.5.
        m_renderer.unit = m_nUnit / 100.0;
        m_renderer.direction = m_nDirection;
    }
};

// Sizes both the command table and the set, which share one order. A new effect needs this number
// raised and an entry at the same index in both; an entry left out would be a command of 0 or a
// null effect.
constexpr int kTransitionEffectCount = 21;

// The menu command that chooses each effect, in list order.
extern const std::array<int, kTransitionEffectCount> kTransitionEffectCommands;

// One object of every effect, in list order.
class CTransitionEffectSet {
public:
    CTransitionEffectSet();
    // Lends a pointer that stays owned by the set and must not be deleted. An index outside 0 to
    // 20, such as -1, gives null, so the result has to be tested.
    CTransitionEffect* At(int index) const {
        return index >= 0 && index < kTransitionEffectCount ? m_effects[size_t(index)].get()
                                                            : nullptr;
    }
    int IndexOf(const CTransitionEffect* effect) const;
    CTransitionEffect* FindByName(const std::string& name) const;
    // The effect a menu command chooses; null for any other command.
    CTransitionEffect* FindByCommand(int command) const;

private:
    // The unique pointers make the set impossible to copy, so the parameters kept in its effects
    // cannot split into two diverging versions.
    std::array<std::unique_ptr<CTransitionEffect>, kTransitionEffectCount> m_effects;
};

}  // namespace animotra
