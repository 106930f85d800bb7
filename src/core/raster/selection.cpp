/*
 * Builds, combines and outlines a selection, held as an 8-bit mask (0 outside, 255 fully selected,
 * soft edges between) and the canvas position of its top-left pixel. Each Create method empties
 * the selection, fills a new mask, through AGG for shapes and by colour comparison for the wand,
 * and passes it to Finish, which trims it and reports whether anything is left. Adding and
 * subtracting compose a fresh mask that is trimmed the same way. The outline is a cache for one
 * zoom and offset: a new mask clears it, a new offset makes it stale, and DrawSelection traces it
 * again when needed.
 */
#include "raster/selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "agg_ellipse.h"
#include "agg_gamma_functions.h"
#include "agg_path_storage.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_rounded_rect.h"
#include "agg_scanline_u.h"
#include "raster/color_similarity.h"
#include "raster/obj_image.h"
#include "raster/pixel_process.h"

namespace animotra {
namespace {

// The rasteriser keeps coordinates in 24.8 fixed point; anything this far out is not a
// selection anyone drew, and refusing it keeps the arithmetic inside its range.
constexpr double kMaxCoordinate = 1 << 20;

// Curves are flattened finely enough that the polygon's error stays far below one coverage
// level of a pixel even on small shapes.
constexpr double kCurveScale = 16;

bool CoordinateOk(double v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

// Rounds towards minus infinity, for positive b, where plain division rounds towards zero. With b
// = 4, -1 and -4 both give -1 and -5 gives -2, so blocks keep one size across the canvas origin.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Puts a box's corners in order; false when a corner is out of range or the box is empty.
template <class T>
bool OrderedBox(T& left, T& top, T& right, T& bottom) {
    if (!CoordinateOk(left) || !CoordinateOk(right) || !CoordinateOk(top) || !CoordinateOk(bottom))
        return false;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Checked after the swap, so a box dragged in any direction is accepted and only zero width or
    // height is refused.
    return right > left && bottom > top;
}
// The % operator takes the sign of a, so -3 % 8 is -3; adding b gives 5 and keeps a repeating
// pattern unbroken through negative coordinates.
int FloorMod(int a, int b) {
    int m = a % b;
    return m < 0 ? m + b : m;
}

// Passes a vertex source through with its coordinates zeroed before each vertex: the ellipse
// returns its end-of-polygon command without writing them, and the rasteriser hands them on.
template <class VertexSource>
struct DefinedVertices {
    VertexSource& vs;
    void rewind(unsigned id) { vs.rewind(id); }
    unsigned vertex(double* x, double* y) {
        *x = *y = 0;
        return vs.vertex(x, y);
    }
};

// Rasterises a vertex source into a new mask covering the shape's cells; offset receives the
// canvas position of the mask's top-left.
template <class VertexSource>
ImagePtr RasterizeToMask(VertexSource& vs, int hardEdge, Point& offset) {
    agg::rasterizer_scanline_aa<> ras;
    // Turns coverage into all or nothing at one half, so a hard-edged mask holds only 0 and 255.
    if (hardEdge) ras.gamma(agg::gamma_threshold(0.5));
    DefinedVertices<VertexSource> defined{vs};
    ras.add_path(defined);
    // Closes the outline and sorts its cells; false means the shape produced none. It must come
    // before the sweep below.
    if (!ras.rewind_scanlines()) return nullptr;
    int minX = ras.min_x(), minY = ras.min_y(), maxX = ras.max_x(), maxY = ras.max_y();
    // The bounds are inclusive, hence the + 1. They count cells the outline touches: a right edge
    // at exactly x = 5 can add column 5 with no coverage, which SetMaskTrimmed later removes.
    int64_t w = int64_t(maxX) - minX + 1, h = int64_t(maxY) - minY + 1;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return nullptr;
    ImagePtr mask = CreateSelectionMask(int(w), int(h));
    if (!mask) return nullptr;
    agg::scanline_u8 sl;
    sl.reset(minX, maxX);
    while (ras.sweep_scanline(sl)) {
        // Scanline and span positions are canvas coordinates; subtracting minY and minX makes them
        // mask coordinates.
        uint8_t* row = DibRow(mask.get(), sl.y() - minY);
        unsigned n = sl.num_spans();
        auto span = sl.begin();
        // A swept scanline has at least one span, so the count is tested after the copy and the
        // iterator is not moved past the last span.
        for (;;) {
            int x = span->x - minX;
            for (int i = 0; i < span->len; ++i) row[x + i] = span->covers[i];
            if (--n == 0) break;
            ++span;
        }
    }
    offset = {minX, minY};
    return mask;
}

}  // namespace

// The grey palette makes a mask readable as a picture of its own levels. Users of a new mask write
// only the selected pixels and rely on the others being 0.
ImagePtr CreateSelectionMask(int width, int height) {
    ImagePtr mask = DibCreate(width, height, 8, 256);
    if (!mask) return nullptr;
    RGBQUAD* pal = DibPalette(mask.get());
    for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return mask;
}

// Duplicates the mask and takes the outline along with the zoom and offset it belongs to, so the
// copy can be drawn without tracing again.
COrvObjSelection::COrvObjSelection(const COrvObjSelection& other)
    : mask_(other.mask_ ? DibCopy(other.mask_.get()) : nullptr),
      offset_(other.offset_),
      edges_(other.edges_),
      edgesValid_(other.edgesValid_),
      edgesZoom_(other.edgesZoom_),
      edgesOffset_(other.edgesOffset_) {
    // A copy that could not be allocated holds nothing rather than a stale outline.
    if (other.mask_ && !mask_) ClearEdges();
}

COrvObjSelection& COrvObjSelection::operator=(const COrvObjSelection& other) {
    if (this != &other) {
        // Copying into a temporary first means that an exception while the outline is copied
        // leaves this selection as it was.
        COrvObjSelection copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void COrvObjSelection::SetSelectionEmpty() {
    mask_.reset();
    offset_ = {};
    ClearEdges();
}

// Must run whenever the mask changes, since nothing else ties the outline to the mask's content.
// The recorded zoom and offset may stay, as they count only while edgesValid_ is set.
void COrvObjSelection::ClearEdges() {
    edges_.clear();
    edges_.shrink_to_fit();
    edgesValid_ = false;
}

// Takes over the mask and cuts it down to its non-zero pixels, so that GetRect is the tight box of
// the selection. The old region is dropped first: a null or all-zero mask, or a failed allocation,
// leaves the selection empty.
void COrvObjSelection::SetMaskTrimmed(ImagePtr mask, Point offset) {
    ClearEdges();
    mask_.reset();
    offset_ = {};
    if (!mask) return;
    int w = DibWidth(mask.get()), h = DibHeight(mask.get());
    // Starting with the limits crossed lets the first non-zero pixel set all four; r still at -1
    // after the scan means there was none.
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(mask.get(), y);
        for (int x = 0; x < w; ++x) {
            if (row[x]) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        }
    }
    if (r < 0) return;
    // Already tight, so the buffer is moved in without a copy.
    if (l == 0 && t == 0 && r == w - 1 && b == h - 1) {
        mask_ = std::move(mask);
        offset_ = offset;
        return;
    }
    // For a 10 x 10 mask at (20, 30) with pixels set in columns 3-6 and rows 2-8, the result is 4
    // x 7 at (23, 32).
    ImagePtr trimmed = CreateSelectionMask(r - l + 1, b - t + 1);
    if (!trimmed) return;
    for (int y = t; y <= b; ++y)
        std::memcpy(DibRow(trimmed.get(), y - t), DibRow(mask.get(), y) + l, size_t(r - l + 1));
    mask_ = std::move(trimmed);
    offset_ = {offset.x + l, offset.y + t};
}

int COrvObjSelection::Finish(ImagePtr mask, Point offset) {
    SetMaskTrimmed(std::move(mask), offset);
    return HasRegion() ? 1 : 0;
}

int COrvObjSelection::CreateRectanleSelection(int left, int top, int right, int bottom,
                                              int hardEdge) {
    // Emptied before the arguments are checked, so each failing return leaves no selection rather
    // than the previous one. The other Create methods do the same.
    SetSelectionEmpty();
    if (!OrderedBox(left, top, right, bottom)) return 0;
    // Corners lie on pixel boundaries, so right and bottom are exclusive: left 10 and right 13
    // select columns 10, 11 and 12 at full level.
    agg::path_storage path;
    path.move_to(left, top);
    path.line_to(right, top);
    path.line_to(right, bottom);
    path.line_to(left, bottom);
    path.close_polygon();
    Point off;
    ImagePtr mask = RasterizeToMask(path, hardEdge, off);
    return Finish(std::move(mask), off);
}

int COrvObjSelection::CreateRoundRectSelection(int left, int top, int right, int bottom,
                                               int hardEdge, double radius) {
    SetSelectionEmpty();
    if (!OrderedBox(left, top, right, bottom)) return 0;
    // A radius that is not finite or not positive means square corners.
    if (!std::isfinite(radius) || radius <= 0)
        return CreateRectanleSelection(left, top, right, bottom, hardEdge);
    // At most half the shorter side, so opposite corners cannot overlap: a 40 x 20 box asked for
    // radius 15 gets 10.
    radius = std::min(radius, std::min(right - left, bottom - top) / 2.0);
    agg::rounded_rect rr(left, top, right, bottom, radius);
    rr.normalize_radius();
    rr.approximation_scale(kCurveScale);
    Point off;
    ImagePtr mask = RasterizeToMask(rr, hardEdge, off);
    return Finish(std::move(mask), off);
}

int COrvObjSelection::CreateEllipseSelection(double left, double top, double right, double bottom,
                                             int hardEdge) {
    SetSelectionEmpty();
    if (!OrderedBox(left, top, right, bottom)) return 0;
    agg::ellipse e;
    // The last argument, 0, leaves the number of segments to AGG, which works it out again from
    // the scale set on the next line.
    e.init((left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2, 0);
    e.approximation_scale(kCurveScale);
    Point off;
    ImagePtr mask = RasterizeToMask(e, hardEdge, off);
    return Finish(std::move(mask), off);
}

int COrvObjSelection::CreatePolygonSelection(const PointD* points, int count, int hardEdge) {
    SetSelectionEmpty();
    if (!points || count < 3) return 0;
    agg::path_storage path;
    for (int i = 0; i < count; ++i) {
        // A bad point abandons the whole polygon; the selection is already empty by then.
        if (!CoordinateOk(points[i].x) || !CoordinateOk(points[i].y)) return 0;
        if (i == 0)
            path.move_to(points[i].x, points[i].y);
        else
            path.line_to(points[i].x, points[i].y);
    }
    // The last point is joined to the first, so callers need not repeat it. Where the outline
    // crosses itself, AGG's default non-zero winding rule decides what is inside.
    path.close_polygon();
    Point off;
    ImagePtr mask = RasterizeToMask(path, hardEdge, off);
    return Finish(std::move(mask), off);
}

int COrvObjSelection::CreateMagicWandSeleciton(const Image* image, Point origin, Point seed,
                                               int tolerance, bool connected) {
    SetSelectionEmpty();
    if (!image || !DibIsSane(image) || image->biBitCount != 32) return 0;
    int w = DibWidth(image), h = DibHeight(image);
    // The seed is given on the canvas and origin is the picture's place there; the difference is
    // the seed's pixel in the picture.
    int sx = seed.x - origin.x, sy = seed.y - origin.y;
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return 0;
    ImagePtr mask = CreateSelectionMask(w, h);
    if (!mask) return 0;
    // Every pixel is compared with the seed's colour, not with its neighbour's, so a slow gradient
    // cannot carry the selection far from the clicked colour.
    CColorSimilarity similar(PixelValue32(DibPixel32(image, sx, sy)), tolerance);
    if (!connected) {
        for (int y = 0; y < h; ++y) {
            uint8_t* row = DibRow(mask.get(), y);
            const uint8_t* src = DibRow(image, y);
            for (int x = 0; x < w; ++x)
                if (similar.IsSimilar(src + size_t(x) * 4)) row[x] = 255;
        }
        return Finish(std::move(mask), origin);
    }
    // The mask doubles as the visited set: a pixel is marked when it is pushed, so each is
    // examined once and the stack never holds more than the picture.
    std::vector<Point> stack;
    try {
        stack.reserve(1024);
        // The seed is marked without a test, so a connected selection holds at least this pixel.
        DibRow(mask.get(), sy)[sx] = 255;
        stack.push_back({sx, sy});
        while (!stack.empty()) {
            Point p = stack.back();
            stack.pop_back();
            // Only side neighbours count; areas that touch just at a corner stay separate.
            const Point next[4] = {{p.x, p.y + 1}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x - 1, p.y}};
            for (const Point& q : next) {
                if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) continue;
                uint8_t& m = DibRow(mask.get(), q.y)[q.x];
                if (m || !similar.IsSimilar(DibPixel32(image, q.x, q.y))) continue;
                m = 255;
                stack.push_back(q);
            }
        }
    } catch (const std::bad_alloc&) {
        // The half-filled mask is freed and the selection remains empty.
        return 0;
    }
    return Finish(std::move(mask), origin);
}

// Takes the higher level of the two at each pixel: 100 and 200 give 200, so adding the same region
// twice changes nothing. If the union is too large or its mask cannot be allocated, this selection
// stays as it was.
void COrvObjSelection::AddSelection(const COrvObjSelection& other) {
    if (!other.HasRegion()) return;
    if (!HasRegion()) {
        COrvObjSelection copy(other);
        copy.ClearEdges();
        *this = std::move(copy);
        return;
    }
    Rect a = GetRect(), b = other.GetRect(), u = UnionRects(a, b);
    const int64_t uw = int64_t(u.right) - u.left, uh = int64_t(u.bottom) - u.top;
    // The limit applies to the bounding box, not to the selected pixels, so two tiny regions far
    // apart can be refused.
    if (uw > kMaxImageSide || uh > kMaxImageSide || uint64_t(uw * uh) > kMaxSelectionPixels) return;
    ImagePtr mask = CreateSelectionMask(u.Width(), u.Height());
    if (!mask) return;
    // Each mask is laid in row by row; the union's own pixels outside both stay 0.
    for (const COrvObjSelection* s : {static_cast<const COrvObjSelection*>(this), &other}) {
        const Rect r = s->GetRect();
        const int w = r.Width();
        for (int y = r.top; y < r.bottom; ++y) {
            const uint8_t* src = DibRow(s->mask_.get(), y - r.top);
            uint8_t* dst = DibRow(mask.get(), y - u.top) + (r.left - u.left);
            for (int x = 0; x < w; ++x) dst[x] = std::max(dst[x], src[x]);
        }
    }
    SetMaskTrimmed(std::move(mask), {u.left, u.top});
}

void COrvObjSelection::SubSelection(const COrvObjSelection& other) {
    ClearEdges();
    if (!HasRegion() || !other.HasRegion()) return;
    // Subtracting can only lower levels, so the result fits in this selection's own rectangle.
    Rect a = GetRect();
    if (IntersectRects(a, other.GetRect()).IsEmpty()) return;
    ImagePtr mask = CreateSelectionMask(a.Width(), a.Height());
    if (!mask) return;
    for (int y = a.top; y < a.bottom; ++y) {
        uint8_t* row = DibRow(mask.get(), y - a.top);
        const uint8_t* src = DibRow(mask_.get(), y - a.top);
        for (int x = a.left; x < a.right; ++x) {
            int m = src[x - a.left], o = other.GetPosLevel(x, y);
            // Scales the level by what the other selection leaves uncovered, rounded: 255 under
            // 100 gives 155, and 128 under 128 gives 64. Full cover gives 0, and outside the other
            // region, where GetPosLevel returns 0, the level is unchanged.
            row[x - a.left] = uint8_t((m * (255 - o) + 127) / 255);
        }
    }
    SetMaskTrimmed(std::move(mask), {a.left, a.top});
}

// The outline is not cleared here or in OffsetSelection: it remembers the offset it was traced
// for, and a mismatch causes a new trace.
void COrvObjSelection::SetOffset(Point offset) {
    offset_ = {std::clamp(offset.x, -kMaxSelectionOffset, kMaxSelectionOffset),
               std::clamp(offset.y, -kMaxSelectionOffset, kMaxSelectionOffset)};
}

void COrvObjSelection::OffsetSelection(int dx, int dy) {
    auto moved = [](int v, int d) {
        // Added in 64 bits, so a very large step is clamped instead of overflowing.
        return int(std::clamp<int64_t>(int64_t(v) + d, -kMaxSelectionOffset, kMaxSelectionOffset));
    };
    offset_ = {moved(offset_.x, dx), moved(offset_.y, dy)};
}

int COrvObjSelection::GetPosLevel(int x, int y) const {
    if (!mask_) return 0;
    int mx = x - offset_.x, my = y - offset_.y;
    if (mx < 0 || my < 0 || mx >= DibWidth(mask_.get()) || my >= DibHeight(mask_.get())) return 0;
    return MaskLevel(mask_.get(), mx, my);
}

// Right and bottom are exclusive; without a mask the rectangle is a default one.
Rect COrvObjSelection::GetRect() const {
    if (!mask_) return {};
    return {offset_.x, offset_.y, offset_.x + DibWidth(mask_.get()),
            offset_.y + DibHeight(mask_.get())};
}

// True only if every pixel of the rectangle is at full level, so one soft edge pixel makes it
// false. An empty rectangle is inside any existing region, but not inside an empty selection.
bool COrvObjSelection::IsRectInSelection(const Rect& rect) const {
    if (!mask_) return false;
    if (rect.IsEmpty()) return true;
    Rect r = GetRect();
    if (rect.left < r.left || rect.top < r.top || rect.right > r.right || rect.bottom > r.bottom)
        return false;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* row = DibRow(mask_.get(), y - offset_.y);
        for (int x = rect.left; x < rect.right; ++x)
            if (row[x - offset_.x] != 255) return false;
    }
    return true;
}

// Traces the mask's border into runs of screen pixels, measured from the canvas origin at the
// given zoom. Does nothing if the stored runs match the zoom and offset, unless forced. The offset
// matters even to the shape when shrinking, because moving by one pixel can shift the mask into
// other blocks.
void COrvObjSelection::RecalculateEdge(int zoom, bool force) {
    COrvZoomScale zs(zoom);
    zoom = zs.GetZoom();
    if (!force && edgesValid_ && edgesZoom_ == zoom && edgesOffset_ == offset_) return;
    ClearEdges();
    edgesZoom_ = zoom;
    edgesOffset_ = offset_;
    if (!mask_) return;
    int w = DibWidth(mask_.get()), h = DibHeight(mask_.get());
    // The border is traced on a grid of screen cells: mask pixels when magnifying, blocks of
    // k x k canvas pixels (aligned to the canvas, not to the mask) when shrinking.
    int scale = zoom > 0 ? zoom : 1;
    int k = zoom > 0 ? 1 : -zoom;
    // The range of blocks the mask touches. With k = 4, offset -3 and width 6, pixels -3 to 2 fall
    // in blocks -1 and 0, so cx0 is -1 and cw is 2.
    int cx0 = FloorDiv(offset_.x, k), cy0 = FloorDiv(offset_.y, k);
    int cw = FloorDiv(offset_.x + w - 1, k) - cx0 + 1;
    int ch = FloorDiv(offset_.y + h - 1, k) - cy0 + 1;
    std::vector<uint8_t> in;
    try {
        // One spare cell on every side stays 0, so neighbours can be read without bounds tests and
        // cells on the mask's rim get an edge.
        in.assign(size_t(cw + 2) * size_t(ch + 2), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    auto cell = [&](int cx, int cy) -> uint8_t& { return in[size_t(cy + 1) * (cw + 2) + cx + 1]; };
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = DibRow(mask_.get(), y);
        int cy = FloorDiv(offset_.y + y, k) - cy0;
        if (k == 1) {
            // Cells are mask pixels: no division per pixel.
            uint8_t* dst = &cell(0, cy);
            // The outline follows the half-selected level; a mask that nowhere reaches 128 has a
            // valid outline without runs.
            for (int x = 0; x < w; ++x) dst[x] = row[x] >= 128;
            continue;
        }
        // One pixel at 128 or more puts its whole block inside, so thin parts remain visible when
        // shrunk.
        for (int x = 0; x < w; ++x)
            if (row[x] >= 128) cell(FloorDiv(offset_.x + x, k) - cx0, cy) = 1;
    }
    try {
        // Horizontal runs: the top and bottom pixel rows of cells whose upper or lower
        // neighbour is outside; vertical runs likewise for the left and right columns, found
        // the same way on the transposed grid so that both passes read memory in order. A grid
        // line b holds the cells along an edge; its neighbours across the edge are lines b - 1
        // and b + 1.
        auto addRuns = [&](const std::vector<uint8_t>& grid, bool horizontal) {
            const int lines = horizontal ? ch : cw, length = horizontal ? cw : ch;
            const int lineOrigin = horizontal ? cy0 : cx0, runOrigin = horizontal ? cx0 : cy0;
            const size_t stride = size_t(length) + 2;
            for (int b = 0; b < lines; ++b) {
                const uint8_t* line = grid.data() + size_t(b + 1) * stride + 1;
                for (int side = 0; side < 2; ++side) {
                    const uint8_t* nb = side == 0 ? line - stride : line + stride;
                    // The first side runs along the cell's first screen row or column, the second
                    // along its last: at zoom 4, cell 5 gives 20 and 23. When shrinking, scale is
                    // 1 and both coincide.
                    const int across = (lineOrigin + b) * scale + (side == 0 ? 0 : scale - 1);
                    for (int a = 0; a < length;) {
                        // Cells are 0 or 1, so eight at a time show whether an edge starts.
                        if (a + 8 <= length) {
                            uint64_t l8, n8;
                            std::memcpy(&l8, line + a, 8);
                            std::memcpy(&n8, nb + a, 8);
                            // A byte is left non-zero only where a cell is inside and its
                            // neighbour outside. None among the eight means no run can start
                            // there; byte order does not matter.
                            if ((l8 & ~n8) == 0) {
                                a += 8;
                                continue;
                            }
                        }
                        if (!line[a] || nb[a]) {
                            ++a;
                            continue;
                        }
                        const int start = a;
                        while (a < length && line[a] && !nb[a]) ++a;
                        // Converts cells to screen pixels: at zoom 4, a run over cells 2 to 4
                        // starts at 8 and is 12 long.
                        const int along = (runOrigin + start) * scale, run = (a - start) * scale;
                        if (horizontal)
                            edges_.push_back({along, across, run, true});
                        else
                            edges_.push_back({across, along, run, false});
                    }
                }
            }
        };
        addRuns(in, true);
        // The transpose goes in blocks so that neither side is walked a column at a time.
        std::vector<uint8_t> columns(in.size(), 0);
        // The transposed grid holds a line for each column, each ch + 2 cells long, which is the
        // stride addRuns uses for the vertical pass.
        const size_t rows = size_t(ch) + 2, cols = size_t(cw) + 2;
        constexpr size_t kBlock = 64;
        for (size_t y0 = 0; y0 < rows; y0 += kBlock)
            for (size_t x0 = 0; x0 < cols; x0 += kBlock)
                for (size_t y = y0; y < std::min(rows, y0 + kBlock); ++y)
                    for (size_t x = x0; x < std::min(cols, x0 + kBlock); ++x)
                        columns[x * rows + y] = in[y * cols + x];
        in = {};
        addRuns(columns, false);
    } catch (const std::bad_alloc&) {
        // Drops a partial outline; with edgesValid_ still false, the next draw tries again.
        edges_.clear();
        return;
    }
    edgesValid_ = true;
}

// Draws the outline as dashes of the colour and its inverse. origin is where the canvas's screen
// point (0, 0) falls in the target, and clip is in target pixels. Changing phase between calls
// makes the dashes move.
void COrvObjSelection::DrawSelection(Image* target, Point origin, const COrvZoomScale& zoom,
                                     const Rect& clip, COLORREF color, int alpha, int phase) const {
    if (!mask_ || !target || !DibIsSane(target) || target->biBitCount != 32) return;
    // Refreshing the cache writes to this object although the method is const, so drawing counts
    // as a write if threads share the selection.
    if (!edgesValid_ || edgesZoom_ != zoom.GetZoom() || edgesOffset_ != offset_)
        const_cast<COrvObjSelection*>(this)->RecalculateEdge(zoom.GetZoom(), true);
    Rect bounds = IntersectRects(clip, {0, 0, DibWidth(target), DibHeight(target)});
    if (bounds.IsEmpty()) return;
    alpha = std::clamp(alpha, 0, 255);
    // Blue, green, red: the byte order of the target's pixels.
    const uint8_t light[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    const uint8_t dark[3] = {uint8_t(255 - light[0]), uint8_t(255 - light[1]),
                             uint8_t(255 - light[2])};
    auto plot = [&](int sx, int sy) {
        // Dashes are four pixels light and four dark along sx + sy: with phase 0, sums 0-3 are
        // light and 4-7 dark, and raising phase by 8 gives the same picture.
        int tx = origin.x + sx, ty = origin.y + sy;
        if (!bounds.Contains({tx, ty})) return;
        // The dash follows canvas screen coordinates, so scrolling does not shift it.
        const uint8_t* c = FloorMod(sx + sy + phase, 8) < 4 ? light : dark;
        uint8_t* px = DibPixel32(target, tx, ty);
        // Moves each channel by alpha / 255 of the difference: 200 towards 0 at alpha 128 becomes
        // 100. The fourth byte is left alone.
        for (int i = 0; i < 3; ++i) px[i] = uint8_t(px[i] + ((c[i] - px[i]) * alpha) / 255);
    };
    // Only the part of each run inside the clip is walked, so the cost follows what shows,
    // not the size of the selection.
    for (const EdgeRun& e : edges_) {
        const int64_t along = e.horizontal ? int64_t(origin.x) + e.x : int64_t(origin.y) + e.y;
        const int64_t across = e.horizontal ? int64_t(origin.y) + e.y : int64_t(origin.x) + e.x;
        const int lo = e.horizontal ? bounds.left : bounds.top;
        const int hi = e.horizontal ? bounds.right : bounds.bottom;
        const int side0 = e.horizontal ? bounds.top : bounds.left;
        const int side1 = e.horizontal ? bounds.bottom : bounds.right;
        if (across < side0 || across >= side1) continue;
        // Run positions inside the bounds: a run of 200 starting at -50, with bounds 0 to 100, is
        // walked from 50 to 149. If it misses the bounds, last is not above first and nothing is
        // drawn.
        const int64_t first = std::max<int64_t>(0, lo - along);
        const int64_t last = std::min<int64_t>(e.length, hi - along);
        for (int64_t i = first; i < last; ++i) {
            if (e.horizontal)
                plot(e.x + int(i), e.y);
            else
                plot(e.x, e.y + int(i));
        }
    }
}

int COrvObjSelection::SinglePixelProcessProc(COrvPixelProcess* process, COrvObjImage* image,
                                             Point imagePos, CProgressCallback* progress) const {
    if (!process || !image || !image->IsAttached()) return 0;
    // The process must accept this picture and selection before any work starts; refusal and
    // failed processing both return 0.
    if (!process->ValidateColorBits_Selection(*image, *this)) return 0;
    return process->ProcessSelectionImage(*image, *this, imagePos, progress) ? 1 : 0;
}

int COrvObjSelection::SinglePixelProcessProc(COrvPixelProcess* process, Image* image,
                                             Point imagePos, CProgressCallback* progress) const {
    COrvObjImage wrap;
    if (!wrap.Attach(image)) return 0;
    int r = SinglePixelProcessProc(process, &wrap, imagePos, progress);
    // The wrapper borrows the picture for this one call and gives it up before being destroyed.
    wrap.Detach();
    return r;
}

}  // namespace animotra
