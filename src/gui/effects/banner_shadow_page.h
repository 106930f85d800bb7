// The banner dialog's Shadow page: a drop or cast shadow of the text, its colour, offset, size,
// transparency and softening.
#pragma once

#include <QWidget>

#include "model/frame_object.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace animotra::gui {

class CShadow2Page : public QWidget {
    Q_OBJECT
public:
    explicit CShadow2Page(QWidget* parent);
    // Writes the page's shadow into the object and rebuilds (or drops) its shadow picture.
    void GetShadow(CFrameObject& object) const;
    bool IsShadowOn() const;
    int ShadowType() const { return m_nType; }
    void SetType(int type);
    void EnableControls(bool enable);

signals:
    void shadowChanged();

private:
    void ShowTypeControls();

    QCheckBox* m_check = nullptr;
    QToolButton* m_types[9] = {};
    QPushButton* m_color = nullptr;
    COLORREF m_crColor = 0x202020;
    QSpinBox *m_offsetX = nullptr, *m_offsetY = nullptr, *m_transparency = nullptr,
             *m_size = nullptr, *m_softening = nullptr, *m_skew = nullptr, *m_perspective = nullptr;
    QWidget* m_dropControls = nullptr;
    QWidget* m_castControls = nullptr;
    int m_nType = kShadowDownRight;
};

}  // namespace animotra::gui
