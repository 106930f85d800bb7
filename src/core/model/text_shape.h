// The shape of text and symbol objects: styled runs laid out in lines with an alignment and a
// line spacing, painted at the shape's scale and angle, optionally inside a blurred outline.
#pragma once

#include <cstdint>

#include "model/shape.h"
#include "model/text_layout.h"
#include "model/text_run.h"
#include "text/font_engine.h"

namespace animotra {

class CTextShape : public CVectorShape {
public:
    // Colours from the paint tools' current stroke and fill colours.
    CTextShape();
    // Margins start at 0; the copy measures itself at its first render.
    CTextShape(const CTextShape& o);

    CShape* Clone() const override { return new CTextShape(*this); }

    ImagePtr Render() override;
    DSize GetSize() const override;
    CUndoAction* CreateTransformAction() override;
    ImagePtr RenderScaled(double factorX, double factorY, double angle) override;
    uint64_t Save(LEWriter& out) const override;
    bool Load(LEReader& in) override;

    void SetRuns(const CTextRunArray& runs) { CopyTextRuns(m_Runs, runs); }
    // Keeps the first n characters counted across the runs in order.
    void TruncateText(int n);
    // Render with every other character of each line: parity 0 draws the odd positions,
    // any other parity the even ones. Uses the stored extent and stores no margins; the
    // margins this render trimmed (left, top, right, bottom) go to margins when given, so a
    // caller can place the half where it stands in the whole text.
    ImagePtr RenderAlternateChars(int parity, int* margins = nullptr);

    // The fonts come from here; tests lay out with a fake font.
    void SetFontEngine(IFontEngine* engine) {
        m_pFontEngine = engine ? engine : &SystemFontEngine();
    }
    IFontEngine* GetFontEngine() const { return m_pFontEngine; }

    int32_t m_nLineSpacing = 0;
    int32_t m_nAlignment = kAlignLeft;
    double m_dExtentWidth = 0;
    double m_dExtentHeight = 0;
    bool m_bOutlineOn = false;
    COLORREF m_crOutline = 0;
    double m_dOutlineThickness = 3.0;
    int32_t m_nOutlineTransparency = 0;
    int32_t m_nOutlineSmoothness = 0;
    CTextRunArray m_Runs;
    bool m_bMeasure = true;            // set and cleared by the text bars and the banner
    int m_nMargins[4] = {0, 0, 0, 0};  // left, top, right, bottom trimmed by the last render

    RenderCost EstimateRender() const override;

private:
    // The extent, scales and canvas of a render, measured when the stored extent is stale.
    struct TextCanvasPlan {
        double ew = 0, eh = 0, sx = 1, sy = 1;
        bool measured = false;
        int layoutWidth = 0;
        int W = 0, H = 0;
        int e = 0, f = 0;  // the outline halo is e pixels larger, the text f pixels in
    };
    bool PlanCanvas(const std::vector<FontPtr>& fonts, bool alternate, TextCanvasPlan& plan,
                    bool& tooLarge) const;
    ImagePtr RenderText(bool alternate, int parity, int* margins);

    IFontEngine* m_pFontEngine;
};

}  // namespace animotra
