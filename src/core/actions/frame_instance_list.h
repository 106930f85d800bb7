// Placements that are out of their frames for now, each kept with the frame it came from, so an
// undo or redo can put it back exactly where it was. Both are held with a reference.
#pragma once

#include <vector>

#include "model/anim_frame.h"
#include "model/object_instance.h"
#include "model/ref_object.h"

namespace animotra {

class CFrameInstanceList {
public:
    struct Pair {
        RefPtr<CObjectInstance> instance;
        RefPtr<CAnimFrame> frame;
    };

    void Add(CObjectInstance* instance, CAnimFrame* frame) { m_pairs.push_back({instance, frame}); }
    // The placement kept for the frame that shows the object, or null.
    CObjectInstance* Find(const CAnimFrame* frame, const CFrameObject* object) const {
        for (const Pair& p : m_pairs)
            if (p.frame.get() == frame && p.instance->GetObject() == object)
                return p.instance.get();
        return nullptr;
    }
    void CopyFrom(const CFrameInstanceList& other) {
        if (&other != this) m_pairs = other.m_pairs;
    }
    void Swap(CFrameInstanceList& other) { m_pairs.swap(other.m_pairs); }
    void ReleaseAll() { m_pairs.clear(); }
    int GetCount() const { return int(m_pairs.size()); }
    bool IsEmpty() const { return m_pairs.empty(); }
    auto begin() const { return m_pairs.begin(); }
    auto end() const { return m_pairs.end(); }

private:
    std::vector<Pair> m_pairs;
};

}  // namespace animotra
