// Laying text runs out in lines: measuring each line from the fonts' metrics and placing each
// run (or, for the banner's blinking effects, each character) at its pen position and baseline.
// The arithmetic is in whole pixels so a text measures the same every time it is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/text_run.h"
#include "text/font_engine.h"

namespace animotra {

constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignRight = 2;
constexpr int32_t kAlignCenter = 6;

// The font request for a run: whole points at the screen's resolution.
LOGFONTA RunFont(const CTextRun& run, bool forPainting);

struct LineLayout {
    size_t first = 0;  // runs [first, end)
    size_t end = 0;
    int width = 0;
    int ascent = 0;
    int descent = 0;
    int Height() const { return ascent + descent; }
};

struct TextLayout {
    std::vector<LineLayout> lines;
    int width = 0;   // the widest line
    int height = 0;  // the line heights and the spacing between lines
};

// The fonts of the runs, in run order (an entry is null when no font could be had).
std::vector<FontPtr> RunFonts(const CTextRunArray& runs, IFontEngine& engine, bool forPainting);

TextLayout MeasureRuns(const CTextRunArray& runs, const std::vector<FontPtr>& fonts,
                       int32_t lineSpacing);

// Where a line starts for the given alignment (any unknown alignment is left).
int AlignmentOffset(int32_t alignment, int extentWidth, int lineWidth);

// One piece of text to draw: count UTF-16 units from text, pen at (x, baseline).
struct TextPiece {
    const CTextRun* run = nullptr;
    const CFont* font = nullptr;
    const char16_t* text = nullptr;
    int count = 0;
    int x = 0;
    int baseline = 0;
};
using TextPieceSink = std::function<void(const TextPiece&)>;

// Every run with text, whole, at its place.
void LayoutRuns(const CTextRunArray& runs, const std::vector<FontPtr>& fonts, int extentWidth,
                int32_t alignment, int32_t lineSpacing, const TextPieceSink& sink);

// Every other character, alone, at its place: with parity 0 those at odd positions of their
// line, otherwise those at even ones.
void LayoutAlternateChars(const CTextRunArray& runs, const std::vector<FontPtr>& fonts,
                          int extentWidth, int32_t alignment, int32_t lineSpacing, int parity,
                          const TextPieceSink& sink);

}  // namespace animotra
