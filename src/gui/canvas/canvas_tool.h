// The canvas's tools: one object per mode behind CCanvasTool, the drag state they share, and the
// narrow view of the canvas they work through. Points arrive in client (viewport) coordinates;
// "scrolled" points are client points plus the scroll position.
#pragma once

#include <QPainter>
#include <Qt>
#include <memory>
#include <string>
#include <vector>

#include "document/animotra_doc.h"
#include "raster/geometry.h"

namespace animotra {
class COrvObjSelection;
struct CSettings;
}  // namespace animotra

namespace animotra::gui {

class CTransformTracker;

// The tool modes and the commands that choose them.
enum CanvasToolMode {
    kToolSelect = 0,
    kToolRectMarquee,
    kToolEllipseMarquee,
    kToolLasso,
    kToolMagicWand,
    kToolTransform,
    kToolText,
    kToolSymbol,
    kToolPencil,
    kToolEraser,
    kToolFloodFill,
    kToolColorPicker,
    kToolRect,
    kToolEllipse,
    kToolPolygon,
    kToolCount
};
constexpr int kToolCommands[kToolCount] = {
    ID_TOOL_SELECT, ID_TOOL_RECT_MARQUEE, ID_TOOL_ELLIPSE_MARQUEE,
    ID_TOOL_LASSO,  ID_TOOL_MAGIC_WAND,   ID_TOOL_TRANSFORM,
    ID_TOOL_TEXT,   ID_TOOL_SYMBOL,       ID_TOOL_PENCIL,
    ID_TOOL_ERASER, ID_TOOL_FLOOD_FILL,   ID_TOOL_COLOR_PICKER,
    ID_TOOL_RECT,   ID_TOOL_ELLIPSE,      ID_TOOL_POLYGON};
// The mode of a tool command, or -1.
int ToolModeForCommand(int id);

// Cursors a tool asks for: our cursor resources by number, or a system resize cursor.
enum ToolCursor {
    kCursorDefault = 0,
    kCursorSizeWE = -1,
    kCursorSizeNESW = -2,
    kCursorSizeNS = -3,
    kCursorSizeNWSE = -4,
    kCursorLasso = 176,
    kCursorWand = 177,
    kCursorEllipseMarquee = 178,
    kCursorRectMarquee = 179,
    kCursorPicker = 296,
    kCursorFill = 297,
    kCursorEraser = 298,
    kCursorShape = 302,
    kCursorPencil = 303,
    kCursorMoveSelection = 322,
    kCursorMoveObjects = 323,
    kCursorRotate = 365,
};

// One mouse message.
struct ToolMouse {
    Point client;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    bool LeftDown() const { return buttons & Qt::LeftButton; }
    bool Shift() const { return modifiers & Qt::ShiftModifier; }
    bool Ctrl() const { return modifiers & Qt::ControlModifier; }
};

// What the Edit page frame and the property bars do for the tools. The frame sets these; a
// missing hook does nothing.
struct CanvasToolHooks {
    std::function<void(COLORREF)> setStrokeColor;
    std::function<void(COLORREF)> setFillColor;
    // Red, green, blue and alpha under the pointer for the colour-picker page.
    std::function<void(int, int, int, int)> setPickedColor;
    // The text and symbol tools hand the clicked canvas point to the text bars.
    std::function<void(Point)> prepareNewText;
    std::function<void(Point)> prepareNewSymbol;
};

// The canvas as the tools see it.
class ICanvasHost {
public:
    virtual ~ICanvasHost() = default;
    virtual CAnimotraDoc* Doc() const = 0;
    // The canvas as a view of the document, the sender of its own updates.
    virtual IDocObserver* Observer() = 0;
    virtual CAnimFrame* CurrentFrame() const = 0;
    virtual Point ScrollPosition() const = 0;
    // The image box's top-left in scrolled coordinates.
    virtual Point ImageOrigin() const = 0;
    virtual int Zoom() const = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void Invalidate() = 0;
    // Scrolls when the client point lies outside the visible area during a drag.
    virtual void AutoScroll(Point client) = 0;
    virtual CTransformTracker& Tracker() = 0;
    virtual void AttachTracker(CObjectInstance* instance) = 0;
    virtual CObjectInstance* TrackedInstance() const = 0;
    virtual void BeginStroke(CObjectInstance* instance) = 0;
    virtual void EndStroke() = 0;
    virtual CObjectInstance* StrokeTarget() const = 0;
    virtual void ShowSelectionMenu(Point client) = 0;
    virtual void ShowObjectMenu(Point client) = 0;
    // A message of the string table; a yes/no question (true for Yes).
    virtual void ShowMessage(int id, const std::string& argument = {}) = 0;
    virtual bool AskYesNo(const QString& text) = 0;
    // Red, green, blue and alpha of the composed canvas at a canvas pixel.
    virtual uint32_t ColorAtPoint(Point image) const = 0;
    virtual const CanvasToolHooks& Hooks() const = 0;
    // The selected objects changed: the objects list and the property bar follow.
    virtual void ObjectSelectionChanged(CObjectInstance* current) = 0;

    // Conversions built on the above.
    Point ClientToScrolled(Point client) const {
        const Point s = ScrollPosition();
        return {client.x + s.x, client.y + s.y};
    }
    Point ScrolledToImage(Point scrolled) const;
    Point ClientToImage(Point client) const { return ScrolledToImage(ClientToScrolled(client)); }
    CSettings& Settings() const { return Doc()->Settings(); }
    std::shared_ptr<COrvObjSelection>& Selection() const { return Doc()->m_session.pixelSelection; }
    bool HasSelection() const;
    // The pixel selection's outline recomputed for the zoom when it has a region.
    void RefreshSelectionEdge() const;
};

// The drag state all tools share, since only one works at a time.
struct CToolDragState {
    enum : unsigned { kTracking = 1, kMoving = 2, kFirstMove = 4, kClosed = 8 };
    unsigned flags = 0;
    Point start;
    Point current;
    // The point collector's points (scrolled coordinates).
    std::vector<Point> points;
    bool Has(unsigned f) const { return (flags & f) != 0; }
    void Set(unsigned f) { flags |= f; }
    void Clear(unsigned f) { flags &= ~f; }
    void FreePoints() { std::vector<Point>().swap(points); }
    void Reset() {
        flags = 0;
        FreePoints();
    }
};

class CCanvasTool {
public:
    virtual ~CCanvasTool() = default;
    virtual bool OnLButtonDown(ICanvasHost&, const ToolMouse&) { return false; }
    virtual bool OnMouseMove(ICanvasHost&, const ToolMouse&) { return false; }
    virtual bool OnLButtonUp(ICanvasHost&, const ToolMouse&) { return false; }
    virtual bool OnLButtonDblClk(ICanvasHost&, const ToolMouse&) { return false; }
    // By default the selection menu over the pixel selection, else the object menu over the
    // canvas.
    virtual bool OnRButtonDown(ICanvasHost& canvas, const ToolMouse& m);
    // The tracking shape between two client points.
    virtual void DrawShape(ICanvasHost&, QPainter&, Point, Point) {}
    virtual int GetCursor(ICanvasHost&, Point /*client*/) { return kCursorDefault; }
    // Called when another tool takes over.
    virtual void Deactivate(ICanvasHost&) {}

    // The tracking shape inverted over what the canvas shows, while tracking.
    void DrawTracking(ICanvasHost& canvas, QPainter& p);

    static CToolDragState& Drag();
};

// Tools that collect points (the lasso and the polygon tool): a click adds a point, a held
// button draws freehand, a double click after three points closes the polygon.
class CPointCollectorTool : public CCanvasTool {
public:
    bool OnLButtonDown(ICanvasHost& c, const ToolMouse& m) override;
    bool OnMouseMove(ICanvasHost& c, const ToolMouse& m) override;
    bool OnLButtonDblClk(ICanvasHost& c, const ToolMouse& m) override;
    void DrawShape(ICanvasHost& c, QPainter& p, Point a, Point b) override;
    // A half-made polygon does not follow the user into the next tool.
    void Deactivate(ICanvasHost& c) override;
    // The closed polygon's points in canvas pixels; the buffer is freed in every case.
    std::vector<Point> TakeClosedPolygon(ICanvasHost& c);
};

// The fifteen tools, one object each, by mode.
class CCanvasTools {
public:
    CCanvasTools();
    ~CCanvasTools();
    CCanvasTool* Get(int mode) const {
        return mode >= 0 && mode < kToolCount ? m_tools[mode].get() : nullptr;
    }

private:
    std::unique_ptr<CCanvasTool> m_tools[kToolCount];
};

// Shared pieces the tools are built from.
namespace tool {

// Rectangle rubber band: press, move (square-constrained when asked) and release.
bool RubberBandDown(ICanvasHost& c, const ToolMouse& m);
bool RubberBandMove(ICanvasHost& c, const ToolMouse& m, bool constrainSquare);
// Ends the band; true when it was tracking.
bool RubberBandUp(ICanvasHost& c);
// The band's corner ellipse size for a roundness percentage and a box.
int CornerEllipse(double roundness, int width, int height);
void DrawRoundRect(QPainter& p, Point a, Point b, double roundness);
void DrawEllipse(QPainter& p, Point a, Point b);

// Dragging the pixel selection; each is false when it does not apply.
bool SelectionMoveDown(ICanvasHost& c, const ToolMouse& m);
bool SelectionMoveMove(ICanvasHost& c, const ToolMouse& m);
bool SelectionMoveUp(ICanvasHost& c);
// The pointer over the selection, or a selection drag under way.
bool OverSelection(ICanvasHost& c, Point client);

// The point collector of the lasso and the polygon tool.
bool CollectDown(ICanvasHost& c, const ToolMouse& m);
bool CollectMove(ICanvasHost& c, const ToolMouse& m);
bool CollectDblClk(ICanvasHost& c);
void DrawCollected(QPainter& p, ICanvasHost& c);

// Replaces, adds to (Shift) or subtracts from (Ctrl) the canvas's selection with a new region,
// after pushing a selection action of the kind; then the outline and a repaint.
void CombineSelection(ICanvasHost& c, COrvObjSelection& region, int kind, const ToolMouse& m);

// The select tool's operations (also the transform tool's).
bool SelectDown(ICanvasHost& c, const ToolMouse& m);
bool SelectMove(ICanvasHost& c, const ToolMouse& m);
bool SelectUp(ICanvasHost& c);

}  // namespace tool

// Factories of the tool families (defined beside their tools).
std::unique_ptr<CCanvasTool> MakeSelectionTool(int mode);
std::unique_ptr<CCanvasTool> MakeTransformTool();
std::unique_ptr<CCanvasTool> MakeShapeTool(int mode);
std::unique_ptr<CCanvasTool> MakePaintTool(int mode);

}  // namespace animotra::gui
