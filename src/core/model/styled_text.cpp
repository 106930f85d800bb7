/*
 * Edits the paragraph list a styled text is made of. SetText rebuilds it, PlainText flattens it,
 * and ApplyFormat counts positions the way PlainText lays them out, so offsets into the flattened
 * string select the same characters here.
 */
#include "model/styled_text.h"

namespace animotra {

void CharFormat::Apply(const CharFormat& other) {
    uint32_t m = other.dwMask;
    if (m & CFM_FACE) szFaceName = other.szFaceName;
    if (m & CFM_SIZE) yHeight = other.yHeight;
    if (m & CFM_OFFSET) yOffset = other.yOffset;
    if (m & CFM_SPACING) sSpacing = other.sSpacing;
    if (m & CFM_CHARSET) bCharSet = other.bCharSet;
    // Each CFM_ style bit has the value of its CFE_ bit, so the mask itself picks which effect
    // bits to replace.
    uint32_t effects = m & (CFM_BOLD | CFM_ITALIC | CFM_OUTLINE);
    dwEffects = (dwEffects & ~effects) | (other.dwEffects & effects);
    dwMask |= m;
}

void StyledText::SetText(const std::u16string& text, const CharFormat& format) {
    paragraphs.assign(1, StyledParagraph{});
    paragraphs.back().endFormat = format;
    for (char16_t ch : text) {
        if (ch == u'\n') {
            paragraphs.emplace_back();
            paragraphs.back().endFormat = format;
        } else {
            paragraphs.back().chars.push_back({ch, format});
        }
    }
}

std::u16string StyledText::PlainText() const {
    std::u16string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i) out += u'\n';
        for (const StyledChar& c : paragraphs[i].chars) out += c.ch;
    }
    return out;
}

void StyledText::ApplyFormat(size_t from, size_t to, const CharFormat& format) {
    size_t pos = 0;
    for (StyledParagraph& para : paragraphs) {
        for (StyledChar& c : para.chars) {
            if (pos >= from && pos < to) c.format.Apply(format);
            ++pos;
        }
        // A paragraph's end takes one position, even the last one's: in ab, line feed, c the ends
        // are 2 and 4.
        if (pos >= from && pos < to) para.endFormat.Apply(format);
        ++pos;
        if (pos >= to) break;
    }
}

}  // namespace animotra
