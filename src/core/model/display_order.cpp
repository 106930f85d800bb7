/*
 * Turns text runs as typed into pieces in the order they are shown, with FriBidi doing the levels,
 * joining, mirroring and reordering. CDisplayRuns asks NeedsDisplayOrder about the runs and keeps
 * to the source arrays when none says yes; otherwise it rebuilds the whole text line by line. A
 * line that needs it is joined into one string, passed through ToDisplayOrder and cut again
 * wherever visualToLogical leads into another source run. Runs and fonts grow in step, one font
 * entry per run. The source arrays are held by pointer, so they must outlive the object.
 */
#include "model/display_order.h"

#include <fribidi.h>

#include <numeric>

namespace animotra {

namespace {

// What the algorithm leaves in the text that is not to be drawn: direction marks, embeddings,
// isolates, and the filler that stands where a lam-alef ligature took two letters.
bool IsFormatCharacter(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Above 0xFFFF the code point becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and then 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(char16_t(c));
    }
}

// The code points of the text and the UTF-16 index each one starts at.
void Decode(std::u16string_view text, std::vector<FriBidiChar>& points, std::vector<int>& starts) {
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end) {
        starts.push_back(int(p - text.data()));
        points.push_back(FriBidiChar(NextCodePoint(p, end)));
    }
}

constexpr FriBidiFlags kShapeFlags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;

}  // namespace

bool NeedsDisplayOrder(std::u16string_view line) {
    const char16_t* p = line.data();
    const char16_t* end = p + line.size();
    while (p < end) {
        const FriBidiCharType type = fribidi_get_bidi_type(FriBidiChar(NextCodePoint(p, end)));
        // Arabic-Indic digits have a type of their own that the right-to-left test does not cover,
        // hence the separate comparison.
        if (FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) ||
            type == FRIBIDI_TYPE_AN)
            return true;
    }
    return false;
}

DisplayText ToDisplayOrder(std::u16string_view logical) {
    DisplayText out;
    std::vector<FriBidiChar> points;
    std::vector<int> starts;
    Decode(logical, points, starts);
    const FriBidiStrIndex n = FriBidiStrIndex(points.size());
    // Units that get no place in the shown text, such as direction marks, keep the -1.
    out.logicalToVisual.assign(logical.size(), -1);
    if (n == 0) return out;

    std::vector<FriBidiCharType> types(points.size());
    std::vector<FriBidiBracketType> brackets(points.size());
    std::vector<FriBidiLevel> levels(points.size());
    std::vector<FriBidiArabicProp> joining(points.size());
    fribidi_get_bidi_types(points.data(), n, types.data());
    fribidi_get_bracket_types(points.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;  // the first strong character decides
    std::vector<FriBidiStrIndex> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    // Shaping and reordering overwrite shaped and order in place, while points keeps the typed
    // characters. If the levels cannot be computed, both stay as typed and the text comes out
    // unshaped.
    std::vector<FriBidiChar> shaped = points;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                            levels.data())) {
        fribidi_get_joining_types(points.data(), n, joining.data());
        fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
        fribidi_shape(kShapeFlags, levels.data(), n, joining.data(), shaped.data());
        if (!fribidi_reorder_line(kShapeFlags, types.data(), n, 0, base, levels.data(),
                                  shaped.data(), order.data()))
            std::iota(order.begin(), order.end(), 0);
    }
    out.rightToLeft = FRIBIDI_IS_RTL(base);
    for (FriBidiStrIndex v = 0; v < n; ++v) {
        if (IsFormatCharacter(char32_t(shaped[size_t(v)]))) continue;
        // order counts code points and starts turns them into UTF-16 units: for a, U+1F600, b the
        // starts are 0, 1, 3, so the pair maps to units 1 and 2.
        const int logicalPoint = order[size_t(v)];
        const int logicalUnit = starts[size_t(logicalPoint)];
        const size_t before = out.text.size();
        AppendUtf16(out.text, char32_t(shaped[size_t(v)]));
        for (size_t u = before; u < out.text.size(); ++u) {
            const int unit = logicalUnit + int(u - before);
            out.visualToLogical.push_back(unit);
            if (size_t(unit) < out.logicalToVisual.size())
                out.logicalToVisual[size_t(unit)] = int(u);
        }
    }
    return out;
}

CDisplayRuns::CDisplayRuns(const CTextRunArray& runs, const std::vector<FontPtr>& fonts)
    : m_pSource(&runs), m_pSourceFonts(&fonts) {
    bool any = false;
    for (const CTextRun& run : runs) any = any || NeedsDisplayOrder(run.Text());
    if (!any) return;
    m_reordered = true;
    size_t first = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].m_bLineEnd && i + 1 != runs.size()) continue;
        // The line is the runs [first, i].
        std::u16string line;
        std::vector<size_t> runOfUnit;
        for (size_t r = first; r <= i; ++r) {
            line += runs[r].Text();
            runOfUnit.insert(runOfUnit.end(), runs[r].Text().size(), r);
        }
        const bool endsWithBreak = runs[i].m_bLineEnd;
        // A piece takes the style and font of its source run but never its line end, since the run
        // that ended the typed line may be shown anywhere in it.
        auto piece = [&](size_t r, std::u16string_view text) {
            CTextRun copy = runs[r];
            copy.SetText(text);
            copy.m_bLineEnd = false;
            m_runs.push_back(std::move(copy));
            m_fonts.push_back(r < fonts.size() ? fonts[r] : nullptr);
        };
        if (!NeedsDisplayOrder(line)) {
            // Runs() returns one array for the whole text, so once any line is reordered the
            // unchanged lines must be copied in too.
            for (size_t r = first; r <= i; ++r) {
                m_runs.push_back(runs[r]);
                m_fonts.push_back(r < fonts.size() ? fonts[r] : nullptr);
            }
        } else {
            const size_t before = m_runs.size();
            const DisplayText shown = ToDisplayOrder(line);
            size_t start = 0;
            for (size_t v = 1; v <= shown.text.size(); ++v) {
                // The end test comes first because visualToLogical has no entry at v == size. Two
                // runs of two Hebrew letters each give the map 3, 2, 1, 0: v = 2 splits off a
                // piece of the second run, v = 4 one of the first.
                const bool split =
                    v == shown.text.size() || runOfUnit[size_t(shown.visualToLogical[v])] !=
                                                  runOfUnit[size_t(shown.visualToLogical[start])];
                if (!split) continue;
                piece(runOfUnit[size_t(shown.visualToLogical[start])],
                      std::u16string_view(shown.text).substr(start, v - start));
                start = v;
            }
            // Runs without text add nothing to the width but their font's height.
            for (size_t r = first; r <= i; ++r)
                if (runs[r].Text().empty()) piece(r, {});
            // A line of direction marks alone still is a line.
            if (m_runs.size() == before) piece(first, {});
            // The break belongs to whichever piece now comes last; the two steps above guarantee
            // that there is one.
            m_runs.back().m_bLineEnd = endsWithBreak;
        }
        first = i + 1;
    }
}

}  // namespace animotra
