// The two panes of the Optimize page: the document's current frame as it is (left) and the
// same moment of the optimised GIF as a decoder shows it (right). Both zoom alike, scroll
// together and draw the picture on the transparency checkerboard in a sunken frame.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

#include "raster/dib.h"
#include "raster/geometry.h"

namespace animotra {
class CAnimFrame;
struct COptimizeRunResult;
}  // namespace animotra

namespace animotra::gui {

constexpr int IDC_ORIGINAL_PANE = 1075;
constexpr int IDC_OPTIMIZED_PANE = 1076;

class COptimizePaneWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    COptimizePaneWnd(int id, bool alignRight, QWidget* parent = nullptr);
    int Id() const { return m_id; }
    int Zoom() const { return m_zoom; }
    void SetZoom(int zoom);
    void SetCanvasSize(Size canvas);
    Size CanvasSize() const { return m_canvas; }
    // The picture's box in viewport coordinates (scrolling counted).
    QRect ImageRect() const;
    // The canvas pixel under a viewport point (outside the canvas when off the picture).
    Point ViewportToCanvas(QPoint point) const;
    void SetScroll(int x, int y);
    // What the pane shows now at actual size over the checkerboard (for tests and pictures).
    ImagePtr ComposeActualSize();

signals:
    void scrolled(int id);

protected:
    // Draws the content onto dib, whose top-left shows the zoomed canvas point origin.
    // False when there is nothing to draw.
    virtual bool DrawContent(Image* dib, Point origin, int zoom) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void UpdateGeometry();

private:
    int m_id;
    bool m_alignRight;
    int m_zoom = 1;
    Size m_canvas;
    QRect m_image;  // in scrolled coordinates
};

// The document's current frame unchanged.
class COriginalViewWnd : public COptimizePaneWnd {
    Q_OBJECT
public:
    explicit COriginalViewWnd(QWidget* parent = nullptr);
    std::function<CAnimFrame*()> currentFrame;

protected:
    bool DrawContent(Image* dib, Point origin, int zoom) override;
};

// The optimised entry's draw list, bottom first, each piece at its place.
class COptimizedViewWnd : public COptimizePaneWnd {
    Q_OBJECT
public:
    explicit COptimizedViewWnd(QWidget* parent = nullptr);
    void SetResult(std::shared_ptr<const COptimizeRunResult> result) {
        m_result = std::move(result);
    }
    void SetCurrentEntry(int entry) { m_entry = entry; }
    int CurrentEntry() const { return m_entry; }
    // The palette index under the mouse changed (-1: off the canvas).
    std::function<void(int index)> onHover;
    // The palette index at a viewport point, as the palette bar marks it.
    int PaletteIndexAt(QPoint point) const;

protected:
    bool DrawContent(Image* dib, Point origin, int zoom) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::shared_ptr<const COptimizeRunResult> m_result;
    int m_entry = -1;
};

}  // namespace animotra::gui
