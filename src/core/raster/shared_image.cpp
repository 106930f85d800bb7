/*
 * Implements a reference-counted picture holder with copy on write. Copies share one heap block
 * and raise its count, and the last holder to let go deletes it. Writing or taking the picture
 * copies the pixels only while the count is above one.
 */
#include "raster/shared_image.h"

#include <new>
#include <utility>

namespace animotra {

SharedImage::SharedImage(ImagePtr image) {
    if (!image) return;
    m_block = new Block;
    m_block->image = std::move(image);
}

SharedImage::SharedImage(const SharedImage& other) noexcept : m_block(other.m_block) {
    // Relaxed order is enough, because the holder being copied keeps the count above zero.
    if (m_block) m_block->refs.fetch_add(1, std::memory_order_relaxed);
}

SharedImage::SharedImage(SharedImage&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)) {}

// The by-value parameter is already a copied or moved holder; after the swap its destructor
// releases the old block.
SharedImage& SharedImage::operator=(SharedImage other) noexcept {
    std::swap(m_block, other.m_block);
    return *this;
}

SharedImage::~SharedImage() {
    Drop();
}

void SharedImage::Drop() noexcept {
    Block* b = std::exchange(m_block, nullptr);
    // The last holder frees the picture after every other holder's reads have ended.
    if (b && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
}

// The acquire load pairs with the release in Drop, so a writer that sees 1 also sees the other
// holders' reads finished.
int32_t SharedImage::UseCount() const {
    return m_block ? m_block->refs.load(std::memory_order_acquire) : 0;
}

Image* SharedImage::Writable() {
    if (!m_block) return nullptr;
    if (UseCount() == 1) return m_block->image.get();
    ImagePtr copy = DibCopy(m_block->image.get());
    if (!copy) return nullptr;
    *this = SharedImage(std::move(copy));
    return m_block->image.get();
}

ImagePtr SharedImage::Take() {
    if (!m_block) return nullptr;
    ImagePtr out;
    if (UseCount() == 1)
        out = std::move(m_block->image);
    else
        out = DibCopy(m_block->image.get());
    Drop();
    return out;
}

}  // namespace animotra
