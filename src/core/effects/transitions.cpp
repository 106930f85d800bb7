/*
 * Computes the pieces of the fade and of the sliding move, fits the rolled-out picture to its
 * place, and holds the set of effects with its lookups. The slide first finds a start point at
 * which the object has just left its own box, then steps along the straight line between there and
 * the base position. The roll is split over two calls made by CRenderTransition::MakeFrame: Render
 * draws a picture whose size depends on the progress, and AdjustPosition then shifts it. Commands
 * and effects are matched by index alone.
 */
#include "effects/transitions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/resource_ids.h"
#include "model/frame_object.h"

namespace animotra {

// This effect does the fading itself, so the bar's fade check is disabled until HideOptions
// enables it again. Unlike the base class version, no option page is created.
bool CFadeTransition::ShowOptions(IEffectOptionsBar& bar) {
    bar.ApplyEffectState(*this);
    bar.EnableControl(IDC_EFFECT_FADE, false);
    return true;
}

bool CFadeTransition::HideOptions(IEffectOptionsBar& bar) {
    bar.EnableControl(IDC_EFFECT_FADE, true);
    return true;
}

RefPtr<CObjectInstance> CFadeTransition::MakeFrame(const CObjectInstance& base, int i, int n) {
    if (!base.GetObject() || n < 1 || i < 0 || i >= n) return {};
    RefPtr<CObjectInstance> piece = CopyInstanceWithOwnObject(base);
    // FadeTransparency departs from the base's value only while both TF_FADE_ALLOWED and TF_FADE
    // are set, so this effect depends on its flags to have any visible result.
    piece->m_nTransparency = uint8_t(FadeTransparency(base, i, n));
    return piece;
}

// The angle is the direction of travel in degrees, anticlockwise from the right, and the start
// lies backwards along it. At 0 the object starts one width to the left and moves right; at 90 it
// starts one height below and moves up.
Point CMoveSliderTransition::GetStartPosition(const CObjectInstance& base) const {
    const Size size = base.GetSize();
    const double a = m_nAngle * 0.017453292519943295;
    const double c = std::cos(a), s = std::sin(a);
    double dx = c >= 0 ? -size.cx : size.cx;
    double dy = s >= 0 ? -size.cy : size.cy;
    // The sine of 180 degrees comes out near 1.2e-16 instead of 0, so the axes are recognised with
    // a tolerance and the divisions below get no divisor near zero.
    if (std::fabs(s) < 1e-12) {
        dy = 0;
    } else if (std::fabs(c) < 1e-12) {
        dx = 0;
    } else {
        // u and v are the signed distances along the line at which the object has cleared its box
        // sideways and vertically. For a 200 x 100 object at 45 degrees they are about -283 and
        // -141, so v decides and dx shrinks from -200 to -100: the start is 100 to the left and
        // 100 below.
        const double u = dx / c, v = dy / s;
        // The shorter leg decides; the other one is rounded to the nearest pixel whatever its
        // sign, so both sides of an axis move the object equally far.
        if (std::fabs(u) <= std::fabs(v))
            dy = std::copysign(std::floor(std::fabs(u * s) + 0.5), dy);
        else
            dx = std::copysign(std::floor(std::fabs(v * c) + 0.5), dx);
    }
    // dy counts upwards while m_nTop grows downwards, hence the minus.
    return {base.m_nLeft + int(dx), base.m_nTop - int(dy)};
}

Point CMoveSliderTransition::GetSlidePosition(const CObjectInstance& base, int i, int n) const {
    const Point start = GetStartPosition(base);
    // The 64-bit k keeps the products below from overflowing. For a distance of 100 and n = 4,
    // entry stands 20, 40, 60, 80 from the start and leaves the last step to the base itself; exit
    // moves 25, 50, 75, 100 away and ends on the start point.
    const int64_t k = i + 1, x = base.m_nLeft, y = base.m_nTop;
    if (IsEntry())
        return {int(start.x + k * (x - start.x) / (n + 1)),
                int(start.y + k * (y - start.y) / (n + 1))};
    return {int(x + k * (start.x - x) / n), int(y + k * (start.y - y) / n)};
}

RefPtr<CObjectInstance> CMoveSliderTransition::MakeFrame(const CObjectInstance& base, int i,
                                                         int n) {
    if (!base.GetObject() || n < 1 || i < 0 || i >= n) return {};
    // Clipping makes a new object anyway; only the unclipped piece needs a copy of its own.
    const bool clip = Has(TF_APPLY_TO_OBJECT);
    RefPtr<CObjectInstance> moved =
        clip ? RefPtr<CObjectInstance>(new CObjectInstance(base)) : CopyInstanceWithOwnObject(base);
    const Point pos = GetSlidePosition(base, i, n);
    moved->m_nLeft = pos.x;
    moved->m_nTop = pos.y;
    // Has to precede the clipping, which copies the transparency from the placement it is given.
    if (Has(TF_FADE)) moved->m_nTransparency = uint8_t(FadeTransparency(base, i, n));
    if (!clip) return moved;
    const Size size = base.GetSize();
    // The window is the object's resting box, so the object seems to slide from behind its edge. A
    // piece wholly outside, such as the last one of an exit, comes back null.
    return ClipInstanceToRect(
        *moved, {base.m_nLeft, base.m_nTop, base.m_nLeft + size.cx, base.m_nTop + size.cy});
}

// At least one line, even for a null source or a multiplier below 1, and no more than the shorter
// side has pixels: 50 on a 200 x 30 picture becomes 30.
int CLinesWipeTransition::LineCount(const Image* source) const {
    const int side = source ? std::min(DibWidth(source), DibHeight(source)) : 0;
    return std::max(1, std::min(m_nMultiplier, side));
}

ImagePtr CSlideRollTransition::Render(const Image* source, double& progress) {
    if (!Is32Bit(source)) return nullptr;
    m_renderer.direction = m_nDirection;
    m_renderer.radius = m_nRadius / 100.0;
    // The direction and radius have to be set first, because the size is worked out by the same
    // renderer. m_nRadius is a percentage: 10 becomes 0.1.
    const Size size = m_renderer.CalcuDIBDimension(source, progress);
    ImagePtr dst = CreateTransparentDIB(size.cx, size.cy);
    if (!dst) return nullptr;
    m_renderer.DoRender(dst.get(), source, progress);
    return dst;
}

void CSlideRollTransition::AdjustPosition(const CObjectInstance& base, CObjectInstance& piece) {
    const CFrameObject* from = base.GetObject();
    const CFrameObject* to = piece.GetObject();
    if (!from || !to) return;
    // A roll towards the left or the top uncovers the far edge first, so the smaller picture is
    // pushed there: 120 of 300 pixels moves it 180 to the right. Directions 0 and 1 start at the
    // object's own corner and need no shift.
    if (m_nDirection == 2) piece.m_nLeft += from->m_nWidth - to->m_nWidth;
    if (m_nDirection == 3) piece.m_nTop += from->m_nHeight - to->m_nHeight;
}

// Must keep the order of the effects in the constructor below, since FindByCommand pairs the two
// by index. An entry left out at the end would be filled with 0 without a compile error.
const std::array<int, kTransitionEffectCount> kTransitionEffectCommands = {
    ID_EFFECT_FADE,          ID_EFFECT_MOVE_SLIDER,      ID_EFFECT_GATE_3D,
    ID_EFFECT_SPIN_3D,       ID_EFFECT_ROTATE_RECTANGLE, ID_EFFECT_RANDOM_WIPE,
    ID_EFFECT_LINES_WIPE,    ID_EFFECT_ARCS_WIPE,        ID_EFFECT_CIRCLES_WIPE,
    ID_EFFECT_DIAMONDS_WIPE, ID_EFFECT_CLOCK_WIPE,       ID_EFFECT_STAR_WIPE,
    ID_EFFECT_IRIS_WIPE,     ID_EFFECT_MOSAIC,           ID_EFFECT_DIRECTION_MOSAIC,
    ID_EFFECT_SLIDE_ROLL,    ID_EFFECT_THAWING,          ID_EFFECT_BLINDS,
    ID_EFFECT_BARS_SLIDE,    ID_EFFECT_NARROW_BARS,      ID_EFFECT_ROW_SPREAD};

// The set owns the effects; pointers from the lookups end with it and must not be deleted.
CTransitionEffectSet::CTransitionEffectSet()
    : m_effects{std::make_unique<CFadeTransition>(),
                std::make_unique<CMoveSliderTransition>(),
                std::make_unique<CGate3DTransition>(),
                std::make_unique<CSpin3DTransition>(),
                std::make_unique<CRotateRectangleTransition>(),
                std::make_unique<CRandomWipeTransition>(),
                std::make_unique<CLinesWipeTransition>(),
                std::make_unique<CArcsWipeTransition>(),
                std::make_unique<CCirclesWipeTransition>(),
                std::make_unique<CDiamondsWipeTransition>(),
                std::make_unique<CClockWipeTransition>(),
                std::make_unique<CStarWipeTransition>(),
                std::make_unique<CIrisWipeTransition>(),
                std::make_unique<CMosaicTransition>(),
                std::make_unique<CDirectionMosaicTransition>(),
                std::make_unique<CSlideRollTransition>(),
                std::make_unique<CThawingTransition>(),
                std::make_unique<CBlindsTransition>(),
                std::make_unique<CBarsSlideTransition>(),
                std::make_unique<CNarrowBarsTransition>(),
                std::make_unique<CRowSpreadTransition>()} {}

// Compares addresses, so another instance of the same effect class gives -1.
int CTransitionEffectSet::IndexOf(const CTransitionEffect* effect) const {
    for (int i = 0; i < kTransitionEffectCount; ++i)
        if (m_effects[size_t(i)].get() == effect) return i;
    return -1;
}

// The match is exact, including case, and the first effect with the name wins.
CTransitionEffect* CTransitionEffectSet::FindByName(const std::string& name) const {
    for (const auto& e : m_effects)
        if (e->GetName() == name) return e.get();
    return nullptr;
}

CTransitionEffect* CTransitionEffectSet::FindByCommand(int command) const {
    for (int i = 0; i < kTransitionEffectCount; ++i)
        if (kTransitionEffectCommands[size_t(i)] == command) return m_effects[size_t(i)].get();
    return nullptr;
}

}  // namespace animotra
