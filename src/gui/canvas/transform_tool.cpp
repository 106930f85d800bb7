// The transform tool: the tracker's handles scale the object, its rotation handle turns it, and
// everywhere else the tool selects and moves like the select tool.
#include <cmath>

#include "actions/transform_actions.h"
#include "gui/canvas/canvas_tool.h"
#include "gui/canvas/transform_tracker.h"
#include "model/frame_object.h"

namespace animotra::gui {

namespace {

// A press starts one of three drags: rotation, a handle, or the select tool's move. During the
// first two just the tracker changes, and the object is transformed once at the release. The
// tracker is detached for a selecting press and attached again when that press ends.
class CTransformTool : public CCanvasTool {
public:
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override;
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override;
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse& m) override;
    int GetCursor(ICanvasHost& c, Point client) override;
    // The drag state is reset too, so a drag cut short by a change of tool does not go on when
    // this one returns.
    void Deactivate(ICanvasHost& c) override {
        m_nHandle = -1;
        m_bRotating = false;
        c.AttachTracker(nullptr);
    }

private:
    // The tracker's placement when it shows, that is, when it is visible: the handles of a
    // hidden one are not drawn and must not react either.
    static CObjectInstance* Shown(ICanvasHost& c) {
        CObjectInstance* inst = c.TrackedInstance();
        return inst && inst->m_bVisible ? inst : nullptr;
    }
    // The distance is measured in screen pixels relative to the image origin, so the handle is
    // equally easy to hit at different zooms.
    static bool NearRotationHandle(ICanvasHost& c, Point client) {
        const Point s = c.ClientToScrolled(client);
        const Point o = c.ImageOrigin();
        const DPoint h = c.Tracker().GetRotationHandlePoint(c.Zoom());
        return std::fabs(s.x - o.x - h.x) <= 3 && std::fabs(s.y - o.y - h.y) <= 3;
    }
    // This keeps the fraction that ClientToImage's whole pixels cannot hold, so the angle follows
    // the mouse smoothly when zoomed in. At a scale of 4, an offset of 10 gives 2.5.
    static DPoint ImagePointD(ICanvasHost& c, Point client) {
        const Point s = c.ClientToScrolled(client);
        const Point o = c.ImageOrigin();
        const double k = ZoomScale(c.Zoom());
        return {(s.x - o.x) / k, (s.y - o.y) / k};
    }
    // Applies the transform with its undo action; the tracker snaps back at the update.
    static void Apply(ICanvasHost& c, CObjectInstance* inst, DPoint centre, double sx, double sy,
                      double degrees);

    // The number of the dragged handle, from 0 to 7, or -1 when none is dragged.
    int m_nHandle = -1;
    bool m_bRotating = false;
    // Set by OnMouseMove and returned by GetCursor during a rotation or handle drag, so the cursor
    // holds even when the pointer leaves the handle.
    int m_nCursor = kCursorDefault;
};

bool CTransformTool::OnLButtonDown(ICanvasHost& c, const ToolMouse& m) {
    if (Shown(c)) {
        // The rotation handle is tested before the box handles and wins where they overlap.
        if (NearRotationHandle(c, m.client)) {
            c.SetCapture(true);
            m_bRotating = true;
            return true;
        }
        const Point pt = c.ClientToImage(m.client);
        const int handle = c.Tracker().HitTest(pt.x, pt.y);
        if (handle >= 0) {
            c.SetCapture(true);
            m_nHandle = handle;
            return true;
        }
    }
    c.AttachTracker(nullptr);
    return tool::SelectDown(c, m);
}

bool CTransformTool::OnMouseMove(ICanvasHost& c, const ToolMouse& m) {
    CTransformTracker& t = c.Tracker();
    CObjectInstance* inst = Shown(c);
    if (m_bRotating && inst) {
        const DPoint p = ImagePointD(c, m.client);
        const double angle = t.GetAngleAt(p.x, p.y);
        if (angle != t.m_dAngle) {
            // The box is rebuilt from the placement's own rectangle at every change of angle, so
            // rounding errors do not add up during the turn.
            t.SetAngle(inst->GetShapeRect(), angle);
            c.Invalidate();
        }
        m_nCursor = kCursorRotate;
        return true;
    }
    if (inst && NearRotationHandle(c, m.client)) {
        m_nCursor = kCursorRotate;
        return true;
    }
    const Point pt = c.ClientToImage(m.client);
    if (m_nHandle >= 0 && inst) {
        t.MoveHandle(m_nHandle, pt.x, pt.y);
        c.Invalidate();
        m_nCursor = t.GetResizeCursor(m_nHandle);
        return true;
    }
    if (inst) {
        const int handle = t.HitTest(pt.x, pt.y);
        if (handle >= 0) {
            m_nCursor = t.GetResizeCursor(handle);
            return true;
        }
    }
    m_nCursor = kCursorDefault;
    return tool::SelectMove(c, m);
}

void CTransformTool::Apply(ICanvasHost& c, CObjectInstance* inst, DPoint centre, double sx,
                           double sy, double degrees) {
    CAnimotraDoc& doc = *c.Doc();
    // The action must be created before TransformAround, while the placement still has its old
    // state.
    std::unique_ptr<CTransformObjectAction> action = CreateTransformAction(doc, inst);
    if (!inst->TransformAround(centre, sx, sy, degrees)) return;  // the action is dropped
    if (action) doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
}

// The tracked placement is taken even when hidden, and the drag state and capture are released
// before it is checked, so a drag ends properly if the placement has gone.
bool CTransformTool::OnLButtonUp(ICanvasHost& c, const ToolMouse& m) {
    CTransformTracker& t = c.Tracker();
    CObjectInstance* inst = c.TrackedInstance();
    bool handled = false;
    if (m_bRotating) {
        m_bRotating = false;
        c.SetCapture(false);
        handled = true;
        if (inst && inst->GetObject()) {
            // The tracker works in radians and the shape in degrees: pi / 2 becomes 90.
            const double degrees = t.m_dAngle * 57.29577951308232;
            const CShape* shape = inst->GetObject()->GetShape();
            const double present = shape ? shape->GetAngle() : 0;
            const RectD r = inst->GetShapeRect();
            // Grabbing the handle without turning it leaves no undo action. The angle passed on is
            // the new total, not the difference from the present one.
            if (std::fabs(degrees - present) > CTransformTracker::kZero)
                Apply(c, inst, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 1, 1, degrees);
        }
    } else if (m_nHandle >= 0) {
        m_nHandle = -1;
        c.SetCapture(false);
        handled = true;
        if (inst && inst->GetObject()) {
            // Neither the box nor the object is taken below one pixel, so a handle dragged onto
            // its opposite side, or an object without size, never gives a zero or infinite
            // factor.
            const DSize box = t.GetSize();
            const DSize size = inst->GetObject()->GetSize();
            // An object 100 wide in a box dragged to 150 gets a factor of 1.5. A box dragged down
            // to nothing counts as 1 and gives 0.01.
            const double sx = std::max(box.cx, 1.0) / std::max(size.cx, 1.0);
            const double sy = std::max(box.cy, 1.0) / std::max(size.cy, 1.0);
            // Opposite corners give the centre of the turned box as well. It shifts when one side
            // is dragged: if a box from 0 to 100 grows to 150, its centre moves from 50 to 75.
            const DPoint centre{(t.m_pt[0].x + t.m_pt[4].x) / 2, (t.m_pt[0].y + t.m_pt[4].y) / 2};
            Apply(c, inst, centre, sx, sy, t.m_dAngle * 57.29577951308232);
        }
    }
    if (handled) {
        // No view is left out as the sender, so this canvas is updated too. That also happens when
        // nothing was transformed, and resets a tracker that was moved.
        c.Doc()->UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, nullptr);
        return true;
    }
    const bool result = tool::SelectUp(c);
    (void)m;
    CAnimFrame* frame = c.CurrentFrame();
    // The selection is final by now, so the tracker goes to its topmost placement, or to none if
    // there is no frame.
    c.AttachTracker(frame ? frame->GetTopSelectedInstance(c.Doc()->m_selectedObjects) : nullptr);
    c.Invalidate();
    return result;
}

// A running drag decides before the position does; otherwise the cursor would flicker as the
// pointer slipped off the handle.
int CTransformTool::GetCursor(ICanvasHost& c, Point client) {
    if (Drag().Has(CToolDragState::kMoving)) return kCursorMoveObjects;
    if (m_bRotating || m_nHandle >= 0) return m_nCursor;
    if (!Shown(c)) return kCursorDefault;
    if (NearRotationHandle(c, client)) return kCursorRotate;
    const Point pt = c.ClientToImage(client);
    const int handle = c.Tracker().HitTest(pt.x, pt.y);
    return handle >= 0 ? c.Tracker().GetResizeCursor(handle) : kCursorDefault;
}

}  // namespace

std::unique_ptr<CCanvasTool> MakeTransformTool() {
    return std::make_unique<CTransformTool>();
}

}  // namespace animotra::gui
