// Drawing text through the vector renderer: the glyph outlines of a piece of text become one
// path at the pen position and baseline, go through the text matrix, and are filled, stroked,
// or stroked wide for the soft halo of an outlined text.
#pragma once

#include "raster/dib.h"
#include "raster/vector_render.h"
#include "text/font_engine.h"

namespace animotra {

// Appends the glyphs of count UTF-16 units, the first at pen x on the baseline, each next one
// its advance plus spacing further on.
void AppendTextPath(const CFont& font, const char16_t* text, int count, double x, double baseline,
                    int spacing, COrvPathBase& path);

// The characters filled with the record's fill colour or gradient.
bool PaintText(Image* canvas, const CFont& font, const char16_t* text, int count, int x,
               int baseline, int spacing, const TEXTFILLMODE& fill, const COrvTransMatrix& mtx);
// Their outlines, width pixels wide, in the record's stroke colour.
bool StrokeText(Image* canvas, const CFont& font, const char16_t* text, int count, int x,
                int baseline, int spacing, const TEXTFILLMODE& fill, const COrvTransMatrix& mtx,
                double width);
// The halo of an outlined text: the characters filled and stroked 2 x thickness wide in the
// record's fill colour, so the halo reaches thickness pixels beyond every edge.
bool StrokeText_Blend(Image* canvas, const CFont& font, const char16_t* text, int count, int x,
                      int baseline, int spacing, const TEXTFILLMODE& fill,
                      const COrvTransMatrix& mtx, double thickness);

}  // namespace animotra
