// Intrusive reference counting for the shared parts of the model (frames, placements, frame
// objects). A new object starts with count 0; each holder adds one reference.
#pragma once

#include <cstdint>
#include <utility>

namespace animotra {

class CRefObject {
public:
    CRefObject() = default;
    CRefObject(const CRefObject&) : m_nRefCount(0) {}  // a copy is a new object with no holders
    CRefObject& operator=(const CRefObject&) { return *this; }
    virtual ~CRefObject() = default;

    void AddRef() { ++m_nRefCount; }
    // Deletes the object when the count was 1 or less before the decrement.
    void Release() {
        if (m_nRefCount-- <= 1) delete this;
    }
    int32_t GetRefCount() const { return m_nRefCount; }

private:
    int32_t m_nRefCount = 0;
};

// Holds one reference to a CRefObject-derived T.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit by design, like a raw pointer
        if (p_) p_->AddRef();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->Release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> MakeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace animotra
