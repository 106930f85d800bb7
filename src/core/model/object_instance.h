// The placement of one shared frame object in one frame: its position, visibility, lock and
// transparency. Each frame holds one placement of every object of the animation.
#pragma once

#include <cstdint>

#include "model/ref_list.h"
#include "model/ref_object.h"
#include "model/shape.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class CFrameObject;

struct RectD {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class CObjectInstance : public CRefObject {
public:
    // No object, at 0,0, unlocked, hidden, opaque.
    CObjectInstance() = default;
    // Copies every field and shares the object (one more reference on it); the copy starts
    // with no holders of its own.
    CObjectInstance(const CObjectInstance& other);
    CObjectInstance& operator=(const CObjectInstance&) = delete;
    ~CObjectInstance() override;

    CFrameObject* GetObject() const { return m_pObject; }
    // Releases the old object and holds the new one (null allowed).
    void SetObject(CFrameObject* object);

    // The object's size, or the fallback size without an object.
    Size GetSize() const;
    // The image rectangle, united with the shadow's when the object has a shadow image.
    Rect GetBoundingRect() const;
    // Inside the rectangle and, when the object has an image, on a pixel with non-zero alpha.
    bool HitTest(Point pt) const;
    // The shape's rectangle centred on the object's rotation centre (for the transform tracker).
    RectD GetShapeRect() const;
    // Re-renders the object scaled and rotated and moves the placement so that its shape
    // rectangle is centred on the given point. False without an object or when rendering fails.
    bool TransformAround(DPoint centre, double sx, double sy, double angle);
    // Draws the object (shadow first, then image, the placement's transparency not applied) into
    // a destination sized to the union of image and shadow, at a scale in units of 1/32768.
    void DrawThumbnail(Image* dib, int scale) const;

    int32_t m_nFallbackWidth = 0;
    int32_t m_nFallbackHeight = 0;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    bool m_bLocked = false;
    bool m_bVisible = false;
    uint8_t m_nTransparency = 0;

private:
    CFrameObject* m_pObject = nullptr;
};

class CObjectInstanceList : public CRefCountedList<CObjectInstance> {
public:
    // The index of the first placement that shows the object, or -1.
    int FindByObject(const CFrameObject* object) const;
    CObjectInstance* GetByObject(const CFrameObject* object) const {
        return GetAt(FindByObject(object));
    }
};

}  // namespace animotra
