// Small builders shared by the model tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/animation.h"
#include "model/frame_object.h"
#include "raster/dib.h"

namespace animotra::test {

// The object is kind 0, a plain picture with no shape behind it; the returned RefPtr is its one
// holder until an animation or a placement takes a reference.
inline RefPtr<CFrameObject> ImageObject(int w, int h, COLORREF color, uint8_t alpha = 255,
                                        const std::string& name = "") {
    RefPtr<CFrameObject> o(new CFrameObject(0));
    o->SetImage(CreateSolidDIB(w, h, color, alpha));
    o->m_strName = name;
    return o;
}

// Appends at the tail, and a stored placement carries no object number, so calls must follow the
// order of the animation's objects. The frame's list keeps the instance alive; the returned
// pointer is for further changes while it stays there.
inline CObjectInstance* Place(CAnimFrame& frame, CFrameObject* object, int left, int top,
                              bool visible, uint8_t transparency = 0) {
    auto* inst = new CObjectInstance;
    inst->SetObject(object);
    inst->m_nLeft = left;
    inst->m_nTop = top;
    inst->m_bVisible = visible;
    inst->m_nTransparency = transparency;
    frame.m_instances.AddTail(inst);
    return inst;
}

// Adds a frame to the animation; the animation holds the only reference.
inline CAnimFrame* NewFrame(CAnimation& anim, uint16_t delay = 10) {
    RefPtr<CAnimFrame> f(new CAnimFrame(delay));
    anim.AddFrame(f.get());
    return f.get();
}

// Little-endian byte builder for hand-made files.
struct Bytes {
    std::vector<uint8_t> v;
    // Takes 32 bits and keeps the low 8, so u16 and u32 can pass shifted values: u32(0x80) appends
    // 80 00 00 00.
    Bytes& u8(uint32_t x) {
        v.push_back(uint8_t(x));
        return *this;
    }
    Bytes& u16(uint32_t x) { return u8(x).u8(x >> 8); }
    Bytes& u32(uint32_t x) { return u16(x).u16(x >> 16); }
    Bytes& str(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    size_t size() const { return v.size(); }
    // Overwrites four bytes already appended, so at + 4 must not exceed size().
    void put32(size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
    }
};

inline uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

}  // namespace animotra::test
