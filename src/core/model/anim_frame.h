// One frame of the animation: its GIF flag bytes, delay and its stack of placements, bottom
// first. The queries count only visible placements unless said otherwise; "top" means the list
// is walked from the last placement down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

#include "model/object_instance.h"
#include "model/ref_object.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class CProgressCallback;
class CAnimation;
class COrvImageInfoPack;

// Repaints the canvas area of a placement; the canvas implements it when it moves placements.
class IInstanceInvalidator {
public:
    virtual ~IInstanceInvalidator() = default;
    virtual void InvalidateObjectRect(const CObjectInstance& instance) = 0;
};

// GIF disposal methods: what becomes of a frame's area before the next frame is drawn.
enum GifDisposal : int {
    kDisposalUnspecified = 0,
    kDisposalLeaveInPlace = 1,
    kDisposalRestoreBackground = 2,
    kDisposalRestorePrevious = 3,
};

// One object drawn as a visible placement would be: its shadow (when it has one) at pos plus
// the shadow's offset, then its image at pos, both with the placement transparency t, at a
// zoom (1, n >= 2 enlarged, n <= -2 reduced) onto a surface whose origin is at dib's top-left.
void DrawObjectAt(Image* dib, Point origin, int zoom, const CFrameObject& object, Point pos,
                  int transparency);

class CAnimFrame : public CRefObject {
public:
    // A new frame takes the application's DefaultDelay setting.
    CAnimFrame();
    explicit CAnimFrame(uint16_t delay);
    CAnimFrame(const CAnimFrame&) = delete;
    CAnimFrame& operator=(const CAnimFrame&) = delete;
    ~CAnimFrame() override = default;

    int GetDisposalMethod() const { return (m_nGCFlags >> 2) & 7; }
    void SetDisposalMethod(int m) { m_nGCFlags = uint8_t((m_nGCFlags & 0xE3) | ((m & 7) << 2)); }

    // A new frame with the same values and a copy of every placement; the copies share the
    // objects. The caller takes the first reference.
    CAnimFrame* Clone() const;

    CObjectInstance* GetFirstInstance() const { return m_instances.GetHead(); }
    int CountVisibleInstances() const;
    CObjectInstance* GetTopVisibleInstance() const;
    CObjectInstance* FindInstance(const CFrameObject* object, bool onlyVisible) const;
    CObjectInstance* HitTest(Point pt) const;
    int CountSelectedInstances(const CFrameObjectList& selected) const;
    CObjectInstance* GetTopSelectedInstance(const CFrameObjectList& selected) const;
    // The topmost visible selected placement under the point; failing that, the topmost
    // visible selected placement anywhere; else null.
    CObjectInstance* HitTestSelected(Point pt, const CFrameObjectList& selected) const;
    bool HasLockedSelection(const CFrameObjectList& selected) const;
    // Moves every visible selected placement, repainting its old and new area when a view is
    // given.
    void MoveSelectedInstances(Point offset, IInstanceInvalidator* view,
                               const CFrameObjectList& selected);

    // Draws every visible placement (shadow, then image) onto dib at a zoom (1, n >= 2 enlarged,
    // n <= -2 reduced); origin is the zoomed surface point shown at the destination's top-left.
    // The destination is not cleared first.
    void Draw(Image* dib, Point origin, int zoom) const;
    // As Draw, with the given placement's shadow at point + shadow position (shadow dragging).
    void DrawWithShadowAt(Image* dib, Point origin, int zoom, const CObjectInstance* instance,
                          Point point) const;
    // As Draw, with every object found as a key drawn through its preview object.
    void DrawWithPreviews(Image* dib, Point origin, int zoom,
                          const std::map<const CFrameObject*, const CFrameObject*>& previews) const;
    // As Draw at a fixed-point scale in units of 1/32768.
    void DrawScaled(Image* dib, int scale) const;
    // The frame composed into a new transparent 32-bit image with straight alpha; null when it
    // cannot be allocated.
    ImagePtr RenderToDib(int width, int height) const;
    // The composition flattened over a matte into 24 bits, with fully transparent pixels set to
    // the key colour and marked in a 1-bit mask (set bit = transparent, made only when needed).
    bool RenderToRgbAndMask(int width, int height, COLORREF matte, COLORREF key, ImagePtr& rgb,
                            ImagePtr& mask, CProgressCallback* progress) const;
    // Saving one frame as a picture file (io/frame_export.cpp).
    // The composition over a matte in 24 bits with a mask as RenderToRgbAndMask, then as an
    // 8-bit palette picture when it holds at most 256 colours (indices in order of first
    // appearance, top row first).
    bool RenderPalettized(int width, int height, COLORREF matte, COLORREF key, ImagePtr& image,
                          ImagePtr& mask, CProgressCallback* progress) const;
    // An 8-bit picture with a mask (all opaque when nothing is transparent) into the pack.
    bool BuildIconImage(COrvImageInfoPack& pack, COLORREF matte, int width, int height) const;
    // A picture without a mask: the composition (24 bits when opaque) keeping transparency,
    // else drawn over the background in 24 bits; a palette picture when 256 colours suffice.
    bool MakeFlatImage(COrvImageInfoPack& pack, bool keepTransparency, int width, int height,
                       COLORREF background) const;
    // Writes the frame in the format of the path's extension, at the animation's canvas size.
    bool SaveToFile(const std::filesystem::path& path, int option, const CAnimation& animation,
                    COLORREF flatBackground, CProgressCallback* progress);
    // Marching-ants outlines around every visible selected placement; the current object (the
    // last selected) is drawn with phase 5 - marchingPhase, the others with phase 0.
    void DrawSelectionOutlines(Image* dib, Point origin, int zoom, const CFrameObjectList& selected,
                               int marchingPhase) const;

    uint8_t m_nGCFlags = 8;  // disposal method 2, restore to background
    uint8_t m_nTransparentIndex = 0;
    uint16_t m_nDelay = 0;
    uint32_t m_nSpare = 0;
    uint8_t m_nIDFlags = 0x80;
    CObjectInstanceList m_instances;
};

}  // namespace animotra
