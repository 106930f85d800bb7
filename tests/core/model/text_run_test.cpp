/*
 * Pins down the text run: its growing UTF-16 buffer, its byte record and its exchange with a rich
 * edit model. The record tests write a run to memory, patch bytes at known offsets and read the
 * result back, so they depend on the field order that one of them spells out. The exchange tests
 * send arrays of runs to the editor's paragraphs and read them back, with line ends becoming line
 * feeds on the way. Buffer capacity matters throughout, because it is visible, copied and stored
 * in the record.
 */
#include "model/text_run.h"

#include <gtest/gtest.h>

#include <cstring>

namespace animotra {
namespace {

// Makes a run from an otherwise default object, so its buffer is freshly allocated and its
// capacity is the text's length plus 20. Several expected numbers below rest on that.
CTextRun MakeRun(std::u16string_view text, bool lineEnd = false) {
    CTextRun r;
    r.m_strFace = "Arial";
    r.m_nSize = 240;
    r.SetText(text);
    r.m_bLineEnd = lineEnd;
    return r;
}

// Writes the run to memory and returns the record. It uses EXPECT because the ASSERT macros return
// without a value and cannot be used in a function that returns one.
std::vector<uint8_t> Bytes(const CTextRun& run) {
    MemorySink sink;
    LEWriter w(sink);
    EXPECT_TRUE(run.Write(w));
    return sink.Data();
}

// Copies the four bytes out, because a field inside a byte vector may not be aligned for an
// int32_t. The value is read in the machine's own byte order, so it matches the little-endian
// record on little-endian machines.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Overwrites one field in place. The offset must leave four bytes inside the vector, as nothing is
// checked here.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

TEST(TextRun, NewAndResetRunsHoldTheDefaults) {
    CTextRun r = MakeRun(u"abc", true);
    r.m_bBold = r.m_bItalic = r.m_bOutline = true;
    r.m_nOffset = 4;
    r.m_nSpacing = 2;
    r.m_nCharSet = 177;
    r.Reset();
    EXPECT_EQ(r.m_strFace, "");
    EXPECT_EQ(r.m_nSize, 0);
    EXPECT_FALSE(r.m_bBold || r.m_bItalic || r.m_bOutline || r.m_bLineEnd);
    EXPECT_EQ(r.m_nOffset, 0);
    EXPECT_EQ(r.m_nSpacing, 0);
    // Reset gives up the buffer altogether, unlike setting an empty text, which keeps it.
    EXPECT_EQ(r.TextBuffer(), nullptr);
    EXPECT_EQ(r.Capacity(), 0);
    // 1 is DEFAULT_CHARSET in Windows, so the default is not zero as it is for the other numbers.
    EXPECT_EQ(r.m_nCharSet, 1);
}

TEST(TextRun, SetTextReusesABufferThatFitsAndElseMakesLengthPlusTwenty) {
    CTextRun r;
    r.SetText(u"hello");
    // Five units plus 20. The terminator takes one of the 20, so 19 more units fit.
    EXPECT_EQ(r.Capacity(), 25);
    EXPECT_EQ(r.Text(), u"hello");
    const char16_t* buffer = r.TextBuffer();
    r.SetText(u"a much longer text of 24");  // 24 units + terminator fit in 25
    // The same pointer proves that the text was written into the old buffer and not into a new one
    // of equal size.
    EXPECT_EQ(r.TextBuffer(), buffer);
    EXPECT_EQ(r.Capacity(), 25);
    r.SetText(u"a much longer text of 25!");  // 25 + terminator do not
    EXPECT_EQ(r.Capacity(), 45);
    EXPECT_EQ(r.Text(), u"a much longer text of 25!");
    // Null is taken as empty text: the length drops to 0 but the buffer of 45 stays for the next
    // text.
    r.SetText(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(r.Length(), 0);
    EXPECT_EQ(r.Capacity(), 45);
}

TEST(TextRun, AppendTextGrowsOnlyWhenNeeded) {
    CTextRun r;
    // Appending null to a run with no buffer must not allocate one.
    r.AppendText(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(r.TextBuffer(), nullptr);
    r.AppendText(u"ab");
    // Growth leaves 20 units beyond the joined text, so the short append that follows needs no new
    // buffer.
    EXPECT_EQ(r.Capacity(), 22);
    r.AppendText(u"cd");
    EXPECT_EQ(r.Capacity(), 22);
    EXPECT_EQ(r.Text(), u"abcd");
    std::u16string fill(17, u'x');  // 4 + 17 + terminator = 22: still fits
    r.AppendText(fill);
    EXPECT_EQ(r.Capacity(), 22);
    // 21 + 1 units and a terminator need 23, one more than there is. The new capacity counts the
    // whole joined text, 22 + 20 = 42, and the old text must be carried over.
    r.AppendText(u"y");  // 22 + terminator do not
    EXPECT_EQ(r.Capacity(), 4 + 17 + 1 + 20);
    EXPECT_EQ(r.Text(), u"abcd" + fill + u"y");
    EXPECT_EQ(r.TextBuffer()[r.Length()], 0);
}

TEST(TextRun, CopiesAreDeepWithTheSourceCapacity) {
    CTextRun a = MakeRun(u"abc");
    a.SetText(u"x");  // capacity stays 23
    CTextRun b = a;
    EXPECT_NE(b.TextBuffer(), a.TextBuffer());
    // The copy takes the source's capacity of 23, not the 1 + 20 that setting "x" on a fresh run
    // would give. Capacity is written to the record, so a copy saves the same bytes.
    EXPECT_EQ(b.Capacity(), 23);
    EXPECT_EQ(b.Text(), u"x");
    a.SetText(u"changed");
    EXPECT_EQ(b.Text(), u"x");
    b = b;  // self-assignment keeps the text
    EXPECT_EQ(b.Text(), u"x");
}

TEST(TextRun, CanMergeWithComparesEveryStyleFieldAndRefusesAfterALineEnd) {
    const CTextRun base = MakeRun(u"a");
    // The text itself is not part of the comparison, just the style.
    EXPECT_TRUE(base.CanMergeWith(MakeRun(u"different text")));
    struct Change {
        const char* what;
        void (*apply)(CTextRun&);
    } changes[] = {
        {"face", [](CTextRun& r) { r.m_strFace = "Times"; }},
        {"size", [](CTextRun& r) { r.m_nSize = 200; }},
        {"bold", [](CTextRun& r) { r.m_bBold = true; }},
        {"italic", [](CTextRun& r) { r.m_bItalic = true; }},
        {"outline", [](CTextRun& r) { r.m_bOutline = true; }},
        {"offset", [](CTextRun& r) { r.m_nOffset = 1; }},
        {"spacing", [](CTextRun& r) { r.m_nSpacing = 1; }},
        {"charset", [](CTextRun& r) { r.m_nCharSet = 2; }},
    };
    // Each change alters one field of an otherwise equal run, so a field left out of the
    // comparison fails under its own name. Both directions are tried since style differences must
    // be symmetric.
    for (const Change& c : changes) {
        CTextRun other = MakeRun(u"b");
        c.apply(other);
        EXPECT_FALSE(base.CanMergeWith(other)) << c.what;
        EXPECT_FALSE(other.CanMergeWith(base)) << c.what;
    }
    // A line end blocks adding text after it, while a following run may bring its own line end
    // along. Here the result depends on which run is asked.
    CTextRun ended = MakeRun(u"a", true);
    EXPECT_FALSE(ended.CanMergeWith(base));
    EXPECT_TRUE(base.CanMergeWith(ended));  // only this run's own line end matters
}

TEST(TextRunRecord, LaysOutEveryFieldInOrder) {
    CTextRun r = MakeRun(u"Hi", true);
    r.m_bItalic = true;
    r.m_nOffset = -3;
    r.m_nSpacing = 2;
    r.m_nCharSet = 177;
    std::vector<uint8_t> b = Bytes(r);
    // The fixed part is 72 bytes: 32 for the face, eight integers before the text and two after
    // it. "Hi" adds two units of two bytes, with no terminator stored.
    ASSERT_EQ(b.size(), 72u + 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "Arial");
    // The rest of the face field is zero filled, so equal runs give equal bytes.
    for (size_t i = 5; i < 32; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(I32At(b, 32), 240);
    EXPECT_EQ(I32At(b, 36), 0);   // bold
    EXPECT_EQ(I32At(b, 40), 1);   // italic
    EXPECT_EQ(I32At(b, 44), 0);   // outline
    EXPECT_EQ(I32At(b, 48), -3);  // offset
    EXPECT_EQ(I32At(b, 52), 2);   // spacing
    EXPECT_EQ(I32At(b, 56), 22);  // capacity
    EXPECT_EQ(I32At(b, 60), 2);   // length
    EXPECT_EQ(b[64], 'H');
    EXPECT_EQ(b[65], 0);
    EXPECT_EQ(b[66], 'i');
    // This offset depends on the text: 64 + 2 x 2 = 68. The fields after the text have no fixed
    // place.
    EXPECT_EQ(I32At(b, 68), 1);    // line end
    EXPECT_EQ(I32At(b, 72), 177);  // character set

    CTextRun empty;
    // A run that never had a buffer still writes a full record, with capacity and length 0 and no
    // text bytes.
    EXPECT_EQ(Bytes(empty).size(), 72u);
    EXPECT_EQ(I32At(Bytes(empty), 56), 0);
}

TEST(TextRunRecord, ReadsBackWhatWasWritten) {
    CTextRun r = MakeRun(u"\u05E9\u05DC\u05D5\u05DD", false);
    r.m_bBold = r.m_bOutline = true;
    r.m_nOffset = 7;
    r.m_nSpacing = -1;
    r.m_nCharSet = 177;
    std::vector<uint8_t> b = Bytes(r);
    MemorySource src(b);
    LEReader in(src);
    CTextRun back;
    ASSERT_TRUE(back.Read(in));
    // Nothing may be left over, because runs are stored one after another and the next read starts
    // where this one stops.
    EXPECT_EQ(in.Remaining(), 0u);
    // Comparing the second record with the first covers all stored fields at once, including
    // capacity.
    EXPECT_EQ(Bytes(back), b);
    EXPECT_EQ(back.Text(), r.Text());
    EXPECT_EQ(back.Capacity(), r.Capacity());
    EXPECT_TRUE(back.m_bBold && back.m_bOutline && !back.m_bItalic && !back.m_bLineEnd);
}

TEST(TextRunRecord, ReaderNormalisesFlagsFacesAndCharsets) {
    std::vector<uint8_t> b = Bytes(MakeRun(u"ab"));
    // With no terminator the reader must stop at the field's 32 bytes, or the face would run on
    // into the size.
    std::memset(b.data(), 'F', 32);  // a face of 32 characters and no terminator
    PutI32(b, 36, 5);                // bold stored as 5
    // Offsets are counted from the end because the line end and character set are the last eight
    // bytes, whatever the text's length.
    PutI32(b, b.size() - 8, -2);     // line end stored as -2
    PutI32(b, b.size() - 4, 0x1B1);  // only the low byte is the character set
    MemorySource src(b);
    LEReader in(src);
    CTextRun r;
    ASSERT_TRUE(r.Read(in));
    EXPECT_EQ(r.m_strFace, std::string(32, 'F'));
    EXPECT_TRUE(r.m_bBold);
    EXPECT_TRUE(r.m_bLineEnd);
    EXPECT_EQ(r.m_nCharSet, 0xB1);
    // Any non-zero flag reads as true and is written again as 1, so a record with odd flags does
    // not come back byte for byte.
    std::vector<uint8_t> again = Bytes(r);
    EXPECT_EQ(I32At(again, 36), 1);
    EXPECT_EQ(I32At(again, again.size() - 8), 1);
}

TEST(TextRunRecord, ABufferAlwaysHoldsTheTextAndItsTerminator) {
    // Stored capacities 0, 3 (= length) and 1 (below it): each still reads all three units.
    for (int32_t capacity : {0, 3, 1}) {
        std::vector<uint8_t> b = Bytes(MakeRun(u"abc"));
        PutI32(b, 56, capacity);
        MemorySource src(b);
        LEReader in(src);
        CTextRun r;
        ASSERT_TRUE(r.Read(in)) << capacity;
        EXPECT_EQ(r.Text(), u"abc") << capacity;
        EXPECT_GE(r.Capacity(), 4) << capacity;
        EXPECT_EQ(r.TextBuffer()[3], 0) << capacity;
    }
    // A huge capacity is a hint we do not follow past a small slack.
    std::vector<uint8_t> b = Bytes(MakeRun(u"abc"));
    // Following this value would ask for about 4 GB for three letters. The reader may allow at
    // most 256 units beyond the text and its terminator.
    PutI32(b, 56, 0x7FFFFFFF);
    MemorySource src(b);
    LEReader in(src);
    CTextRun r;
    ASSERT_TRUE(r.Read(in));
    EXPECT_EQ(r.Text(), u"abc");
    EXPECT_LE(r.Capacity(), 4 + 256);
}

TEST(TextRunRecord, RefusesDamagedRecords) {
    // Six letters and a line end make a record of 72 + 12 = 84 bytes, with the text at 64 to 75
    // and the character set at 80 to 83. The cuts are chosen against these offsets: 62 falls
    // inside the length field and 70 inside the text.
    std::vector<uint8_t> good = Bytes(MakeRun(u"abcdef", true));
    struct Case {
        const char* what;
        size_t cut;  // bytes kept (0: all)
        size_t at;   // field to overwrite (0: none)
        int32_t value;
    } cases[] = {
        {"cut in the face", 20, 0, 0},           {"cut before the text", 62, 0, 0},
        {"cut in the text", 70, 0, 0},           {"cut before the charset", good.size() - 2, 0, 0},
        {"negative capacity", 0, 56, -1},        {"negative length", 0, 60, -5},
        {"length beyond the data", 0, 60, 1000}, {"huge length", 0, 60, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        // Patching comes before cutting, since the field must still exist when it is overwritten.
        if (c.at) PutI32(b, c.at, c.value);
        if (c.cut) b.resize(c.cut);
        MemorySource src(b);
        LEReader in(src);
        // The run starts with text so that the check for length 0 shows a failed read clears it,
        // and does not keep the old text or half of the new one.
        CTextRun r = MakeRun(u"previous");
        EXPECT_FALSE(r.Read(in)) << c.what;
        EXPECT_EQ(r.Length(), 0) << c.what;
    }
}

TEST(TextRunArray, CopyIsDeepAndReplacesTheDestination) {
    CTextRunArray src{MakeRun(u"ab"), MakeRun(u"cd", true)};
    CTextRunArray dst{MakeRun(u"old"), MakeRun(u"old"), MakeRun(u"old")};
    CopyTextRuns(dst, src);
    // Three old runs must give way to two, so nothing of the destination may survive past the new
    // end.
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst[1].Text(), u"cd");
    EXPECT_TRUE(dst[1].m_bLineEnd);
    EXPECT_NE(dst[0].TextBuffer(), src[0].TextBuffer());
    CTextRunArray other;
    other.Copy(src);
    EXPECT_EQ(other.size(), 2u);
    // Copying an array onto itself must not clear the destination before reading the source, as
    // they are the same object.
    CopyTextRuns(src, src);
    EXPECT_EQ(src.size(), 2u);
}

TEST(RichEditExchange, TwoLinesInOneFormatGiveTwoRunsAndComeBackWithLineFeeds) {
    StyledText edit;
    CharFormat f;
    f.szFaceName = "Arial";
    f.yHeight = 240;
    edit.SetText(u"Hi\nthere", f);
    CTextRunArray runs;
    runs.FromRichEdit(edit);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text(), u"Hi");
    EXPECT_EQ(runs[1].Text(), u"there");
    // The last line ends too, though no line feed follows it in the editor: each paragraph's final
    // run carries the line end.
    EXPECT_TRUE(runs[0].m_bLineEnd && runs[1].m_bLineEnd);
    EXPECT_EQ(runs[0].m_strFace, "Arial");
    EXPECT_EQ(runs[0].m_nSize, 240);

    StyledText back;
    runs.ToRichEdit(back);
    // Each line end writes a line feed, so the text gains one at its end and the editor shows an
    // extra empty paragraph.
    EXPECT_EQ(back.PlainText(), u"Hi\nthere\n");
    // ... and reading that again gives the same two runs: the empty last line is dropped.
    CTextRunArray again;
    again.FromRichEdit(back);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].Text(), u"there");
}

TEST(RichEditExchange, FormatsTravelInPointsAndBackInPixels) {
    CTextRun plain = MakeRun(u"ab");
    CTextRun styled = MakeRun(u"cd", true);
    styled.m_strFace = "Liberation Serif";
    styled.m_nSize = 360;
    styled.m_bBold = styled.m_bItalic = styled.m_bOutline = true;
    styled.m_nOffset = 3;  // down 3: the editor raises by -60 twips
    styled.m_nSpacing = 2;
    styled.m_nCharSet = 177;  // not sent
    CTextRunArray runs{plain, styled, MakeRun(u"", true), MakeRun(u"e", true)};
    StyledText edit;
    runs.ToRichEdit(edit);
    EXPECT_EQ(edit.PlainText(), u"abcd\n\ne\n");
    // "ab" fills places 0 and 1 of the first paragraph, so place 2 is the "c" of the styled run.
    const CharFormat& c = edit.paragraphs[0].chars[2].format;
    EXPECT_EQ(c.szFaceName, "Liberation Serif");
    EXPECT_EQ(c.yHeight, 360);
    // One unit of offset becomes 20 twips and the sign flips, because the run counts downwards and
    // the editor upwards: 3 becomes -60. Spacing uses the same factor without the flip, so 2
    // becomes 40.
    EXPECT_EQ(c.yOffset, -60);
    EXPECT_EQ(c.sSpacing, 40);
    EXPECT_EQ(c.dwEffects, CFE_BOLD | CFE_ITALIC | CFE_OUTLINE);
    EXPECT_EQ(c.bCharSet, 1);
    // Place 1 is the "b" before the styled run; its effects must stay clear of the style that
    // follows.
    EXPECT_EQ(edit.paragraphs[0].chars[1].format.dwEffects, 0u);

    CTextRunArray back;
    back.FromRichEdit(edit);
    // "ab" and "cd" share a line but differ in format, so they come back as two runs. The trailing
    // empty paragraph adds none.
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].Text(), u"ab");
    EXPECT_FALSE(back[0].m_bLineEnd);
    EXPECT_EQ(back[1].Text(), u"cd");
    EXPECT_TRUE(back[1].m_bLineEnd);
    EXPECT_EQ(back[1].m_nOffset, 3);
    EXPECT_EQ(back[1].m_nSpacing, 2);
    EXPECT_TRUE(back[1].m_bBold && back[1].m_bItalic && back[1].m_bOutline);
    EXPECT_EQ(back[2].Length(), 0);  // the empty middle line stays, as one empty run
    EXPECT_TRUE(back[2].m_bLineEnd);
    EXPECT_EQ(back[3].Text(), u"e");
}

// Spacing read from a project can be any 32-bit value; the editor's field holds 16 bits of
// twips, so a wider spacing reaches it at the field's limit and comes back as that many pixels.
TEST(RichEditExchange, SpacingBeyondTheEditorFieldIsHeldToIt) {
    const struct {
        int32_t spacing;
        int16_t twips;
        int32_t back;
    } cases[] = {
        {1638, 32760, 1638},    {1639, 32767, 1638},        {INT32_MAX, 32767, 1638},
        {-1639, -32768, -1638}, {INT32_MIN, -32768, -1638},
    };
    // 1638 x 20 = 32760 still fits, while 1639 x 20 = 32780 is held at 32767, and 32767 / 20 cuts
    // back to 1638. The extreme values would overflow a 32-bit product, so the limit must act
    // before the multiplication or on a wider type.
    for (const auto& c : cases) {
        CTextRun run = MakeRun(u"ab", true);
        run.m_nSpacing = c.spacing;
        StyledText edit;
        CTextRunArray{run}.ToRichEdit(edit);
        EXPECT_EQ(edit.paragraphs[0].chars[0].format.sSpacing, c.twips) << c.spacing;
        CTextRunArray back;
        back.FromRichEdit(edit);
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back[0].m_nSpacing, c.back) << c.spacing;
    }
}

TEST(RichEditExchange, FieldsTheEditorDoesNotDeclareValidKeepTheirDefaults) {
    StyledText edit;
    CharFormat f;
    // The mask names bold alone. Italic, height and face are filled in but not declared, so the
    // run keeps its own defaults of false, 0 and an empty name.
    f.dwMask = CFM_BOLD;
    f.dwEffects = CFE_BOLD | CFE_ITALIC;  // italic is not declared valid
    f.yHeight = 480;
    f.szFaceName = "Ignored";
    edit.SetText(u"x", f);
    CTextRunArray runs;
    runs.FromRichEdit(edit);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].m_bBold);
    EXPECT_FALSE(runs[0].m_bItalic);
    EXPECT_EQ(runs[0].m_nSize, 0);
    EXPECT_EQ(runs[0].m_strFace, "");
}

TEST(RichEditExchange, NoTextLeavesTheEditorAlone) {
    StyledText edit;
    edit.SetText(u"keep");
    CTextRunArray{}.ToRichEdit(edit);
    // A run with neither text nor a line end counts as no text, so what is in the editor is kept.
    CTextRunArray{MakeRun(u"")}.ToRichEdit(edit);
    EXPECT_EQ(edit.PlainText(), u"keep");
    CTextRunArray runs{MakeRun(u"stale")};
    // The other direction differs: reading an empty editor does clear the runs that were there.
    runs.FromRichEdit(StyledText{});
    EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace animotra
