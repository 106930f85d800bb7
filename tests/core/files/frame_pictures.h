// Pictures shared by the export tests: a smooth gradient object, and a frame as a player or a
// browser shows it over a white page.
#pragma once

#include <cstdint>
#include <vector>

#include "../model/model_fixtures.h"
#include "model/animation.h"

namespace animotra::test {

// An opaque object whose colour changes smoothly, so lossy encodings keep it well.
inline RefPtr<CFrameObject> GradientObject(int w, int h) {
    RefPtr<CFrameObject> o(new CFrameObject(0));
    ImagePtr img = CreateSolidDIB(w, h, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = DibPixel32(img.get(), x, y);
            p[0] = uint8_t(x * 255 / w), p[1] = uint8_t(y * 255 / h), p[2] = uint8_t((x + y) * 3);
        }
    o->SetImage(std::move(img));
    return o;
}

// Frame i over white, rows of R, G, B from the top.
inline std::vector<uint8_t> FrameOverWhite(const CAnimation& a, int i) {
    ImagePtr rgb, mask;
    a.GetFrame(i)->RenderToRgbAndMask(a.m_nWidth, a.m_nHeight, 0xFFFFFF, 0xFFFFFF, rgb, mask,
                                      nullptr);
    std::vector<uint8_t> px;
    px.reserve(size_t(a.m_nWidth) * a.m_nHeight * 3);
    for (int y = 0; y < a.m_nHeight; ++y)
        for (int x = 0; x < a.m_nWidth; ++x) {
            const uint8_t* s = DibRow(rgb.get(), y) + x * 3;
            px.insert(px.end(), {s[2], s[1], s[0]});
        }
    return px;
}

}  // namespace animotra::test
