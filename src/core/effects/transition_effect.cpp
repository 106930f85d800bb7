/*
 * Turns one placement into the pieces of an entry or exit run, leaving the base as it was.
 * CRenderTransition::MakeFrame converts the piece's index to a progress, lets the derived class
 * draw the object's image at it and wraps the result in a new object. AdjustPosition comes last
 * because it may need the size of the new picture. The option page is kept between ShowOptions and
 * HideOptions, which have to be paired.
 */
#include "effects/transition_effect.h"

#include <algorithm>

#include "model/frame_object.h"
#include "raster/compositing.h"

namespace animotra {

bool CTransitionEffect::ShowOptions(IEffectOptionsBar& bar) {
    bar.ApplyEffectState(*this);
    // A page that already exists is kept, so showing twice does not create a second one; a failed
    // creation is tried again at the next call.
    if (m_nPageTemplate && !m_pOptionPage)
        m_pOptionPage = bar.CreateOptionPage(*this, m_nPageTemplate);
    return true;
}

bool CTransitionEffect::HideOptions(IEffectOptionsBar& bar) {
    if (m_pOptionPage) bar.DestroyOptionPage(m_pOptionPage);
    m_pOptionPage = nullptr;
    return true;
}

RefPtr<CObjectInstance> CTransitionEffect::MakeFrame(const CObjectInstance&, int, int) {
    return {};
}

double CTransitionEffect::Progress(int i, int n) const {
    // With n = 4, entry gives 0.2, 0.4, 0.6, 0.8 and stops short of the whole picture, while exit
    // gives 0.75, 0.5, 0.25, 0 and ends with nothing.
    if (n < 1) return IsEntry() ? 1.0 : 0.0;
    if (IsEntry()) return double(i + 1) / double(n + 1);
    return 1.0 - double(i + 1) / double(n);
}

int CTransitionEffect::FadeTransparency(const CObjectInstance& base, int i, int n) const {
    const unsigned t = base.m_nTransparency;
    if (!Has(TF_FADE_ALLOWED) || !Has(TF_FADE) || n < 1 || i < 0) return int(t);
    // With t = 55 and n = 4, entry gives 215, 175, 135, 95 and exit 105, 155, 205, 255. The test
    // for i < 0 above keeps the unsigned arithmetic from wrapping.
    const unsigned k = unsigned(i) + 1;
    if (IsEntry()) return int(255 - ((255 - t) * k / (unsigned(n) + 1)));
    return int(std::min(255u, t + (255 - t) * k / unsigned(n)));
}

RefPtr<CObjectInstance> CopyInstanceWithOwnObject(const CObjectInstance& base) {
    RefPtr<CObjectInstance> piece(new CObjectInstance(base));
    if (const CFrameObject* object = base.GetObject()) {
        RefPtr<CFrameObject> own(new CFrameObject(*object));
        piece->SetObject(own.get());
    }
    return piece;
}

RefPtr<CObjectInstance> CTransitionEffect::ClipInstanceToRect(const CObjectInstance& instance,
                                                              const Rect& rect) {
    const CFrameObject* object = instance.GetObject();
    if (!object || !object->GetImage()) return {};
    const Rect own{instance.m_nLeft, instance.m_nTop, instance.m_nLeft + object->m_nWidth,
                   instance.m_nTop + object->m_nHeight};
    // An object 100 wide at left 10, cut by a rectangle starting at 40, leaves a part from 40 to
    // 110; the piece gets that left edge and a width of 70.
    const Rect part = IntersectRects(own, rect);
    if (part.IsEmpty()) return {};
    ImagePtr img = CreateTransparentDIB(part.Width(), part.Height());
    if (!img) return {};
    CopyDIBWithTransparency(img.get(), {part.left, part.top}, object->GetImage(),
                            {instance.m_nLeft, instance.m_nTop}, 0);
    RefPtr<CFrameObject> clipped(new CFrameObject);
    clipped->SetImage(std::move(img));
    if (object->HasShadow()) {
        clipped->CopyShadowSettings(*object);
        clipped->UpdateShadow();
    }
    RefPtr<CObjectInstance> piece(new CObjectInstance(instance));
    piece->SetObject(clipped.get());
    piece->m_nLeft = part.left;
    piece->m_nTop = part.top;
    return piece;
}

RefPtr<CObjectInstance> CRenderTransition::MakeFrame(const CObjectInstance& base, int i, int n) {
    const CFrameObject* object = base.GetObject();
    if (!object || !object->GetImage() || n < 1 || i < 0 || i >= n) return {};
    // Render receives p by reference and may change it; the fade is worked out from i and n and
    // does not notice.
    double p = Progress(i, n);
    ImagePtr img = Render(object->GetImage(), p);
    if (!img) return {};
    RefPtr<CFrameObject> rendered(new CFrameObject);
    rendered->SetImage(std::move(img));
    RefPtr<CObjectInstance> piece(new CObjectInstance(base));
    piece->SetObject(rendered.get());
    if (Has(TF_FADE)) piece->m_nTransparency = uint8_t(FadeTransparency(base, i, n));
    if (Has(TF_APPLY_TO_OBJECT) && object->HasShadow()) {
        rendered->CopyShadowSettings(*object);
        rendered->UpdateShadow();
    }
    AdjustPosition(base, *piece);
    return piece;
}

}  // namespace animotra
