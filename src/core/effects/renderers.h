// The pictures of the transition effects. Each renderer draws the source as it looks at a
// progress p from 0 (nothing of it shown) to 1 (the source itself) into a destination that the
// caller made transparent: Slide Roll's destination has the size CalcuDIBDimension gives, every
// other one the source's size. Every pixel of the destination is written, the result is a
// 32-bit picture with straight alpha, and equal inputs give equal bytes. The members are the
// renderer's inputs; the effects set them before each DoRender.
#pragma once

#include <cstdint>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class CEffectRenderer {
public:
    virtual ~CEffectRenderer() = default;
    // False when either picture is not a usable 32-bit Image; the destination is then untouched.
    virtual bool DoRender(Image* dst, const Image* src, double p) = 0;
};

// Perspective pictures (depth_renderers.cpp).
class CGate3DEffect : public CEffectRenderer {
public:
    int32_t mode = 0;  // hinge side: 0 left, 1 top, 2 right, 3 bottom
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CFlip3DEffect : public CEffectRenderer {
public:
    uint8_t horizontal = 1;
    uint8_t reverse = 0;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CRotateRectangleEffect : public CEffectRenderer {
public:
    uint8_t anticlockwise = 1;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CSideRollEffect : public CEffectRenderer {
public:
    int32_t direction = 0;  // 0 left to right, 1 top to bottom, 2 right to left, 3 bottom to top
    double radius = 0.1;    // of the picture's side along the direction
    // The size of the part already unrolled, roll included.
    Size CalcuDIBDimension(const Image* src, double p) const;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

// Wipes with a moving edge (wipe_renderers.cpp).
class CRandomWipeEffect : public CEffectRenderer {
public:
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CLinesWipeEffect : public CEffectRenderer {
public:
    int32_t angle = 45;  // degrees, anticlockwise from the right
    int32_t count = 1;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CArcsWipeEffect : public CEffectRenderer {
public:
    int32_t firstReversed = 0;  // the innermost ring sweeps from the left
    int32_t count = 4;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CCirclesWipeEffect : public CEffectRenderer {
public:
    int32_t count = 4;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CDiamondWipeEffect : public CEffectRenderer {
public:
    int32_t count = 4;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CClockWipeEffect : public CEffectRenderer {
public:
    int32_t horizontalCount = 1;
    int32_t verticalCount = 1;
    uint8_t anticlockwise = 1;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CStarWipeEffect : public CEffectRenderer {
public:
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CIrisWipeEffect : public CEffectRenderer {
public:
    bool DoRender(Image* dst, const Image* src, double p) override;
};

// Tiles and melting (tile_renderers.cpp).
class CMosaicEffect : public CEffectRenderer {
public:
    int32_t blockSize = 10;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CDirectionSenseMosaicEffect : public CEffectRenderer {
public:
    int32_t blockSize = 10;
    int32_t direction = 0;  // 0 left, 1 up, 2 right, 3 down
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CThawingEffect : public CEffectRenderer {
public:
    bool DoRender(Image* dst, const Image* src, double p) override;
};

// Bars and slats (bar_renderers.cpp).
class CJalousieEffect : public CEffectRenderer {
public:
    double size = 0.1;  // slat size, of the picture's side across the slats
    uint8_t vertical = 0;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CBarsEffect : public CEffectRenderer {
public:
    double unit = 0.05;
    uint8_t horizontal = 1;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CNarrowBarsEffect : public CEffectRenderer {
public:
    // 0 random rows, 1 random columns, 2 left, 3 up, 4 right, 5 down
    int32_t direction = 0;
    bool DoRender(Image* dst, const Image* src, double p) override;
};

class CRowSpreadEffect : public CEffectRenderer {
public:
    double unit = 0.05;
    int32_t direction = 0;  // 0..7
    bool DoRender(Image* dst, const Image* src, double p) override;
};

namespace effects_detail {
// Both usable 32-bit Images.
bool Usable(const Image* dst, const Image* src);
// p held to 0..1 (NaN counts as 0).
double ClampProgress(double p);
// Every pixel transparent black.
void Clear(Image* dst);
// Copies the source into a same-sized destination, every pixel.
void CopyAll(Image* dst, const Image* src);
// Writes the source pixel with its alpha scaled by coverage (0..1).
inline void PutCovered(uint8_t* d, const uint8_t* s, double coverage) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
    d[3] = uint8_t(s[3] * coverage + 0.5);
}
// The permutation 0..n-1 of a fixed seed, the same on every run and machine.
void SeededOrder(int n, uint32_t seed, int* out);
}  // namespace effects_detail

}  // namespace animotra
