// The options bar's matte colour button: the colour in a sunken well (the transparency
// checkerboard for "none") with a small arrow, since it opens a menu of colours.
#pragma once

#include <QAbstractButton>

namespace animotra::gui {

class CMatteColorButton : public QAbstractButton {
    Q_OBJECT
public:
    // 0x00BBGGRR; 0x1000000 or more is "none".
    static constexpr unsigned kNone = 0xFF000000u;
    explicit CMatteColorButton(QWidget* parent = nullptr);
    unsigned Color() const { return m_color; }
    void SetColor(unsigned color);
    QSize sizeHint() const override { return {36, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned m_color = 0xFFFFFF;
};

}  // namespace animotra::gui
