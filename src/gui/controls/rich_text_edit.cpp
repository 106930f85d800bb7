/*
 * Converts between Qt's text document and the program's StyledText and text runs, and runs the
 * editor on top of that. Loading goes from runs to StyledText to the document, reading goes back
 * the same way, and both directions share the two char format converters. Exact twip values travel
 * as private properties beside Qt's own fields, so rounding for display does not alter them. Loads
 * and default formatting run inside Silently, which keeps contentEdited quiet while the document
 * changes.
 */
#include "gui/controls/rich_text_edit.h"

#include <QKeyEvent>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace animotra::gui {

namespace {

// The exact model values, beside the editor's own rendering of them.
constexpr int kOffsetTwips = QTextFormat::UserProperty + 0x4101;
constexpr int kSpacingTwips = QTextFormat::UserProperty + 0x4102;
// Qt's character format has no field for a character set, so this property is its only carrier.
constexpr int kCharSet = QTextFormat::UserProperty + 0x4103;

QString Face(const std::string& face) {
    return QString::fromStdString(face);
}

// An offset of 60 twips on a height of 240 is 25 percent. A height of 0 has no percentage and
// gives 0 instead of a division by zero.
double BaselinePercent(int32_t offsetTwips, int32_t heightTwips) {
    return heightTwips > 0 ? 100.0 * offsetTwips / heightTwips : 0.0;
}

// A new StyledText already holds one paragraph, so the first block fills that one and only later
// ones add their own.
void AppendParagraph(StyledText& out, bool first) {
    if (!first) out.paragraphs.emplace_back();
}

}  // namespace

// Sets only the fields named in the mask. The result can therefore be merged over existing text
// without touching its other attributes, which ApplyCharFormat and SetDefaultCharFormat rely on.
QTextCharFormat ToQtCharFormat(const CharFormat& f) {
    QTextCharFormat q;
    const uint32_t m = f.dwMask;
    if (m & CFM_FACE) q.setFontFamilies(QStringList{Face(f.szFaceName)});
    // A twip is a twentieth of a point: 240 becomes 12 points.
    if ((m & CFM_SIZE) && f.yHeight > 0) q.setFontPointSize(f.yHeight / 20.0);
    if (m & CFM_BOLD) q.setFontWeight((f.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC) q.setFontItalic((f.dwEffects & CFE_ITALIC) != 0);
    if (m & CFM_OUTLINE) {
        // Outlined characters show hollow, as the object draws them.
        if (f.dwEffects & CFE_OUTLINE) {
            q.setTextOutline(QPen(Qt::black, 1.0));
            q.setForeground(QBrush(Qt::transparent));
        } else {
            // Set explicitly, because a merge cannot remove a property that is merely absent: this
            // is what turns an earlier outline off.
            q.setTextOutline(QPen(Qt::NoPen));
            q.setForeground(QBrush(Qt::black));
        }
    }
    if (m & CFM_OFFSET) {
        q.setProperty(kOffsetTwips, f.yOffset);
        // The percentage depends on the height, so the visible baseline is set only when the
        // format carries a size too; the exact twips are stored either way.
        if (m & CFM_SIZE) q.setBaselineOffset(BaselinePercent(f.yOffset, f.yHeight));
    }
    if (m & CFM_SPACING) {
        q.setProperty(kSpacingTwips, int(f.sSpacing));
        q.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        q.setFontLetterSpacing(f.sSpacing / 20.0);
    }
    if (m & CFM_CHARSET) q.setProperty(kCharSet, int(f.bCharSet));
    return q;
}

// The mask claims every text field; a field the Qt format does not have keeps CharFormat's initial
// value.
CharFormat FromQtCharFormat(const QTextCharFormat& q) {
    CharFormat f;
    f.dwMask = CFM_ALL_TEXT_FIELDS;
    if (q.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = q.fontFamilies().toStringList();
        if (!families.isEmpty()) f.szFaceName = families.front().toStdString();
    }
    if (q.hasProperty(QTextFormat::FontPointSize))
        f.yHeight = int32_t(std::lround(q.fontPointSize() * 20.0));
    if (q.fontWeight() >= QFont::DemiBold) f.dwEffects |= CFE_BOLD;
    if (q.fontItalic()) f.dwEffects |= CFE_ITALIC;
    if (q.hasProperty(QTextFormat::TextOutline) && q.textOutline().style() != Qt::NoPen)
        f.dwEffects |= CFE_OUTLINE;
    // The exact twips win. Text without them, such as formatted text pasted from elsewhere, has
    // the offset worked out from the percentage: 25 percent of 240 is 60. This needs yHeight, so
    // the size must be read first.
    if (q.hasProperty(kOffsetTwips)) {
        f.yOffset = q.intProperty(kOffsetTwips);
    } else if (q.hasProperty(QTextFormat::TextBaselineOffset)) {
        f.yOffset = int32_t(std::lround(q.baselineOffset() * f.yHeight / 100.0));
    }
    if (q.hasProperty(kSpacingTwips)) {
        f.sSpacing = int16_t(q.intProperty(kSpacingTwips));
    } else if (q.hasProperty(QTextFormat::FontLetterSpacing) &&
               q.fontLetterSpacingType() == QFont::AbsoluteSpacing) {
        // Clamped before narrowing, so that a huge spacing does not wrap to the other sign.
        f.sSpacing = int16_t(
            std::clamp<long>(std::lround(q.fontLetterSpacing() * 20.0), INT16_MIN, INT16_MAX));
    }
    if (q.hasProperty(kCharSet)) f.bCharSet = uint8_t(q.intProperty(kCharSet));
    return f;
}

StyledText StyledTextFromDocument(const QTextDocument& doc) {
    StyledText out;
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        AppendParagraph(out, first);
        first = false;
        // This stands only for an empty paragraph; one with characters gets its end format from
        // the last of them below.
        out.paragraphs.back().endFormat = FromQtCharFormat(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const CharFormat format = FromQtCharFormat(fragment.charFormat());
            const QString text = fragment.text();
            for (QChar ch : text) {
                // This character holds the place of an embedded object such as an image, which
                // StyledText cannot carry.
                if (ch == QChar::ObjectReplacementCharacter) continue;
                // A line break inside a block becomes a paragraph of its own: "a", separator, "b"
                // gives two paragraphs. Both sides get the separator's format, so a side without
                // characters still has one.
                if (ch == QChar::LineSeparator) {
                    out.paragraphs.back().endFormat = format;
                    AppendParagraph(out, false);
                    out.paragraphs.back().endFormat = format;
                    continue;
                }
                out.paragraphs.back().chars.push_back({char16_t(ch.unicode()), format});
            }
        }
        // A paragraph with characters ends in the format of its last one, as the editor
        // continues typing there.
        if (!out.paragraphs.back().chars.empty())
            out.paragraphs.back().endFormat = out.paragraphs.back().chars.back().format;
    }
    return out;
}

void StyledTextToDocument(const StyledText& text, QTextDocument& doc) {
    // Read before clear() resets it. The first block's format, with its alignment, is given to
    // every new paragraph, so a load keeps the alignment.
    const QTextBlockFormat blockFormat = doc.begin().blockFormat();
    doc.clear();
    QTextCursor cursor(&doc);
    // Groups the insertions into one change, so contentsChanged comes once at the end and not for
    // each piece.
    cursor.beginEditBlock();
    for (size_t p = 0; p < text.paragraphs.size(); ++p) {
        const StyledParagraph& para = text.paragraphs[p];
        const QTextCharFormat end = ToQtCharFormat(para.endFormat);
        // A cleared document still has one block. The first paragraph takes it over; inserting a
        // block here would leave an empty line on top.
        if (p == 0) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(end);
        } else {
            cursor.insertBlock(blockFormat, end);
        }
        size_t i = 0;
        // Characters of equal format go in as one piece: two bold and one plain make two
        // insertions.
        while (i < para.chars.size()) {
            size_t j = i;
            QString piece;
            while (j < para.chars.size() && para.chars[j].format == para.chars[i].format)
                piece += QChar(para.chars[j++].ch);
            cursor.insertText(piece, ToQtCharFormat(para.chars[i].format));
            i = j;
        }
    }
    cursor.endEditBlock();
}

// Only line ends count as blank: an empty text is blank, a single space is not.
bool IsBlankText(std::u16string_view text) {
    for (char16_t ch : text)
        if (ch != u'\n' && ch != u'\r' && ch != u'\u2028' && ch != u'\u2029') return false;
    return true;
}

CRichTextEdit::CRichTextEdit(QWidget* parent) : QTextEdit(parent) {
    // The window's Undo keeps the history; the editor's own would undo program loads.
    document()->setUndoRedoEnabled(false);
    m_default.szFaceName = font().family().toStdString();
    m_default.yHeight = int32_t(std::lround(font().pointSizeF() * 20.0));
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_nSilent == 0) emit contentEdited();
    });
}

bool CRichTextEdit::event(QEvent* e) {
    // Undo and Redo keys go on to the window's commands instead of the editor.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // Were the editor to accept the override, the key would come to it as a key press and
            // the window's shortcut would not fire. Returning true here keeps QTextEdit from
            // accepting it.
            e->ignore();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void CRichTextEdit::keyPressEvent(QKeyEvent* e) {
    // Qt's editor turns Return in an empty paragraph with a format of its own (an alignment)
    // into a reset of that format instead of a new paragraph, so an empty line could not be
    // typed once an alignment was set. Return always starts a paragraph like the one it ends.
    if (e->matches(QKeySequence::InsertParagraphSeparator) && !isReadOnly()) {
        // textCursor() returns a copy, so the moved cursor has to be set back below. The edit
        // block makes the removed selection and the new paragraph one change.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

template <class Fn>
void CRichTextEdit::Silently(Fn&& fn) {
    // A counter and not a flag, so silent calls can nest without the inner one ending the outer
    // one's silence.
    ++m_nSilent;
    fn();
    --m_nSilent;
}

void CRichTextEdit::SetStyledText(const StyledText& text) {
    Silently([&] {
        StyledTextToDocument(text, *document());
        // Puts the caret after the loaded text.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    });
}

StyledText CRichTextEdit::GetStyledText() const {
    return StyledTextFromDocument(*document());
}

void CRichTextEdit::SetRuns(const CTextRunArray& runs) {
    if (RunsAreEmpty(runs)) {
        Clear();
        return;
    }
    StyledText text;
    runs.ToRichEdit(text);
    // The last run's line end gives an empty last line that reading drops again; the caret
    // would land on it. Without it the runs read back the same, unless the line before is
    // empty too (the text really ends in an empty line).
    const auto& paras = text.paragraphs;
    // "ab" and an empty paragraph lose the empty one; "ab" and two empty paragraphs keep both. The
    // size check keeps a lone empty paragraph.
    if (paras.size() > 1 && paras.back().chars.empty() && !paras[paras.size() - 2].chars.empty())
        text.paragraphs.pop_back();
    SetStyledText(text);
}

CTextRunArray CRichTextEdit::GetRuns() const {
    CTextRunArray runs;
    runs.FromRichEdit(GetStyledText());
    return runs;
}

void CRichTextEdit::Clear() {
    Silently([&] {
        StyledText empty;
        empty.paragraphs.back().endFormat = m_default;
        StyledTextToDocument(empty, *document());
        // Also resets the format of what is typed next, so formatting chosen before the clear does
        // not carry over.
        setCurrentCharFormat(ToQtCharFormat(m_default));
    });
}

bool CRichTextEdit::IsTextEmpty() const {
    return IsBlankText(document()->toPlainText().toStdU16String());
}

// The result holds the first fragment's values, and its mask keeps a bit only where the whole
// selection agrees. Bold and plain text together clear CFM_BOLD, so callers must check the mask
// before using a value.
CharFormat CRichTextEdit::SelectionCharFormat() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return FromQtCharFormat(currentCharFormat());
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    CharFormat result;
    bool any = false;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips fragments that merely touch the selection: for 5 to 8, one covering 0 to 5
            // ends too early and one starting at 8 too late.
            if (!fragment.isValid() || fragment.position() >= to ||
                fragment.position() + fragment.length() <= from)
                continue;
            const CharFormat f = FromQtCharFormat(fragment.charFormat());
            if (!any) {
                result = f;
                any = true;
                continue;
            }
            // Each fragment is compared with the first, and a cleared bit is never set again.
            uint32_t& m = result.dwMask;
            if (f.szFaceName != result.szFaceName) m &= ~CFM_FACE;
            if (f.yHeight != result.yHeight) m &= ~CFM_SIZE;
            if (f.yOffset != result.yOffset) m &= ~CFM_OFFSET;
            if (f.sSpacing != result.sSpacing) m &= ~CFM_SPACING;
            if (f.bCharSet != result.bCharSet) m &= ~CFM_CHARSET;
            const uint32_t differ = f.dwEffects ^ result.dwEffects;
            if (differ & CFE_BOLD) m &= ~CFM_BOLD;
            if (differ & CFE_ITALIC) m &= ~CFM_ITALIC;
            if (differ & CFE_OUTLINE) m &= ~CFM_OUTLINE;
        }
    }
    // A selection of paragraph breaks alone has no fragment and reports the typing format.
    return any ? result : FromQtCharFormat(currentCharFormat());
}

void CRichTextEdit::ApplyCharFormat(const CharFormat& f) {
    // With a selection the document changes and says so; without one only the format of
    // what is typed next does.
    mergeCurrentCharFormat(ToQtCharFormat(f));
}

void CRichTextEdit::SetDefaultCharFormat(const CharFormat& f) {
    // Clear goes back to m_default, so a later cleared text starts from this format as well.
    m_default.Apply(f);
    Silently([&] {
        const QTextCharFormat q = ToQtCharFormat(f);
        // Three places hold formats: the characters, the blocks (which empty paragraphs take
        // theirs from) and the format for what is typed next. Leaving one out would let the old
        // format come back there.
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(q);
        all.mergeBlockCharFormat(q);
        mergeCurrentCharFormat(q);
    });
}

// Merges the alignment alone into every paragraph, whatever is selected, and emits no
// contentEdited.
void CRichTextEdit::SetParagraphAlignment(Qt::Alignment alignment) {
    Silently([&] {
        QTextBlockFormat block;
        block.setAlignment(alignment);
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(block);
    });
}

}  // namespace animotra::gui
