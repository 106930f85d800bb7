// The rectangle, ellipse and polygon tools draw a new vector object: one shared object with a
// placement in every frame, visible only in the current one. The text and symbol tools hand
// the clicked point to the text bars, which build the object once it is typed.
#include "actions/object_list_actions.h"
#include "base/settings.h"
#include "gui/canvas/canvas_tool.h"
#include "model/frame_object.h"
#include "model/name_counters.h"
#include "model/shape.h"

namespace animotra::gui {

namespace {

// The line, fill and colours of a new shape from the settings.
void StyleShape(CVectorShape& shape, const CSettings& s) {
    // A shape keeps its own copy of these values, so later changes of the settings do not restyle
    // it.
    shape.m_bFilled = s.FillInsideShape != 0;
    shape.m_dLineWidth = s.PaintShapeWidth;
    // The mask clears the top byte and keeps the three colour bytes: 0xFF102030 becomes 0x102030.
    shape.m_FillMode.crStroke = COLORREF(s.PaintForeColor) & 0xFFFFFF;
    shape.m_FillMode.crFill = COLORREF(s.PaintBackgndColor) & 0xFFFFFF;
    shape.m_FillMode.nFillMode = 0;
}

// Renders the shape and adds its object to the animation at the canvas point, with an undo
// action of the kind; a shape that renders nothing is dropped.
void AddShapeObject(ICanvasHost& c, RefPtr<CShape> shape, int actionKind, int objectKind,
                    std::string name, Point topLeft) {
    // Rendering comes before the first change to the document, so a dropped shape leaves the
    // selection, the object list and the undo history as they were.
    ImagePtr image = shape->Render();
    if (!image) return;
    CAnimotraDoc& doc = *c.Doc();
    const CSettings& s = c.Settings();
    auto action = std::make_unique<CObjectListAction>(doc, actionKind);
    // The object list is recorded before AddObject extends it; recorded later, the new object
    // would already be part of the state to go back to.
    action->RecordObjects(doc.m_objects);
    doc.m_selectedObjects.ReleaseAll();
    RefPtr<CFrameObject> object(new CFrameObject(objectKind));
    object->SetImage(std::move(image));
    object->SetName(std::move(name));
    object->SetShape(shape.get());
    doc.m_selectedObjects.AddTail(object.get());
    doc.AddObject(object.get(), false);
    CAnimFrame* current = c.CurrentFrame();
    CObjectInstance* shown = nullptr;
    // The placement starts half a line width above and to the left of the drawn corner. The
    // division drops the fraction: a width of 5 gives 2, so a corner at (100, 60) puts the
    // placement at (98, 58).
    const int half = s.PaintShapeWidth / 2;
    // The placements share the one object and the same position. Visibility and opacity are set
    // for the current frame alone, and the other placements keep their initial values.
    for (CAnimFrame* frame : doc.Frames()) {
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(object.get());
        inst->m_nLeft = topLeft.x - half;
        inst->m_nTop = topLeft.y - half;
        if (frame == current) {
            inst->m_bVisible = true;
            // The clamp has to come before the cast, because a byte would wrap: 300 would turn
            // into 44 instead of 255.
            inst->m_nTransparency = uint8_t(std::clamp(s.ShapeOpacity, 0, 255));
            // This bare pointer is used after the loop, when the local RefPtr is gone, so it
            // relies on the frame's list holding the placement.
            shown = inst.get();
        }
        frame->m_instances.AddTail(inst.get());
    }
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
    doc.UpdateAllViews(c.Observer(), HINT_FRAME_OBJECTS_CHANGED, current);
    c.ObjectSelectionChanged(shown);
}

// With no line width and no fill there would be nothing to see, so the callers give up before they
// build a shape.
bool DrawsSomething(const CSettings& s) {
    return s.PaintShapeWidth != 0 || s.FillInsideShape != 0;
}

class CBoxShapeTool : public CCanvasTool {
public:
    explicit CBoxShapeTool(bool ellipse) : m_bEllipse(ellipse) {}
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        return tool::RubberBandDown(c, m);
    }
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override {
        // Unlike the marquees, this tool passes a fixed false here, so the setting for equal width
        // and height has no effect on shapes.
        return tool::RubberBandMove(c, m, false);
    }
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse& m) override;
    void DrawShape(ICanvasHost& c, QPainter& p, Point a, Point b) override {
        if (m_bEllipse)
            tool::DrawEllipse(p, a, b);
        else
            tool::DrawRoundRect(p, a, b, c.Settings().RoundRadius);
    }
    int GetCursor(ICanvasHost&, Point) override { return kCursorShape; }

private:
    bool m_bEllipse;
};

// The capture and the tracking flag are given up before the first early return, so a rejected band
// cannot leave the tool in the middle of a drag. The band ends are still in scrolled canvas
// coordinates and are converted before they are measured.
bool CBoxShapeTool::OnLButtonUp(ICanvasHost& c, const ToolMouse&) {
    CToolDragState& d = Drag();
    c.SetCapture(false);
    // The flag has to be read before it is cleared, since it tells a real band from a stray
    // release.
    const bool tracking = d.Has(CToolDragState::kTracking);
    d.Clear(CToolDragState::kTracking);
    c.Invalidate();
    if (!tracking || !c.CurrentFrame()) return true;
    const Point a = c.ScrolledToImage(d.start), b = c.ScrolledToImage(d.current);
    const Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const CSettings& s = c.Settings();
    // The limit is in image pixels: a 2 by 50 band is dropped, and 3 by 3 is the smallest that
    // makes an object. This keeps a plain click from adding one.
    if (r.Width() <= 2 || r.Height() <= 2 || !DrawsSomething(s)) return true;
    if (m_bEllipse) {
        RefPtr<CEllipseShape> shape(new CEllipseShape);
        StyleShape(*shape, s);
        // The radii are halves and may be fractional: a band 41 wide gives 20.5.
        shape->m_dRadiusX = r.Width() * 0.5;
        shape->m_dRadiusY = r.Height() * 0.5;
        AddShapeObject(c, shape, 11, kObjEllipse, AppNameCounters().NextEllipseName(),
                       {r.left, r.top});
    } else {
        RefPtr<CRectShape> shape(new CRectShape);
        StyleShape(*shape, s);
        shape->m_dWidth = r.Width();
        shape->m_dHeight = r.Height();
        shape->m_dRoundness = s.RoundRadius;
        AddShapeObject(c, shape, 10, kObjRectangle, AppNameCounters().NextRectangleName(),
                       {r.left, r.top});
    }
    return true;
}

class CPolygonTool : public CPointCollectorTool {
public:
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse& m) override;
    int GetCursor(ICanvasHost&, Point) override { return kCursorShape; }
};

// A release while the polygon is still open changes nothing, and the points stay for the next
// click.
bool CPolygonTool::OnLButtonUp(ICanvasHost& c, const ToolMouse&) {
    if (!Drag().Has(CToolDragState::kClosed)) return true;
    // The buffer goes at every end of a polygon, whether or not it makes an object.
    std::vector<Point> pts = TakeClosedPolygon(c);
    if (pts.empty() || !c.CurrentFrame()) return true;
    // The box starts at the first point, which is why the empty case has returned above. Starting
    // from zeros would pull the image origin into the box.
    Rect box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (Point p : pts) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    const CSettings& s = c.Settings();
    if (box.Width() <= 2 || box.Height() <= 2 || !DrawsSomething(s)) return true;
    // The shape stores its points relative to the box, and the placement carries the box corner.
    // With a box starting at (40, 30), the point (55, 70) becomes (15, 40).
    for (Point& p : pts) p = {p.x - box.left, p.y - box.top};
    RefPtr<CPolygonShape> shape(new CPolygonShape);
    StyleShape(*shape, s);
    shape->SetPoints(pts.data(), int(pts.size()));
    AddShapeObject(c, shape, 12, kObjPolygon, AppNameCounters().NextPolygonName(),
                   {box.left, box.top});
    return true;
}

// Text and symbol: the point goes to the text bars.
class CTextPointTool : public CCanvasTool {
public:
    explicit CTextPointTool(bool symbol) : m_bSymbol(symbol) {}
    // A press outside the image is swallowed without calling a hook, and so is one whose hook is
    // not set.
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        CAnimotraDoc* doc = c.Doc();
        const Point pt = c.ClientToImage(m.client);
        if (doc && pt.x >= 0 && pt.y >= 0 && pt.x < doc->m_nWidth && pt.y < doc->m_nHeight) {
            const auto& hook = m_bSymbol ? c.Hooks().prepareNewSymbol : c.Hooks().prepareNewText;
            if (hook) hook(pt);
        }
        return true;
    }

private:
    bool m_bSymbol;
};

}  // namespace

// Modes without a case share the point tool, which acts as the symbol tool for kToolSymbol and as
// the text tool otherwise.
std::unique_ptr<CCanvasTool> MakeShapeTool(int mode) {
    switch (mode) {
        case kToolRect:
            return std::make_unique<CBoxShapeTool>(false);
        case kToolEllipse:
            return std::make_unique<CBoxShapeTool>(true);
        case kToolPolygon:
            return std::make_unique<CPolygonTool>();
        default:
            return std::make_unique<CTextPointTool>(mode == kToolSymbol);
    }
}

}  // namespace animotra::gui
