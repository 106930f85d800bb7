// The sunspot: a brightening of B at a centre placed by horizontal and vertical percents,
// falling linearly with the squared distance to nothing at the farthest corner.
#pragma once

#include "raster/pixel_process.h"

namespace animotra {

class CPixelSunspot : public COrvPixelBackupProcess {
public:
    // brightness 0..255, horizontal and vertical 0..100; the vertical percent counts from the
    // bottom row, so 20 / 80 puts the spot in the upper left.
    CPixelSunspot(int brightness, int horizontal, int vertical)
        : m_nBrightness(brightness), m_nHorizontal(horizontal), m_nVertical(vertical) {}
    bool OnEnterProcess(COrvObjImage& image) override;
    void ProcessPixel(int x, int y, uint8_t* px) override;

    int CentreX() const { return m_nCentreX; }
    int CentreY() const { return m_nCentreY; }
    double LargestDistance() const { return m_dLargest; }

private:
    int m_nBrightness;
    int m_nHorizontal;
    int m_nVertical;
    int m_nCentreX = 0;
    int m_nCentreY = 0;
    double m_dLargest = 0;
};

}  // namespace animotra
