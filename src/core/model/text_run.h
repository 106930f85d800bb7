// One styled run of a text or symbol object, and the array of runs a text shape holds. Runs
// carry no colour: the text shape's own colours paint them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_stream.h"
#include "model/styled_text.h"

namespace animotra {

// What text records may hold: the most the text bars make. Character spacing and offsets reach
// the 16-bit twip field the editing control keeps them in; line spacing the same; sizes that
// field's twips; the outline its thickness and smoothness edits.
constexpr int32_t kMaxTextSpacing = 1638;
constexpr int32_t kMaxTextSize = 32767;
constexpr double kMaxOutlineThickness = 100.0;
constexpr int32_t kMaxOutlineSmoothness = 150;

class CTextRun {
public:
    CTextRun() = default;
    CTextRun(const CTextRun& other);
    CTextRun& operator=(const CTextRun& other);
    CTextRun(CTextRun&&) noexcept = default;
    CTextRun& operator=(CTextRun&&) noexcept = default;
    virtual ~CTextRun() = default;

    // Back to the values of a new run; the text is freed.
    void Reset();
    // Reuses the buffer when it holds the text and its terminator, else makes one of
    // length + 20 units. Null sets an empty text.
    void SetText(const char16_t* text);
    void SetText(std::u16string_view text);
    // Null appends nothing.
    void AppendText(const char16_t* text);
    void AppendText(std::u16string_view text);
    // True when other can continue this run: this run does not end a line and both have the
    // same face, size, styles, offset, spacing and character set.
    bool CanMergeWith(const CTextRun& other) const;

    // UTF-16 units before the terminator (0 without text).
    int32_t Length() const;
    std::u16string_view Text() const { return {m_pText.get(), size_t(Length())}; }
    const char16_t* TextBuffer() const { return m_pText.get(); }
    int32_t Capacity() const { return m_nCapacity; }

    // The run record: 72 bytes and two per text unit.
    bool Write(LEWriter& out) const;
    // False on a record that is cut short or holds impossible counts; the run is then reset.
    bool Read(LEReader& in);

    std::string m_strFace;  // ANSI, at most 31 characters in a font request
    int32_t m_nSize = 0;    // twentieths of a point
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bOutline = false;  // drawn as outlines instead of filled
    int32_t m_nOffset = 0;    // baseline offset in pixels, positive moves down
    int32_t m_nSpacing = 0;   // extra pixels between characters
    bool m_bLineEnd = false;  // a line break follows this run
    uint8_t m_nCharSet = 1;

private:
    void Allocate(int32_t capacity);

    std::unique_ptr<char16_t[]> m_pText;  // zero-terminated within m_nCapacity units
    int32_t m_nCapacity = 0;
};

class CTextRunArray : public std::vector<CTextRun> {
public:
    using std::vector<CTextRun>::vector;

    // Empties this array and appends deep copies of other's runs.
    void Copy(const CTextRunArray& other);
    // Puts the runs into an editor's styled text: one line feed after every run that ends a
    // line; leaves the editor alone when there is no text at all.
    void ToRichEdit(StyledText& edit) const;
    // Reads the runs back, character by character, joining neighbours of one format.
    void FromRichEdit(const StyledText& edit);
};

void CopyTextRuns(CTextRunArray& destination, const CTextRunArray& source);

// True when there is nothing to show: no runs, or one run without text.
bool RunsAreEmpty(const CTextRunArray& runs);

}  // namespace animotra
