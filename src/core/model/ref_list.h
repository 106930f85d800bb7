// Ordered pointer lists whose every stored item holds one reference: insertions add a
// reference, removals and the destructor release it. A frame's placements, the animation's
// objects, the selected objects and the frames-list selection are such lists.
#pragma once

#include <algorithm>
#include <vector>

namespace animotra {

class CFrameObject;
class CAnimFrame;

template <class T>
class CRefCountedList {
public:
    CRefCountedList() = default;
    CRefCountedList(const CRefCountedList&) = delete;
    CRefCountedList& operator=(const CRefCountedList&) = delete;
    ~CRefCountedList() { ReleaseAll(); }

    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The item at a zero-based index, or null outside 0..count-1.
    T* GetAt(int index) const {
        return index >= 0 && index < GetCount() ? m_items[size_t(index)] : nullptr;
    }
    T* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
    T* GetTail() const { return m_items.empty() ? nullptr : m_items.back(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto rbegin() const { return m_items.rbegin(); }
    auto rend() const { return m_items.rend(); }

    void AddTail(T* item) {
        item->AddRef();
        m_items.push_back(item);
    }
    void AddHead(T* item) {
        item->AddRef();
        m_items.insert(m_items.begin(), item);
    }
    int IndexOf(const T* item) const {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    void ReleaseAll() {
        // Detach first: a release may delete an item whose destructor looks at this list.
        std::vector<T*> items;
        items.swap(m_items);
        for (T* item : items) item->Release();
    }
    // The index of the item if present, else appends it with a reference.
    int AddUnique(T* item) {
        int index = IndexOf(item);
        if (index >= 0) return index;
        AddTail(item);
        return GetCount() - 1;
    }
    void CopyFrom(const CRefCountedList& other) {
        if (&other == this) return;
        // Reference the new items before releasing the old, in case the two share items.
        std::vector<T*> items = other.m_items;
        for (T* item : items) item->AddRef();
        ReleaseAll();
        m_items = std::move(items);
    }
    // Removes the first occurrence and releases it; nothing when absent.
    void Remove(T* item) {
        int index = IndexOf(item);
        if (index >= 0) RemoveAt(index);
    }
    // Removes and releases the item at the index; false outside 0..count-1.
    bool RemoveAt(int index) {
        if (index < 0 || index >= GetCount()) return false;
        T* item = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        item->Release();
        return true;
    }
    // Inserts before the item at the index (index = count appends), adding a reference like
    // every other insertion. An index outside 0..count inserts nothing and returns false.
    bool InsertBefore(int index, T* item) {
        if (index < 0 || index > GetCount()) return false;
        item->AddRef();
        m_items.insert(m_items.begin() + index, item);
        return true;
    }
    // When the list holds the item already: its index and nothing else. Otherwise inserts it
    // with a reference before the element at the index (index = count appends) and returns the
    // index; an index outside 0..count inserts nothing and returns -1.
    int InsertAt(T* item, int index) {
        int present = IndexOf(item);
        if (present >= 0) return present;
        return InsertBefore(index, item) ? index : -1;
    }
    // Replaces the item at the index, with the reference moved from the old item to the new.
    bool SetAt(int index, T* item) {
        if (index < 0 || index >= GetCount()) return false;
        item->AddRef();
        std::swap(m_items[size_t(index)], item);
        item->Release();
        return true;
    }
    // Exchanges two items in place (no reference changes).
    void Swap(int a, int b) { std::swap(m_items[size_t(a)], m_items[size_t(b)]); }

private:
    std::vector<T*> m_items;
};

using CFrameObjectList = CRefCountedList<CFrameObject>;
using CAnimFrameList = CRefCountedList<CAnimFrame>;

}  // namespace animotra
