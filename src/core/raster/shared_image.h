// A picture that several holders show as it stands: an object of the document, the undo step
// that remembers it, and a snapshot of the animation that another thread reads. Nobody writes
// a picture another holder has; a writer takes its own copy first (copy on write), so taking a
// snapshot copies no pixels and a reader on another thread never sees a picture change.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "raster/dib.h"

namespace animotra {

class SharedImage {
public:
    SharedImage() = default;
    SharedImage(std::nullptr_t) {}  // NOLINT: an empty holder, as for a null pointer
    // Takes the picture over; null gives an empty holder.
    SharedImage(ImagePtr image);  // NOLINT: implicit like a smart pointer taking a unique one
    SharedImage(const SharedImage& other) noexcept;
    SharedImage(SharedImage&& other) noexcept;
    SharedImage& operator=(SharedImage other) noexcept;
    ~SharedImage();

    const Image* get() const { return m_block ? m_block->image.get() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = SharedImage(); }

    // Holders of this very picture (0 for an empty holder). The count may drop at any time
    // when another thread lets go, never rise, as holders are only added on the thread that
    // owns the original.
    int32_t UseCount() const;
    // The picture to change in place: copied first when another holder has it. Null when
    // empty, or when that copy cannot be made (the shared picture is then left alone).
    Image* Writable();
    // Hands the picture over: moved out when this is its only holder, else a copy. This
    // holder is empty afterwards either way.
    ImagePtr Take();

private:
    struct Block {
        std::atomic<int32_t> refs{1};
        ImagePtr image;
    };
    void Drop() noexcept;

    Block* m_block = nullptr;
};

}  // namespace animotra
