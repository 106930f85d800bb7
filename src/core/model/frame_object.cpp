/*
 * Keeps a frame object's picture, shape and shadow in step. A shape renders the picture, SetImage
 * stores it and TakeFields copies its size, depth and bits into the public fields; the shadow is
 * then rendered from that picture by UpdateShadow, which ends by placing it through
 * ComputeShadowOffset. SetImage leaves the shadow alone, so whoever changes the picture must
 * update the shadow afterwards, as RenderShape does. Pictures and shadows may be shared with
 * snapshots and other holders, so painting in place goes through WritableImage.
 */
#include "model/frame_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/name_counters.h"
#include "raster/compositing.h"
#include "raster/shadow.h"

namespace animotra {

namespace {

// Reads 32-bit pictures only; any other depth gives 0, just as a position outside does.
uint32_t PixelAt(const Image* img, int x, int y) {
    if (!Is32Bit(img) || x < 0 || y < 0 || x >= DibWidth(img) || y >= DibHeight(img)) return 0;
    uint32_t v;
    std::memcpy(&v, DibPixel32(img, x, y), 4);
    return v;
}

}  // namespace

CFrameObject::CFrameObject() = default;

CFrameObject::CFrameObject(int32_t kind) : m_nKind(kind) {}

// The name is not copied, so the new object has none until SetName or SetDefaultName. The shadow
// position is left out as well, because UpdateShadow works it out again.
CFrameObject::CFrameObject(const CFrameObject& o)
    : CRefObject(),
      m_nResamplingFilter(o.m_nResamplingFilter),
      m_nShadowType(o.m_nShadowType),
      m_nShadowOffsetX(o.m_nShadowOffsetX),
      m_nShadowOffsetY(o.m_nShadowOffsetY),
      m_nShadowSize(o.m_nShadowSize),
      m_nShadowTransparency(o.m_nShadowTransparency),
      m_nShadowBlur(o.m_nShadowBlur),
      m_crShadowColor(o.m_crShadowColor),
      m_nShadowSkew(o.m_nShadowSkew),
      m_nShadowPerspective(o.m_nShadowPerspective),
      m_bKeepAspectRatio(o.m_bKeepAspectRatio),
      m_nKind(o.m_nKind) {
    ImagePtr img;
    if (o.m_pShape && m_nKind >= kObjEllipse && m_nKind <= kObjSymbol) {
        m_pShape = o.m_pShape->Clone();
        img = m_pShape->Render();
    }
    // A render that gives nothing keeps the picture the source shows, as every re-render does.
    // Size and depth follow the image actually set, not the source's fields. The source's
    // picture is shared: whichever of the two is painted on later copies it first.
    if (img)
        SetImage(std::move(img));
    else
        SetImage(o.m_pImage);
    // Rendered anew rather than shared, because a fresh render of the shape may differ in size
    // from the source's picture.
    if (o.m_pShadowImage && m_pImage) UpdateShadow();
}

CFrameObject::~CFrameObject() = default;

// Starts from the kind alone, because the copy constructor would clone and render the shape. No
// shadow is rendered here either, so the shadow position has to be copied with the other fields.
CFrameObject* CFrameObject::SnapshotCopy() const {
    auto* copy = new CFrameObject(m_nKind);
    copy->m_nResamplingFilter = m_nResamplingFilter;
    copy->m_strName = m_strName;
    copy->m_nShadowType = m_nShadowType;
    copy->m_nShadowOffsetX = m_nShadowOffsetX;
    copy->m_nShadowOffsetY = m_nShadowOffsetY;
    copy->m_nShadowX = m_nShadowX;
    copy->m_nShadowY = m_nShadowY;
    copy->m_nShadowSize = m_nShadowSize;
    copy->m_nShadowTransparency = m_nShadowTransparency;
    copy->m_nShadowBlur = m_nShadowBlur;
    copy->m_crShadowColor = m_crShadowColor;
    copy->m_nShadowSkew = m_nShadowSkew;
    copy->m_nShadowPerspective = m_nShadowPerspective;
    copy->m_bKeepAspectRatio = m_bKeepAspectRatio;
    copy->SetImage(m_pImage);
    copy->m_pShadowImage = m_pShadowImage;
    return copy;
}

void CFrameObject::SetImage(SharedImage img) {
    m_pImage = std::move(img);
    TakeFields();
}

// Must follow every change of m_pImage: m_pBits points into the picture's own memory and would
// otherwise be left pointing at the previous one.
void CFrameObject::TakeFields() {
    if (m_pImage) {
        m_nWidth = DibWidth(m_pImage.get());
        m_nHeight = DibHeight(m_pImage.get());
        m_nBitCount = m_pImage.get()->biBitCount;
        m_pBits = DibGetBits(m_pImage.get());
    } else {
        m_nWidth = m_nHeight = m_nBitCount = 0;
        m_pBits = nullptr;
    }
}

ImagePtr CFrameObject::TakeImage() {
    ImagePtr img = m_pImage.Take();
    SetImage(nullptr);
    return img;
}

// The fields are taken again because making the picture writable may replace it with a copy whose
// bits lie elsewhere.
Image* CFrameObject::WritableImage() {
    Image* img = m_pImage.Writable();
    TakeFields();
    return img;
}

// Changes the shape only. The kind and the picture stay as they were, so callers set m_nKind
// themselves and render when they need a new picture.
void CFrameObject::SetShape(CShape* shape) {
    if (shape == m_pShape.get()) return;
    m_pShape = shape;
}

DSize CFrameObject::GetSize() const {
    if (m_pShape) return m_pShape->GetSize();
    return {double(m_nWidth), double(m_nHeight)};
}

// Plain and transformable images draw on the same counter, while an unknown kind gets an empty
// name.
void CFrameObject::SetDefaultName() {
    CNameCounters& c = AppNameCounters();
    switch (m_nKind) {
        case kObjImage:
        case kObjTransformableImage:
            m_strName = c.NextObjectName();
            break;
        case kObjEllipse:
            m_strName = c.NextEllipseName();
            break;
        case kObjRectangle:
            m_strName = c.NextRectangleName();
            break;
        case kObjPolygon:
            m_strName = c.NextPolygonName();
            break;
        case kObjText:
            m_strName = c.NextTextName();
            break;
        case kObjSymbol:
            m_strName = c.NextSymbolName();
            break;
        default:
            m_strName.clear();
            break;
    }
}

uint32_t CFrameObject::GetPixel(int x, int y) const {
    return PixelAt(m_pImage.get(), x, y);
}

uint32_t CFrameObject::GetShadowPixel(int x, int y) const {
    return PixelAt(m_pShadowImage.get(), x, y);
}

DPoint CFrameObject::GetCenter() const {
    DPoint c{m_nWidth / 2.0, m_nHeight / 2.0};
    if (m_nKind == kObjPolygon || m_nKind == kObjText || m_nKind == kObjSymbol) {
        if (const auto* v = dynamic_cast<const CVectorShape*>(m_pShape.get())) {
            // Margins 0 and 2 lie on the x axis, 1 and 3 on the y axis. A picture 100 wide,
            // trimmed by 10 at the left and 4 at the right, was 114 wide with its centre at 57;
            // less the 10 trimmed that is 47, which is 50 + (4 - 10) / 2.
            c.x += (v->m_nMargins[2] - v->m_nMargins[0]) / 2.0;
            c.y += (v->m_nMargins[3] - v->m_nMargins[1]) / 2.0;
        }
    }
    return c;
}

bool CFrameObject::MakeTransformable() {
    if (m_nKind != kObjImage || !m_pImage) return false;
    // The shape gets its own copy as the source, since later renders replace the object's picture.
    // Copying before anything is changed leaves the object as it was on failure.
    ImagePtr copy = DibCopy(m_pImage.get());
    if (!copy) return false;
    RefPtr<CImageShape> shape(new CImageShape());
    // The shape resamples with the filter the object shows, not a fixed one.
    shape->m_nFilter = m_nResamplingFilter;
    shape->SetSource(std::move(copy));
    m_nKind = kObjTransformableImage;
    SetShape(shape.get());
    return true;
}

// The picture stays as last rendered, but the shape's source goes with the shape. A later
// MakeTransformable therefore starts from the picture shown now.
bool CFrameObject::MakePlainImage() {
    if (m_nKind != kObjTransformableImage || !m_pShape) return false;
    SetShape(nullptr);
    m_nKind = kObjImage;
    return true;
}

// A plain image is made transformable on first use and stays so even if the render then fails. A
// failed render keeps the old picture and shadow. The new picture must be set before UpdateShadow,
// which draws from it.
bool CFrameObject::RenderShape(double fx, double fy, double angle) {
    if (!m_pShape) MakeTransformable();
    if (!m_pShape) return false;
    ImagePtr img = m_pShape->RenderScaled(fx, fy, angle);
    if (!img) return false;
    SetImage(std::move(img));
    if (m_pShadowImage) UpdateShadow();
    return true;
}

Rect CFrameObject::GetShadowRect(Point pos) const {
    if (!m_pShadowImage) return {};
    const int x = pos.x + m_nShadowX, y = pos.y + m_nShadowY;
    return {x, y, x + DibWidth(m_pShadowImage.get()), y + DibHeight(m_pShadowImage.get())};
}

// The old shadow is dropped first, so a type outside 1..9 ends with none, and ComputeShadowOffset
// then returns without touching the position.
void CFrameObject::UpdateShadow() {
    m_pShadowImage.reset();
    const double s = m_nShadowSize * 0.01;
    if (m_nShadowType >= kShadowUpLeft && m_nShadowType <= kShadowCentred) {
        m_pShadowImage = MakeDropShadow(m_pImage.get(), m_crShadowColor, s, m_nShadowBlur);
    } else if (m_nShadowType >= kShadowCastBackLeft && m_nShadowType <= kShadowCastForwardRight) {
        m_pShadowImage = MakeCastShadow(m_pImage.get(), m_nShadowType, m_crShadowColor, s,
                                        m_nShadowBlur, m_nShadowSkew, m_nShadowPerspective);
    }
    ComputeShadowOffset();
}

RenderCost CFrameObject::EstimateShadow(int w, int h) const {
    if (w <= 0 || h <= 0) return {};
    const double s = m_nShadowSize * 0.01;
    const int blur = m_nShadowBlur;
    int sw = 0, sh = 0;
    if (m_nShadowType >= kShadowUpLeft && m_nShadowType <= kShadowCentred) {
        // The size is a percentage and the blur widens both sides: 100 pixels at 100 % with blur 5
        // give 110. The cap at 1e9 keeps the conversion to int within range for huge sizes.
        sw = int(std::min(std::ceil(w * s) + 2.0 * blur, 1e9));
        sh = int(std::min(std::ceil(h * s) + 2.0 * blur, 1e9));
    } else if (m_nShadowType >= kShadowCastBackLeft && m_nShadowType <= kShadowCastForwardRight) {
        CastShadowGeometry g;
        if (!ComputeCastShadowGeometry(w, h, m_nShadowType, s, blur, m_nShadowSkew,
                                       m_nShadowPerspective, g))
            return {};
        sw = g.width, sh = g.height;
    } else {
        return {};
    }
    // The silhouette at the picture's size, then the shadow drawn from it and blurred in place.
    RenderCost cost = CanvasCost(sw, sh, 2 + (blur > 0 ? 8 : 0));
    cost.bytes += uint64_t(w) * uint64_t(h) * 4;
    return cost;
}

// The settings remain, so UpdateShadow can bring the same shadow back.
void CFrameObject::RemoveShadow() {
    m_pShadowImage.reset();
}

// Copies settings only, neither the rendered shadow nor its position; UpdateShadow must follow for
// them to show.
void CFrameObject::CopyShadowSettings(const CFrameObject& o) {
    m_nShadowType = o.m_nShadowType;
    m_nShadowOffsetX = o.m_nShadowOffsetX;
    m_nShadowOffsetY = o.m_nShadowOffsetY;
    m_nShadowSize = o.m_nShadowSize;
    m_nShadowTransparency = o.m_nShadowTransparency;
    m_nShadowBlur = o.m_nShadowBlur;
    m_crShadowColor = o.m_crShadowColor;
    m_nShadowSkew = o.m_nShadowSkew;
    m_nShadowPerspective = o.m_nShadowPerspective;
}

void CFrameObject::ComputeShadowOffset() {
    if (!m_pShadowImage) return;
    const int W = m_nWidth, H = m_nHeight;
    const int w = DibWidth(m_pShadowImage.get()), h = DibHeight(m_pShadowImage.get());
    // Offsets come from project files as any 32-bit value; no picture is wider than the largest
    // side, so holding them to it keeps every position and bound within range.
    const int dx = std::clamp(m_nShadowOffsetX, -kMaxImageSide, kMaxImageSide);
    const int dy = std::clamp(m_nShadowOffsetY, -kMaxImageSide, kMaxImageSide);
    const int b = m_nShadowBlur;
    // Position at which both centres coincide. A picture 100 wide with a shadow 110 wide gives cx
    // = -5, and an offset of 5 to the right then gives m_nShadowX = 0. A negative offset moves the
    // shadow the opposite way.
    const int cx = (W - w) / 2, cy = (H - h) / 2;
    switch (m_nShadowType) {
        case kShadowUpLeft:
            m_nShadowX = cx - dx, m_nShadowY = cy - dy;
            return;
        case kShadowUpRight:
            m_nShadowX = cx + dx, m_nShadowY = cy - dy;
            return;
        case kShadowDownLeft:
            m_nShadowX = cx - dx, m_nShadowY = cy + dy;
            return;
        case kShadowDownRight:
            m_nShadowX = cx + dx, m_nShadowY = cy + dy;
            return;
        case kShadowCastBackLeft:
        case kShadowCastBackRight:
        case kShadowCastForwardLeft:
        case kShadowCastForwardRight:
            break;
        // A centred shadow ignores the offsets.
        default:
            m_nShadowX = cx, m_nShadowY = cy;
            return;
    }
    CastShadowGeometry g;
    // The geometry is computed from the same settings that UpdateShadow renders with, so a setting
    // changed without a new render would put the old shadow in the wrong place.
    if (!ComputeCastShadowGeometry(W, H, m_nShadowType, m_nShadowSize * 0.01, b, m_nShadowSkew,
                                   m_nShadowPerspective, g)) {
        m_nShadowX = cx, m_nShadowY = cy;
        return;
    }
    // Adding 0.5 before floor rounds to the nearest integer for negative values too: -2.3 becomes
    // -2, where a plain cast of -1.8 would give -1.
    const int U = int(std::floor(m_nShadowSize * W * 0.01 + g.C - W + 0.5));
    const int Vr = int(std::floor(g.V + 0.5));
    // The builder moved the quadrilateral right by shiftX; the placement moves back as much.
    switch (m_nShadowType) {
        // Left kinds start U + b left of the picture, right kinds only b. With H = 50, b = 5 and
        // Vr = 20, back kinds start at y = 25 and forward kinds at y = 45.
        case kShadowCastBackLeft:
            m_nShadowX = -(U + b), m_nShadowY = H - b - Vr;
            break;
        case kShadowCastBackRight:
            m_nShadowX = -b, m_nShadowY = H - b - Vr;
            break;
        case kShadowCastForwardLeft:
            m_nShadowX = -(U + b), m_nShadowY = H - b;
            break;
        default:
            m_nShadowX = -b, m_nShadowY = H - b;
            break;
    }
    // Applies to all four cast kinds, which is why their cases break while the other types have
    // already returned. With m_nShadowX = -5 and a shift of 12 the result is -17.
    m_nShadowX -= g.shiftX;
}

// The placement's value is an int and is held to 0..255 before it is combined with the shadow's
// own byte.
int CFrameObject::GetShadowTransparency(int placementTransparency) const {
    return CombineAlpha(m_nShadowTransparency, std::clamp(placementTransparency, 0, 255));
}

}  // namespace animotra
