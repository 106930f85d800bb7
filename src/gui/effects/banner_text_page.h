// The banner dialog's Text page: the text itself, its font, size, effects, alignment, spacing and
// scale, and whether it runs vertically.
#pragma once

#include <QTimer>
#include <QWidget>

#include "model/styled_text.h"

class QCheckBox;
class QFontComboBox;
class QSpinBox;
class QToolButton;

namespace animotra {
class CTextShape;
}  // namespace animotra

namespace animotra::gui {

class CRichTextEdit;
class CXFontSizeComboBox;

class CTextBannerPage : public QWidget {
    Q_OBJECT
public:
    CTextBannerPage(CTextShape& shape, QWidget* parent);
    CRichTextEdit* Edit() const { return m_edit; }
    bool IsVertical() const;
    // Called after each rebuild of the text object.
    void UpdateScaleRanges();
    // Mirrors the selection's format into the buttons and boxes (the 500 ms timer's work).
    void MirrorSelection();

signals:
    void textChanged(bool refresh);

private:
    void ApplyEffects();
    void SetAlignment(int index);
    void ApplyFormat(const CharFormat& f);
    void ScaleChanged(bool width);

    CTextShape& m_shape;
    CRichTextEdit* m_edit = nullptr;
    QToolButton* m_effects[3] = {};  // bold, italic, outline
    QToolButton* m_align[3] = {};    // left, centre, right
    QFontComboBox* m_font = nullptr;
    CXFontSizeComboBox* m_size = nullptr;
    QSpinBox* m_lineSpacing = nullptr;
    QSpinBox* m_offset = nullptr;
    QSpinBox* m_spacing = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_keepRatio = nullptr;
    QCheckBox* m_vertical = nullptr;
    QTimer m_mirror;
};

}  // namespace animotra::gui
