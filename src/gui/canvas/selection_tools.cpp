// The tools that select: the select tool (which also moves objects), the rectangle and ellipse
// marquees, the lasso and the magic wand. The four pixel-selection tools drag an existing
// selection when pressed inside it.
#include <cmath>

#include "actions/move_actions.h"
#include "base/settings.h"
#include "gui/canvas/canvas_tool.h"
#include "raster/selection.h"

namespace animotra::gui {

namespace tool {

// Ctrl toggles the object under the pointer, Shift adds it, and a plain press selects it alone
// unless it is selected already. A press on nothing empties the selection, even with a key held.
// The pressed image point stays in d.current, from which SelectMove measures its first step. The
// result tells whether a placement was hit, not whether a drag was armed.
bool SelectDown(ICanvasHost& c, const ToolMouse& m) {
    CAnimotraDoc& doc = *c.Doc();
    CAnimFrame* frame = c.CurrentFrame();
    CToolDragState& d = CCanvasTool::Drag();
    if (!frame) return false;
    const Point pt = c.ClientToImage(m.client);
    d.current = pt;
    CFrameObjectList& selected = doc.m_selectedObjects;
    CObjectInstance* hit = frame->HitTest(pt);
    CFrameObject* object = hit ? hit->GetObject() : nullptr;
    if (object) {
        if (m.Ctrl()) {
            if (selected.Contains(object))
                selected.Remove(object);
            else
                selected.AddTail(object);
        } else if (!selected.Contains(object)) {
            // A press on a selected object keeps the others, so they all move together.
            if (!m.Shift()) selected.ReleaseAll();
            selected.AddTail(object);
        }
    } else {
        selected.ReleaseAll();
    }
    // The object added last stands for the whole selection, here and again in SelectUp. An empty
    // selection is reported as null.
    CObjectInstance* current =
        selected.IsEmpty() ? nullptr : frame->FindInstance(selected.GetTail(), false);
    c.ObjectSelectionChanged(current);
    // This arms the drag without recording anything: kFirstMove tells SelectMove to do its
    // one-time checks and the undo record at the first real step. After a Ctrl press that removed
    // one object, the remaining ones can still be dragged.
    if (frame->CountSelectedInstances(selected) > 0)
        d.Set(CToolDragState::kMoving | CToolDragState::kFirstMove);
    c.Invalidate();
    return hit != nullptr;
}

// The drag goes in steps: a call shifts the objects by the distance from the last point and then
// stores the new one. A press at (10, 10) with moves to (13, 10) and (15, 12) shifts by (3, 0) and
// (2, 2), so by (5, 2) in total.
bool SelectMove(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = CCanvasTool::Drag();
    CAnimFrame* frame = c.CurrentFrame();
    if (!d.Has(CToolDragState::kMoving) || !frame) return false;
    CAnimotraDoc& doc = *c.Doc();
    const Point pt = c.ClientToImage(m.client);
    if (d.Has(CToolDragState::kFirstMove)) {
        // Clearing both flags ends the drag, so the message comes once for a press and not again
        // at the following mouse moves.
        if (frame->HasLockedSelection(doc.m_selectedObjects)) {
            d.Clear(CToolDragState::kMoving | CToolDragState::kFirstMove);
            c.ShowMessage(IDS_LOCKED_CANNOT_MOVE);
            return true;
        }
        // A move within the same image pixel does not count yet. Without this test a click with a
        // slightly unsteady hand would leave an undo action and a modified document.
        if (pt == d.current) return true;
        auto action = std::make_unique<CMoveObjectsAction>(doc, "Move Object(s)");
        // The old positions have to be read before MoveSelectedInstances changes them. Hidden
        // placements are left out of the action.
        for (CObjectInstance* inst : frame->m_instances)
            if (inst->m_bVisible && doc.m_selectedObjects.Contains(inst->GetObject()))
                action->AddItem(inst, inst->m_nLeft, inst->m_nTop);
        doc.m_undoManager.PushAction(std::move(action));
        doc.SetModifiedFlag();
        // Later moves of this drag skip the block, which keeps the whole drag in a single undo
        // action.
        d.Clear(CToolDragState::kFirstMove);
        c.SetCapture(true);
    }
    frame->MoveSelectedInstances({pt.x - d.current.x, pt.y - d.current.y}, nullptr,
                                 doc.m_selectedObjects);
    d.current = pt;
    c.Invalidate();
    c.AutoScroll(m.client);
    return true;
}

// The false result lets a caller know that no object drag was armed. A press and release without
// movement also passes through here, so the views are updated after a plain click too.
bool SelectUp(ICanvasHost& c) {
    CToolDragState& d = CCanvasTool::Drag();
    if (!d.Has(CToolDragState::kMoving)) return false;
    d.Clear(CToolDragState::kMoving | CToolDragState::kFirstMove);
    c.SetCapture(false);
    CAnimotraDoc& doc = *c.Doc();
    CAnimFrame* frame = c.CurrentFrame();
    doc.UpdateAllViews(c.Observer(), HINT_FRAME_OBJECTS_CHANGED, frame);
    c.Invalidate();
    // The placement is reported again because its position may have changed since SelectDown
    // reported it.
    if (frame && !doc.m_selectedObjects.IsEmpty())
        if (CObjectInstance* inst = frame->FindInstance(doc.m_selectedObjects.GetTail(), true))
            c.ObjectSelectionChanged(inst);
    return true;
}

}  // namespace tool

namespace {

class CSelectTool : public CCanvasTool {
public:
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        return tool::SelectDown(c, m);
    }
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override { return tool::SelectMove(c, m); }
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse&) override { return tool::SelectUp(c); }
    // kMoving is set at the press, so the moving cursor is due before the mouse has moved.
    int GetCursor(ICanvasHost&, Point) override {
        return Drag().Has(CToolDragState::kMoving) ? kCursorMoveObjects : kCursorDefault;
    }
};

// The marquees: a selection drag inside the selection, else a rubber band that makes a region.
class CMarqueeTool : public CCanvasTool {
public:
    explicit CMarqueeTool(bool ellipse) : m_bEllipse(ellipse) {}
    // The order matters: the rubber band is tried after SelectionMoveDown has declined. The other
    // way round, a press inside the selection could start a new band instead of dragging.
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        return tool::SelectionMoveDown(c, m) || tool::RubberBandDown(c, m);
    }
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override {
        if (tool::SelectionMoveMove(c, m)) return true;
        // A selection drag that SelectionMoveMove did not take must not be treated as a rubber
        // band.
        if (Drag().Has(CToolDragState::kMoving)) return false;
        return tool::RubberBandMove(c, m, c.Settings().EqualWidthAndHeight != 0);
    }
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse& m) override;
    void DrawShape(ICanvasHost&, QPainter& p, Point a, Point b) override {
        // The band is a plain rectangle even when the selection gets rounded corners.
        if (m_bEllipse)
            tool::DrawEllipse(p, a, b);
        else
            tool::DrawRoundRect(p, a, b, 0);
    }
    int GetCursor(ICanvasHost& c, Point client) override {
        if (tool::OverSelection(c, client)) return kCursorMoveSelection;
        return m_bEllipse ? kCursorEllipseMarquee : kCursorRectMarquee;
    }

private:
    bool m_bEllipse;
};

// The release ends a selection drag if there is one. Otherwise the two band points, which are in
// scrolled canvas coordinates, are sorted so that the drag direction does not matter, converted to
// image coordinates and made into a region for CombineSelection.
bool CMarqueeTool::OnLButtonUp(ICanvasHost& c, const ToolMouse& m) {
    if (tool::SelectionMoveUp(c)) return true;
    CToolDragState& d = Drag();
    if (!tool::RubberBandUp(c)) return true;
    if (d.start == d.current) return true;
    const Point a = d.start, b = d.current;
    const Point tl{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Point br{std::max(a.x, b.x), std::max(a.y, b.y)};
    // A band without width or height makes no region and leaves the old selection alone.
    if (br.x <= tl.x || br.y <= tl.y) return true;
    Point itl = c.ScrolledToImage(tl);
    Point ibr = c.ScrolledToImage(br);
    // Zoomed in, a band edge inside an image pixel takes that pixel in. The test is on the
    // distance from the image box, which need not start on a multiple of the zoom.
    const int zoom = c.Zoom();
    const Point origin = c.ImageOrigin();
    if (zoom > 1) {
        // With a zoom of 4 and an image origin at 10, an edge at 21 is 11 away, leaves a remainder
        // of 3 and moves ibr.x on by one. An edge at 18 is 8 away, falls on a pixel border and
        // stays.
        if ((br.x - origin.x) % zoom != 0) ++ibr.x;
        if ((br.y - origin.y) % zoom != 0) ++ibr.y;
    }
    const CSettings& s = c.Settings();
    COrvObjSelection region;
    int made = 0;
    if (m_bEllipse) {
        made = region.CreateEllipseSelection(itl.x, itl.y, ibr.x, ibr.y, 0);
    } else if (s.SelectionRoundCorner != 0) {
        // The setting is a percentage of the shorter side: with a value of 25, a 200 by 80
        // selection gets a corner radius of 20.
        const double radius =
            std::min(ibr.x - itl.x, ibr.y - itl.y) * s.SelectionRoundCorner * 0.01;
        made = region.CreateRoundRectSelection(itl.x, itl.y, ibr.x, ibr.y, 0, radius);
    } else {
        made = region.CreateRectanleSelection(itl.x, itl.y, ibr.x, ibr.y, 0);
    }
    // A band that makes no region (an ellipse too thin to cover a pixel's centre) leaves the
    // selection as it was, like every other marquee.
    if (made) tool::CombineSelection(c, region, m_bEllipse ? 1 : 0, m);
    c.Invalidate();
    return true;
}

class CLassoTool : public CPointCollectorTool {
public:
    // Once the polygon has points, a press inside the selection belongs to the polygon and no
    // longer starts a selection drag. GetCursor uses the same test, so the cursor agrees with what
    // a press will do.
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        if (Drag().points.empty() && tool::SelectionMoveDown(c, m)) return true;
        return CPointCollectorTool::OnLButtonDown(c, m);
    }
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override {
        if (tool::SelectionMoveMove(c, m)) return true;
        return CPointCollectorTool::OnMouseMove(c, m);
    }
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse& m) override;
    int GetCursor(ICanvasHost& c, Point client) override {
        if (Drag().points.empty() && tool::OverSelection(c, client)) return kCursorMoveSelection;
        return kCursorLasso;
    }
};

// A release before the polygon is closed returns early and leaves the collected points in place.
// TakeClosedPolygon is called after both flags are confirmed.
bool CLassoTool::OnLButtonUp(ICanvasHost& c, const ToolMouse& m) {
    if (tool::SelectionMoveUp(c)) return true;
    CToolDragState& d = Drag();
    if (!(d.Has(CToolDragState::kTracking) && d.Has(CToolDragState::kClosed))) return true;
    std::vector<PointD> points;
    for (Point p : TakeClosedPolygon(c)) points.push_back({double(p.x), double(p.y)});
    COrvObjSelection region;
    // A polygon that yields no region leaves the selection unchanged.
    if (region.CreatePolygonSelection(points.data(), int(points.size()), 0) && region.HasRegion())
        tool::CombineSelection(c, region, 2, m);
    return true;
}

// The wand does its picking at the press. Its move and release handlers serve the drag of an
// existing selection and nothing else.
class CMagicWandTool : public CCanvasTool {
public:
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override;
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override {
        return tool::SelectionMoveMove(c, m);
    }
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse&) override { return tool::SelectionMoveUp(c); }
    int GetCursor(ICanvasHost& c, Point client) override {
        return tool::OverSelection(c, client) ? kCursorMoveSelection : kCursorWand;
    }
};

bool CMagicWandTool::OnLButtonDown(ICanvasHost& c, const ToolMouse& m) {
    if (tool::SelectionMoveDown(c, m)) return true;
    CAnimotraDoc& doc = *c.Doc();
    CAnimFrame* frame = c.CurrentFrame();
    if (!frame) return true;
    const Point pt = c.ClientToImage(m.client);
    // The far edges are outside: in an image 100 wide, x runs from 0 to 99. A press beyond the
    // image drops the selection instead of picking.
    if (pt.x >= 0 && pt.y >= 0 && pt.x < doc.m_nWidth && pt.y < doc.m_nHeight) {
        // The colours are compared on the rendered frame, not on the image of a single object.
        ImagePtr flat = frame->RenderToDib(doc.m_nWidth, doc.m_nHeight);
        COrvObjSelection region;
        const CSettings& s = c.Settings();
        // The null test must stay first, since the rendered image is handed on as a bare pointer.
        if (flat &&
            region.CreateMagicWandSeleciton(flat.get(), {0, 0}, pt, s.Similarity,
                                            s.ConnectedPixelsMagicWand != 0) &&
            region.HasRegion())
            tool::CombineSelection(c, region, 3, m);
    } else if (c.HasSelection()) {
        // The undo action is built while the selection still has its region; emptying it first
        // would leave nothing to restore.
        doc.m_undoManager.PushAction(
            std::make_unique<CSelectionAction>(doc, c.Selection().get(), 3));
        c.Selection()->SetSelectionEmpty();
    }
    // The combination has recomputed the outline already.
    c.Invalidate();
    return true;
}

}  // namespace

// A mode without a case of its own gets the magic wand, so a new selection tool needs a case here.
std::unique_ptr<CCanvasTool> MakeSelectionTool(int mode) {
    switch (mode) {
        case kToolSelect:
            return std::make_unique<CSelectTool>();
        case kToolRectMarquee:
            return std::make_unique<CMarqueeTool>(false);
        case kToolEllipseMarquee:
            return std::make_unique<CMarqueeTool>(true);
        case kToolLasso:
            return std::make_unique<CLassoTool>();
        default:
            return std::make_unique<CMagicWandTool>();
    }
}

}  // namespace animotra::gui
