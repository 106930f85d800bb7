/*
 * Places a shared frame object in a frame, working out size, bounds, hits and thumbnails on demand
 * from the object's current state. Each placement keeps a counted reference on its object, taken
 * on copy or set and dropped on destruction. A transform re-renders the shared object first, then
 * shifts this placement alone.
 */
#include "model/object_instance.h"

#include <cmath>

#include "model/frame_object.h"
#include "raster/compositing.h"

namespace animotra {

CObjectInstance::CObjectInstance(const CObjectInstance& other)
    : CRefObject(),
      m_nFallbackWidth(other.m_nFallbackWidth),
      m_nFallbackHeight(other.m_nFallbackHeight),
      m_nLeft(other.m_nLeft),
      m_nTop(other.m_nTop),
      m_bLocked(other.m_bLocked),
      m_bVisible(other.m_bVisible),
      m_nTransparency(other.m_nTransparency),
      m_pObject(other.m_pObject) {
    if (m_pObject) m_pObject->AddRef();
}

CObjectInstance::~CObjectInstance() {
    if (m_pObject) m_pObject->Release();
}

void CObjectInstance::SetObject(CFrameObject* object) {
    // Reference the new object first: it may be the one held now.
    if (object) object->AddRef();
    if (m_pObject) m_pObject->Release();
    m_pObject = object;
}

Size CObjectInstance::GetSize() const {
    if (!m_pObject) return {m_nFallbackWidth, m_nFallbackHeight};
    return {m_pObject->m_nWidth, m_pObject->m_nHeight};
}

Rect CObjectInstance::GetBoundingRect() const {
    Size size = GetSize();
    Rect r{m_nLeft, m_nTop, m_nLeft + size.cx, m_nTop + size.cy};
    if (m_pObject && m_pObject->HasShadow())
        r = UnionRects(r, m_pObject->GetShadowRect(Point{m_nLeft, m_nTop}));
    return r;
}

bool CObjectInstance::HitTest(Point pt) const {
    Size size = GetSize();
    // Right and bottom edges are outside: with left 10 and width 5, x from 10 to 14 can hit and 15
    // misses.
    if (pt.x < m_nLeft || pt.x >= m_nLeft + size.cx || pt.y < m_nTop || pt.y >= m_nTop + size.cy)
        return false;
    if (m_pObject && m_pObject->GetImage())
        return IsOpaqueAt(m_pObject->GetImage(), Point{pt.x - m_nLeft, pt.y - m_nTop});
    return true;
}

RectD CObjectInstance::GetShapeRect() const {
    if (!m_pObject) return {};
    DPoint c = m_pObject->GetCenter();
    auto [w, h] = m_pObject->GetSize();
    return {m_nLeft + c.x - w / 2, m_nTop + c.y - h / 2, m_nLeft + c.x + w / 2,
            m_nTop + c.y + h / 2};
}

bool CObjectInstance::TransformAround(DPoint centre, double sx, double sy, double angle) {
    if (!m_pObject) return false;
    // Must run before GetShapeRect, which then measures the new size and centre; on failure the
    // position stays as it was.
    if (!m_pObject->RenderShape(sx, sy, angle)) return false;
    RectD r = GetShapeRect();
    // Adding 0.5 before floor rounds negative shifts to the nearest pixel too: -2.7 gives -3,
    // where the bare cast would give -2.
    m_nLeft += int(std::floor(centre.x - (r.left + r.right) / 2 + 0.5));
    m_nTop += int(std::floor(centre.y - (r.top + r.bottom) / 2 + 0.5));
    return true;
}

void CObjectInstance::DrawThumbnail(Image* dib, int scale) const {
    if (!m_pObject || !dib) return;
    const Image* image = m_pObject->GetImage();
    const Image* shadow = m_pObject->GetShadowImage();
    Point imagePos{0, 0};
    if (shadow) {
        // A negative offset moves the image instead of the shadow: dx -4 puts the shadow at 0 and
        // the image at 4, so neither gets a negative position.
        int dx = m_pObject->m_nShadowX, dy = m_pObject->m_nShadowY;
        BlitDIBScaledTransparent(dib, shadow, Point{std::max(dx, 0), std::max(dy, 0)}, scale,
                                 m_pObject->m_nShadowTransparency);
        imagePos = {std::max(-dx, 0), std::max(-dy, 0)};
    }
    if (image) BlitDIBScaledTransparent(dib, image, imagePos, scale, 0);
}

int CObjectInstanceList::FindByObject(const CFrameObject* object) const {
    int i = 0;
    for (CObjectInstance* inst : *this) {
        // Compares pointers, so null finds the first placement that holds no object.
        if (inst->GetObject() == object) return i;
        ++i;
    }
    return -1;
}

}  // namespace animotra
