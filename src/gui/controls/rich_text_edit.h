// A rich-text editor that exchanges its content with the model's styled text and text runs.
// Everything the program puts into it (loading an object, a default format, an alignment) is
// silent; only what the user does, typed or asked for through ApplyCharFormat, emits
// contentEdited.
#pragma once

#include <QTextCharFormat>
#include <QTextEdit>

#include "model/styled_text.h"
#include "model/text_run.h"

class QTextDocument;

namespace animotra::gui {

// The fields of f that its mask declares valid, as an editor format. Sizes become points,
// the outline a text pen, the offset a baseline shift and the spacing absolute letter spacing;
// the exact twips and the character set travel in properties of their own, so reading back
// gives the same numbers.
QTextCharFormat ToQtCharFormat(const CharFormat& f);
// Every field valid. A field the editor format does not set reads as a new CharFormat's value.
CharFormat FromQtCharFormat(const QTextCharFormat& f);

// One paragraph per block; a line separator inside a block (Shift+Enter) also ends a
// paragraph, and embedded objects (pasted pictures) are left out.
StyledText StyledTextFromDocument(const QTextDocument& doc);
// Replaces the document's content; block formats (alignment) of the first block are kept for
// every paragraph.
void StyledTextToDocument(const StyledText& text, QTextDocument& doc);

// True when nothing but line breaks is left.
bool IsBlankText(std::u16string_view text);

class CRichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CRichTextEdit(QWidget* parent = nullptr);

    void SetStyledText(const StyledText& text);
    StyledText GetStyledText() const;
    // Runs without any text empty the editor.
    void SetRuns(const CTextRunArray& runs);
    CTextRunArray GetRuns() const;
    void Clear();
    bool IsTextEmpty() const;

    // The selection's format, or with no selection the format typing would use; a field that
    // differs within the selection is left out of the mask.
    CharFormat SelectionCharFormat() const;
    // The user's format change: to the selection, or without one to what is typed next.
    void ApplyCharFormat(const CharFormat& f);
    // The format of text in an empty editor: the whole content and what is typed next take
    // it, silently.
    void SetDefaultCharFormat(const CharFormat& f);
    const CharFormat& DefaultCharFormat() const { return m_default; }
    // Every paragraph, silently.
    void SetParagraphAlignment(Qt::Alignment alignment);

signals:
    void contentEdited();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Runs fn with the change notification held back.
    template <class Fn>
    void Silently(Fn&& fn);

    CharFormat m_default;
    int m_nSilent = 0;
};

}  // namespace animotra::gui
