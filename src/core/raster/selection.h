// The canvas's pixel selection: an 8-bit coverage mask placed at an integer offset on the
// canvas, with a cached outline for drawing the marching border.
//
// The mask is an 8-bit Image (bottom-up rows, 4-byte padded) as the masked painting functions
// take it: 0 outside, 255 fully inside, levels between scale an effect by level / 255. Its
// top-left pixel lies at the offset on the canvas, so moving a selection changes only the
// offset. The mask is always trimmed to the bounding box of its non-zero levels; a selection
// without any non-zero level holds no mask at all and has no region.
#pragma once

#include <cstdint>
#include <vector>

#include "base/progress.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {

class COrvPixelProcess;
class COrvObjImage;

struct PointD {
    double x = 0;
    double y = 0;
};

// An integer zoom as the canvas uses it: z >= 1 magnifies z times, z <= -2 shrinks by -z.
class COrvZoomScale {
public:
    explicit COrvZoomScale(int zoom = 1) : zoom_(zoom == 0 || zoom == -1 ? 1 : zoom) {}
    int GetZoom() const { return zoom_; }
    // A canvas coordinate to a screen coordinate (floor division when shrinking).
    int ToScreen(int v) const {
        if (zoom_ > 0) return v * zoom_;
        int k = -zoom_;
        return v >= 0 ? v / k : -((-v + k - 1) / k);
    }

private:
    int zoom_;
};

// How far from the canvas origin a selection may lie, and the most pixels the mask of a union
// may cover: beyond them the operation is refused rather than building a mask of gigabytes.
constexpr int kMaxSelectionOffset = 1 << 20;
constexpr uint64_t kMaxSelectionPixels = uint64_t(1) << 28;

class COrvObjSelection {
public:
    COrvObjSelection() = default;
    COrvObjSelection(const COrvObjSelection& other);
    COrvObjSelection& operator=(const COrvObjSelection& other);
    COrvObjSelection(COrvObjSelection&&) noexcept = default;
    COrvObjSelection& operator=(COrvObjSelection&&) noexcept = default;

    // Builders. Each replaces this selection by the new region and returns non-zero when the
    // region is not empty; on failure the selection is left empty. hardEdge 0 keeps the
    // anti-aliased coverage of the outline; any other value rounds each level to 0 or 255.
    // Rectangles are in canvas pixels, right and bottom exclusive.
    int CreateRectanleSelection(int left, int top, int right, int bottom, int hardEdge = 0);
    int CreateRoundRectSelection(int left, int top, int right, int bottom, int hardEdge,
                                 double radius);
    // The ellipse inscribed in the box (left, top)-(right, bottom), pixel (x, y) spanning
    // [x, x + 1) x [y, y + 1).
    int CreateEllipseSelection(double left, double top, double right, double bottom,
                               int hardEdge = 0);
    // A closed polygon; self-intersections are filled by the non-zero rule, so every loop the
    // user drew is inside.
    int CreatePolygonSelection(const PointD* points, int count, int hardEdge = 0);
    // The pixels of a 32-bit image placed at origin that are similar to the pixel at seed
    // (canvas coordinates) by the fill's similarity rule with tolerance 0-255: the 4-connected
    // region around the seed when connected, else every similar pixel of the image.
    int CreateMagicWandSeleciton(const Image* image, Point origin, Point seed, int tolerance,
                                 bool connected);

    // Union (the larger level) and difference (level x (255 - other level) / 255) with another
    // selection, each at its own offset. The cached outline is dropped. A union whose box would
    // pass kMaxSelectionPixels leaves this selection as it was.
    void AddSelection(const COrvObjSelection& other);
    void SubSelection(const COrvObjSelection& other);
    void SetSelectionEmpty();
    bool HasRegion() const { return static_cast<bool>(mask_); }

    // Offsets are held within kMaxSelectionOffset, so the rectangle's far edge stays a valid
    // coordinate however far a selection is moved.
    Point GetOffset() const { return offset_; }
    void SetOffset(Point offset);
    void OffsetSelection(int dx, int dy);
    // The mask, its top-left at GetOffset(); null without a region.
    const Image* GetMask() const { return mask_.get(); }

    // The level at a canvas pixel, 0 outside.
    int GetPosLevel(int x, int y) const;
    // The bounding rectangle on the canvas (empty without a region).
    Rect GetRect() const;
    // True when every pixel of the rectangle is fully inside (level 255).
    bool IsRectInSelection(const Rect& rect) const;

    // The outline: the screen pixels along the border between inside (level >= 128) and
    // outside, at a zoom of -8..-2 or 1..8. RecalculateEdge keeps the result for that zoom
    // and offset; with force false a matching cached outline is kept as it is.
    void ClearEdges();
    void RecalculateEdge(int zoom, bool force = true);
    bool HasEdges() const { return edgesValid_ && !edges_.empty(); }
    // Draws the outline into a 32-bit Image: canvas point (0, 0) lands on pixel origin (the
    // screen position of the canvas's top-left) and only pixels inside clip (target
    // coordinates) change. Dashes of four pixels alternate between colour and its inverse,
    // shifted by phase so that advancing it makes the border march; alpha 0-255 blends the
    // dashes over the target. The outline is recomputed when the cache does not match.
    void DrawSelection(Image* target, Point origin, const COrvZoomScale& zoom, const Rect& clip,
                       COLORREF color, int alpha, int phase = 0) const;

    // Runs a process on the pixels of image (placed at imagePos on the canvas) that are inside
    // the selection: levels below 255 blend the processed pixel with the original by
    // level / 255; pixels outside never change, though the process may read them. Non-zero on
    // success; zero when the image is not 32-bit or memory runs out.
    int SinglePixelProcessProc(COrvPixelProcess* process, COrvObjImage* image, Point imagePos,
                               CProgressCallback* progress = nullptr) const;
    int SinglePixelProcessProc(COrvPixelProcess* process, Image* image, Point imagePos,
                               CProgressCallback* progress = nullptr) const;

    struct EdgeRun {
        int x, y, length;  // screen pixels from (x, y) to the right or downward
        bool horizontal;
    };
    const std::vector<EdgeRun>& GetEdges() const { return edges_; }

private:
    // Keeps mask with its top-left at offset after trimming it to its non-zero levels.
    void SetMaskTrimmed(ImagePtr mask, Point offset);
    int Finish(ImagePtr mask, Point offset);

    ImagePtr mask_;
    Point offset_;
    mutable std::vector<EdgeRun> edges_;
    mutable bool edgesValid_ = false;
    mutable int edgesZoom_ = 1;
    mutable Point edgesOffset_;
};

// The level of the mask at (x, y) from its top-left; no bounds checks.
inline uint8_t MaskLevel(const Image* mask, int x, int y) {
    return DibRow(mask, y)[x];
}

// An 8-bit Image of the selection-mask layout (grey palette), every level 0.
ImagePtr CreateSelectionMask(int width, int height);

}  // namespace animotra
