/*
 * Turns mouse messages into rubber bands, point lists and selection changes for the canvas's
 * tools, all through one shared CToolDragState. A press records the start and captures the mouse,
 * moves update the current point and ask for a repaint, and the end of the drag clears the flags.
 * Bands and collected points are kept in scrolled coordinates, so they hold their place while the
 * view scrolls, whereas a selection drag counts in image pixels. DrawTracking takes the scroll
 * position off again and hands the shape to the tool's own DrawShape.
 */
#include "gui/canvas/canvas_tool.h"

#include <cmath>

#include "actions/move_actions.h"
#include "base/settings.h"
#include "gui/controls/zoom.h"
#include "raster/selection.h"

namespace animotra::gui {

int ToolModeForCommand(int id) {
    // The index in kToolCommands is the mode, so the table must keep the order of the enum.
    for (int mode = 0; mode < kToolCount; ++mode)
        if (kToolCommands[mode] == id) return mode;
    return -1;
}

Point ICanvasHost::ScrolledToImage(Point scrolled) const {
    return gui::ClientToImage(scrolled, ImageOrigin(), Zoom());
}

bool ICanvasHost::HasSelection() const {
    const auto& sel = Selection();
    return sel && sel->HasRegion();
}

void ICanvasHost::RefreshSelectionEdge() const {
    if (HasSelection()) Selection()->RecalculateEdge(Zoom(), true);
}

CToolDragState& CCanvasTool::Drag() {
    // Created on first use and kept until the program ends, so a flag one tool leaves set is seen
    // by the next.
    static CToolDragState state;
    return state;
}

bool CCanvasTool::OnRButtonDown(ICanvasHost& c, const ToolMouse& m) {
    CAnimotraDoc* doc = c.Doc();
    if (!doc || !c.CurrentFrame()) return true;
    const Point pt = c.ClientToImage(m.client);
    if (c.HasSelection()) {
        // With a selection present, a right click outside it shows no menu; the object menu is for
        // a canvas without one.
        if (c.Selection()->GetPosLevel(pt.x, pt.y) != 0) c.ShowSelectionMenu(m.client);
    } else if (pt.x >= 0 && pt.y >= 0 && pt.x <= doc->m_nWidth && pt.y <= doc->m_nHeight) {
        c.ShowObjectMenu(m.client);
    }
    return true;
}

void CCanvasTool::DrawTracking(ICanvasHost& c, QPainter& p) {
    CToolDragState& d = Drag();
    if (!d.Has(CToolDragState::kTracking)) return;
    p.save();
    // Inverting what lies under it keeps the band visible over any picture.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's transform.
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    const Point s = c.ScrollPosition();
    DrawShape(c, p, {d.start.x - s.x, d.start.y - s.y}, {d.current.x - s.x, d.current.y - s.y});
    p.restore();
}

namespace tool {

bool RubberBandDown(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = CCanvasTool::Drag();
    // Tracking is not set here but by the first move, so a click without a move makes RubberBandUp
    // return false.
    d.start = d.current = c.ClientToScrolled(m.client);
    c.SetCapture(true);
    return true;
}

bool RubberBandMove(ICanvasHost& c, const ToolMouse& m, bool constrainSquare) {
    if (!m.LeftDown()) return false;
    CToolDragState& d = CCanvasTool::Drag();
    d.Set(CToolDragState::kTracking);
    Point p = c.ClientToScrolled(m.client);
    if (constrainSquare) {
        const int dx = std::abs(p.x - d.start.x);
        const int dy = std::abs(p.y - d.start.y);
        // The longer side is cut to the shorter one and keeps its direction: from (10, 10) to (50,
        // 30), dx is 40 and dy is 20, so x becomes 30 and the square ends at (30, 30).
        if (dy < dx)
            p.x = d.start.x + (p.x < d.start.x ? -dy : dy);
        else
            p.y = d.start.y + (p.y < d.start.y ? -dx : dx);
    }
    d.current = p;
    c.Invalidate();
    c.AutoScroll(m.client);
    return true;
}

bool RubberBandUp(ICanvasHost& c) {
    // Released before the test, since the press captured the mouse even if no band followed.
    c.SetCapture(false);
    CToolDragState& d = CCanvasTool::Drag();
    if (!d.Has(CToolDragState::kTracking)) return false;
    d.Clear(CToolDragState::kTracking);
    c.Invalidate();
    return true;
}

int CornerEllipse(double roundness, int width, int height) {
    // The result is a diameter, rounded to the nearest with halves up: roundness 25 on an 80 x 40
    // box gives 25 * 40 * 0.02 = 20, and DrawRoundRect passes half of it, 10, as the radius.
    return int(std::floor(roundness * std::min(width, height) * 0.02 + 0.5));
}

namespace {
QRect Normalised(Point a, Point b) {
    // QRect counts both corners as inside, so the far one steps back by one: x from 10 to 14
    // covers columns 10 to 13, width 4. Equal points give width 0.
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                 QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
}
}  // namespace

void DrawRoundRect(QPainter& p, Point a, Point b, double roundness) {
    const QRect r = Normalised(a, b);
    const int e = CornerEllipse(roundness, r.width(), r.height());
    if (e > 0)
        p.drawRoundedRect(r, e / 2.0, e / 2.0);
    else
        p.drawRect(r);
}

void DrawEllipse(QPainter& p, Point a, Point b) {
    p.drawEllipse(Normalised(a, b));
}

bool SelectionMoveDown(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = CCanvasTool::Drag();
    const Point pt = c.ClientToImage(m.client);
    // Returns false without touching the state, so the caller can still use the press for
    // something else.
    if (d.Has(CToolDragState::kTracking) || !c.HasSelection() ||
        c.Selection()->GetPosLevel(pt.x, pt.y) == 0)
        return false;
    d.Set(CToolDragState::kMoving | CToolDragState::kFirstMove);
    d.start = d.current = pt;
    c.SetCapture(true);
    return true;
}

bool SelectionMoveMove(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = CCanvasTool::Drag();
    if (!m.LeftDown() || !d.Has(CToolDragState::kMoving) || !c.HasSelection()) return false;
    const Point pt = c.ClientToImage(m.client);
    // Movement within one image pixel ends here and leaves kFirstMove set, so it adds no undo
    // step.
    if (pt == d.current) return true;
    COrvObjSelection& sel = *c.Selection();
    if (d.Has(CToolDragState::kFirstMove)) {
        // The action takes the offset from before the drag, so it must be pushed ahead of
        // OffsetSelection. Clearing kFirstMove then keeps the whole drag to one undo step.
        c.Doc()->m_undoManager.PushAction(
            std::make_unique<CMoveSelectionAction>(*c.Doc(), sel.GetOffset()));
        d.Clear(CToolDragState::kFirstMove);
    }
    // Each step adds the difference from the last point, so current must advance afterwards:
    // moving from 12 to 15 adds 3. Measuring from start would add the earlier steps again.
    sel.OffsetSelection(pt.x - d.current.x, pt.y - d.current.y);
    d.current = pt;
    c.Invalidate();
    return true;
}

bool SelectionMoveUp(ICanvasHost& c) {
    c.SetCapture(false);
    CToolDragState& d = CCanvasTool::Drag();
    if (!d.Has(CToolDragState::kMoving)) return false;
    d.Clear(CToolDragState::kMoving | CToolDragState::kFirstMove);
    // The outline is recomputed here once, not at each step of the drag.
    c.RefreshSelectionEdge();
    c.Invalidate();
    return true;
}

bool OverSelection(ICanvasHost& c, Point client) {
    // During a drag the pointer counts as over the selection even where the level under it is 0.
    if (CCanvasTool::Drag().Has(CToolDragState::kMoving) && c.HasSelection()) return true;
    const Point pt = c.ClientToImage(client);
    return c.HasSelection() && c.Selection()->GetPosLevel(pt.x, pt.y) != 0;
}

bool CollectDown(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = CCanvasTool::Drag();
    // A closed polygon takes no more points until TakeClosedPolygon or Deactivate clears the flag.
    if (d.Has(CToolDragState::kClosed)) return false;
    d.start = c.ClientToScrolled(m.client);
    // Only the first point captures the mouse and starts tracking; later clicks just append.
    if (d.points.empty()) {
        c.SetCapture(true);
        d.Set(CToolDragState::kTracking);
    }
    d.points.push_back(d.start);
    d.current = d.start;
    c.Invalidate();
    return true;
}

bool CollectMove(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = CCanvasTool::Drag();
    if (!d.Has(CToolDragState::kTracking) || d.Has(CToolDragState::kClosed)) return false;
    d.current = c.ClientToScrolled(m.client);
    // With the button held the pointer draws freehand: every point is kept.
    if (m.LeftDown()) {
        d.points.push_back(d.current);
        d.start = d.current;
    }
    c.Invalidate();
    c.AutoScroll(m.client);
    return true;
}

bool CollectDblClk(ICanvasHost&) {
    CToolDragState& d = CCanvasTool::Drag();
    // With fewer than three points the double click is consumed but collecting goes on. Closing
    // only sets the flag; the points wait for TakeClosedPolygon.
    if (d.points.size() > 2) d.Set(CToolDragState::kClosed);
    return true;
}

void DrawCollected(QPainter& p, ICanvasHost& c) {
    const CToolDragState& d = CCanvasTool::Drag();
    if (d.points.empty()) return;
    const Point s = c.ScrollPosition();
    QPolygon line;
    for (Point pt : d.points) line << QPoint(pt.x - s.x, pt.y - s.y);
    // The last segment runs to the pointer and previews the side the next click would add.
    line << QPoint(d.current.x - s.x, d.current.y - s.y);
    p.drawPolyline(line);
}

void CombineSelection(ICanvasHost& c, COrvObjSelection& region, int kind, const ToolMouse& m) {
    CAnimotraDoc& doc = *c.Doc();
    // A reference to the session's own pointer, so assigning to it below replaces the document's
    // selection.
    auto& sel = c.Selection();
    // Pushed before any change, because the action is given the selection as it stands, null when
    // there is none.
    doc.m_undoManager.PushAction(std::make_unique<CSelectionAction>(doc, sel.get(), kind));
    // The combination takes each selection at its own offset, so one dragged before stays
    // where it was put.
    if (sel && m.Shift()) {
        sel->AddSelection(region);
    } else if (sel && m.Ctrl()) {
        sel->SubSelection(region);
    } else if (!m.Ctrl()) {
        // Reached without modifiers, or with Shift when there is nothing to add to. The region is
        // handed over as movable, so the caller must not count on its contents afterwards.
        sel = std::make_shared<COrvObjSelection>(std::move(region));
    }
    c.RefreshSelectionEdge();
    c.Invalidate();
}

}  // namespace tool

bool CPointCollectorTool::OnLButtonDown(ICanvasHost& c, const ToolMouse& m) {
    return tool::CollectDown(c, m);
}

bool CPointCollectorTool::OnMouseMove(ICanvasHost& c, const ToolMouse& m) {
    return tool::CollectMove(c, m);
}

bool CPointCollectorTool::OnLButtonDblClk(ICanvasHost& c, const ToolMouse&) {
    return tool::CollectDblClk(c);
}

void CPointCollectorTool::DrawShape(ICanvasHost& c, QPainter& p, Point, Point) {
    tool::DrawCollected(p, c);
}

void CPointCollectorTool::Deactivate(ICanvasHost& c) {
    CToolDragState& d = Drag();
    // With nothing collected there is no capture of ours to release and nothing to repaint.
    if (d.points.empty() && !d.Has(CToolDragState::kClosed)) return;
    d.Clear(CToolDragState::kTracking | CToolDragState::kClosed);
    d.FreePoints();
    c.SetCapture(false);
    c.Invalidate();
}

std::vector<Point> CPointCollectorTool::TakeClosedPolygon(ICanvasHost& c) {
    CToolDragState& d = Drag();
    c.SetCapture(false);
    d.Clear(CToolDragState::kTracking | CToolDragState::kClosed);
    std::vector<Point> points;
    points.reserve(d.points.size());
    // Converted with the zoom and image origin of this moment, and before FreePoints empties the
    // buffer.
    for (Point p : d.points) points.push_back(c.ScrolledToImage(p));
    d.FreePoints();
    c.Invalidate();
    return points;
}

CCanvasTools::CCanvasTools() {
    for (int mode = 0; mode < kToolCount; ++mode) {
        // The tests rest on the enum's order: 5 is the transform tool, 0 to 4 are selection tools,
        // 6, 7 and 12 to 14 go to the shape factory, and the remaining 8 to 11 to the paint
        // factory. A mode inserted in the enum lands in a family by its position alone.
        if (mode == kToolTransform)
            m_tools[mode] = MakeTransformTool();
        else if (mode <= kToolMagicWand)
            m_tools[mode] = MakeSelectionTool(mode);
        else if (mode == kToolText || mode == kToolSymbol || mode >= kToolRect)
            m_tools[mode] = MakeShapeTool(mode);
        else
            m_tools[mode] = MakePaintTool(mode);
    }
}

CCanvasTools::~CCanvasTools() = default;

}  // namespace animotra::gui
