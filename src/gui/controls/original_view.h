// The scroll view under every window that shows the canvas at a zoom. It keeps the zoom and the
// box in which the zoomed canvas stands (centred, 2 px margin); derived views paint.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <optional>

#include "raster/geometry.h"

namespace animotra::gui {

class COriginalView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Where the canvas size comes from; without a source (or when it gives nothing) nothing is
    // computed.
    using CanvasSizeSource = std::function<std::optional<Size>()>;
    explicit COriginalView(QWidget* parent = nullptr);

    void SetCanvasSizeSource(CanvasSizeSource source) { m_canvasSize = std::move(source); }
    int GetZoom() const { return m_zoom; }
    // Zoom 0 and -1 are not zooms: they are refused and the zoom stays.
    virtual bool SetZoom(int zoom);
    bool UpdateScrollSizes();
    bool UpdateImageRect();
    // The image box in scrolled coordinates.
    const Rect& ImageRect() const { return m_rcImage; }
    Point ScrollPosition() const;

protected:
    std::optional<Size> CanvasSize() const;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    Rect m_rcImage;
    int m_zoom = 1;

private:
    CanvasSizeSource m_canvasSize;
};

}  // namespace animotra::gui
