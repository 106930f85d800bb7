/*
 * Turns styled runs and their fonts into line sizes and pen positions. Measuring and drawing both
 * put the runs through CDisplayRuns, split the result into lines and size each line, so they share
 * the same breaks and extents. Drawing then walks the lines from the top, passing each run's pen
 * and baseline to a callback whose returned advance places the next run. Fonts are matched to runs
 * by index, so the font list must come from the same run array.
 */
#include "model/text_layout.h"

#include <algorithm>
#include <climits>

#include "model/display_order.h"

namespace animotra {

namespace {

int Clamp(int64_t v) {
    // Held to half the int range so that the sum of two results, as in LineLayout::Height, still
    // fits an int.
    return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

// Units of one character starting at p (two for a surrogate pair).
int CharUnits(const char16_t* p, const char16_t* end) {
    const char16_t* q = p;
    NextCodePoint(q, end);
    return int(q - p);
}

// The lines as runs [first, end); a line ends after a run with a line end, or with the last.
std::vector<LineLayout> SplitLines(const CTextRunArray& runs) {
    // An empty array gives no lines, and a line end on the last run opens no further line. The
    // sizes stay 0 until MeasureLine fills them.
    std::vector<LineLayout> lines;
    size_t first = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].m_bLineEnd || i + 1 == runs.size()) {
            lines.push_back({first, i + 1});
            first = i + 1;
        }
    }
    return lines;
}

void MeasureLine(const CTextRunArray& runs, const std::vector<FontPtr>& fonts, LineLayout& line) {
    int64_t width = 0;
    int ascent = 0, descent = 0;
    for (size_t i = line.first; i < line.end; ++i) {
        const CTextRun& run = runs[i];
        const CFont* font = fonts[i].get();
        if (!font) continue;
        int64_t count = run.Length();
        bool endsLine = run.m_bLineEnd || i + 1 == runs.size();
        int64_t w = GetTextExtentPoint32W(*font, run.TextBuffer(), int(count)).cx;
        // Spacing follows each unit except the last of the line: three units 30 wide with spacing
        // 2 measure 36 mid-line and 34 at its end.
        w += int64_t(run.m_nSpacing) * (endsLine ? count - 1 : count);
        // An empty run with spacing would otherwise measure negative and shrink its line.
        width += std::max<int64_t>(w, 0);
        TEXTMETRIC tm = font->GetTextMetrics();
        // A positive offset lowers the run: ascent 12 and descent 3 with offset 4 give 8 and 7.
        // Starting from 0, neither maximum goes negative.
        ascent = std::max(ascent, Clamp(int64_t(tm.tmAscent) - run.m_nOffset));
        descent = std::max(descent, Clamp(int64_t(run.m_nOffset) + tm.tmDescent));
    }
    line.width = Clamp(width);
    line.ascent = ascent;
    line.descent = descent;
}

}  // namespace

LOGFONTA RunFont(const CTextRun& run, bool forPainting) {
    LOGFONTA lf;
    // The negative height asks for character height rather than cell height. The size is cut to
    // whole points first, so 250 becomes 12 points, not 12.5.
    lf.lfHeight = -MulDiv(run.m_nSize / 20, kScreenDpi, 72);
    lf.lfWeight = run.m_bBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = run.m_bItalic ? 1 : 0;
    lf.lfCharSet = run.m_nCharSet;
    lf.lfFaceName = run.m_strFace;
    if (forPainting) {
        lf.lfOutPrecision = 0;
        lf.lfClipPrecision = 0;
        lf.lfQuality = ANTIALIASED_QUALITY;
    }
    return lf;
}

std::vector<FontPtr> RunFonts(const CTextRunArray& runs, IFontEngine& engine, bool forPainting) {
    std::vector<FontPtr> fonts;
    fonts.reserve(runs.size());
    for (const CTextRun& run : runs)
        fonts.push_back(engine.CreateFontIndirectA(RunFont(run, forPainting)));
    return fonts;
}

TextLayout MeasureRuns(const CTextRunArray& source, const std::vector<FontPtr>& sourceFonts,
                       int32_t lineSpacing) {
    const CDisplayRuns display(source, sourceFonts);
    const CTextRunArray& runs = display.Runs();
    const std::vector<FontPtr>& fonts = display.Fonts();
    TextLayout layout;
    layout.lines = SplitLines(runs);
    int64_t height = 0;
    for (LineLayout& line : layout.lines) {
        MeasureLine(runs, fonts, line);
        layout.width = std::max(layout.width, line.width);
        height += line.Height();
    }
    // Spacing lies between lines only, so three lines get it twice; the test keeps size() - 1 from
    // wrapping when there are none.
    if (!layout.lines.empty()) height += int64_t(lineSpacing) * int64_t(layout.lines.size() - 1);
    layout.height = Clamp(height);
    return layout;
}

int AlignmentOffset(int32_t alignment, int extentWidth, int lineWidth) {
    // Right and centre give a negative start when the line is wider than the extent.
    switch (alignment) {
        case kAlignRight:
            return extentWidth - lineWidth;
        case kAlignCenter:
            return (extentWidth - lineWidth) / 2;
        default:
            return 0;
    }
}

namespace {

// Walks the lines as painting does, handing each run of a line to draw with its pen and
// baseline; draw returns the advance.
template <class DrawRun>
void WalkLines(const CTextRunArray& source, const std::vector<FontPtr>& sourceFonts,
               int extentWidth, int32_t alignment, int32_t lineSpacing, DrawRun&& draw) {
    // The pieces handed to draw are those of the display order; they live for this walk.
    const CDisplayRuns display(source, sourceFonts);
    const CTextRunArray& runs = display.Runs();
    const std::vector<FontPtr>& fonts = display.Fonts();
    int64_t y = 0;
    size_t lineNo = 0;
    for (LineLayout line : SplitLines(runs)) {
        MeasureLine(runs, fonts, line);
        int64_t x = AlignmentOffset(alignment, extentWidth, line.width);
        for (size_t i = line.first; i < line.end; ++i) {
            if (!fonts[i]) continue;
            // The offset comes back on top of the ascent it reduced: with ascent 8 and offset 4
            // the baseline is 12 below the line's top.
            int baseline = Clamp(y + line.ascent + runs[i].m_nOffset);
            x += draw(runs[i], *fonts[i], Clamp(x), baseline, lineNo);
        }
        y += int64_t(line.Height()) + lineSpacing;
        ++lineNo;
    }
}

}  // namespace

void LayoutRuns(const CTextRunArray& runs, const std::vector<FontPtr>& fonts, int extentWidth,
                int32_t alignment, int32_t lineSpacing, const TextPieceSink& sink) {
    WalkLines(runs, fonts, extentWidth, alignment, lineSpacing,
              [&](const CTextRun& run, const CFont& font, int x, int baseline, size_t) -> int64_t {
                  int count = run.Length();
                  if (count == 0) return 0;
                  sink({&run, &font, run.TextBuffer(), count, x, baseline});
                  // Spacing counts after the last unit too, unlike in MeasureLine; when the run
                  // ends a line, no other run follows to be moved by it.
                  return int64_t(GetTextExtentPoint32W(font, run.TextBuffer(), count).cx) +
                         int64_t(run.m_nSpacing) * count;
              });
}

void LayoutAlternateChars(const CTextRunArray& runs, const std::vector<FontPtr>& fonts,
                          int extentWidth, int32_t alignment, int32_t lineSpacing, int parity,
                          const TextPieceSink& sink) {
    int index = 0;  // position of the character within its line
    size_t currentLine = 0;
    WalkLines(
        runs, fonts, extentWidth, alignment, lineSpacing,
        [&](const CTextRun& run, const CFont& font, int x, int baseline, size_t lineNo) -> int64_t {
            // The count runs on across the runs of a line and restarts only with a new line.
            if (lineNo != currentLine) index = 0;
            currentLine = lineNo;
            const char16_t* text = run.TextBuffer();
            int count = run.Length();
            int64_t pen = x;
            for (int i = 0; i < count;) {
                int units = CharUnits(text + i, text + count);
                bool odd = index % 2 == 1;
                // For abcd, parity 0 draws b and d, any other value a and c.
                if (odd == (parity == 0))
                    sink({&run, &font, text + i, units, Clamp(pen), baseline});
                // The pen also moves past characters that are not drawn, so the two parities fill
                // each other's gaps.
                pen += int64_t(GetTextExtentPoint32W(font, text + i, units).cx) + run.m_nSpacing;
                i += units;
                ++index;
            }
            return pen - x;
        });
}

}  // namespace animotra
