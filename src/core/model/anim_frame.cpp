/*
 * Manages the object placements of one animation frame: copying, searching, moving, drawing and
 * flattening them. List order is stacking order, so drawing walks forward and lookups walk
 * backward to meet the topmost placement first. On-screen drawing goes through DrawPlacement,
 * which lays an object's shadow directly beneath its image and above everything lower in the list.
 * RenderToDib flattens the same stack into a 32-bit image, and RenderToRgbAndMask turns that
 * result into 24-bit colour plus an optional mask. Selection is passed in as a list of objects and
 * is not stored in the frame.
 */
#include "model/anim_frame.h"

#include <algorithm>

#include "base/cpu_flags.h"
#include "base/progress.h"
#include "base/settings.h"
#include "model/frame_object.h"
#include "raster/compositing.h"
#include "raster/painting.h"

namespace animotra {

CAnimFrame::CAnimFrame() : CAnimFrame(uint16_t(AppSettings().DefaultDelay)) {}

CAnimFrame::CAnimFrame(uint16_t delay) : m_nDelay(delay) {}

CAnimFrame* CAnimFrame::Clone() const {
    // The caller receives a raw pointer to a new frame. Each placement is copied into its own new
    // instance, in the same order, so stacking is kept and moving one in the copy leaves this
    // frame alone.
    auto* copy = new CAnimFrame(m_nDelay);
    copy->m_nSpare = m_nSpare;
    copy->m_nGCFlags = m_nGCFlags;
    copy->m_nIDFlags = m_nIDFlags;
    copy->m_nTransparentIndex = m_nTransparentIndex;
    for (CObjectInstance* inst : m_instances) copy->m_instances.AddTail(new CObjectInstance(*inst));
    return copy;
}

int CAnimFrame::CountVisibleInstances() const {
    // Only the visibility flag counts here, so a visible placement without an object is included
    // although drawing skips it.
    return int(std::count_if(m_instances.begin(), m_instances.end(),
                             [](const CObjectInstance* i) { return i->m_bVisible; }));
}

CObjectInstance* CAnimFrame::GetTopVisibleInstance() const {
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
        if ((*it)->m_bVisible) return *it;
    return nullptr;
}

CObjectInstance* CAnimFrame::FindInstance(const CFrameObject* object, bool onlyVisible) const {
    // If the object is placed more than once, the topmost match wins.
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
        if ((*it)->GetObject() == object && (!onlyVisible || (*it)->m_bVisible)) return *it;
    return nullptr;
}

CObjectInstance* CAnimFrame::HitTest(Point pt) const {
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
        if ((*it)->m_bVisible && (*it)->HitTest(pt)) return *it;
    return nullptr;
}

namespace {
bool IsSelected(const CObjectInstance* inst, const CFrameObjectList& selected) {
    // Selection goes by object, not by placement: when a selected object is placed twice, both
    // visible placements count. Hidden placements never do.
    return inst->m_bVisible && inst->GetObject() && selected.Contains(inst->GetObject());
}
}  // namespace

int CAnimFrame::CountSelectedInstances(const CFrameObjectList& selected) const {
    return int(std::count_if(m_instances.begin(), m_instances.end(),
                             [&](const CObjectInstance* i) { return IsSelected(i, selected); }));
}

CObjectInstance* CAnimFrame::GetTopSelectedInstance(const CFrameObjectList& selected) const {
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
        if (IsSelected(*it, selected)) return *it;
    return nullptr;
}

CObjectInstance* CAnimFrame::HitTestSelected(Point pt, const CFrameObjectList& selected) const {
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
        if (IsSelected(*it, selected) && (*it)->HitTest(pt)) return *it;
    // A point that misses every selected placement still yields the topmost selected one, so null
    // means that no visible placement is selected.
    return GetTopSelectedInstance(selected);
}

bool CAnimFrame::HasLockedSelection(const CFrameObjectList& selected) const {
    return std::any_of(m_instances.begin(), m_instances.end(), [&](const CObjectInstance* i) {
        return IsSelected(i, selected) && i->m_bLocked;
    });
}

void CAnimFrame::MoveSelectedInstances(Point offset, IInstanceInvalidator* view,
                                       const CFrameObjectList& selected) {
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it) {
        CObjectInstance* inst = *it;
        if (!IsSelected(inst, selected)) continue;
        // Invalidation must bracket the move: this call covers the old position, the one after it
        // the new position. Locked placements are moved too; HasLockedSelection is the separate
        // test for them.
        if (view) view->InvalidateObjectRect(*inst);
        inst->m_nLeft += offset.x;
        inst->m_nTop += offset.y;
        if (view) view->InvalidateObjectRect(*inst);
    }
}

namespace {

// One placement's picture on the zoomed surface, the single compositing path of every display.
void CompositeAtZoom(Image* dib, Point origin, const Image* src, Point pos, int t, int zoom) {
    // A missing image is ignored here, so DrawPlacement need not check. Zoom 2 and up enlarges, -2
    // and down shrinks by the positive factor (-4 passes 4), and -1, 0 and 1 draw at natural size.
    if (!src) return;
    if (zoom >= 2)
        CompositeDIBZoomIn(dib, origin, src, pos, t, zoom);
    else if (zoom <= -2)
        CompositeDIBZoomOut(dib, origin, src, pos, t, -zoom);
    else
        CompositeDIB(dib, origin, src, pos, t);
}

// Draws the shadow at (shadowPos) and then the image at the placement's position.
void DrawPlacement(Image* dib, Point origin, int zoom, const CObjectInstance& inst,
                   const CFrameObject& object, Point shadowPos) {
    if (const Image* shadow = object.GetShadowImage())
        CompositeAtZoom(dib, origin, shadow, shadowPos,
                        object.GetShadowTransparency(inst.m_nTransparency), zoom);
    CompositeAtZoom(dib, origin, object.GetImage(), Point{inst.m_nLeft, inst.m_nTop},
                    inst.m_nTransparency, zoom);
}

Point ShadowPosition(const CObjectInstance& inst, const CFrameObject& object) {
    return {inst.m_nLeft + object.m_nShadowX, inst.m_nTop + object.m_nShadowY};
}

}  // namespace

void DrawObjectAt(Image* dib, Point origin, int zoom, const CFrameObject& object, Point pos,
                  int transparency) {
    // A temporary placement lets an object outside any frame use the same drawing path. Clamping
    // comes before the narrowing cast, so 300 becomes 255 and not 44.
    CObjectInstance placement;
    placement.m_nLeft = pos.x;
    placement.m_nTop = pos.y;
    placement.m_nTransparency = uint8_t(std::clamp(transparency, 0, 255));
    DrawPlacement(dib, origin, zoom, placement, object,
                  {pos.x + object.m_nShadowX, pos.y + object.m_nShadowY});
}

void CAnimFrame::Draw(Image* dib, Point origin, int zoom) const {
    // A null instance matches no list entry, so every shadow stays at its normal position and the
    // point is unused.
    DrawWithShadowAt(dib, origin, zoom, nullptr, {});
}

void CAnimFrame::DrawWithShadowAt(Image* dib, Point origin, int zoom,
                                  const CObjectInstance* instance, Point point) const {
    for (CObjectInstance* inst : m_instances) {
        const CFrameObject* object = inst->GetObject();
        if (!inst->m_bVisible || !object) continue;
        Point shadowPos = ShadowPosition(*inst, *object);
        // Only this placement's shadow follows the given point; its image stays where it is. With
        // point (50, 60) and a shadow offset of (3, 4), the shadow lands at (53, 64).
        if (inst == instance)
            shadowPos = {point.x + object->m_nShadowX, point.y + object->m_nShadowY};
        DrawPlacement(dib, origin, zoom, *inst, *object, shadowPos);
    }
}

void CAnimFrame::DrawWithPreviews(
    Image* dib, Point origin, int zoom,
    const std::map<const CFrameObject*, const CFrameObject*>& previews) const {
    for (CObjectInstance* inst : m_instances) {
        const CFrameObject* object = inst->GetObject();
        if (!inst->m_bVisible || !object) continue;
        auto found = previews.find(object);
        // The swap happens before the shadow position is computed, so the replacement's image,
        // shadow and offset are all used, with the placement's own position and transparency. A
        // null replacement keeps the original object.
        if (found != previews.end() && found->second) object = found->second;
        DrawPlacement(dib, origin, zoom, *inst, *object, ShadowPosition(*inst, *object));
    }
}

void CAnimFrame::DrawScaled(Image* dib, int scale) const {
    for (CObjectInstance* inst : m_instances) {
        const CFrameObject* object = inst->GetObject();
        if (!inst->m_bVisible || !object) continue;
        // Both pictures are tested for null here because this path bypasses CompositeAtZoom.
        // Positions are passed unscaled, together with the scale.
        if (const Image* shadow = object->GetShadowImage())
            BlitDIBScaledTransparent(dib, shadow, ShadowPosition(*inst, *object), scale,
                                     object->GetShadowTransparency(inst->m_nTransparency));
        if (const Image* image = object->GetImage())
            BlitDIBScaledTransparent(dib, image, Point{inst->m_nLeft, inst->m_nTop}, scale,
                                     inst->m_nTransparency);
    }
}

ImagePtr CAnimFrame::RenderToDib(int width, int height) const {
    ImagePtr dib = DibCreate(width, height, 32, 0);
    if (!dib) return nullptr;
    bool first = true;
    auto place = [&](const Image* src, Point pos, int t) {
        // Returning before the flag is cleared means a missing image does not use up the first
        // turn; the next real piece is still copied. When the lowest object has a shadow, that
        // shadow is the first piece.
        if (!src) return;
        // The first piece is copied so the result's alpha is the piece's own coverage; later
        // pieces are laid over with straight-alpha source-over.
        if (first)
            CopyDIBWithTransparency(dib.get(), Point{0, 0}, src, pos, t);
        else
            CompositeDIBOver(dib.get(), Point{0, 0}, src, pos, t);
        first = false;
    };
    for (CObjectInstance* inst : m_instances) {
        const CFrameObject* object = inst->GetObject();
        if (!inst->m_bVisible || !object) continue;
        if (const Image* shadow = object->GetShadowImage())
            place(shadow, ShadowPosition(*inst, *object),
                  object->GetShadowTransparency(inst->m_nTransparency));
        place(object->GetImage(), Point{inst->m_nLeft, inst->m_nTop}, inst->m_nTransparency);
    }
    return dib;
}

bool CAnimFrame::RenderToRgbAndMask(int width, int height, COLORREF matte, COLORREF key,
                                    ImagePtr& rgb, ImagePtr& mask,
                                    CProgressCallback* progress) const {
    // Both outputs are cleared up front and stay null on failure. On success a null mask means
    // that no pixel was fully transparent.
    rgb.reset();
    mask.reset();
    ImagePtr composed = RenderToDib(width, height);
    if (!composed) return false;
    ImagePtr out = DibCreate(width, height, 24, 0);
    if (!out) return false;
    const int mr = GetRValue(matte), mg = GetGValue(matte), mb = GetBValue(matte);
    const uint8_t kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
    auto blend = [](int m, int c, int a) {
        // Weights straight, not premultiplied, colour against the matte. Matte 200, colour 100 and
        // alpha 51 give (204 * 200 + 100 * 51) / 255 = 180.
        return uint8_t(std::min(255, ((255 - a) * m + c * a) / 255));
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = DibRow(composed.get(), y);
        uint8_t* dst = DibRow(out.get(), y);
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            const int a = src[3];
            if (a == 255) {
                dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
            } else if (a == 0) {
                // Fully transparent pixels take the key colour instead of the matte, and the mask
                // is created when the first of them turns up.
                dst[0] = kb, dst[1] = kg, dst[2] = kr;
                if (!mask) {
                    mask = DibCreate(width, height, 1, 2);
                    if (!mask) return false;
                    RGBQUAD* pal = DibPalette(mask.get());
                    pal[0] = RGBQUAD{0, 0, 0, 0};
                    pal[1] = RGBQUAD{255, 255, 255, 0};
                }
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits are only
                // ever set, so the other pixels keep the value DibCreate gave them.
                DibRow(mask.get(), y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
            } else {
                dst[0] = blend(mb, src[0], a);
                dst[1] = blend(mg, src[1], a);
                dst[2] = blend(mr, src[2], a);
            }
        }
        if (progress) progress->Step(double(y + 1) / height);
    }
    if (progress) progress->Step(1.0);
    rgb = std::move(out);
    return true;
}

namespace {
int ZoomCoord(int v, int zoom) {
    // Zoom 3 maps 10 to 30 and zoom -4 maps 10 to 2. Division truncates toward zero, so -10
    // becomes -2.
    if (zoom > 1) return v * zoom;
    if (zoom < 0) return v / -zoom;
    return v;
}
}  // namespace

void CAnimFrame::DrawSelectionOutlines(Image* dib, Point origin, int zoom,
                                       const CFrameObjectList& selected, int marchingPhase) const {
    // The last object in the selection is the current one. All its visible placements get the
    // moving phase, while other selected objects keep phase 0.
    const CFrameObject* current = selected.GetTail();
    for (CObjectInstance* inst : m_instances) {
        if (!IsSelected(inst, selected)) continue;
        Rect r = inst->GetBoundingRect();
        // Edges are scaled one by one, not as position and size: at zoom -4, left 5 and right 11
        // become 1 and 2.
        r = {ZoomCoord(r.left, zoom), ZoomCoord(r.top, zoom), ZoomCoord(r.right, zoom),
             ZoomCoord(r.bottom, zoom)};
        int phase = inst->GetObject() == current ? 5 - marchingPhase : 0;
        DrawMarchingAntsRect(dib, origin, r, phase);
    }
}

}  // namespace animotra
