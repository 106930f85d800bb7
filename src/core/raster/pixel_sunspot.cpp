/*
 * Adds a brightness offset to the three colour bytes; OnEnterProcess must run first, since it sets
 * the centre and the largest squared distance that ProcessPixel scales its falloff by.
 */
#include "raster/pixel_sunspot.h"

#include <algorithm>
#include <cmath>

namespace animotra {

bool CPixelSunspot::OnEnterProcess(COrvObjImage& image) {
    if (!COrvPixelBackupProcess::OnEnterProcess(image)) return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    m_nCentreX = (w - 1) * m_nHorizontal / 100;
    m_nCentreY = int(std::floor((1 - m_nVertical * 0.01) * (h - 1)));
    const auto sq = [this](int x, int y) {
        const double dx = x - m_nCentreX, dy = y - m_nCentreY;
        return dx * dx + dy * dy;
    };
    // No pixel lies farther from the centre than the farthest corner, so the ratio taken in
    // ProcessPixel stays within 0..1.
    m_dLargest = std::max({sq(0, 0), sq(w - 1, 0), sq(w - 1, h - 1), sq(0, h - 1)});
    return true;
}

void CPixelSunspot::ProcessPixel(int x, int y, uint8_t* px) {
    const uint8_t* src = GetBackup().GetBits(x, y);
    // A one-pixel picture has no distance to fall over: it is left as it is.
    int a = 0;
    if (m_dLargest > 0) {
        const int64_t dx = x - m_nCentreX, dy = y - m_nCentreY;
        // At half the largest distance the squared ratio is 0.25, so brightness 100 adds 75.
        a = int(std::trunc((1 - double(dx * dx + dy * dy) / m_dLargest) * m_nBrightness));
    }
    for (int c = 0; c < 3; ++c) px[c] = uint8_t(std::clamp(src[c] + a, 0, 255));
}

}  // namespace animotra
