/*
 * Works out what the next frame of an animation changes on the screen and cuts out the smallest
 * rectangle that holds it. Reset() compares the two placed pictures and stores the verdict, the
 * changed rectangle and borrowed pointers; the split calls then build the piece from those, so
 * they must follow a Reset() and the pictures must still exist. Masks are 1-bit pictures in which
 * a set bit means transparent. Beside this stand helpers that crop and compare frames, measure the
 * clear border of a mask and turn a 24-bit picture into an indexed one without losing a colour.
 */
#include "optimize/frame_pieces.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace animotra {
namespace {

// The comparison value of pixel x of one row (see FramePixelValue).
inline uint32_t RowValue(const uint8_t* row, int bits, int x) {
    // Values compare only between pictures of the same depth. At 8 bits and below they are colour
    // table indices, so equal values mean equal colours only if the tables match. At 32 bits the
    // fourth byte counts too.
    switch (bits) {
        case 1:
            return uint32_t(GetPixel1Bit(row, x));
        case 4:
            return uint32_t(GetPixel4Bit(row, x));
        case 8:
            return row[x];
        case 24:
            return uint32_t(row[x * 3]) | (uint32_t(row[x * 3 + 1]) << 8) |
                   (uint32_t(row[x * 3 + 2]) << 16);
        case 32: {
            uint32_t v;
            std::memcpy(&v, row + size_t(x) * 4, 4);
            return v;
        }
        default:
            return 0;
    }
}

// A picture placed on the canvas, read one canvas row at a time: the comparisons below touch
// every pixel of a frame several times per pair, so rows are looked up once, not per pixel.
struct PlacedRows {
    PlacedRows(const Image* image, const Image* imageMask, const Rect& placed)
        : img(image), mask(imageMask), rect(placed), bits(image ? image->biBitCount : 0) {}
    // Canvas row y; outside the picture no pixel of the row is opaque.
    void Seek(int y) {
        // Seek() must run for a row before Opaque() or Value() is asked about it. Null pixels mark
        // a row outside the picture, or no picture at all.
        if (!img || y < rect.top || y >= rect.bottom) {
            pixels = maskBits = nullptr;
            return;
        }
        pixels = DibRow(img, y - rect.top);
        maskBits = mask ? DibRow(mask, y - rect.top) : nullptr;
    }
    // Canvas column x of the current row.
    bool Opaque(int x) const {
        // Without a mask, the whole picture is opaque.
        return pixels && x >= rect.left && x < rect.right &&
               !(maskBits && GetPixel1Bit(maskBits, x - rect.left));
    }
    // Valid only where Opaque(x) is true: elsewhere pixels may be null or x outside the row.
    uint32_t Value(int x) const { return RowValue(pixels, bits, x - rect.left); }

    const Image* img;
    const Image* mask;
    Rect rect;
    int bits;
    const uint8_t* pixels = nullptr;
    const uint8_t* maskBits = nullptr;
};

// Opaque in both with the same value: the screen already shows the next frame's pixel.
inline bool Unchanged(const PlacedRows& screen, const PlacedRows& next, int x) {
    return next.Opaque(x) && screen.Opaque(x) && next.Value(x) == screen.Value(x);
}

void SetFramePixelValue(Image* img, int x, int y, uint32_t v) {
    uint8_t* row = DibRow(img, y);
    switch (img->biBitCount) {
        case 1: {
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            row[x / 8] = v ? (row[x / 8] | bit) : (row[x / 8] & ~bit);
            break;
        }
        case 4: {
            // Two pixels share a byte, with even x in the high half: x = 5 changes the low half of
            // byte 2 and keeps the high half.
            uint8_t& b = row[x / 2];
            b = (x & 1) ? uint8_t((b & 0xF0) | (v & 0x0F))
                        : uint8_t((b & 0x0F) | ((v & 0x0F) << 4));
            break;
        }
        case 8:
            row[x] = uint8_t(v);
            break;
        case 24:
            // Copies the first three bytes of v, which on a little-endian machine are in the order
            // RowValue() packs them.
            std::memcpy(row + size_t(x) * 3, &v, 3);
            break;
        case 32:
            std::memcpy(row + size_t(x) * 4, &v, 4);
            break;
        default:
            break;
    }
}

// A new picture of the given size with like's depth and colour table.
ImagePtr CreateLike(const Image* like, int width, int height) {
    int colors = like->biBitCount <= 8 ? int(DibPaletteEntries(like)) : 0;
    ImagePtr img = DibCreate(width, height, like->biBitCount, colors);
    if (img && colors) std::memcpy(DibPalette(img.get()), DibPalette(like), size_t(colors) * 4);
    return img;
}

}  // namespace

ImagePtr CreateFrameMask(int width, int height) {
    ImagePtr mask = DibCreate(width, height, 1, 2);
    if (mask) {
        RGBQUAD* pal = DibPalette(mask.get());
        // Index 1, white, stands for transparent. CropFrame() and MakePiece() only set bits in a
        // new mask, so they rely on it starting out as zeros, which is opaque.
        pal[1] = {255, 255, 255, 0};
    }
    return mask;
}

void SetMaskBit(Image* mask, int x, int y, bool transparent) {
    SetFramePixelValue(mask, x, y, transparent ? 1 : 0);
}

uint32_t FramePixelValue(const Image* img, int x, int y) {
    return RowValue(DibRow(img, y), img->biBitCount, x);
}

// The results are counts of clear rows and columns, not coordinates: a 10 by 8 mask that is opaque
// in columns 3 to 6 and rows 2 to 5 gives left 3, top 2, right 3 and bottom 2.
void CaclOpaqueBoundary(const Image* mask, int& left, int& top, int& right, int& bottom) {
    const int w = DibWidth(mask), h = DibHeight(mask);
    auto rowClear = [&](int y, int x0, int x1) {
        const uint8_t* row = DibRow(mask, y);
        for (int x = x0; x < x1; ++x)
            if (!GetPixel1Bit(row, x)) return false;
        return true;
    };
    auto colClear = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (!MaskIsTransparent(mask, x, y)) return false;
        return true;
    };
    top = 0;
    while (top < h && rowClear(top, 0, w)) ++top;
    // An all-transparent mask must leave here: the loops below have no bounds of their own and
    // stop only at an opaque pixel.
    if (top == h) {
        left = right = w;
        top = bottom = h;
        return;
    }
    bottom = 0;
    while (rowClear(h - 1 - bottom, 0, w)) ++bottom;
    left = 0;
    while (colClear(left, top, h - bottom)) ++left;
    right = 0;
    while (colClear(w - 1 - right, top, h - bottom)) ++right;
}

// A region reaching outside the picture is refused, not clipped. The outputs are assigned only at
// the end, so a failure leaves the caller's pictures as they were; without a mask, outMask becomes
// null.
bool CropFrame(const Image* img, const Image* mask, const Rect& region, ImagePtr& outImage,
               ImagePtr& outMask) {
    const Rect full{0, 0, DibWidth(img), DibHeight(img)};
    if (region.IsEmpty() || IntersectRects(region, full) != region) return false;
    ImagePtr piece = CreateLike(img, region.Width(), region.Height());
    ImagePtr pieceMask;
    if (!piece) return false;
    if (mask) {
        pieceMask = CreateFrameMask(region.Width(), region.Height());
        if (!pieceMask) return false;
    }
    const int bits = img->biBitCount;
    for (int y = 0; y < region.Height(); ++y) {
        // Whole-byte pixels copy as a block: left = 5 at 24 bits starts at byte 15. Smaller depths
        // go pixel by pixel, because the region's left edge may fall inside a byte.
        if (bits >= 8) {
            const size_t bpp = size_t(bits / 8);
            std::memcpy(DibRow(piece.get(), y), DibRow(img, region.top + y) + region.left * bpp,
                        size_t(region.Width()) * bpp);
        } else {
            for (int x = 0; x < region.Width(); ++x)
                SetFramePixelValue(piece.get(), x, y,
                                   FramePixelValue(img, region.left + x, region.top + y));
        }
        if (mask) {
            const uint8_t* from = DibRow(mask, region.top + y);
            uint8_t* to = DibRow(pieceMask.get(), y);
            for (int x = 0; x < region.Width(); ++x)
                if (GetPixel1Bit(from, region.left + x)) to[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    outImage = std::move(piece);
    outMask = std::move(pieceMask);
    return true;
}

// Pixels match when both are transparent, whatever their stored values, or both opaque with equal
// values. A missing mask equals one with no transparent pixel, and two null pictures are equal.
// Colour tables are not compared.
bool CompareFrame(const Image* img1, const Image* mask1, const Image* img2, const Image* mask2) {
    if (!img1 || !img2) return img1 == img2;
    const int w = DibWidth(img1), h = DibHeight(img1);
    if (w != DibWidth(img2) || h != DibHeight(img2) || img1->biBitCount != img2->biBitCount)
        return false;
    const int bits = img1->biBitCount;
    if (!mask1 && !mask2 && (bits == 8 || bits == 24 || bits == 32)) {  // opaque: rows as bytes
        for (int y = 0; y < h; ++y)
            if (std::memcmp(DibRow(img1, y), DibRow(img2, y), size_t(w) * size_t(bits / 8)) != 0)
                return false;
        return true;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* row1 = DibRow(img1, y);
        const uint8_t* row2 = DibRow(img2, y);
        const uint8_t* m1 = mask1 ? DibRow(mask1, y) : nullptr;
        const uint8_t* m2 = mask2 ? DibRow(mask2, y) : nullptr;
        for (int x = 0; x < w; ++x) {
            const bool t1 = m1 && GetPixel1Bit(m1, x), t2 = m2 && GetPixel1Bit(m2, x);
            if (t1 != t2) return false;
            if (!t1 && RowValue(row1, bits, x) != RowValue(row2, bits, x)) return false;
        }
    }
    return true;
}

// The pictures are borrowed, not copied: they must stay alive and unchanged until the last split
// call, which reads their pixels again.
void CSpiltEmbededDIB::Reset(const Image* screenImage, const Image* screenMask, Point screenPos,
                             const Image* nextImage, const Image* nextMask, Point nextPos) {
    screenImage_ = screenImage;
    screenMask_ = screenMask;
    nextImage_ = nextImage;
    nextMask_ = nextMask;
    screenRect_ = screenImage ? Rect{screenPos.x, screenPos.y, screenPos.x + DibWidth(screenImage),
                                     screenPos.y + DibHeight(screenImage)}
                              : Rect{};
    nextRect_ = nextImage ? Rect{nextPos.x, nextPos.y, nextPos.x + DibWidth(nextImage),
                                 nextPos.y + DibHeight(nextImage)}
                          : Rect{};
    canSplit_ = nextImage != nullptr;
    equal_ = true;
    hasUnchanged_ = false;
    changed_ = {};
    if (!nextImage) return;
    if (ResetOpaqueAtSamePlace()) return;

    PlacedRows screen(screenImage_, screenMask_, screenRect_);
    PlacedRows next(nextImage_, nextMask_, nextRect_);
    // Anything opaque on screen that the next frame leaves transparent (inside its rectangle
    // or outside it) can never be cleared.
    const Rect onScreen = screenRect_;
    for (int y = onScreen.top; y < onScreen.bottom && canSplit_; ++y) {
        screen.Seek(y);
        next.Seek(y);
        for (int x = onScreen.left; x < onScreen.right; ++x)
            if (screen.Opaque(x) && !next.Opaque(x)) {
                canSplit_ = false;
                equal_ = false;
                break;
            }
    }
    if (!canSplit_) return;

    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int y = nextRect_.top; y < nextRect_.bottom; ++y) {
        screen.Seek(y);
        next.Seek(y);
        for (int x = nextRect_.left; x < nextRect_.right; ++x) {
            // A transparent pixel draws nothing, and the scan above has made sure the screen shows
            // nothing opaque there.
            if (!next.Opaque(x)) continue;
            const bool same = screen.Opaque(x) && screen.Value(x) == next.Value(x);
            if (same) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (minX == INT32_MAX) return;  // nothing changes: the screen already shows the next frame
    equal_ = false;
    // Right and bottom are exclusive: changed columns 4 to 9 give left 4, right 10 and a width of
    // 6.
    changed_ = {minX, minY, maxX + 1, maxY + 1};
    for (int y = changed_.top; y < changed_.bottom && !hasUnchanged_; ++y) {
        screen.Seek(y);
        next.Seek(y);
        for (int x = changed_.left; x < changed_.right; ++x)
            if (Unchanged(screen, next, x)) {
                hasUnchanged_ = true;
                break;
            }
    }
}

// An opaque next frame at the same place as a screen of the same depth, 8 or 24 bits (whole
// frames of a recording, or such a frame with what the frame before it drew cleared): the next
// frame covers every pixel of the screen, and rows without transparency compare as bytes.
// False when the pictures are not of that kind.
bool CSpiltEmbededDIB::ResetOpaqueAtSamePlace() {
    // canSplit_ can stay true without a scan, since an opaque frame over the same rectangle leaves
    // no screen pixel uncovered.
    if (nextMask_ || !screenImage_ || screenImage_->biBitCount != nextImage_->biBitCount ||
        (nextImage_->biBitCount != 8 && nextImage_->biBitCount != 24) ||
        screenRect_.left != nextRect_.left || screenRect_.top != nextRect_.top ||
        screenRect_.right != nextRect_.right || screenRect_.bottom != nextRect_.bottom)
        return false;
    const int w = nextRect_.Width(), h = nextRect_.Height();
    const size_t bpp = size_t(nextImage_->biBitCount / 8);
    // Whether a row of the screen's mask has any transparent pixel.
    auto anyClear = [&](const uint8_t* m) {
        if (!m) return false;
        // Whole bytes first, then the leftover pixels: with w = 10 the second byte is tested
        // against 0xC0, its top two bits, so padding bits do not count.
        for (int i = 0; i < w / 8; ++i)
            if (m[i]) return true;
        return (w % 8) && (m[w / 8] & uint8_t(0xFF00 >> (w % 8)));
    };
    auto same = [bpp](const uint8_t* a, const uint8_t* b, int x) {
        const size_t o = size_t(x) * bpp;
        return bpp == 1 ? a[o] == b[o]
                        : (a[o] == b[o] && a[o + 1] == b[o + 1] && a[o + 2] == b[o + 2]);
    };
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = DibRow(screenImage_, y);
        const uint8_t* b = DibRow(nextImage_, y);
        const uint8_t* m = screenMask_ ? DibRow(screenMask_, y) : nullptr;
        if (!anyClear(m)) m = nullptr;
        int l = 0, r = w - 1;
        if (!m) {
            // Besides being quick, this guarantees a differing pixel in the row, which is what
            // stops the two unbounded loops below.
            if (std::memcmp(a, b, size_t(w) * bpp) == 0) continue;
            while (same(a, b, l)) ++l;
            while (same(a, b, r)) --r;
        } else {
            // A pixel transparent on screen must be drawn whatever its value.
            auto changed = [&](int x) { return GetPixel1Bit(m, x) || !same(a, b, x); };
            while (l < w && !changed(l)) ++l;
            if (l == w) continue;
            while (!changed(r)) --r;
        }
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, y);
        maxY = y;
    }
    if (maxY < 0) return true;  // the screen already shows the next frame
    equal_ = false;
    // The numbers so far are relative to the picture. A frame at x = 20 with changes in columns 3
    // to 7 gives left 23 and right 28 on the canvas.
    changed_ = {nextRect_.left + minX, nextRect_.top + minY, nextRect_.left + maxX + 1,
                nextRect_.top + maxY + 1};
    for (int y = minY; y <= maxY && !hasUnchanged_; ++y) {
        const uint8_t* a = DibRow(screenImage_, y);
        const uint8_t* b = DibRow(nextImage_, y);
        const uint8_t* m = screenMask_ ? DibRow(screenMask_, y) : nullptr;
        for (int x = minX; x <= maxX; ++x)
            if (same(a, b, x) && !(m && GetPixel1Bit(m, x))) {
                hasUnchanged_ = true;
                break;
            }
    }
    return true;
}

// Cuts the changed rectangle out of the next frame; outPos is its place on the canvas. canSplit_
// being true also means nextImage_ is not null. The outputs are set only after the crop and the
// mask have succeeded.
bool CSpiltEmbededDIB::MakePiece(bool clearUnchanged, ImagePtr& outImage, ImagePtr& outMask,
                                 Point& outPos) const {
    if (!canSplit_) return false;
    if (changed_.IsEmpty()) {
        // With nothing changed, a single transparent pixel stands in for the frame, because
        // CropFrame() refuses an empty region.
        MakeEmptyPiece(nextImage_, outImage, outMask);
        outPos = {nextRect_.left, nextRect_.top};
        return outImage != nullptr;
    }
    const Rect local = changed_.Offset(-nextRect_.left, -nextRect_.top);
    ImagePtr img, mask;
    if (!CropFrame(nextImage_, nextMask_, local, img, mask)) return false;
    if (clearUnchanged) {
        // If the next frame has a mask, its cropped copy is used and keeps its transparent pixels,
        // as the loop below only adds bits.
        if (!mask) mask = CreateFrameMask(local.Width(), local.Height());
        if (!mask) return false;
        PlacedRows screen(screenImage_, screenMask_, screenRect_);
        PlacedRows next(nextImage_, nextMask_, nextRect_);
        for (int y = changed_.top; y < changed_.bottom; ++y) {
            screen.Seek(y);
            next.Seek(y);
            uint8_t* bits = DibRow(mask.get(), y - changed_.top);
            for (int x = changed_.left; x < changed_.right; ++x)
                if (Unchanged(screen, next, x)) {
                    const int lx = x - changed_.left;
                    bits[lx / 8] |= uint8_t(0x80 >> (lx % 8));
                }
        }
    }
    outImage = std::move(img);
    outMask = std::move(mask);
    outPos = {changed_.left, changed_.top};
    return true;
}

// outFlag tells the caller that the rectangle still holds pixels equal to the screen, which
// SplitTransparency() would make transparent.
bool CSpiltEmbededDIB::SplitOpacity(ImagePtr& outImage, ImagePtr& outMask, Point& outPos,
                                    bool& outFlag) const {
    outFlag = false;
    if (!MakePiece(false, outImage, outMask, outPos)) return false;
    outFlag = hasUnchanged_;
    return true;
}

bool CSpiltEmbededDIB::SplitTransparency(ImagePtr& outImage, ImagePtr& outMask,
                                         Point& outPos) const {
    return MakePiece(true, outImage, outMask, outPos);
}

// Gives up with null rather than merge colours, when there are more than maxColors of them or more
// than 256. Pixels that the mask marks transparent are not counted.
ImagePtr IndexExactly(const Image* img, const Image* mask, int maxColors) {
    if (!img || img->biBitCount != 24) return nullptr;
    const int w = DibWidth(img), h = DibHeight(img);
    // Colours seen so far, open addressing; a used slot holds the colour with bit 24 set.
    constexpr int kSlots = 1024;
    // Bit 24 keeps black apart from a free slot: black is stored as 0x1000000, a free slot is 0.
    // slotIndex needs no starting values, as it is read only for used slots.
    uint32_t keys[kSlots] = {};
    uint8_t slotIndex[kSlots];
    RGBQUAD table[256];
    int count = 0;
    std::vector<uint8_t> indices(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(img, y);
        const uint8_t* m = mask ? DibRow(mask, y) : nullptr;
        uint8_t* out = indices.data() + size_t(y) * size_t(w);
        // No key can be 0, so a row's first opaque pixel is looked up in the table; neighbours of
        // the same colour then reuse its index.
        uint32_t lastKey = 0;
        uint8_t lastIndex = 0;
        for (int x = 0; x < w; ++x) {
            if (m && GetPixel1Bit(m, x)) {
                // Index 0 can also belong to a real colour, so the result has to be used together
                // with the mask.
                out[x] = 0;
                continue;
            }
            const uint8_t* p = row + size_t(x) * 3;
            const uint32_t key =
                uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0x1000000u;
            if (key != lastKey) {
                // The shift leaves the top 10 bits of the 32-bit product, a slot from 0 to 1023.
                // At most 256 of the 1024 slots fill up, so the probing below is sure to meet a
                // free one.
                uint32_t slot = ((key * 2654435761u) >> 22) & (kSlots - 1);
                while (keys[slot] && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
                if (!keys[slot]) {
                    if (count >= maxColors || count >= 256) return nullptr;
                    keys[slot] = key;
                    slotIndex[slot] = uint8_t(count);
                    table[count] = RGBQUAD{p[0], p[1], p[2], 0};
                    ++count;
                }
                lastKey = key;
                lastIndex = slotIndex[slot];
            }
            out[x] = lastIndex;
        }
    }
    // A picture that is transparent throughout has no colours, yet it still gets one table entry
    // for its index 0.
    ImagePtr result = DibCreate(w, h, 8, std::max(count, 1));
    if (!result) return nullptr;
    if (count) std::memcpy(DibPalette(result.get()), table, size_t(count) * sizeof(RGBQUAD));
    for (int y = 0; y < h; ++y)
        std::memcpy(DibRow(result.get(), y), indices.data() + size_t(y) * size_t(w), size_t(w));
    return result;
}

void MakeEmptyPiece(const Image* like, ImagePtr& outImage, ImagePtr& outMask) {
    outImage = CreateLike(like, 1, 1);
    outMask = CreateFrameMask(1, 1);
    // Both pictures or neither, so testing outImage alone is enough, as MakePiece() does.
    if (!outImage || !outMask) {
        outImage.reset();
        outMask.reset();
        return;
    }
    SetMaskBit(outMask.get(), 0, 0, true);
}

}  // namespace animotra
