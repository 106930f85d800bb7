/*
 * Keeps the frame list and the shared object list. Frames are counted by hand: each entry in the
 * list owns one reference, taken when a frame is added or inserted and given back by RemoveFrameAt
 * or Clear. Adding frames or objects does not line up placements with objects, so callers restore
 * that themselves and can test it with CheckCentralRule. SpreadObjectsToAllFrames evens out the
 * frames' placements but leaves m_objects alone.
 */
#include "model/animation.h"

#include <stdexcept>

#include "model/frame_object.h"
#include "model/name_counters.h"

namespace animotra {

CAnimation::~CAnimation() {
    Clear();
}

CAnimFrame* CAnimation::GetFrame(int index) const {
    if (index < 0 || index >= GetFrameCount()) throw std::out_of_range("frame index");
    return m_frames[size_t(index)];
}

void CAnimation::AddFrame(CAnimFrame* frame) {
    frame->AddRef();
    m_frames.push_back(frame);
}

bool CAnimation::InsertFrame(int index, CAnimFrame* frame) {
    // Tested before AddRef, so a refused frame keeps its reference count.
    if (index < 0 || index > GetFrameCount()) return false;
    frame->AddRef();
    m_frames.insert(m_frames.begin() + index, frame);
    return true;
}

void CAnimation::RemoveFrameAt(int index) {
    // GetFrame does the range check, so a bad index throws before the list changes.
    CAnimFrame* frame = GetFrame(index);
    m_frames.erase(m_frames.begin() + index);
    frame->Release();
}

// Compares pointers, not contents; a frame listed twice gives its first position.
int CAnimation::GetFrameIndex(const CAnimFrame* frame) const {
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i] == frame) return int(i);
    return -1;
}

int CAnimation::GetTotalDelay() const {
    int total = 0;
    for (const CAnimFrame* f : m_frames) total += f->m_nDelay;
    return total;
}

void CAnimation::ReverseFrames() {
    const size_t n = m_frames.size();
    // With 5 frames, 0 and 4 then 1 and 3 change places, and frame 2 stays.
    for (size_t i = 0; i < n / 2; ++i) std::swap(m_frames[i], m_frames[n - 1 - i]);
}

// The frames are shared, not cloned: editing one later shows in both animations. The other's
// objects are not added to m_objects.
void CAnimation::AppendFrames(const CAnimation& other) {
    // Copy the pointers first: appending an animation to itself must not chase its own tail.
    std::vector<CAnimFrame*> frames = other.m_frames;
    for (CAnimFrame* f : frames) AddFrame(f);
    m_nWidth = std::max(m_nWidth, other.m_nWidth);
    m_nHeight = std::max(m_nHeight, other.m_nHeight);
}

void CAnimation::AddObject(CFrameObject* object, bool unique) {
    if (unique)
        m_objects.AddUnique(object);
    else
        m_objects.AddTail(object);
}

void CAnimation::RenameObjects(CNameCounters& counters) {
    for (CFrameObject* object : m_objects) object->m_strName = counters.NextObjectName();
}

// Hidden placements move too.
void CAnimation::OffsetObjectInstances(const CFrameObject* object, int dx, int dy) {
    for (CAnimFrame* frame : m_frames)
        for (CObjectInstance* inst : frame->m_instances)
            if (inst->GetObject() == object) {
                inst->m_nLeft += dx;
                inst->m_nTop += dy;
            }
}

void CAnimation::SpreadObjectsToAllFrames() {
    CObjectInstanceList collected;
    for (CAnimFrame* frame : m_frames)
        for (CObjectInstance* inst : frame->m_instances)
            if (collected.FindByObject(inst->GetObject()) < 0) collected.AddTail(inst);

    for (CAnimFrame* frame : m_frames) {
        // own keeps the old placements at hand while the frame's list is emptied and rebuilt in
        // the common order. If frame 0 shows A, B and frame 1 shows B, C, both end as A, B, C;
        // frame 1 copies A from frame 0 and keeps its own values for B and C.
        CObjectInstanceList own;
        own.CopyFrom(frame->m_instances);
        frame->m_instances.ReleaseAll();
        for (CObjectInstance* first : collected) {
            CObjectInstance* mine = own.GetByObject(first->GetObject());
            auto* placement = new CObjectInstance(mine ? *mine : *first);
            if (mine) placement->m_bVisible = true;
            frame->m_instances.AddTail(placement);
        }
    }
}

void CAnimation::Clear() {
    // The list is emptied before the first Release, so m_frames never holds a released pointer.
    std::vector<CAnimFrame*> frames;
    frames.swap(m_frames);
    for (CAnimFrame* f : frames) f->Release();
    m_objects.ReleaseAll();
    m_nWidth = m_nHeight = 0;
    m_nSourceTransparentIndex = 0;
    m_nGifVersion = 0;
    m_bLoopForever = true;
    m_nRepeatCount = 1;
    m_strComment.clear();
}

void CAnimation::ResetOutputOptions() {
    m_nColorCount = kDefaultColorCount;
    m_nDitherMethod = kDefaultDitherMethod;
    m_nDitherAmount = kDefaultDitherAmount;
    m_clrMatte = kDefaultMatte;
    m_bOldBrowser = kDefaultOldBrowser;
}

// Must compare the same five fields that ResetOutputOptions sets.
bool CAnimation::HasDefaultOutputOptions() const {
    return m_nColorCount == kDefaultColorCount && m_nDitherMethod == kDefaultDitherMethod &&
           m_nDitherAmount == kDefaultDitherAmount && m_clrMatte == kDefaultMatte &&
           m_bOldBrowser == kDefaultOldBrowser;
}

std::string CheckCentralRule(const CAnimation& animation) {
    const int objects = animation.m_objects.GetCount();
    for (int f = 0; f < animation.GetFrameCount(); ++f) {
        const CAnimFrame* frame = animation.GetFrame(f);
        const int placements = frame->m_instances.GetCount();
        // Equal counts must be settled first: the loop below uses k as an index into both lists.
        if (placements != objects)
            return "frame " + std::to_string(f) + " holds " + std::to_string(placements) +
                   " placements for " + std::to_string(objects) + " objects";
        for (int k = 0; k < objects; ++k)
            if (frame->m_instances.GetAt(k)->GetObject() != animation.m_objects.GetAt(k))
                return "frame " + std::to_string(f) + " placement " + std::to_string(k) +
                       " does not show object " + std::to_string(k);
    }
    return {};
}

}  // namespace animotra
