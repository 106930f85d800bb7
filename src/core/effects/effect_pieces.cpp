/*
 * Turns a transition effect into a run of placements, for stepping through in a preview or for
 * insertion as frames. A base placement is picked first, either one object's or the composite
 * built beforehand, and the effect derives each piece from it. The batch builder then trims each
 * piece and keeps empty ones as null.
 */
#include "effects/effect_pieces.h"

#include "base/progress.h"
#include "raster/dib_trim.h"

namespace animotra {

bool CEffectPieceSource::BuildFrameComposite(const CAnimFrame& frame, int width, int height) {
    ImagePtr img = frame.RenderToDib(width, height);
    if (!img) return false;
    RefPtr<CFrameObject> object(new CFrameObject);
    object->SetImage(std::move(img));
    RefPtr<CObjectInstance> inst(new CObjectInstance);
    inst->SetObject(object.get());
    inst->m_bVisible = true;
    // Replaced only once the new placement is complete, so a failed render leaves the old
    // composite in use.
    m_composite = inst;
    return true;
}

CObjectInstance* CEffectPieceSource::BaseInstance(const CAnimFrame* frame,
                                                  const CFrameObject* selected) const {
    if (!m_pEffect) return nullptr;
    if (!m_pEffect->Has(TF_APPLY_TO_OBJECT)) return m_composite.get();
    if (!frame || !selected) return nullptr;
    return frame->FindInstance(selected, true);
}

RefPtr<CObjectInstance> CEffectPieceSource::GetPiece(const CAnimFrame* frame,
                                                     const CFrameObject* selected, int step,
                                                     int n) const {
    CObjectInstance* base = BaseInstance(frame, selected);
    if (!base || n < 1 || step < 0 || step > n) return {};
    if (m_pEffect->IsEntry()) {
        // The last entry step hands out the shared base itself, not a copy, so a caller must not
        // trim or move it.
        if (step == n) return RefPtr<CObjectInstance>(base);
        return m_pEffect->MakeFrame(*base, step, n);
    }
    if (step == 0) return RefPtr<CObjectInstance>(base);
    // Step 0 was the base, so pieces lag one behind: with n = 10, step 1 makes piece 0 and step 10
    // piece 9.
    return m_pEffect->MakeFrame(*base, step - 1, n);
}

void TrimPiece(RefPtr<CObjectInstance>& piece) {
    if (!piece) return;
    CFrameObject* object = piece->GetObject();
    const Image* img = object ? object->GetImage() : nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!img || !GetTransparentMargins(img, left, top, right, bottom)) return;
    if (left >= DibWidth(img)) {
        piece.reset();
        return;
    }
    if (left == 0 && top == 0 && right == 0 && bottom == 0) return;
    ImagePtr cropped = CropDIB(img, left, top, right, bottom);
    if (!cropped) return;
    object->SetImage(std::move(cropped));
    if (object->HasShadow()) object->UpdateShadow();
    // A placement at 40 that loses 12 columns on the left moves to 52, which keeps the remaining
    // pixels in place.
    piece->m_nLeft += left;
    piece->m_nTop += top;
}

std::vector<RefPtr<CObjectInstance>> BuildEffectPieces(const CEffectPieceSource& source,
                                                       const CAnimFrame* frame,
                                                       const CFrameObject* selected, int n,
                                                       CProgressCallback* progress) {
    std::vector<RefPtr<CObjectInstance>> pieces;
    if (!source.m_pEffect || n < 1) return pieces;
    const bool entry = source.m_pEffect->IsEntry();
    for (int k = 0; k < n; ++k) {
        RefPtr<CObjectInstance> piece;
        // Neither branch reaches the step that returns the base, which TrimPiece would alter in
        // place. For an exit with n = 5, k = 0..3 ask for steps 1..4 and k = 4 stays null.
        if (entry)
            piece = source.GetPiece(frame, selected, k, n);
        else if (k < n - 1)
            piece = source.GetPiece(frame, selected, k + 1, n);
        TrimPiece(piece);
        pieces.push_back(piece);
        PumpProgressMessage(progress, 100 * (k + 1) / n);
    }
    return pieces;
}

}  // namespace animotra
