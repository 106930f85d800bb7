// The canvas of the Edit page: the current frame at the zoom over a checkerboard fixed to the
// canvas, the selected objects' marching outlines, the pixel selection's outline and the pointer
// position in the status bar. Its OnUpdate is the one place that chooses the current frame.
#pragma once

#include <QBasicTimer>
#include <functional>

#include "document/animotra_doc.h"
#include "gui/canvas/original_view.h"
#include "gui/platform/command_router.h"
#include "raster/dib.h"

namespace animotra::gui {

class CEditPictureView : public COriginalView,
                         public IDocObserver,
                         public IInstanceInvalidator,
                         public CCommandTarget {
    Q_OBJECT
public:
    static constexpr int kMarkerTimerMs = 1000;
    // Where the selection-marker phase (0-5) lives: the application keeps it.
    struct MarkerClock {
        std::function<int()> phase;
        std::function<void()> advance;
    };

    explicit CEditPictureView(QWidget* parent = nullptr);
    ~CEditPictureView() override;

    // The document shown; the view observes it until another one (or none) is attached.
    void AttachDocument(CAnimotraDoc* doc);
    CAnimotraDoc* Document() const { return m_pDoc; }
    void SetMarkerClock(MarkerClock clock) { m_clock = std::move(clock); }

    bool SetZoom(int zoom) override;
    // Receives " x=%d y=%d" for every pointer move over the canvas.
    void SetStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }
    Point ClientToImage(QPoint client) const;

    void OnUpdate(IDocObserver* sender, int hint, CAnimFrame* frame) override;
    CAnimFrame* CurrentFrame() const;

    // The transform tracker's placement. Reading it gives null once the current frame no
    // longer lists it, so a placement deleted or left behind by a frame change is never used.
    void AttachTracker(CObjectInstance* instance);
    CObjectInstance* TrackedInstance() const;
    // The placement a paint stroke works on; its shadow stays where the stroke began.
    void BeginStroke(CObjectInstance* instance);
    void EndStroke();
    CObjectInstance* StrokeTarget() const;
    // Forgets drags, strokes and the tracker.
    void ResetEditState();
    void InvalidateObjectRect(const CObjectInstance& instance) override;
    // One tick of the marker timer.
    void OnMarkerTimer();

    // Commands of the canvas's own zoom steps.
    void OnZoomIn();
    void OnZoomOut();
    void OnActualSize() { SetZoom(1); }

    // Composes what the canvas shows of the visible part into a 32-bit Image; offset is the
    // part's top-left in the zoomed image box. Public for the tests of the composition.
    void ComposeVisible(Image* target, Point offset) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildCommands();
    bool InCurrentFrame(const CObjectInstance* instance) const;

    CAnimotraDoc* m_pDoc = nullptr;
    MarkerClock m_clock;
    RefPtr<CObjectInstance> m_strokeTarget;
    Point m_strokeOrigin;
    bool m_dragging = false;
    std::function<void(const QString&)> m_status;
    QBasicTimer m_markerTimer;
};

// The checkerboard cells phase with the canvas: the part of the image box shown in a clip
// rectangle starts this many pixels into the box.
Point CheckerPhase(const Rect& imageRect, const Rect& visible);

}  // namespace animotra::gui
