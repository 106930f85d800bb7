// The tools that change pixels or read them: the pencil and the eraser paint strokes onto an
// image object, the flood fill fills a region of one, the colour picker reads what the canvas
// shows. Each works on the object under the pointer (or the selected one) in the current frame,
// keeps inside the pixel selection and records one undo step per stroke or fill.
#include <QString>
#include <cstring>

#include "actions/object_list_actions.h"
#include "base/settings.h"
#include "gui/canvas/canvas_tool.h"
#include "model/frame_object.h"
#include "raster/compositing.h"
#include "raster/dib_trim.h"
#include "raster/painting.h"
#include "raster/selection.h"
#include "raster/vector_render.h"

namespace animotra::gui {

namespace {

// Both kinds take strokes and fills directly; an object of another kind goes through
// ConvertToImage first.
bool IsImageKind(const CFrameObject* o) {
    return o->m_nKind == kObjImage || o->m_nKind == kObjTransformableImage;
}

// The object's bitmap on the canvas, with right and bottom exclusive. An instance without an
// object or picture gives an empty rectangle, which makes RenderSegment's box empty so that
// nothing is drawn.
Rect InstanceRect(const CObjectInstance& inst) {
    const Image* img = inst.GetObject() ? inst.GetObject()->GetImage() : nullptr;
    if (!img) return {};
    return {inst.m_nLeft, inst.m_nTop, inst.m_nLeft + DibWidth(img), inst.m_nTop + DibHeight(img)};
}

// The object to paint on: a selected one under the point, else any selected one, else the
// topmost under the point, else the topmost; it becomes the selected object.
CObjectInstance* ChooseTarget(ICanvasHost& c, Point pt) {
    CAnimFrame* frame = c.CurrentFrame();
    CAnimotraDoc& doc = *c.Doc();
    CObjectInstance* target = frame->HitTestSelected(pt, doc.m_selectedObjects);
    if (!target) target = frame->HitTest(pt);
    if (!target) target = frame->GetTopVisibleInstance();
    // The selection is replaced only when it lacks the target, so a multiple selection that
    // already holds the object stays whole. The result can still be null when no visible instance
    // was found, and callers check for that.
    if (target && target->GetObject() && !doc.m_selectedObjects.Contains(target->GetObject())) {
        doc.m_selectedObjects.ReleaseAll();
        doc.m_selectedObjects.AddTail(target->GetObject());
        c.ObjectSelectionChanged(target);
    }
    return target;
}

// Asks to make a vector object an image; Yes converts it with an undo step.
bool ConvertToImage(ICanvasHost& c, CFrameObject* object, const char* what) {
    const QString text =
        QString::fromUtf8(
            "The Object \"%1\" is not an image object.\r\nIf you want to %2,it must "
            "be converted to an image object.\r\nConvert it now?")
            .arg(QString::fromStdString(object->GetName()), QString::fromUtf8(what));
    if (!c.AskYesNo(text)) return false;
    CAnimotraDoc& doc = *c.Doc();
    // The undo step takes the shape and the kind before both are overwritten below; pushed later,
    // it would record the converted state instead.
    doc.m_undoManager.PushAction(
        std::make_unique<CConvertToImageAction>(doc, object, object->GetShape(), object->m_nKind));
    doc.SetModifiedFlag();
    object->SetShape(nullptr);
    object->m_nKind = kObjImage;
    if (IDocWindows* w = doc.Windows()) w->FillObjectsList(doc.Settings().ShowAllItems != 0);
    return true;
}

// Copies the saved picture (at savedPos) into the target (at targetPos) inside the box, all on
// the canvas; with clear, the box is emptied first where the saved picture does not reach.
void RestoreBox(Image* target, Point targetPos, const Image* saved, Point savedPos, Rect box,
                bool clear) {
    const Rect t{targetPos.x, targetPos.y, targetPos.x + DibWidth(target),
                 targetPos.y + DibHeight(target)};
    // Clipping to the target first keeps the row and column arithmetic below inside its bitmap.
    // The saved picture may be smaller than the target, so it is tested pixel by pixel instead.
    box = IntersectRects(box, t);
    if (box.IsEmpty()) return;
    const Rect s{savedPos.x, savedPos.y, savedPos.x + DibWidth(saved),
                 savedPos.y + DibHeight(saved)};
    for (int y = box.top; y < box.bottom; ++y) {
        uint8_t* row = DibRow(target, y - targetPos.y);
        for (int x = box.left; x < box.right; ++x) {
            uint8_t* px = row + size_t(x - targetPos.x) * 4;
            if (s.Contains({x, y}))
                std::memcpy(px, DibPixel32(saved, x - savedPos.x, y - savedPos.y), 4);
            else if (clear)
                std::memset(px, 0, 4);
        }
    }
}

// One class serves both tools, and m_bEraser, fixed at construction, picks the settings and the
// blending. A press saves the picture and its position, moves redraw parts of the bitmap from that
// saved copy, and the release turns the saved copy into the undo step.
class CPaintTool : public CCanvasTool {
public:
    explicit CPaintTool(bool eraser) : m_bEraser(eraser) {}
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override;
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override;
    bool OnLButtonUp(ICanvasHost& c, const ToolMouse& m) override;
    void DrawShape(ICanvasHost&, QPainter& p, Point a, Point b) override {
        p.drawLine(a.x, a.y, b.x, b.y);
    }
    int GetCursor(ICanvasHost&, Point) override {
        return m_bEraser ? kCursorEraser : kCursorPencil;
    }
    // Leaving the tool in mid-stroke takes the button-up path, which releases the capture and
    // clears the tracking flags.
    void Deactivate(ICanvasHost& c) override {
        if (Drag().Has(CToolDragState::kTracking)) OnLButtonUp(c, {});
    }

    // Renders the stroke's box round the segment from p to q (canvas points) into the target.
    void RenderSegment(ICanvasHost& c, Point p, Point q);

private:
    int Width(const CSettings& s) const {
        return std::clamp(m_bEraser ? s.EraseLineWidth : s.PaintLineWidth, 1, 50);
    }
    bool Round(const CSettings& s) const {
        return (m_bEraser ? s.EraseRoundCap : s.PaintRoundCap) != 0;
    }
    bool Beeline(const CSettings& s) const {
        return (m_bEraser ? s.EraseBeeline : s.PaintBeeline) != 0;
    }
    // Puts the saved picture and position back (a stroke that leaves nothing behind).
    void RestoreSaved(ICanvasHost& c, CObjectInstance& inst);

    bool m_bEraser;
    // Set once a segment has been blended into the bitmap. It stays false when every box was
    // empty, for example when the stroke ran wholly outside the object or the selection, and then
    // no undo step is made.
    bool m_bChanged = false;
    // The stroke so far in canvas pixels, starting with the press. A single point at release means
    // that no freehand segment has been drawn yet.
    std::vector<Point> m_points;
    SharedImage m_saved;  // the picture before the stroke, for its undo step
    // Kept beside the picture because growing and cropping the bitmap move the instance; the
    // difference between the two positions becomes the undo offset.
    Point m_savedPos;
};

// Returns true even when no stroke starts. A stroke needs a frame, a visible object and a target
// with a picture, and only the end of this path sets kTracking, which the move and release
// handlers test.
bool CPaintTool::OnLButtonDown(ICanvasHost& c, const ToolMouse& m) {
    CAnimFrame* frame = c.CurrentFrame();
    if (!frame) return true;
    if (frame->CountVisibleInstances() == 0) {
        c.ShowMessage(m_bEraser ? IDS_ERASE_NO_OBJECT : IDS_PAINT_NO_OBJECT);
        return true;
    }
    CToolDragState& d = Drag();
    // The drag points are kept in scrolled coordinates, not client ones, because AutoScroll can
    // move the view between two mouse moves; OnMouseMove converts them to canvas pixels when it
    // needs them.
    d.start = d.current = c.ClientToScrolled(m.client);
    const Point pt = c.ClientToImage(m.client);
    CObjectInstance* target = ChooseTarget(c, pt);
    if (!target || !target->GetObject() || !target->GetObject()->GetImage()) {
        c.ShowMessage(m_bEraser ? IDS_ERASE_NO_SELECTION : IDS_PAINT_NO_SELECTION);
        return true;
    }
    CFrameObject* object = target->GetObject();
    // For a vector object the press is spent on the question: whatever the answer, no stroke
    // begins, and the user presses again to paint.
    if (!IsImageKind(object)) {
        ConvertToImage(c, object, "paint on it or erase its portion");
        c.EndStroke();
        c.Invalidate();
        return true;
    }
    c.SetCapture(true);
    d.Set(CToolDragState::kTracking | CToolDragState::kFirstMove);
    // Picture and position are taken before the bitmap may grow. RenderSegment rebuilds its pixels
    // from this copy, so it has to keep the look from before the stroke.
    m_saved = object->ShareImage();
    m_savedPos = {target->m_nLeft, target->m_nTop};
    c.BeginStroke(target);
    m_points.assign(1, pt);
    m_bChanged = false;
    if (!m_bEraser && c.Settings().AllowPaintTransparence) {
        // The bitmap grows to reach every canvas pixel while the stroke lasts.
        CAnimotraDoc& doc = *c.Doc();
        const Rect r = InstanceRect(*target);
        // The union of the object and the canvas. An object of 50 by 40 at (20,30) on a canvas of
        // 200 by 100 gives (0,0)-(200,100); one that hangs over the left edge at -10 keeps that
        // part, as u.left is then -10.
        const Rect u{std::min(r.left, 0), std::min(r.top, 0), std::max(r.right, doc.m_nWidth),
                     std::max(r.bottom, doc.m_nHeight)};
        if (u != r) {
            ImagePtr grown = CreateTransparentDIB(u.Width(), u.Height());
            if (grown) {
                CopyDIBWithTransparency(grown.get(), {u.left, u.top}, m_saved.get(), m_savedPos, 0);
                object->SetImage(std::move(grown));
                // The larger bitmap starts further up and left, so the instances move by the same
                // amount and the picture stays in place: 20 + (0 - 20) = 0. If the bitmap could
                // not be created, the stroke is simply limited to the object's old bounds.
                doc.OffsetObjectInstances(object, u.left - r.left, u.top - r.top);
            }
        }
    }
    return true;
}

// Works on a small box only: the stroke is drawn into a temporary brush bitmap, the box is put
// back to its look before the stroke, and the brush is blended over it once. p and q only size the
// box; a stroke with length is drawn from m_points, so these must be up to date before the call.
void CPaintTool::RenderSegment(ICanvasHost& c, Point p, Point q) {
    CObjectInstance* inst = c.StrokeTarget();
    if (!inst || !inst->GetObject() || !m_saved) return;
    Image* bitmap = inst->GetObject()->WritableImage();
    if (!bitmap) return;
    const CSettings& s = c.Settings();
    const int w = Width(s);
    // Half the width plus one pixel, since the line runs through pixel centres. With width 5 the
    // margin is 3, so a level segment from (10,10) to (14,10) gets the box (7,7)-(17,13), while
    // its ink spans 8 to 17 across.
    const int grow = w / 2 + 1;
    Rect box{std::min(p.x, q.x) - grow, std::min(p.y, q.y) - grow, std::max(p.x, q.x) + grow,
             std::max(p.y, q.y) + grow};
    box = IntersectRects(box, InstanceRect(*inst));
    const COrvObjSelection* sel = c.HasSelection() ? c.Selection().get() : nullptr;
    if (sel) box = IntersectRects(box, sel->GetRect());
    if (box.IsEmpty()) return;
    ImagePtr brush = CreateTransparentDIB(box.Width(), box.Height());
    if (!brush) return;
    const COLORREF color = COLORREF(s.PaintForeColor) & 0xFFFFFF;
    COrvPathBase path;
    const COrvTransMatrix identity;
    // A click has no length to draw a line along, so it becomes a dot: a circle or a square as
    // wide as the line. The added 0.5 centres it on the pixel; with width 3 and the point at
    // column 2 of the box, the square runs from 1.0 to 4.0 and covers columns 1 to 3 exactly.
    if (p == q) {
        const double cx = p.x - box.left + 0.5, cy = p.y - box.top + 0.5;
        if (Round(s)) {
            const double r = w / 2.0;
            agg::ellipse e(cx, cy, r, r, 64);
            path.Add(e);
        } else {
            const double h = w / 2.0;
            path.MoveTo(cx - h, cy - h);
            path.LineTo(cx + h, cy - h);
            path.LineTo(cx + h, cy + h);
            path.LineTo(cx - h, cy + h);
            path.close_polygon();
        }
        TEXTFILLMODE fill;
        fill.crFill = color;
        FillShape(brush.get(), path, identity, fill);
    } else {
        // The whole stroke goes into each box over the restored pixels, so where the stroke
        // crosses itself it keeps one opacity.
        path.MoveTo(m_points[0].x - box.left + 0.5, m_points[0].y - box.top + 0.5);
        for (size_t i = 1; i < m_points.size(); ++i)
            path.LineTo(m_points[i].x - box.left + 0.5, m_points[i].y - box.top + 0.5);
        // The brush is drawn at full strength; the user's transparency is applied once, when the
        // brush is blended below. Applying it here as well would count it twice.
        DrawLines(brush.get(), path, identity, w, color, 255, Round(s));
    }
    const Point pos{inst->m_nLeft, inst->m_nTop};
    const Point brushPos{box.left, box.top};
    if (m_bEraser) {
        // No clearing is needed, because the eraser does not grow the bitmap and the saved picture
        // therefore covers all of it.
        RestoreBox(bitmap, pos, m_saved.get(), m_savedPos, box, false);
        const int strength = std::clamp(s.EraseTransparence, 0, 255);
        if (sel)
            EraseAlphaMaskedDIB(bitmap, pos, brush.get(), brushPos, strength, sel->GetMask(),
                                sel->GetOffset());
        else
            EraseAlphaDIB(bitmap, pos, brush.get(), brushPos, strength);
    } else {
        // In a grown bitmap the area beyond the saved picture has to be emptied. Otherwise the
        // paint of earlier segments would stay there and build up each time a box overlaps them.
        RestoreBox(bitmap, pos, m_saved.get(), m_savedPos, box, true);
        // The setting is one byte wide; a damaged profile cannot push it out of that range.
        const int transparency = std::clamp(s.LineOpacity, 0, 255);
        if (sel)
            CompositeBrushMaskedDIB(bitmap, pos, brush.get(), brushPos, transparency,
                                    sel->GetMask(), sel->GetOffset());
        else
            CompositeBrushDIB(bitmap, pos, brush.get(), brushPos, transparency);
    }
    m_bChanged = true;
    c.Invalidate();
}

bool CPaintTool::OnMouseMove(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = Drag();
    if (!m.LeftDown() || !d.Has(CToolDragState::kTracking) || !c.StrokeTarget()) return false;
    const Point next = c.ClientToScrolled(m.client);
    // A straight line is not rendered while dragging. Only the end point moves and the view
    // repaints; OnLButtonUp draws the line into the bitmap.
    if (Beeline(c.Settings())) {
        d.current = next;
        c.Invalidate();
        c.AutoScroll(m.client);
        return true;
    }
    // The old position has to be converted before d.current is overwritten, as it is the start of
    // the new segment.
    const Point p = c.ScrolledToImage(d.current);
    const Point q = c.ScrolledToImage(next);
    d.current = next;
    // Moves that stay within one canvas pixel, common when zoomed in, add no point.
    if (p == q) return true;
    // The point goes in first, because RenderSegment draws the list and would otherwise leave out
    // the newest segment.
    m_points.push_back(q);
    RenderSegment(c, p, q);
    c.AutoScroll(m.client);
    return true;
}

// Hands the saved picture back to the object, so m_saved is empty afterwards. With the saved
// position (20,30) and a grown bitmap at (0,0), the instances move by (20,30), back to where they
// were.
void CPaintTool::RestoreSaved(ICanvasHost& c, CObjectInstance& inst) {
    CFrameObject* object = inst.GetObject();
    const Point now{inst.m_nLeft, inst.m_nTop};
    object->SetImage(std::move(m_saved));
    c.Doc()->OffsetObjectInstances(object, m_savedPos.x - now.x, m_savedPos.y - now.y);
}

// Finishes the stroke in a fixed order: draw what is still missing, trim a grown bitmap, then
// record the undo step from the saved picture. The kind and the position are read for that step
// before the kind changes and after the trimming has settled the position.
bool CPaintTool::OnLButtonUp(ICanvasHost& c, const ToolMouse& m) {
    CToolDragState& d = Drag();
    if (!d.Has(CToolDragState::kTracking)) return false;
    d.Clear(CToolDragState::kTracking | CToolDragState::kFirstMove);
    c.SetCapture(false);
    CObjectInstance* inst = c.StrokeTarget();
    CAnimotraDoc& doc = *c.Doc();
    // Without a target or a saved picture there is nothing to finish or undo, so the stroke is
    // dropped with no step.
    if (!inst || !inst->GetObject() || !m_saved) {
        c.EndStroke();
        m_saved.reset();
        m_points.clear();
        return true;
    }
    const CSettings& s = c.Settings();
    if (Beeline(s) || m_points.size() == 1) {
        // The line ends where the button came up, which need not be where the last move was.
        const Point press = m_points[0];
        const Point release = c.ClientToImage(m.client);
        m_points = {press, release};
        RenderSegment(c, press, release);
    }
    m_points.clear();
    CFrameObject* object = inst->GetObject();
    const bool grows = !m_bEraser && s.AllowPaintTransparence;
    if (!m_bChanged) {
        // Nothing was painted: a bitmap grown for the stroke goes back as it was, with no step.
        if (grows) RestoreSaved(c, *inst);
        m_saved.reset();
        c.EndStroke();
        c.Invalidate();
        return true;
    }
    if (grows) {
        int l = 0, t = 0, r = 0, b = 0;
        // A bitmap with no visible pixel left has nothing to crop to, so the picture from before
        // the stroke returns and no step is recorded.
        if (!GetTransparentMargins(object->GetImage(), l, t, r, b) ||
            l >= DibWidth(object->GetImage())) {
            RestoreSaved(c, *inst);
            c.EndStroke();
            c.Invalidate();
            return true;
        }
        // Cuts the bitmap back to its visible pixels. If a grown bitmap at (0,0) has its first
        // visible column at 15 and row at 30, the object ends at (15,30); against a saved position
        // of (20,30) the undo step then stores the offset (-5,0). If cropping fails, the larger
        // bitmap stays and still looks the same.
        if (l || t || r || b) {
            if (ImagePtr cropped = CropDIB(object->GetImage(), l, t, r, b)) {
                object->SetImage(std::move(cropped));
                doc.OffsetObjectInstances(object, l, t);
            }
        }
    }
    // A plain pointer to the command, which is owned by either the erase action or swap. Moving
    // those owners does not move the command itself, so the pointer holds while the command is
    // filled in below.
    CSwapImageCommand* command = nullptr;
    std::unique_ptr<CUndoAction> action;
    auto swap = std::make_unique<CSwapImageCommand>();
    if (m_bEraser) {
        auto erase = std::make_unique<CEraseFloodAction>(doc, 0);
        command = &erase->Command();
        action = std::move(erase);
    } else {
        command = swap.get();
    }
    // An object that still has a shape gives the shape to the undo step in place of the saved
    // pixels. The command must receive it before the object lets go of it.
    if (object->GetShape()) {
        command->SetShape(object, object->m_nKind, object->GetShape());
        object->SetShape(nullptr);
        m_saved.reset();
    } else {
        command->SetImage(object, object->m_nKind, std::move(m_saved));
    }
    if (!m_bEraser) {
        const Point now{inst->m_nLeft, inst->m_nTop};
        if (now != m_savedPos) command->SetOffset(now.x - m_savedPos.x, now.y - m_savedPos.y);
        auto line = std::make_unique<CImageChangeAction>(doc, 1);
        line->AddCommand(std::move(swap));
        action = std::move(line);
    }
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
    // Set only now, since the command above had to record the old kind.
    object->m_nKind = kObjImage;
    if (object->HasShadow()) object->UpdateShadow();
    c.EndStroke();
    doc.UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, nullptr);
    c.Invalidate();
    return true;
}

// Fills on the press alone, with no drag state: the left button uses the background colour and the
// right button the foreground colour. Fill checks and picks the target, then FillAt changes the
// pixels.
class CFloodFillTool : public CCanvasTool {
public:
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        Fill(c, m, COLORREF(c.Settings().PaintBackgndColor) & 0xFFFFFF);
        return true;
    }
    bool OnRButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        Fill(c, m, COLORREF(c.Settings().PaintForeColor) & 0xFFFFFF);
        return true;
    }
    int GetCursor(ICanvasHost& c, Point client) override {
        return InsideCanvas(c, c.ClientToImage(client)) ? kCursorFill : kCursorDefault;
    }
    // Also confirms that a document and a frame exist, so callers may use both after a true
    // result. The far edges are outside: on a canvas 200 wide, x = 199 is in and x = 200 is not.
    // The colour picker shares this test.
    static bool InsideCanvas(ICanvasHost& c, Point pt) {
        const CAnimotraDoc* doc = c.Doc();
        return doc && c.CurrentFrame() && pt.x >= 0 && pt.y >= 0 && pt.x < doc->m_nWidth &&
               pt.y < doc->m_nHeight;
    }

private:
    void Fill(ICanvasHost& c, const ToolMouse& m, COLORREF color);
    static void FillAt(ICanvasHost& c, CObjectInstance& inst, Point pt, uint32_t seed,
                       COLORREF color);
};

void CFloodFillTool::Fill(ICanvasHost& c, const ToolMouse& m, COLORREF color) {
    const Point pt = c.ClientToImage(m.client);
    if (!InsideCanvas(c, pt)) return;
    CAnimFrame* frame = c.CurrentFrame();
    if (frame->CountVisibleInstances() == 0) {
        c.ShowMessage(IDS_FILL_NO_OBJECT);
        return;
    }
    if (c.HasSelection() && c.Selection()->GetPosLevel(pt.x, pt.y) == 0) {
        c.ShowMessage(IDS_FILL_OUTSIDE_SELECTION);
        return;
    }
    CObjectInstance* target = ChooseTarget(c, pt);
    if (!target || !target->GetObject()) return;
    CFrameObject* object = target->GetObject();
    // The colour under the pointer, in the object's own pixel coordinates. It is read before any
    // conversion, and its top byte, the alpha, decides which way FillAt works.
    const uint32_t seed = object->GetPixel(pt.x - target->m_nLeft, pt.y - target->m_nTop);
    if ((seed >> 24) == 0 && !c.Settings().FloodTransparence) {
        c.ShowMessage(IDS_FILL_TRANSPARENT_OFF);
        return;
    }
    // Unlike a brush press, an accepted conversion goes straight on to the fill, so one click can
    // leave two undo steps: the conversion and the fill.
    if (!IsImageKind(object) && !ConvertToImage(c, object, "flood")) return;
    FillAt(c, *target, pt, seed, color);
}

void CFloodFillTool::FillAt(ICanvasHost& c, CObjectInstance& inst, Point pt, uint32_t seed,
                            COLORREF color) {
    CAnimotraDoc& doc = *c.Doc();
    const CSettings& s = c.Settings();
    CFrameObject* object = inst.GetObject();
    // The setting counts the other way round: 0 gives alpha 255, fully opaque, and 255 gives alpha
    // 0.
    const int alpha = 255 - std::clamp(s.FloodOpacity, 0, 255);
    const bool adjacent = s.FloodAdjacentArea != 0;
    const COrvObjSelection* sel = c.HasSelection() ? c.Selection().get() : nullptr;
    const Image* mask = sel ? sel->GetMask() : nullptr;
    // A copy, because OffsetObjectInstances may move the instance below while the old position is
    // still needed for the undo offset.
    const Point pos{inst.m_nLeft, inst.m_nTop};
    // Pushed only once there is something to record; the early returns below just discard it and
    // leave the object untouched.
    auto action = std::make_unique<CEraseFloodAction>(doc, 1);
    CSwapImageCommand& command = action->Command();
    if ((seed >> 24) == 0) {
        // A transparent seed fills on a canvas-sized layer that knows the object's pixels, so
        // the fill stops at them; only the newly filled pixels are then laid over the object.
        ImagePtr layer = CreateTransparentDIB(doc.m_nWidth, doc.m_nHeight);
        if (!layer || !object->GetImage()) return;
        BlitDIB(layer.get(), {0, 0}, object->GetImage(), pos);
        // Remembers which layer pixels belonged to the object, so that they can be told from the
        // filled ones.
        ImagePtr before = DibCopy(layer.get());
        if (adjacent) {
            if (mask)
                FloodFillTransparentDIBMasked(layer.get(), color, alpha, pt, mask,
                                              sel->GetOffset());
            else
                FloodFillTransparentDIB(layer.get(), color, alpha, pt);
        } else if (mask) {
            FillTransparentDIBMasked(layer.get(), color, alpha, mask, sel->GetOffset());
        } else {
            FillTransparentDIB(layer.get(), color, alpha);
        }
        // Removes the object's own pixels from the layer. Left in, a half-transparent pixel would
        // be laid over itself and come out denser.
        for (int y = 0; y < doc.m_nHeight; ++y) {
            uint8_t* row = DibRow(layer.get(), y);
            const uint8_t* old = DibRow(before.get(), y);
            for (int x = 0; x < doc.m_nWidth; ++x)
                if (old[x * 4 + 3] != 0) std::memset(row + x * 4, 0, 4);
        }
        int l = 0, t = 0, r = 0, b = 0;
        if (!GetTransparentMargins(layer.get(), l, t, r, b) || l >= doc.m_nWidth)
            return;  // nothing was filled
        ImagePtr filled = CropDIB(layer.get(), l, t, r, b);
        const Point filledPos{l, t};
        ImagePtr combined;
        Point combinedPos;
        // The object's full bitmap is combined here, not its copy on the layer, so parts that lie
        // off the canvas are kept. The result may begin further up or left than the object did,
        // and combinedPos tells where.
        if (!filled || !ComposeDIBs(object->GetImage(), pos, 0, filled.get(), filledPos, 0,
                                    combined, combinedPos))
            return;
        if (object->GetShape()) {
            command.SetShape(object, object->m_nKind, object->GetShape());
            object->SetShape(nullptr);
            object->SetImage(std::move(combined));
        } else {
            command.SetImage(object, object->m_nKind, object->ShareImage());
            object->SetImage(std::move(combined));
        }
        // A fill that reaches the canvas corner from an object at (20,30) puts the result at
        // (0,0), so the instances move by (-20,-30) and undo learns the same offset.
        if (combinedPos != pos) {
            doc.OffsetObjectInstances(object, combinedPos.x - pos.x, combinedPos.y - pos.y);
            command.SetOffset(combinedPos.x - pos.x, combinedPos.y - pos.y);
        }
        doc.m_undoManager.PushAction(std::move(action));
        doc.SetModifiedFlag();
        object->m_nKind = kObjImage;
    } else {
        // A seed with some alpha recolours pixels the object already has. The bitmap keeps its
        // size and place, so this branch records no offset.
        if (object->GetShape()) {
            command.SetShape(object, object->m_nKind, object->GetShape());
            object->SetShape(nullptr);
        } else {
            command.SetImage(object, object->m_nKind, object->ShareImage());
        }
        doc.m_undoManager.PushAction(std::move(action));
        doc.SetModifiedFlag();
        object->m_nKind = kObjImage;
        // Asked for after the undo step has taken its share of the picture, so that the step holds
        // the look from before the fill.
        Image* img = object->WritableImage();
        // A click at (25,40) on an object at (20,30) becomes the seed (5,10); the selection mask
        // is shifted by the same amount to stay aligned.
        const Point seedPt{pt.x - pos.x, pt.y - pos.y};
        // The fills take their seed and mask in the object's own pixels.
        const Point maskPos =
            sel ? Point{sel->GetOffset().x - pos.x, sel->GetOffset().y - pos.y} : Point{};
        const int tolerance = std::clamp(s.FloodSimilarity, 0, 255);
        // Adjacent fills spread from the seed point; the other two calls take no point and replace
        // similar colours wherever they occur, within the mask if there is one.
        if (adjacent) {
            if (mask)
                FloodFillDIBMasked(img, seed, color, alpha, tolerance, seedPt, mask, maskPos);
            else
                FloodFillDIB(img, seed, color, alpha, tolerance, seedPt);
        } else if (mask) {
            ReplaceSimilarColorsDIBMasked(img, seed, color, alpha, tolerance, mask, maskPos);
        } else {
            ReplaceSimilarColorsDIB(img, seed, color, alpha, tolerance);
        }
    }
    if (object->HasShadow()) object->UpdateShadow();
    c.EndStroke();
    doc.UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, nullptr);
    c.Invalidate();
}

// Reads the colour the canvas shows at a point, not one object's pixel. Moving only reports the
// colour through a hook; a click stores it, the left button as the foreground colour and the right
// as the background colour.
class CColorPickerTool : public CCanvasTool {
public:
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        Pick(c, m, true);
        return true;
    }
    bool OnRButtonDown(ICanvasHost& c, const ToolMouse& m) override {
        Pick(c, m, false);
        return true;
    }
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override {
        const Point pt = c.ClientToImage(m.client);
        if (!CFloodFillTool::InsideCanvas(c, pt) || !c.Hooks().setPickedColor) return false;
        const uint32_t v = c.ColorAtPoint(pt);
        // Red is the lowest byte and alpha the highest: 0xFF336699 reports red 153, green 102,
        // blue 51 and alpha 255.
        c.Hooks().setPickedColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
        return false;
    }
    int GetCursor(ICanvasHost& c, Point client) override {
        return CFloodFillTool::InsideCanvas(c, c.ClientToImage(client)) ? kCursorPicker
                                                                        : kCursorDefault;
    }

private:
    static void Pick(ICanvasHost& c, const ToolMouse& m, bool stroke) {
        const Point pt = c.ClientToImage(m.client);
        if (!CFloodFillTool::InsideCanvas(c, pt)) return;
        const uint32_t v = c.ColorAtPoint(pt);
        // A fully transparent point has no colour to take, so the current setting stays.
        if ((v >> 24) == 0) return;
        const COLORREF color = v & 0xFFFFFF;
        if (stroke) {
            // The setting is written whether or not a hook is installed; the hook only passes the
            // new colour on.
            c.Settings().PaintForeColor = int32_t(color);
            if (c.Hooks().setStrokeColor) c.Hooks().setStrokeColor(color);
        } else {
            c.Settings().PaintBackgndColor = int32_t(color);
            if (c.Hooks().setFillColor) c.Hooks().setFillColor(color);
        }
    }
};

}  // namespace

// Each call creates a new tool with its own stroke state. A mode not listed here gets the colour
// picker, so a new paint mode needs its own case.
std::unique_ptr<CCanvasTool> MakePaintTool(int mode) {
    switch (mode) {
        case kToolPencil:
            return std::make_unique<CPaintTool>(false);
        case kToolEraser:
            return std::make_unique<CPaintTool>(true);
        case kToolFloodFill:
            return std::make_unique<CFloodFillTool>();
        default:
            return std::make_unique<CColorPickerTool>();
    }
}

}  // namespace animotra::gui
