// Ripple and diamond transitions of a whole frame. Ripple: rings of waves spread from the
// centre of the picture over the water it stands for, each new picture a step further on and a
// little calmer. Diamond: the next picture appears through diamonds that grow from a grid of
// centres over the current one (or over a plain colour).
#pragma once

#include <cstdint>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class CRippleEffect {
public:
    // Prepares a ripple of a copy of the picture (kept by the effect, so the caller's picture may
    // go away). False for anything but a usable 32-bit picture.
    bool InitializeParams(const Image* image);
    // Starts the run from the still water.
    void StartToRipple();
    // The next picture of the run, owned by the caller; null when there is nothing to ripple or
    // no memory.
    ImagePtr NextToRipple();
    void EndToRipple();
    int Step() const { return m_nStep; }

private:
    ImagePtr m_image;
    int m_nStep = 0;
    bool m_bRunning = false;
};

// The target shown through diamonds that cover `percent` (0..100) of the way to the whole
// picture, over the source, or over the colour (opaque) when useColor is set. The two pictures
// must have the same size; null otherwise or without memory.
ImagePtr DiamondEffectDIB(const Image* target, const Image* source, COLORREF color, bool useColor,
                          int percent);

}  // namespace animotra
