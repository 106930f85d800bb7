// Styled text as the text bars' rich-edit controls hold it, without any toolkit: paragraphs of
// characters, each with its character format. The GUI adapts its editor to this; the model
// turns it into text runs and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace animotra {

// Which fields of a CharFormat are valid.
constexpr uint32_t CFM_BOLD = 0x00000001;
constexpr uint32_t CFM_ITALIC = 0x00000002;
constexpr uint32_t CFM_OUTLINE = 0x00000200;
constexpr uint32_t CFM_SPACING = 0x00200000;
constexpr uint32_t CFM_CHARSET = 0x08000000;
constexpr uint32_t CFM_OFFSET = 0x10000000;
constexpr uint32_t CFM_FACE = 0x20000000;
constexpr uint32_t CFM_SIZE = 0x80000000;
constexpr uint32_t CFM_ALL_TEXT_FIELDS = CFM_BOLD | CFM_ITALIC | CFM_OUTLINE | CFM_SPACING |
                                         CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_SIZE;

// Effect bits.
constexpr uint32_t CFE_BOLD = 0x00000001;
constexpr uint32_t CFE_ITALIC = 0x00000002;
constexpr uint32_t CFE_OUTLINE = 0x00000200;

// Sizes, offsets and spacings are in twentieths of a point; a positive offset raises the text.
struct CharFormat {
    uint32_t dwMask = CFM_ALL_TEXT_FIELDS;
    uint32_t dwEffects = 0;
    int32_t yHeight = 0;
    int32_t yOffset = 0;
    int16_t sSpacing = 0;
    uint8_t bCharSet = 1;
    std::string szFaceName;

    // Sets the fields that other declares valid (effects bit by bit) and marks them valid.
    void Apply(const CharFormat& other);
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

struct StyledChar {
    char16_t ch = 0;
    CharFormat format;
};

struct StyledParagraph {
    std::vector<StyledChar> chars;
    // The format of the paragraph's end, which an empty paragraph shows.
    CharFormat endFormat;
};

struct StyledText {
    // Never empty: an editor always has at least one (possibly empty) paragraph.
    std::vector<StyledParagraph> paragraphs{1};

    // Replaces the content by text, split into paragraphs at line feeds, in one format.
    void SetText(const std::u16string& text, const CharFormat& format = {});
    // The paragraphs joined by line feeds.
    std::u16string PlainText() const;
    // Applies format to the positions [from, to) of the plain text; a position that is a
    // paragraph's end changes that paragraph's end format.
    void ApplyFormat(size_t from, size_t to, const CharFormat& format);
};

}  // namespace animotra
