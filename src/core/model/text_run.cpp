/*
 * Stores styled runs of UTF-16 text, saves and loads them, and converts a run array to and from an
 * editor's styled text. Each run owns a zero-terminated buffer whose length is found by scanning,
 * so what follows the first zero is not text. ToRichEdit rebuilds the editor's text and then
 * formats it by position; FromRichEdit makes a run for each character and joins equal neighbours.
 * Write and Read must keep the same field order.
 */
#include "model/text_run.h"

#include <algorithm>
#include <cstring>

namespace animotra {

namespace {

constexpr size_t kFaceBytes = 32;
// A stored capacity is only a buffer-size hint; honouring more than this beyond the text
// would let a small damaged file ask for gigabytes.
constexpr int64_t kCapacitySlack = 256;

std::u16string_view ViewOf(const char16_t* text) {
    if (!text) return {};
    size_t n = 0;
    while (text[n]) ++n;
    return {text, n};
}

}  // namespace

CTextRun::CTextRun(const CTextRun& other)
    : m_strFace(other.m_strFace),
      m_nSize(other.m_nSize),
      m_bBold(other.m_bBold),
      m_bItalic(other.m_bItalic),
      m_bOutline(other.m_bOutline),
      m_nOffset(other.m_nOffset),
      m_nSpacing(other.m_nSpacing),
      m_bLineEnd(other.m_bLineEnd),
      m_nCharSet(other.m_nCharSet) {
    // The whole buffer is copied, not just the text, so the copy has the same capacity; a run
    // without a buffer gives a copy without one.
    if (other.m_pText && other.m_nCapacity > 0) {
        Allocate(other.m_nCapacity);
        std::memcpy(m_pText.get(), other.m_pText.get(), sizeof(char16_t) * size_t(m_nCapacity));
    }
}

CTextRun& CTextRun::operator=(const CTextRun& other) {
    // The copy is built before anything here changes, so a failed allocation leaves this run as it
    // was.
    if (this != &other) *this = CTextRun(other);
    return *this;
}

void CTextRun::Allocate(int32_t capacity) {
    m_pText = std::make_unique<char16_t[]>(size_t(capacity));  // zero-filled
    m_nCapacity = capacity;
}

void CTextRun::Reset() {
    *this = CTextRun();
}

int32_t CTextRun::Length() const {
    if (!m_pText) return 0;
    int32_t n = 0;
    while (n < m_nCapacity && m_pText[size_t(n)]) ++n;
    return n;
}

void CTextRun::SetText(const char16_t* text) {
    SetText(ViewOf(text));
}

void CTextRun::SetText(std::u16string_view text) {
    int32_t len = int32_t(text.size());
    // The extra unit is for the terminator. A new buffer of len + 20 lets short appends follow
    // without allocating again.
    if (!m_pText || m_nCapacity < len + 1) Allocate(len + 20);
    std::copy(text.begin(), text.end(), m_pText.get());
    m_pText[size_t(len)] = 0;
}

void CTextRun::AppendText(const char16_t* text) {
    if (text) AppendText(ViewOf(text));
}

void CTextRun::AppendText(std::u16string_view text) {
    int32_t cur = Length();
    int32_t add = int32_t(text.size());
    // With abc in 23 units, 19 more still fit; 20 more need 24 and move the text to a buffer of
    // 43.
    if (!m_pText || m_nCapacity < cur + add + 1) {
        // The old buffer is held here because Allocate replaces m_pText before the text can be
        // copied across.
        std::unique_ptr<char16_t[]> old = std::move(m_pText);
        Allocate(cur + add + 20);
        if (old) std::copy(old.get(), old.get() + cur, m_pText.get());
    }
    std::copy(text.begin(), text.end(), m_pText.get() + cur);
    m_pText[size_t(cur + add)] = 0;
}

bool CTextRun::CanMergeWith(const CTextRun& o) const {
    return !m_bLineEnd && m_strFace == o.m_strFace && m_nSize == o.m_nSize &&
           m_bBold == o.m_bBold && m_bItalic == o.m_bItalic && m_bOutline == o.m_bOutline &&
           m_nOffset == o.m_nOffset && m_nSpacing == o.m_nSpacing && m_nCharSet == o.m_nCharSet;
}

bool CTextRun::Write(LEWriter& out) const {
    char face[kFaceBytes] = {};
    // A name of 32 bytes or more fills the field with no terminator, which is why Read bounds its
    // search with strnlen.
    std::memcpy(face, m_strFace.data(), std::min(m_strFace.size(), kFaceBytes));
    out.Bytes(face, kFaceBytes);
    out.I32(m_nSize);
    out.I32(m_bBold ? 1 : 0);
    out.I32(m_bItalic ? 1 : 0);
    out.I32(m_bOutline ? 1 : 0);
    out.I32(m_nOffset);
    out.I32(m_nSpacing);
    int32_t len = Length();
    out.I32(m_pText ? m_nCapacity : 0);
    out.I32(len);
    for (int32_t i = 0; i < len; ++i) out.U16(uint16_t(m_pText[size_t(i)]));
    out.I32(m_bLineEnd ? 1 : 0);
    out.I32(m_nCharSet);
    return out.Ok();
}

bool CTextRun::Read(LEReader& in) {
    Reset();
    char face[kFaceBytes];
    int32_t size = 0, bold = 0, italic = 0, outline = 0, offset = 0, spacing = 0;
    int32_t capacity = 0, length = 0;
    in.Bytes(face, kFaceBytes);
    in.I32(size);
    in.I32(bold);
    in.I32(italic);
    in.I32(outline);
    in.I32(offset);
    in.I32(spacing);
    in.I32(capacity);
    in.I32(length);
    auto within = [](int32_t v, int32_t limit) { return v >= -limit && v <= limit; };
    // The counts are checked before units is sized from length, so a negative one allocates
    // nothing.
    if (!in.Ok() || capacity < 0 || length < 0 || !in.Fits(uint64_t(length), 2) ||
        !within(size, kMaxTextSize) || !within(offset, kMaxTextSpacing) ||
        !within(spacing, kMaxTextSpacing)) {
        in.Fail();
        return false;
    }
    // Filled aside and moved in at the end, so a record cut off in its text or last two fields
    // leaves this run reset.
    CTextRun run;
    run.m_strFace.assign(face, strnlen(face, kFaceBytes));
    run.m_nSize = size;
    run.m_bBold = bold != 0;
    run.m_bItalic = italic != 0;
    run.m_bOutline = outline != 0;
    run.m_nOffset = offset;
    run.m_nSpacing = spacing;
    if (capacity > 0 || length > 0) {
        std::u16string units(size_t(length), u'\0');
        for (char16_t& c : units) {
            uint16_t u = 0;
            in.U16(u);
            c = char16_t(u);
        }
        // The text ends at its first terminator, as every later save and copy sees it; and
        // the buffer holds the text and its terminator whatever capacity says, with no more
        // slack than a read of what this run saves would keep. So a run read once saves as it
        // will save after every reopen.
        const int64_t n = int64_t(std::u16string_view(units).substr(0, units.find(u'\0')).size());
        // For 3 units of text, a capacity of 5000 is cut to 260 and one of 2 is raised to 4.
        int64_t alloc = std::min<int64_t>(capacity, n + 1 + kCapacitySlack);
        alloc = std::max<int64_t>(alloc, n + 1);
        run.Allocate(int32_t(alloc));
        std::copy_n(units.data(), size_t(n), run.m_pText.get());
    }
    int32_t lineEnd = 0, charSet = 0;
    in.I32(lineEnd);
    in.I32(charSet);
    if (!in.Ok()) return false;
    run.m_bLineEnd = lineEnd != 0;
    run.m_nCharSet = uint8_t(charSet & 0xFF);
    *this = std::move(run);
    return true;
}

void CopyTextRuns(CTextRunArray& destination, const CTextRunArray& source) {
    // Without this, clearing the destination would empty the source.
    if (&destination == &source) return;
    destination.clear();
    destination.reserve(source.size());
    for (const CTextRun& run : source) destination.push_back(run);
}

void CTextRunArray::Copy(const CTextRunArray& other) {
    CopyTextRuns(*this, other);
}

bool RunsAreEmpty(const CTextRunArray& runs) {
    // A single run without text counts as empty even if it ends a line; two such runs do not.
    return runs.empty() || (runs.size() == 1 && runs[0].Length() == 0);
}

void CTextRunArray::ToRichEdit(StyledText& edit) const {
    if (RunsAreEmpty(*this)) return;
    std::u16string text;
    for (const CTextRun& run : *this) {
        text += run.Text();
        if (run.m_bLineEnd) text += u'\n';
    }
    edit.SetText(text);
    // p counts as ApplyFormat does, one position per unit and one per line feed, so both loops
    // must treat line ends alike.
    size_t p = 0;
    for (const CTextRun& run : *this) {
        size_t len = size_t(run.Length());
        if (len) {
            CharFormat f;
            f.dwMask = CFM_FACE | CFM_SIZE | CFM_OFFSET | CFM_SPACING;
            f.szFaceName = run.m_strFace;
            f.yHeight = run.m_nSize;
            // A pixel becomes 20 twentieths and the sign flips, as a positive offset lowers a run
            // but raises editor text: 3 becomes -60.
            f.yOffset = int32_t(int64_t(run.m_nOffset) * -20);
            // The editor's spacing is a 16-bit twip count; a wider one from a file is held to it.
            f.sSpacing =
                int16_t(std::clamp<int64_t>(int64_t(run.m_nSpacing) * 20, INT16_MIN, INT16_MAX));
            // Styles that are off can stay out of the mask because SetText has just cleared them
            // all.
            if (run.m_bBold) f.dwMask |= CFM_BOLD, f.dwEffects |= CFE_BOLD;
            if (run.m_bItalic) f.dwMask |= CFM_ITALIC, f.dwEffects |= CFE_ITALIC;
            if (run.m_bOutline) f.dwMask |= CFM_OUTLINE, f.dwEffects |= CFE_OUTLINE;
            edit.ApplyFormat(p, p + len, f);
        }
        p += len;
        if (run.m_bLineEnd) ++p;
    }
}

namespace {

CTextRun ProbeRun(const CharFormat& f) {
    CTextRun probe;
    uint32_t m = f.dwMask;
    if (m & CFM_FACE) probe.m_strFace = f.szFaceName;
    if (m & CFM_SIZE) probe.m_nSize = f.yHeight;
    // Integer division drops the remainder toward zero: an offset of 50 becomes -2, and below a
    // spacing of 30 becomes 1.
    if (m & CFM_OFFSET) probe.m_nOffset = f.yOffset / -20;
    if (m & CFM_SPACING) probe.m_nSpacing = f.sSpacing / 20;
    if (m & CFM_BOLD) probe.m_bBold = (f.dwEffects & CFE_BOLD) != 0;
    if (m & CFM_ITALIC) probe.m_bItalic = (f.dwEffects & CFE_ITALIC) != 0;
    if (m & CFM_OUTLINE) probe.m_bOutline = (f.dwEffects & CFE_OUTLINE) != 0;
    if (m & CFM_CHARSET) probe.m_nCharSet = f.bCharSet;
    return probe;
}

void AddProbe(CTextRunArray& runs, CTextRun&& probe) {
    if (runs.empty() || runs.back().m_bLineEnd || !runs.back().CanMergeWith(probe)) {
        runs.push_back(std::move(probe));
    } else {
        runs.back().AppendText(probe.Text());
        // Only a run that does not end a line is extended, so the newest character decides whether
        // the joined run ends one.
        runs.back().m_bLineEnd = probe.m_bLineEnd;
    }
}

}  // namespace

// Walks paragraphs, not the lines an editor shows: a soft-wrapped paragraph is one line of
// runs, and no character is lost or line end added at the wrap.
void CTextRunArray::FromRichEdit(const StyledText& edit) {
    clear();
    for (const StyledParagraph& para : edit.paragraphs) {
        if (para.chars.empty()) {
            CTextRun probe = ProbeRun(para.endFormat);
            probe.SetText(u"");
            probe.m_bLineEnd = true;
            AddProbe(*this, std::move(probe));
            continue;
        }
        for (size_t i = 0; i < para.chars.size(); ++i) {
            CTextRun probe = ProbeRun(para.chars[i].format);
            char16_t ch[2] = {para.chars[i].ch, 0};
            probe.SetText(ch);
            probe.m_bLineEnd = i + 1 == para.chars.size();
            AddProbe(*this, std::move(probe));
        }
    }
    // Drops one trailing empty line: the text a, with or without a line feed after it, gives a
    // single run that ends a line, and an editor without characters or line feeds gives no runs.
    if (!empty() && back().Length() == 0) pop_back();
}

}  // namespace animotra
