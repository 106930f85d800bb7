/*
 * Checks the rich text editor as a two-way converter between the model's text runs and a Qt
 * document. Runs go in through SetRuns, are edited by keys, cursors or ApplyCharFormat, and come
 * back through GetRuns, where they are compared as readable strings. Formats travel as a
 * CharFormat whose mask says which fields count. The tests also cover when an edit is reported,
 * what counts as empty text, and how formats and characters from outside the editor are read.
 */
#include "gui/controls/rich_text_edit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "../gui_test_app.h"

namespace animotra::gui {
namespace {

// Sizes are in twentieths of a point, so the default of 480 is 24 points.
CTextRun MakeRun(std::u16string_view text, std::string face = "DejaVu Sans", int size = 480) {
    CTextRun run;
    run.SetText(text);
    run.m_strFace = std::move(face);
    run.m_nSize = size;
    return run;
}

// The mask limits a format to one property, so applying it leaves the face, the size and the rest
// of the text's style as they were.
CharFormat Effect(uint32_t mask, uint32_t effect) {
    CharFormat f;
    f.dwMask = mask;
    f.dwEffects = effect;
    return f;
}

// Writes each run as one bracketed string, so that a failed comparison shows the differing run in
// plain view. Bold, italic, outline and line end appear only when set; the other fields are always
// written, so a lost default shows as well.
std::string Describe(const CTextRunArray& runs) {
    std::string out;
    for (const CTextRun& r : runs) {
        out += "[" + QString::fromStdU16String(std::u16string(r.Text())).toStdString() + "|" +
               r.m_strFace + "|" + std::to_string(r.m_nSize) + (r.m_bBold ? "|B" : "") +
               (r.m_bItalic ? "|I" : "") + (r.m_bOutline ? "|O" : "") + "|off" +
               std::to_string(r.m_nOffset) + "|sp" + std::to_string(r.m_nSpacing) + "|cs" +
               std::to_string(r.m_nCharSet) + (r.m_bLineEnd ? "|EOL" : "") + "]";
    }
    return out;
}

TEST(RichTextEdit, RunsComeBackAsTheyWentIn) {
    test::App();
    CTextRunArray runs;
    runs.push_back(MakeRun(u"Plain ", "DejaVu Sans", 480));
    CTextRun bold = MakeRun(u"bold", "DejaVu Serif", 250);
    bold.m_bBold = true;
    bold.m_bLineEnd = true;
    runs.push_back(bold);
    // An empty run with a line end stands for a blank line. It has no characters to carry its
    // font, which makes it the easiest run to lose on the way through the editor.
    runs.push_back(MakeRun(u"", "DejaVu Sans", 480));
    runs.back().m_bLineEnd = true;
    CTextRun styled = MakeRun(u"up and wide", "DejaVu Sans Mono", 700);
    styled.m_bItalic = true;
    styled.m_bOutline = true;
    styled.m_nOffset = -7;
    styled.m_nSpacing = 12;
    runs.push_back(styled);
    CTextRun symbol = MakeRun(u"\uF041", "DejaVu Sans", 720);
    symbol.m_nCharSet = 2;
    symbol.m_nOffset = 3;
    runs.push_back(symbol);

    CRichTextEdit edit;
    edit.SetRuns(runs);
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf16(u"Plain bold\n\nup and wide\uF041"));
    // What the model itself makes of the same runs is what the editor must give back.
    StyledText expected;
    // The input cannot serve as the expected result, because the last run goes in without a line
    // end and comes back with one. Passing the same runs through the model's own conversion gives
    // a result that includes such changes.
    runs.ToRichEdit(expected);
    CTextRunArray model;
    model.FromRichEdit(expected);
    EXPECT_EQ(Describe(edit.GetRuns()), Describe(model));
    // And the editor shows the styles, not only carries them.
    QTextCursor c(edit.document());
    // A cursor reports the format of the character before it. Position 8 is thus inside "bold",
    // which begins at 6, and 15 is inside "up and wide", which begins at 12 after the two line
    // breaks.
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    // 250 twentieths of a point; the half point must not be rounded away.
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 12.5);
    c.setPosition(15);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_NE(c.charFormat().textOutline().style(), Qt::NoPen);
    EXPECT_DOUBLE_EQ(c.charFormat().fontLetterSpacing(), 12.0);
    EXPECT_GT(c.charFormat().baselineOffset(), 0.0);  // a negative model offset raises
}

TEST(RichTextEdit, ProgramSetContentIsSilentTheUsersIsNot) {
    test::App();
    CRichTextEdit edit;
    QSignalSpy spy(&edit, &CRichTextEdit::contentEdited);
    CharFormat face;
    face.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
    face.szFaceName = "DejaVu Serif";
    face.yHeight = 480;
    // The default has to outlast the calls that follow. "loaded" is in another face, yet what is
    // typed after Clear must come out in this one.
    edit.SetDefaultCharFormat(face);
    edit.SetRuns(CTextRunArray{MakeRun(u"loaded")});
    edit.SetParagraphAlignment(Qt::AlignHCenter);
    edit.SetStyledText(StyledText{});
    edit.Clear();
    EXPECT_EQ(spy.count(), 0);

    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "ab");
    // One report for each key, not one for the pair.
    EXPECT_EQ(spy.count(), 2);
    QTextCursor all = edit.textCursor();
    all.select(QTextCursor::Document);
    edit.setTextCursor(all);
    // Formatting selected text counts as an edit even though no character changes, while setting
    // the selection itself adds no report.
    edit.ApplyCharFormat(Effect(CFM_BOLD, CFE_BOLD));
    EXPECT_EQ(spy.count(), 3);
    // Typed text took the default format.
    EXPECT_EQ(Describe(edit.GetRuns()), "[ab|DejaVu Serif|480|B|off0|sp0|cs1|EOL]");
}

TEST(RichTextEdit, BoldOnASelectedWordSplitsTheRun) {
    test::App();
    CRichTextEdit edit;
    edit.SetRuns(CTextRunArray{MakeRun(u"Hello big world")});
    QTextCursor word(edit.document());
    word.setPosition(6);
    // KeepAnchor leaves the anchor at 6 and moves the other end to 9, which selects "big". Without
    // it the cursor would merely jump and nothing would be selected.
    word.setPosition(9, QTextCursor::KeepAnchor);
    edit.setTextCursor(word);
    edit.ApplyCharFormat(Effect(CFM_BOLD, CFE_BOLD));
    EXPECT_EQ(Describe(edit.GetRuns()),
              "[Hello |DejaVu Sans|480|off0|sp0|cs1][big|DejaVu Sans|480|B|off0|sp0|cs1]"
              "[ world|DejaVu Sans|480|off0|sp0|cs1|EOL]");
    // Without a selection only what is typed next changes.
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    edit.setTextCursor(end);
    edit.ApplyCharFormat(Effect(CFM_ITALIC, CFE_ITALIC));
    // The count must not change yet: with a bare caret the italic is only kept for the next
    // insertion. The "!" then takes it and becomes a fourth run.
    EXPECT_EQ(edit.GetRuns().size(), 3u);
    edit.insertPlainText("!");
    ASSERT_EQ(edit.GetRuns().size(), 4u);
    EXPECT_TRUE(edit.GetRuns().back().m_bItalic);
}

TEST(RichTextEdit, SelectionFormatLeavesOutMixedFields) {
    test::App();
    CRichTextEdit edit;
    CTextRun second = MakeRun(u"cd", "DejaVu Serif", 480);
    second.m_bBold = true;
    second.m_nSpacing = 4;
    edit.SetRuns(CTextRunArray{MakeRun(u"ab"), second});
    QTextCursor c(edit.document());
    c.setPosition(1);
    // Selects "bc", one character from each run. The runs differ in face, weight and spacing, so
    // those bits must be missing from the mask; size, italic and offset agree and stay.
    c.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    CharFormat f = edit.SelectionCharFormat();
    EXPECT_EQ(f.dwMask & (CFM_FACE | CFM_BOLD | CFM_SPACING), 0u);
    // Italic is off in both runs and its bit is still set: the mask says that a field is known,
    // not that the effect is on.
    EXPECT_EQ(f.dwMask & (CFM_SIZE | CFM_ITALIC | CFM_OFFSET), CFM_SIZE | CFM_ITALIC | CFM_OFFSET);
    EXPECT_EQ(f.yHeight, 480);
    // Inside one run every field is known.
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    f = edit.SelectionCharFormat();
    EXPECT_EQ(f.dwMask, CFM_ALL_TEXT_FIELDS);
    EXPECT_EQ(f.szFaceName, "DejaVu Serif");
    // Four pixels of spacing at 20 units each.
    EXPECT_EQ(f.sSpacing, 80);
    EXPECT_TRUE(f.dwEffects & CFE_BOLD);
}

TEST(RichTextEdit, OnlyLineBreaksCountAsEmpty) {
    struct {
        std::u16string text;
        bool blank;
    } const cases[] = {
        {u"", true},   {u"\n\n\n", true}, {u"\u2028\n", true},
        {u" ", false}, {u"\na", false},   {u"\uF041", false},
    };
    // Only line breaks are ignored, including the Unicode line separator. A space counts as text,
    // and so does a private-use character such as a symbol font's.
    for (const auto& c : cases)
        EXPECT_EQ(IsBlankText(c.text), c.blank) << QString::fromStdU16String(c.text).toStdString();

    test::App();
    CRichTextEdit edit;
    // A 30-pixel width forces the long word below onto several lines, so an emptiness check that
    // counted displayed lines would be caught.
    edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit.setLineWrapColumnOrWidth(30);
    edit.show();
    QTest::keyClick(&edit, Qt::Key_Return);
    // Two presses leave three empty paragraphs, which still hold no text.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(edit.IsTextEmpty());
    // A long word wraps into several lines and is still text.
    QTest::keyClicks(&edit, "wrappingwrappingwrapping");
    EXPECT_FALSE(edit.IsTextEmpty());
}

TEST(RichTextEdit, LineSeparatorEndsAParagraphAndPicturesAreLeftOut) {
    test::App();
    CRichTextEdit edit;
    edit.SetRuns(CTextRunArray{MakeRun(u"ab")});
    QTextCursor c(edit.document());
    c.setPosition(1);
    // Inserting moves the cursor behind the new text, so the document becomes a, separator,
    // picture mark, b.
    c.insertText(QString(QChar::LineSeparator));
    c.insertText(QString(QChar::ObjectReplacementCharacter));
    const StyledText text = edit.GetStyledText();
    // The separator is one character inside a single Qt paragraph, yet it has to split the result
    // in two. The picture mark vanishes without leaving a gap before the b.
    ASSERT_EQ(text.paragraphs.size(), 2u);
    EXPECT_EQ(text.PlainText(), u"a\nb");
    const CTextRunArray runs = edit.GetRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].m_bLineEnd);
    EXPECT_EQ(runs[1].m_strFace, "DejaVu Sans");
}

TEST(RichTextEdit, FormatsFromElsewhereAreRead) {
    // Pasted rich text carries none of the exact values, only the editor's own.
    QTextCharFormat q;
    q.setFontFamilies(QStringList{"DejaVu Serif"});
    q.setFontPointSize(10);
    // Heavier than bold. The model knows only bold or not, so this must be read as bold.
    q.setFontWeight(QFont::Black);
    q.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    q.setFontLetterSpacing(3);
    q.setBaselineOffset(50);
    CharFormat f = FromQtCharFormat(q);
    EXPECT_EQ(f.szFaceName, "DejaVu Serif");
    // 10 points at 20 units each.
    EXPECT_EQ(f.yHeight, 200);
    EXPECT_EQ(f.dwEffects, CFE_BOLD);
    EXPECT_EQ(f.sSpacing, 60);
    // Qt gives the baseline offset as a percentage of the font size: 50 per cent of 200 is 100.
    // Positive raises here, whereas a negative m_nOffset does so in the runs.
    EXPECT_EQ(f.yOffset, 100);
    // Spacing given as a percentage is not a pixel count.
    q.setFontLetterSpacingType(QFont::PercentageSpacing);
    q.setFontLetterSpacing(120);
    EXPECT_EQ(FromQtCharFormat(q).sSpacing, 0);
    // A Qt format with nothing set must give an empty CharFormat, with no field made up.
    EXPECT_EQ(FromQtCharFormat(QTextCharFormat{}), CharFormat{});
}

// Return pressed twice makes an empty line whatever alignment the program set.
TEST(RichTextEdit, EmptyLinesCanBeTypedUnderEveryAlignment) {
    test::App();
    // The first entry is empty and stands for an editor on which no alignment was ever set.
    for (Qt::Alignment align : {Qt::Alignment(), Qt::Alignment(Qt::AlignLeft),
                                Qt::Alignment(Qt::AlignHCenter), Qt::Alignment(Qt::AlignRight)}) {
        SCOPED_TRACE(int(align));
        CRichTextEdit edit;
        if (align) edit.SetParagraphAlignment(align);
        edit.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_A);
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_B);
        // The blocks are "a", the empty line and "b". If the second Return were swallowed there
        // would be two.
        EXPECT_EQ(edit.document()->blockCount(), 3);
        EXPECT_EQ(edit.toPlainText().toStdString(), "a\n\nb");
        // The empty line keeps the alignment of the line it came from.
        if (align) {
            // Block 1 is the empty line, counted from zero. The check is skipped for the first
            // entry, which has no alignment to compare with.
            EXPECT_EQ(edit.document()->findBlockByNumber(1).blockFormat().alignment(), align);
        }
    }
}

}  // namespace
}  // namespace animotra::gui
