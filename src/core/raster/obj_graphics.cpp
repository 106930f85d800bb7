/*
 * Cuts placed pictures by a selection, working in canvas coordinates and converting to picture
 * coordinates only when a pixel is addressed. A single picture goes straight to the cut; two
 * pictures are first blended into a temporary one that covers just the area the selection can
 * keep, and that one is cut. A result object is written only after everything has succeeded, so it
 * keeps its old content on failure.
 */
#include "raster/obj_graphics.h"

#include <algorithm>
#include <cstring>

#include "raster/selection.h"

namespace animotra {
namespace {

bool Usable(const Image* img) {
    return img && DibIsSane(img) && img->biBitCount == 32 &&
           (img->biCompression == BI_RGB || img->biCompression == BI_BITFIELDS);
}

Rect PlacedRect(const Image* img, Point pos) {
    return {pos.x, pos.y, pos.x + DibWidth(img), pos.y + DibHeight(img)};
}

// Straight-alpha source-over of src (its alpha already scaled) onto dst.
void Over(uint8_t* dst, const uint8_t* src, int srcAlpha) {
    if (srcAlpha <= 0) return;
    int da = dst[3];
    // Alpha 128 over an opaque pixel gives 128 + 127 = 255. A channel of 200 over 100 then becomes
    // (25600 + 12700) / 255 = 150.
    int outA = srcAlpha + da * (255 - srcAlpha) / 255;
    if (outA <= 0) return;
    for (int i = 0; i < 3; ++i) {
        int v = (src[i] * srcAlpha + dst[i] * da * (255 - srcAlpha) / 255) / outA;
        dst[i] = uint8_t(std::clamp(v, 0, 255));
    }
    dst[3] = uint8_t(outA);
}

// Cuts the flattened picture (at pos) by the selection: the overlap of the picture and the
// selection's bounding box, alpha scaled by the level, unselected pixels fully transparent.
bool CutOut(const Image* flat, Point pos, const COrvObjSelection& sel, ImagePtr& out,
            Point& outPos) {
    Rect area = IntersectRects(PlacedRect(flat, pos), sel.GetRect());
    if (area.IsEmpty()) return false;
    ImagePtr img = DibCreate(area.Width(), area.Height(), 32, 0);
    if (!img) return false;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            int level = sel.GetPosLevel(x, y);
            // A skipped pixel keeps what DibCreate put there, so its transparency relies on new
            // pictures being zeroed.
            if (!level) continue;
            const uint8_t* s = DibPixel32(flat, x - pos.x, y - pos.y);
            uint8_t* d = DibPixel32(img.get(), x - area.left, y - area.top);
            std::memcpy(d, s, 3);
            // Adding 127 rounds to nearest: alpha 200 at level 128 gives 25727 / 255 = 100.
            d[3] = uint8_t((s[3] * level + 127) / 255);
        }
    }
    out = std::move(img);
    outPos = {area.left, area.top};
    return true;
}

}  // namespace

ImagePtr COrvObjGraphics::TakeImage() {
    // A graphics that only borrows its image has an empty owned_, so it returns null here and
    // still lets go of the borrowed pointer. Position and transparency stay.
    image_ = nullptr;
    return std::move(owned_);
}

int COrvObjGraphics::CropSelection(const COrvObjSelection& selection,
                                   COrvObjGraphics& result) const {
    if (!selection.HasRegion() || !Usable(image_)) return 0;
    ImagePtr img;
    Point pos;
    if (!CutOut(image_, position_, selection, img, pos)) return 0;
    // The new image is complete before result changes, so result may be this same object. image_
    // must be set after the move, because it points into owned_.
    result.owned_ = std::move(img);
    result.image_ = result.owned_.get();
    result.position_ = pos;
    result.transparency_ = transparency_;
    return 1;
}

int COrvObjGraphics::CombineSelection(const COrvObjGraphics& top, const COrvObjSelection& selection,
                                      COrvObjGraphics& result) const {
    if (!selection.HasRegion() || !Usable(image_) || !Usable(top.image_)) return 0;
    Rect a = PlacedRect(image_, position_), b = PlacedRect(top.image_, top.position_);
    // Only the part that the selection can keep needs flattening.
    Rect u = IntersectRects(UnionRects(a, b), selection.GetRect());
    if (u.IsEmpty()) return 0;
    ImagePtr flat = DibCreate(u.Width(), u.Height(), 32, 0);
    if (!flat) return 0;
    // The order is the stacking order: this graphics goes down first and top is blended over it.
    for (const COrvObjGraphics* g : {this, &top}) {
        int keep = 255 - std::clamp(g->transparency_, 0, 255);
        Rect r = IntersectRects(PlacedRect(g->image_, g->position_), u);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const uint8_t* s = DibPixel32(g->image_, x - g->position_.x, y - g->position_.y);
                // The placement transparency goes into the pixel alpha here: transparency 51
                // leaves keep = 204, and alpha 100 becomes 80. This is why the result gets
                // transparency 0 below.
                Over(DibPixel32(flat.get(), x - u.left, y - u.top), s, s[3] * keep / 255);
            }
        }
    }
    ImagePtr img;
    Point pos;
    if (!CutOut(flat.get(), {u.left, u.top}, selection, img, pos)) return 0;
    result.owned_ = std::move(img);
    result.image_ = result.owned_.get();
    result.position_ = pos;
    result.transparency_ = 0;
    return 1;
}

}  // namespace animotra
