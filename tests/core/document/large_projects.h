// The two large projects an editor makes easily: many pasted rectangles almost the canvas's
// size, and many full-canvas pictures. Full size is a 1920 x 1080 canvas; a divisor d shrinks
// every side by d for tests.
#pragma once

#include <cstdint>

#include "model/animation.h"
#include "model/frame_object.h"
#include "model/shape.h"
#include "raster/dib.h"

namespace animotra::test {

// Every frame places every object, the k-th frame showing a few of them.
inline void PlaceAll(CAnimation& a, int frames) {
    const int n = a.m_objects.GetCount();
    for (int f = 0; f < frames; ++f) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10)));
        for (int k = 0; k < n; ++k) {
            auto* p = new CObjectInstance;
            p->SetObject(a.m_objects.GetAt(k));
            p->m_nLeft = k % 20;
            p->m_nTop = k % 20;
            p->m_bVisible = k % frames == f;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

// count (200 unless said) copies of a filled 1900 x 1060 rectangle (as pastes make them) over
// 10 frames.
inline void MakePastedRectangles(CAnimation& a, int d = 1, int count = 200) {
    a.m_nWidth = 1920 / d;
    a.m_nHeight = 1080 / d;
    RefPtr<CRectShape> shape(new CRectShape);
    shape->m_dWidth = 1900.0 / d;
    shape->m_dHeight = 1060.0 / d;
    shape->m_dRoundness = 0;
    shape->m_FillMode.crFill = RGB(30, 120, 200);
    RefPtr<CFrameObject> first(new CFrameObject(kObjRectangle));
    first->SetShape(shape.get());
    first->SetImage(shape->Render());
    for (int k = 0; k < count; ++k) {
        RefPtr<CFrameObject> copy(k == 0 ? first : RefPtr<CFrameObject>(new CFrameObject(*first)));
        copy->SetName("Rectangle - " + std::to_string(k + 1));
        a.m_objects.AddTail(copy.get());
    }
    PlaceAll(a, 10);
}

// 400 full-canvas pictures, each of its own colour, over 20 frames.
inline void MakeFullCanvasImages(CAnimation& a, int d = 1) {
    a.m_nWidth = 1920 / d;
    a.m_nHeight = 1080 / d;
    for (int k = 0; k < 400; ++k) {
        RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
        o->SetImage(CreateSolidDIB(a.m_nWidth, a.m_nHeight, RGB(k % 256, k / 2, 90), 255));
        o->SetName("Obj - " + std::to_string(k + 1));
        a.m_objects.AddTail(o.get());
    }
    PlaceAll(a, 20);
}

// The bytes of every picture the animation holds: its objects' images and shadows.
inline uint64_t PictureBytes(const CAnimation& a) {
    uint64_t bytes = 0;
    for (const CFrameObject* o : a.m_objects) {
        if (o->GetImage()) bytes += DibBlockSize(o->GetImage());
        if (o->GetShadowImage()) bytes += DibBlockSize(o->GetShadowImage());
    }
    return bytes;
}

}  // namespace animotra::test
