// The options bar's matte colour button: the colour in a sunken well (the transparency
// checkerboard for "none") with a small arrow, since it opens a menu of colours.
#pragma once

#include <QAbstractButton>

#include "model/animation.h"

namespace animotra::gui {

class CMatteColorButton : public QAbstractButton {
    Q_OBJECT
public:
    // 0x00BBGGRR, or none (IsNoColor).
    explicit CMatteColorButton(QWidget* parent = nullptr);
    unsigned Color() const { return m_color; }
    void SetColor(unsigned color);
    QSize sizeHint() const override { return {36, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned m_color = kDefaultMatte;
};

}  // namespace animotra::gui
