// Text in the order it is shown. Runs keep their characters in the order they were typed; a
// line holding Hebrew or Arabic is shown in the order of the bidirectional algorithm, its
// Arabic letters joined into their presentation forms and its brackets mirrored. Lines of
// left-to-right text only are shown exactly as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/text_run.h"
#include "text/font_engine.h"

namespace animotra {

// Whether a line needs reordering: it holds a right-to-left letter or an explicit direction
// mark or embedding.
bool NeedsDisplayOrder(std::u16string_view line);

// One paragraph in display order. The direction of the paragraph is that of its first strong
// character. visualToLogical[v] is the logical index (in UTF-16 units) of the character shown
// at visual position v (in UTF-16 units of text); a surrogate pair maps unit by unit.
struct DisplayText {
    std::u16string text;
    std::vector<int> visualToLogical;
    std::vector<int> logicalToVisual;
    bool rightToLeft = false;  // the paragraph's direction
};
DisplayText ToDisplayOrder(std::u16string_view logical);

// The runs with every line that needs it in display order: each line becomes pieces, left to
// right, of one source run's style holding the shaped characters shown there; empty runs stay
// at the line's end so its height is kept. Lines that need nothing, and texts without such a
// line, are the source runs themselves.
class CDisplayRuns {
public:
    CDisplayRuns(const CTextRunArray& runs, const std::vector<FontPtr>& fonts);
    const CTextRunArray& Runs() const { return m_reordered ? m_runs : *m_pSource; }
    const std::vector<FontPtr>& Fonts() const { return m_reordered ? m_fonts : *m_pSourceFonts; }

private:
    const CTextRunArray* m_pSource;
    const std::vector<FontPtr>* m_pSourceFonts;
    bool m_reordered = false;
    CTextRunArray m_runs;
    std::vector<FontPtr> m_fonts;
};

}  // namespace animotra
