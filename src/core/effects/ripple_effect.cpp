/*
 * Computes the pictures of a ripple run and of a change between two pictures through growing
 * diamonds. The ripple keeps state: InitializeParams takes a copy, StartToRipple permits a run
 * only when that copy exists, and NextToRipple draws from the unchanged copy. The step counter
 * alone sets phase and damping, so rounding does not build up from one picture to the next. The
 * diamond blend keeps no state and works out each pixel from its place in a grid cell.
 */
#include "effects/ripple_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace animotra {

bool CRippleEffect::InitializeParams(const Image* image) {
    if (!Is32Bit(image) || !DibIsSane(image)) return false;
    // A failed copy leaves m_image null, and NextToRipple then returns null even if a run was
    // going on.
    m_image = DibCopy32Bit(image);
    m_nStep = 0;
    return m_image != nullptr;
}

void CRippleEffect::StartToRipple() {
    m_nStep = 0;
    m_bRunning = m_image != nullptr;
}

void CRippleEffect::EndToRipple() {
    m_bRunning = false;
    m_nStep = 0;
}

ImagePtr CRippleEffect::NextToRipple() {
    if (!m_bRunning || !m_image) return nullptr;
    const Image* src = m_image.get();
    const int w = DibWidth(src), h = DibHeight(src);
    ImagePtr out = CreateTransparentDIB(w, h);
    if (!out) return nullptr;
    // Counted only once the picture exists, so a failed allocation does not skip a step. The first
    // picture is step 1 and has the full wave height.
    ++m_nStep;
    // Waves a tenth of the shorter side long travel outwards an eighth of a wave per picture;
    // their height falls by 12 % a picture and with the distance from the centre.
    const double wave = std::max(6.0, std::min(w, h) / 10.0);
    // For 800 x 600 the wave is 60 pixels long and the height starts at 10, falling to about 4.1
    // at step 8, when the rings have moved one whole wave.
    const double phase = m_nStep / 8.0;
    const double amp = std::max(1.5, std::min(w, h) / 60.0) * std::pow(0.88, m_nStep - 1);
    // The added 1 keeps reach above the distance of every pixel, so fade stays positive up to the
    // corners.
    const double cx = w / 2.0, cy = h / 2.0, reach = std::hypot(cx, cy) + 1;
    const double k = 2 * std::numbers::pi / wave;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = DibRow(out.get(), y);
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            const double fade = 1 - r / reach;
            const double s = std::sin(k * r - 2 * std::numbers::pi * phase);
            const double shift = amp * fade * s;
            // In a picture with odd width and height the middle pixel has r = 0 and no direction.
            const double ux = r > 0 ? dx / r : 0, uy = r > 0 ? dy / r : 0;
            // Each output pixel fetches its source pixel, so no holes appear; lookups beyond the
            // border repeat the edge pixels.
            const int sx = std::clamp(int(std::floor(x + ux * shift + 0.5)), 0, w - 1);
            const int sy = std::clamp(int(std::floor(y + uy * shift + 0.5)), 0, h - 1);
            const uint8_t* p = DibPixel32(src, sx, sy);
            // Light falls on the slopes that face it: the wave's slope brightens or darkens.
            const double light = 1 + 0.12 * fade * std::cos(k * r - 2 * std::numbers::pi * phase) *
                                         std::pow(0.88, m_nStep - 1);
            for (int c = 0; c < 3; ++c)
                d[x * 4 + c] = uint8_t(std::clamp(p[c] * light + 0.5, 0.0, 255.0));
            d[x * 4 + 3] = p[3];
        }
    }
    return out;
}

ImagePtr DiamondEffectDIB(const Image* target, const Image* source, COLORREF color, bool useColor,
                          int percent) {
    // The source must pass even when useColor leaves its pixels unread.
    if (!Is32Bit(target) || !Is32Bit(source)) return nullptr;
    const int w = DibWidth(target), h = DibHeight(target);
    if (DibWidth(source) != w || DibHeight(source) != h) return nullptr;
    ImagePtr out = CreateTransparentDIB(w, h);
    if (!out) return nullptr;
    const double p = std::clamp(percent, 0, 100) / 100.0;
    // Diamonds on a grid of cells about an eighth of the shorter side; a diamond reaching the
    // cell's corners covers it.
    const double cell = std::max(4.0, std::min(w, h) / 8.0);
    // dx + dy runs from 0 at a cell's centre to nearly cell at its corners. The extra 1.5 gives
    // full cover there at 100 %, with a one-pixel soft edge on the way: with cell 75 and 50 %,
    // reach is 38.25 and a pixel at 37.75 is half covered.
    const double reach = p * (cell + 1.5);
    const uint8_t plain[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 255};
    for (int y = 0; y < h; ++y) {
        uint8_t* d = DibRow(out.get(), y);
        const uint8_t* t = DibRow(target, y);
        const uint8_t* s = DibRow(source, y);
        for (int x = 0; x < w; ++x) {
            const double fx = (x + 0.5) / cell, fy = (y + 0.5) / cell;
            const double dx = std::fabs(fx - std::floor(fx) - 0.5) * cell;
            const double dy = std::fabs(fy - std::floor(fy) - 0.5) * cell;
            const double cover = std::clamp(reach - (dx + dy), 0.0, 1.0);
            const uint8_t* under = useColor ? plain : s + x * 4;
            for (int c = 0; c < 4; ++c)
                d[x * 4 + c] = uint8_t(t[x * 4 + c] * cover + under[c] * (1 - cover) + 0.5);
        }
    }
    return out;
}

}  // namespace animotra
