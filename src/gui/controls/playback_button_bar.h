// The six-button playback strip: play, stop, first, previous, next and last frame. A click on an
// enabled button tells the owner its index; the buttons light up under the mouse and sink while
// pressed.
#pragma once

#include <QIcon>
#include <QWidget>

namespace animotra::gui {

class CPlaybackButtonBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 6;
    enum Button { kPlay = 0, kStop = 1, kFirst = 2, kPrevious = 3, kNext = 4, kLast = 5 };

    explicit CPlaybackButtonBar(QWidget* parent = nullptr);

    void EnableButton(int index, bool enable);
    bool IsButtonEnabled(int index) const;
    int HotButton() const { return m_hot; }
    int PressedButton() const { return m_pressed; }
    // The cell under a point of the client area; -1 outside.
    int HitTest(QPoint point) const;
    QRect CellRect(int index) const;
    QSize sizeHint() const override { return {6 * 24, 22}; }

signals:
    void buttonClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QIcon m_icons[kButtonCount];
    int m_hot = -1;
    int m_pressed = -1;
    unsigned m_disabledMask = 0;
};

}  // namespace animotra::gui
