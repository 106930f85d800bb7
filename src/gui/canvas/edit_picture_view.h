// The canvas of the Edit page: the current frame at the zoom over a checkerboard fixed to the
// canvas, the selected objects' marching outlines, the pixel selection's outline and the pointer
// position in the status bar. Its OnUpdate is the one place that chooses the current frame.
#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <functional>

#include "document/animotra_doc.h"
#include "gui/canvas/canvas_tool.h"
#include "gui/canvas/transform_tracker.h"
#include "gui/controls/original_view.h"
#include "gui/platform/command_router.h"
#include "raster/dib.h"

namespace animotra::gui {

class CEditPictureView : public COriginalView,
                         public IDocObserver,
                         public IInstanceInvalidator,
                         public CCommandTarget,
                         public ICanvasHost {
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
    CAnimotraDoc* Doc() const override { return m_pDoc; }
    IDocObserver* Observer() override { return this; }
    void SetMarkerClock(MarkerClock clock) { m_clock = std::move(clock); }

    bool SetZoom(int zoom) override;
    // Receives " x=%d y=%d" for every pointer move over the canvas, and an empty text when the
    // pointer leaves it.
    void SetStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }
    Point ClientToImage(QPoint client) const;
    using ICanvasHost::ClientToImage;

    void OnUpdate(IDocObserver* sender, int hint, CAnimFrame* frame) override;
    CAnimFrame* CurrentFrame() const override;

    // The current tool. Choosing one detaches the tracker when leaving the transform tool and
    // lets the previous tool drop what it was collecting.
    int ToolMode() const { return m_nToolMode; }
    void SetToolMode(int mode);
    CCanvasTool* CurrentTool() const { return m_tools.Get(m_nToolMode); }
    // Told after every change of tool (the Edit page frame shows the tool's option page).
    std::function<void(int mode)> onToolChanged;
    CanvasToolHooks& ToolHooks() { return m_hooks; }
    const CanvasToolHooks& Hooks() const override { return m_hooks; }
    // The context menus the tools' right button opens (set by the canvas commands).
    std::function<void(QPoint)> showSelectionMenu;
    std::function<void(QPoint)> showObjectMenu;

    // ICanvasHost.
    Point ScrollPosition() const override { return COriginalView::ScrollPosition(); }
    Point ImageOrigin() const override { return {m_rcImage.left, m_rcImage.top}; }
    int Zoom() const override { return m_zoom; }
    void SetCapture(bool capture) override { m_bCaptured = capture; }
    bool Captured() const { return m_bCaptured; }
    void Invalidate() override;
    void AutoScroll(Point client) override;
    CTransformTracker& Tracker() override { return m_tracker; }
    void ShowSelectionMenu(Point client) override;
    void ShowObjectMenu(Point client) override;
    void ShowMessage(int id, const std::string& argument = {}) override;
    bool AskYesNo(const QString& text) override;
    uint32_t ColorAtPoint(Point image) const override;
    void ObjectSelectionChanged(CObjectInstance* current) override;

    // The transform tracker's placement. Reading it gives null once the current frame no
    // longer lists it, so a placement deleted or left behind by a frame change is never used.
    void AttachTracker(CObjectInstance* instance) override;
    CObjectInstance* TrackedInstance() const override;
    // The placement a paint stroke works on; its shadow stays where the stroke began.
    void BeginStroke(CObjectInstance* instance) override;
    void EndStroke() override;
    CObjectInstance* StrokeTarget() const override;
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The arrow keys move the selected objects by the settings' steps.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildCommands();
    bool InCurrentFrame(const CObjectInstance* instance) const;
    void UpdateToolCursor(Point client);
    static ToolMouse MouseOf(const QMouseEvent* event);

    CAnimotraDoc* m_pDoc = nullptr;
    MarkerClock m_clock;
    RefPtr<CObjectInstance> m_strokeTarget;
    Point m_strokeOrigin;
    bool m_dragging = false;
    std::function<void(const QString&)> m_status;
    QBasicTimer m_markerTimer;
    CCanvasTools m_tools;
    int m_nToolMode = kToolSelect;
    CTransformTracker m_tracker;
    CanvasToolHooks m_hooks;
    bool m_bCaptured = false;
    // Where the object context menu opened, in image pixels: its add-text and add-symbol
    // entries work there.
    Point m_contextPoint;
};

// The cursor of a tool's cursor number: our drawn cursors, or the system's resize arrows.
QCursor CursorForTool(int cursor);

// The checkerboard cells phase with the canvas: the part of the image box shown in a clip
// rectangle starts this many pixels into the box.
Point CheckerPhase(const Rect& imageRect, const Rect& visible);

}  // namespace animotra::gui
