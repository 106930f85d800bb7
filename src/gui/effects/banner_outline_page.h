// The banner dialog's Appearance page: the text's outline and its fill style and colours.
#pragma once

#include <QWidget>

#include "raster/geometry.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace animotra {
class CTextShape;
}  // namespace animotra

namespace animotra::gui {

class CFillPreviewButton;

class CBannerOutlinePage : public QWidget {
    Q_OBJECT
public:
    CBannerOutlinePage(CTextShape& shape, QWidget* parent);
    CFillPreviewButton* StyleButton(int style) const { return m_styles[style]; }
    void SetFirstColor(COLORREF c);
    void SetSecondColor(COLORREF c);
    void EnableOutlineControls();

signals:
    void textChanged(bool refresh);

private:
    void RefreshStyleButtons();

    CTextShape& m_shape;
    QCheckBox* m_outline = nullptr;
    QWidget* m_outlineControls = nullptr;
    QSpinBox* m_thickness = nullptr;
    QSpinBox* m_transparency = nullptr;
    QSpinBox* m_softening = nullptr;
    QPushButton* m_colors[3] = {};  // outline, first fill, second fill
    CFillPreviewButton* m_styles[6] = {};
};

}  // namespace animotra::gui
