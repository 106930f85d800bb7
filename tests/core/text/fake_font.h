// A font with round numbers for layout tests: every character advances em / 2 pixels (one more
// when bold), the ascent is 3/4 of the em and the descent 1/4. A glyph is a filled box one
// advance wide from the ascent line down to the baseline.
#pragma once

#include <vector>

#include "text/font_engine.h"

namespace animotra::testing {

class FakeFont final : public CFont {
public:
    FakeFont(int em, bool bold) : em_(em), bold_(bold) {}
    TEXTMETRIC GetTextMetrics() const override {
        TEXTMETRIC tm;
        tm.tmAscent = em_ * 3 / 4;
        tm.tmDescent = em_ / 4;
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        return tm;
    }
    int Advance(char32_t) const override { return em_ / 2 + (bold_ ? 1 : 0); }
    void AppendGlyphPath(char32_t ch, double x, double baseline,
                         agg::path_storage& path) const override {
        if (ch == U' ') return;
        double top = baseline - GetTextMetrics().tmAscent;
        double right = x + Advance(ch);
        path.move_to(x, top);
        path.line_to(right, top);
        path.line_to(right, baseline);
        path.line_to(x, baseline);
        path.close_polygon();
    }

private:
    int em_;
    bool bold_;
};

class FakeFontEngine final : public IFontEngine {
public:
    FontPtr CreateFontIndirectA(const LOGFONTA& lf) override {
        requests.push_back(lf);
        int em = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight : 16);
        return std::make_shared<FakeFont>(em, lf.lfWeight >= 600);
    }
    std::vector<LOGFONTA> requests;
};

}  // namespace animotra::testing
