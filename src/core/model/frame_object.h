// A frame object: one picture of the animation's object stack, shared by every frame that
// places it. It owns its image, its name, its resampling filter, its shadow settings with the
// rendered shadow, and for every kind but the plain image a shape that renders the image.
#pragma once

#include <cstdint>
#include <string>

#include "model/ref_object.h"
#include "model/shape.h"
#include "raster/dib.h"
#include "raster/geometry.h"
#include "raster/shared_image.h"

namespace animotra {

enum ObjectKind : int32_t {
    kObjImage = 0,
    kObjEllipse = 1,
    kObjRectangle = 2,
    kObjPolygon = 3,
    kObjTransformableImage = 4,
    kObjText = 5,
    kObjSymbol = 6,
};

// Any value outside 1..9 means no shadow.
enum ShadowType : int32_t {
    kShadowNone = 0,
    kShadowUpLeft = 1,
    kShadowUpRight = 2,
    kShadowDownLeft = 3,
    kShadowDownRight = 4,
    kShadowCentred = 5,
    kShadowCastBackLeft = 6,
    kShadowCastBackRight = 7,
    kShadowCastForwardLeft = 8,
    kShadowCastForwardRight = 9,
};

class CFrameObject : public CRefObject {
public:
    CFrameObject();
    explicit CFrameObject(int32_t kind);
    CFrameObject(const CFrameObject& other);
    CFrameObject& operator=(const CFrameObject&) = delete;
    ~CFrameObject() override;
    // A copy that draws exactly as this object draws now, for work on another thread: every
    // field kept, no shape (nothing is rendered again), and the very same picture and shadow,
    // shared rather than copied; an edit of this object replaces them and leaves the copy's
    // alone. The caller takes the first reference.
    CFrameObject* SnapshotCopy() const;

    // Image and shape.
    // Takes the image (or clears it for null); this object lets go of its previous one, which
    // is freed unless another holder still has it. The shadow is not touched.
    void SetImage(SharedImage img);
    // Detaches and returns the current image: the picture itself when nobody else holds it,
    // else a copy.
    ImagePtr TakeImage();
    // Another holder of the current picture (an undo step that keeps it), copying nothing.
    SharedImage ShareImage() const { return m_pImage; }
    // The picture to paint on in place, copied first when a snapshot or an undo step shares
    // it, so they go on showing what they were given. Every change in place goes through
    // here; null without a picture or when the copy cannot be made.
    Image* WritableImage();
    void SetShape(CShape* shape);
    CShape* GetShape() const { return m_pShape.get(); }
    const Image* GetImage() const { return m_pImage.get(); }
    const Image* GetShadowImage() const { return m_pShadowImage.get(); }
    // Holders of the picture and of the shadow, this object included (0 without one).
    int32_t ImageUseCount() const { return m_pImage.UseCount(); }
    int32_t ShadowUseCount() const { return m_pShadowImage.UseCount(); }
    bool HasShadow() const { return bool(m_pShadowImage); }

    // The shape's scaled size, else the image's size.
    virtual DSize GetSize() const;
    std::string GetName() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }
    void SetDefaultName();

    // Pixels counted from the top; 0 outside.
    uint32_t GetPixel(int x, int y) const;
    uint32_t GetShadowPixel(int x, int y) const;
    // The rotation centre in image coordinates, corrected for margins the shape's last render
    // trimmed (polygons, texts, symbols).
    DPoint GetCenter() const;

    bool MakeTransformable();
    bool MakePlainImage();
    bool RenderShape(double factorX, double factorY, double angle);

    // True when the image rectangle at pos (and with withShadow the shadow rectangle too) lies
    // inside the selection. Selection is any type with bool IsRectInSelection(const Rect&).
    template <class Selection>
    bool IsInSelection(const Selection& sel, bool withShadow, Point pos) const {
        Rect r{pos.x, pos.y, pos.x + m_nWidth, pos.y + m_nHeight};
        if (!sel.IsRectInSelection(r)) return false;
        if (withShadow && m_pShadowImage) {
            Rect s = GetShadowRect(pos);
            if (!sel.IsRectInSelection(s)) return false;
        }
        return true;
    }
    // The shadow's rectangle for an image placed at pos (empty without shadow). Every caller
    // that draws, bounds or invalidates a shadow goes through this, so all of them agree.
    Rect GetShadowRect(Point pos) const;

    // Shadow.
    // What UpdateShadow would take for a picture of w x h pixels (the shadow's own canvas in
    // width and height); zero when the settings make no shadow.
    RenderCost EstimateShadow(int w, int h) const;
    void UpdateShadow();
    void RemoveShadow();
    void CopyShadowSettings(const CFrameObject& other);
    void ComputeShadowOffset();
    int GetShadowTransparency(int placementTransparency) const;

    // Fields.
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBitCount = 0;
    int32_t m_nResamplingFilter = 5;
    const uint8_t* m_pBits = nullptr;  // read only: writers go through WritableImage
    std::string m_strName;
    int32_t m_nShadowType = kShadowDownRight;
    int32_t m_nShadowOffsetX = 5;
    int32_t m_nShadowOffsetY = 5;
    int32_t m_nShadowX = 0;
    int32_t m_nShadowY = 0;
    uint8_t m_nShadowSize = 100;
    uint8_t m_nShadowTransparency = 64;
    uint8_t m_nShadowBlur = 5;
    COLORREF m_crShadowColor = 0x202020;
    int16_t m_nShadowSkew = 30;
    int16_t m_nShadowPerspective = 80;
    bool m_bKeepAspectRatio = true;
    int32_t m_nKind = kObjImage;

private:
    void TakeFields();

    SharedImage m_pImage;
    SharedImage m_pShadowImage;
    RefPtr<CShape> m_pShape;
};

}  // namespace animotra
