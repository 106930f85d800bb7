// The hot-spot pickers of the cursor save dialogs: a zoomable, scrolling view of a frame in which
// a click picks the hot spot, marked by a blinking inverted pixel.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QWidget>

#include "model/ref_object.h"
#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {
class CAnimation;
class CAnimFrame;
}  // namespace animotra

namespace animotra::gui {

class CHotSpotPickerWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 500;

    explicit CHotSpotPickerWnd(QWidget* parent = nullptr);

    void SetAnimation(const CAnimation* animation) { m_animation = animation; }
    void SetFrame(CAnimFrame* frame);
    CAnimFrame* Frame() const { return m_frame.get(); }
    void SetFillColor(COLORREF color) { m_fill = color; }
    void SetMarker(bool on);
    bool MarkerOn() const { return m_marker; }
    bool BlinkPhase() const { return m_blink; }

    int Zoom() const { return m_zoom; }
    void SetZoom(int zoom);
    Point HotSpot() const { return m_hotSpot; }
    void SetHotSpot(Point hotSpot);

    // The picture's width and height (the animation's canvas).
    virtual Size GetImageSize() const;
    // Picture pixel -> viewport point of its top-left corner, and the reverse used by clicks.
    QPoint ImageOrigin() const;
    void UpdateScrollBars();
    void EnsureHotSpotVisible();
    // Renders the frame again after it or the animation changed.
    virtual void PrepareImage();

signals:
    // After every click in the picture area, whether the hot spot moved or not.
    void hotSpotChanged();

protected:
    virtual void DrawImage(QPainter& painter, const QRect& rect);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    const CAnimation* m_animation = nullptr;
    RefPtr<CAnimFrame> m_frame;

private:
    void DrawMarker(QPainter& painter, const QImage& screen, const QRect& image);
    int m_zoom = 1;
    Point m_hotSpot;
    bool m_marker = true;
    bool m_blink = true;
    COLORREF m_fill = 0xFFFFFF;
    ImagePtr m_composed;
    QBasicTimer m_timer;
};

// Shows the frame as the cursor file will hold it: reduced to a palette picture over white,
// transparent pixels showing the background.
class CFrameHotSpotPickerWnd : public CHotSpotPickerWnd {
    Q_OBJECT
public:
    explicit CFrameHotSpotPickerWnd(QWidget* parent = nullptr);
    void PrepareImage() override;
    // Shows the frame of the animation at the index.
    void SelectFrame(int index);
    int FrameIndex() const { return m_frameIndex; }

protected:
    void DrawImage(QPainter& painter, const QRect& rect) override;

private:
    ImagePtr m_image;
    ImagePtr m_mask;
    int m_frameIndex = 0;
};

}  // namespace animotra::gui
