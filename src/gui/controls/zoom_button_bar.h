// A strip of three buttons, zoom in, zoom out and actual size, side by side or stacked, that
// reports a click on an enabled button with its index.
#pragma once

#include <QIcon>
#include <QWidget>

namespace animotra::gui {

// The button under a point of a strip of that size: 0 to 2, or -1 outside the three equal
// cells (the few pixels the division leaves over, and a strip too small to hold three cells).
int ZoomButtonHitTest(QSize size, bool horizontal, QPoint pt);

class CZoomButtonBar : public QWidget {
    Q_OBJECT
public:
    enum Button { kZoomIn = 0, kZoomOut = 1, kActualSize = 2 };

    explicit CZoomButtonBar(bool horizontal = true, QWidget* parent = nullptr);
    int HitTest(QPoint pt) const { return ZoomButtonHitTest(size(), m_bHorizontal, pt); }
    void EnableButton(int index, bool enable);
    bool IsButtonEnabled(int index) const;
    // The previews' rule: zoom in off at 16, zoom out off at -8, actual size off at 1.
    void EnableForZoom(int zoom);
    int HotButton() const { return m_nHot; }
    int PressedButton() const { return m_nPressed; }
    QSize sizeHint() const override;

signals:
    // WM_ZOOMBUTTON_CLICK: 0 zoom in, 1 zoom out, 2 actual size.
    void zoomButtonClicked(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect CellRect(int index) const;

    bool m_bHorizontal;
    unsigned m_disabled = 0;  // one bit per button
    int m_nHot = -1;
    int m_nPressed = -1;
    QIcon m_icons[3];
};

}  // namespace animotra::gui
