// The canvas of the Edit page: the current frame at the zoom over a checkerboard fixed to the
// canvas, the selected objects' marching outlines and the pointer position in the status bar.
#pragma once

#include <QBasicTimer>
#include <functional>

#include "gui/canvas/original_view.h"
#include "raster/dib.h"

namespace animotra::gui {

class CEditPictureView : public COriginalView {
    Q_OBJECT
public:
    static constexpr int kMarkerTimerMs = 1000;
    // Composes what the canvas shows into a 32-bit Image of the visible part: the Image covers
    // canvas-zoomed pixels starting at the offset from the image box's top-left. Set by the
    // document side; without it only the checkerboard shows.
    using FramePainter = std::function<void(Image* target, Point offset, int zoom)>;
    // Called every second; returns whether the outline moved and the view must repaint.
    using MarkerTick = std::function<bool()>;

    explicit CEditPictureView(QWidget* parent = nullptr);

    bool SetZoom(int zoom) override;
    void SetFramePainter(FramePainter painter) { m_painter = std::move(painter); }
    void SetMarkerTick(MarkerTick tick) { m_tick = std::move(tick); }
    // Receives " x=%d y=%d" for every pointer move over the canvas.
    void SetStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }
    Point ClientToImage(QPoint client) const;

    // Commands of the canvas's own zoom steps.
    void OnZoomIn() { SetZoom(ZoomInStepOf()); }
    void OnZoomOut();
    void OnActualSize() { SetZoom(1); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int ZoomInStepOf() const;
    FramePainter m_painter;
    MarkerTick m_tick;
    std::function<void(const QString&)> m_status;
    QBasicTimer m_markerTimer;
};

// The checkerboard cells phase with the canvas: the part of the image box shown in a clip
// rectangle starts this many pixels into the box.
Point CheckerPhase(const Rect& imageRect, const Rect& visible);

}  // namespace animotra::gui
