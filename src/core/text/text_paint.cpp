/*
 * Collects the outlines of a whole text in one path and hands that to the vector renderer with the
 * text matrix. The three painting functions build the path through AppendTextPath and differ only
 * in how they fill or stroke it. Text that yields no outlines counts as painted as long as there
 * is a canvas.
 */
#include "text/text_paint.h"

#include <cmath>

namespace animotra {

void AppendTextPath(const CFont& font, const char16_t* text, int count, double x, double baseline,
                    int spacing, COrvPathBase& path) {
    if (!text || count <= 0) return;
    const char16_t* end = text + count;
    // With x = 10, advances of 7 and 5 and a spacing of 2, the glyphs start at 10 and 19 and the
    // pen ends at 26. A fractional x keeps its fraction throughout.
    double pen = x;
    for (const char16_t* p = text; p < end;) {
        char32_t ch = NextCodePoint(p, end);
        font.AppendGlyphPath(ch, pen, baseline, path);
        pen += font.Advance(ch) + spacing;
    }
}

bool PaintText(Image* canvas, const CFont& font, const char16_t* text, int count, int x,
               int baseline, int spacing, const TEXTFILLMODE& fill, const COrvTransMatrix& mtx) {
    COrvPathBase path;
    AppendTextPath(font, text, count, x, baseline, spacing, path);
    if (path.IsEmpty()) return canvas != nullptr;
    return FillShape(canvas, path, mtx, fill, 1);
}

bool StrokeText(Image* canvas, const CFont& font, const char16_t* text, int count, int x,
                int baseline, int spacing, const TEXTFILLMODE& fill, const COrvTransMatrix& mtx,
                double width) {
    COrvPathBase path;
    AppendTextPath(font, text, count, x, baseline, spacing, path);
    if (path.IsEmpty()) return canvas != nullptr;
    return StrokeShape(canvas, path, mtx, width, fill, 0);
}

bool StrokeText_Blend(Image* canvas, const CFont& font, const char16_t* text, int count, int x,
                      int baseline, int spacing, const TEXTFILLMODE& fill,
                      const COrvTransMatrix& mtx, double thickness) {
    COrvPathBase path;
    AppendTextPath(font, text, count, x, baseline, spacing, path);
    if (path.IsEmpty()) return canvas != nullptr;
    bool ok = FillPath(canvas, path, mtx, fill.crFill);
    // A stroke is centred on the outline, so half its width falls outside: thickness 3 needs a
    // stroke 6 wide. StrokePath stands before ok so that it runs even when the fill failed. A
    // zero, negative or non-finite thickness leaves just the fill.
    if (std::isfinite(thickness) && thickness > 0)
        ok = StrokePath(canvas, path, mtx, 2 * thickness, fill.crFill) && ok;
    return ok;
}

}  // namespace animotra
