/*
 * Shows a document's current frame, passes mouse input to the current canvas tool and binds the
 * zoom, tool, align and add-here commands. The view keeps no frame of its own: the shown frame,
 * the tracked placement and the pixel selection live in the document's session, and OnUpdate
 * adjusts them when the document reports a change. The mouse handlers pack an event into a
 * ToolMouse, hand it to the tool and then refresh the cursor. Painting composes the clipped part
 * through ComposeVisible and lays the tracker and the tool's marks over it. Until AttachDocument
 * supplies a document, the tools get no input.
 */
#include "gui/canvas/edit_picture_view.h"

#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimerEvent>

#include "actions/canvas_commands.h"
#include "base/settings.h"
#include "gui/canvas/paint_options.h"
#include "gui/controls/theme_icon.h"
#include "gui/controls/zoom.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/string_table.h"
#include "model/frame_object.h"
#include "raster/compositing.h"
#include "raster/selection.h"

namespace animotra::gui {

// Both rectangles must be in the same coordinates. With the box scrolled to left = -30 and the
// visible part starting at 0, the phase is 0 - (-30) = 30, so a small repaint continues the cells
// already on screen.
Point CheckerPhase(const Rect& imageRect, const Rect& visible) {
    return {visible.left - imageRect.left, visible.top - imageRect.top};
}

CEditPictureView::CEditPictureView(QWidget* parent) : COriginalView(parent) {
    setFrameShape(QFrame::Box);
    // Without tracking, Qt sends move events only while a button is down, and the position text
    // and the tool's cursor would not follow a hovering pointer.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_markerTimer.start(kMarkerTimerMs, this);
    BuildCommands();
}

// The update callbacks read the members when they run, so a hook set or a document attached later
// takes effect without binding again. CCommandTarget::OnUpdate is spelled out because the class's
// own OnUpdate for document hints hides the inherited name.
void CEditPictureView::BuildCommands() {
    OnCommand(ID_CANVAS_ZOOM_IN, [this] { OnZoomIn(); });
    CCommandTarget::OnUpdate(ID_CANVAS_ZOOM_IN,
                             [this](CCmdUI& ui) { ui.Enable(m_zoom != kMaxZoom); });
    OnCommand(ID_CANVAS_ZOOM_OUT, [this] { OnZoomOut(); });
    CCommandTarget::OnUpdate(ID_CANVAS_ZOOM_OUT,
                             [this](CCmdUI& ui) { ui.Enable(m_zoom != kMinZoom); });
    OnCommand(ID_CANVAS_ZOOM_ACTUAL, [this] { OnActualSize(); });
    CCommandTarget::OnUpdate(ID_CANVAS_ZOOM_ACTUAL, [this](CCmdUI& ui) { ui.Enable(m_zoom != 1); });
    for (int mode = 0; mode < kToolCount; ++mode) {
        OnCommand(kToolCommands[mode], [this, mode] { SetToolMode(mode); });
        CCommandTarget::OnUpdate(kToolCommands[mode], [this, mode](CCmdUI& ui) {
            // The text and symbol tools hand their point to the text bars; without them the
            // tools could do nothing.
            const bool needsBar = mode == kToolText || mode == kToolSymbol;
            const auto& hook =
                mode == kToolText ? m_hooks.prepareNewText : m_hooks.prepareNewSymbol;
            ui.Enable(!needsBar || static_cast<bool>(hook));
            ui.SetCheck(m_nToolMode == mode);
        });
    }
    // The align commands of the paint options' align bar.
    const std::pair<int, AlignMode> aligns[] = {
        {ID_ALIGN_LEFT, AlignMode::Left},
        {ID_ALIGN_RIGHT, AlignMode::Right},
        {ID_ALIGN_TOP, AlignMode::Top},
        {ID_ALIGN_BOTTOM, AlignMode::Bottom},
        {ID_ALIGN_CENTER_HORZ, AlignMode::CenterHorizontally},
        {ID_ALIGN_CENTER_VERT, AlignMode::CenterVertically},
        {ID_ALIGN_CENTER, AlignMode::Center}};
    for (const auto& [id, mode] : aligns) {
        // The init-capture copies the mode, because C++17 does not let a lambda capture a
        // structured binding by its plain name.
        OnCommand(id, [this, mode = mode] {
            if (m_pDoc) AlignSelectedObjects(*m_pDoc, mode);
        });
        CCommandTarget::OnUpdate(id,
                                 [this](CCmdUI& ui) { ui.Enable(m_pDoc && CanAlign(*m_pDoc)); });
    }
    // The object menu's text and symbol go where the menu was opened.
    for (int id : {ID_ADD_TEXT_HERE, ID_ADD_SYMBOL_HERE}) {
        // Picks the hook at call time and returns a reference to it. In the handler below, the
        // first parentheses fetch the hook and the second call it.
        const auto hook = [this, id]() -> const std::function<void(Point)>& {
            return id == ID_ADD_TEXT_HERE ? m_hooks.prepareNewText : m_hooks.prepareNewSymbol;
        };
        OnCommand(id, [this, hook] {
            if (hook()) hook()(m_contextPoint);
        });
        CCommandTarget::OnUpdate(id, [hook](CCmdUI& ui) { ui.Enable(static_cast<bool>(hook())); });
    }
    // The main frame shows the frame's page; the canvas says when there is a frame to show.
    CCommandTarget::OnUpdate(ID_FRAME_PROPERTIES,
                             [this](CCmdUI& ui) { ui.Enable(CurrentFrame() != nullptr); });
}

CEditPictureView::~CEditPictureView() {
    AttachDocument(nullptr);
}

// Null detaches. The document left behind must still exist, because the view takes itself off its
// observer list here. The view's zoom is written into the new session rather than read from it, so
// switching documents keeps the zoom.
void CEditPictureView::AttachDocument(CAnimotraDoc* doc) {
    if (m_pDoc) m_pDoc->RemoveObserver(this);
    m_strokeTarget.reset();
    m_pDoc = doc;
    if (!doc) {
        SetCanvasSizeSource({});
        return;
    }
    doc->AddObserver(this);
    doc->m_session.zoom = m_zoom;
    SetCanvasSizeSource([this]() -> std::optional<Size> {
        if (!m_pDoc || !CurrentFrame()) return std::nullopt;
        return Size{m_pDoc->m_nWidth, m_pDoc->m_nHeight};
    });
}

CAnimFrame* CEditPictureView::CurrentFrame() const {
    return m_pDoc ? m_pDoc->m_session.currentFrame.get() : nullptr;
}

bool CEditPictureView::InCurrentFrame(const CObjectInstance* instance) const {
    const CAnimFrame* frame = CurrentFrame();
    return instance && frame && frame->m_instances.Contains(instance);
}

void CEditPictureView::AttachTracker(CObjectInstance* instance) {
    if (!m_pDoc) return;
    m_pDoc->m_session.trackerTarget.reset(instance);
    if (instance) m_tracker.SetFromInstance(*instance);
    viewport()->update();
}

// An out-of-range number is ignored. The old tool is deactivated while m_nToolMode still names it,
// since CurrentTool looks it up by that number. Choosing the tool already in use skips this
// clean-up but still calls onToolChanged.
void CEditPictureView::SetToolMode(int mode) {
    if (mode < 0 || mode >= kToolCount) return;
    if (mode != m_nToolMode) {
        if (CCanvasTool* old = CurrentTool()) old->Deactivate(*this);
        if (m_nToolMode == kToolTransform && TrackedInstance()) AttachTracker(nullptr);
    }
    m_nToolMode = mode;
    if (onToolChanged) onToolChanged(mode);
    viewport()->update();
}

void CEditPictureView::Invalidate() {
    viewport()->update();
}

// Scrolls by as far as the pointer lies outside the viewport, but only while the canvas continues
// past that edge. In a viewport 400 wide the last column is 399, so a pointer at x = 405 gives dx
// = 405 - 400 + 1 = 6; at x = -5 dx is -5.
void CEditPictureView::AutoScroll(Point client) {
    if (!CanvasSize()) return;
    const Size canvas = *CanvasSize();
    const Point scroll = ScrollPosition();
    const Point first = ImageToClient({0, 0}, ImageOrigin(), m_zoom);
    const Point last = ImageToClient({canvas.cx - 1, canvas.cy - 1}, ImageOrigin(), m_zoom);
    const QSize area = viewport()->size();
    int dx = 0, dy = 0;
    if (client.x < 0 && first.x - scroll.x < 0) dx = client.x;
    if (client.x >= area.width() && last.x - scroll.x >= area.width())
        dx = client.x - area.width() + 1;
    if (client.y < 0 && first.y - scroll.y < 0) dy = client.y;
    if (client.y >= area.height() && last.y - scroll.y >= area.height())
        dy = client.y - area.height() + 1;
    if (dx) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (dy) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    if (dx || dy) viewport()->update();
}

void CEditPictureView::ShowSelectionMenu(Point client) {
    if (showSelectionMenu) showSelectionMenu(viewport()->mapToGlobal(QPoint(client.x, client.y)));
}

void CEditPictureView::ShowObjectMenu(Point client) {
    // Stored before the menu opens, because the add-text and add-symbol commands read it when an
    // entry is chosen.
    m_contextPoint = ClientToImage(QPoint(client.x, client.y));
    if (showObjectMenu) showObjectMenu(viewport()->mapToGlobal(QPoint(client.x, client.y)));
}

void CEditPictureView::ShowMessage(int id, const std::string& argument) {
    AppMessageBox(id, QString::fromStdString(argument), QMessageBox::Warning, QMessageBox::Ok,
                  this);
}

bool CEditPictureView::AskYesNo(const QString& text) {
    return AppMessageBox(text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, this) ==
           QMessageBox::Yes;
}

// Blends the placements and their shadows without the checkerboard. The result has red in the low
// byte, then green, blue and alpha, while the pixels read have blue lowest. It is 0 without a
// frame or where nothing covers the point.
uint32_t CEditPictureView::ColorAtPoint(Point pt) const {
    CAnimFrame* frame = CurrentFrame();
    if (!frame) return 0;
    // The visible placements from the top down, each laid under what is gathered so far.
    int a = 0, r = 0, g = 0, b = 0;
    const auto under = [&](uint32_t px, int transparency) {
        // Transparency is taken off the pixel's alpha, down to 0 at the least: alpha 200 with
        // transparency 80 leaves 120, while alpha 60 leaves nothing to lay down.
        const int pa = std::max(int(px >> 24) - transparency, 0);
        if (pa == 0) return;
        // The channels are blended before a is overwritten, because they need the alpha gathered
        // so far as well as the combined one.
        const int ra = CombineAlpha(a, pa);
        r = BlendChannelOver(pa, a, int((px >> 16) & 0xFF), r, ra);
        g = BlendChannelOver(pa, a, int((px >> 8) & 0xFF), g, ra);
        b = BlendChannelOver(pa, a, int(px & 0xFF), b, ra);
        a = ra;
    };
    // Going from the top, the loop can stop once the gathered alpha reaches 255, as nothing below
    // could show through.
    for (auto it = frame->m_instances.rbegin(); it != frame->m_instances.rend() && a < 255; ++it) {
        const CObjectInstance* inst = *it;
        const CFrameObject* o = inst->GetObject();
        if (!inst->m_bVisible || !o) continue;
        under(o->GetPixel(pt.x - inst->m_nLeft, pt.y - inst->m_nTop), inst->m_nTransparency);
        // The shadow is added after its object because it lies beneath it.
        if (o->HasShadow() && a < 255) {
            // The opacities of shadow and placement multiply. Shadow transparency 55 and placement
            // transparency 155 give 200 * 100 / 255 = 78 in whole numbers, so t = 177.
            const int t =
                255 - (255 - o->m_nShadowTransparency) * (255 - inst->m_nTransparency) / 255;
            under(o->GetShadowPixel(pt.x - inst->m_nLeft - o->m_nShadowX,
                                    pt.y - inst->m_nTop - o->m_nShadowY),
                  t);
        }
    }
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

void CEditPictureView::ObjectSelectionChanged(CObjectInstance* current) {
    if (!m_pDoc) return;
    if (IDocWindows* windows = m_pDoc->Windows()) {
        windows->FillObjectsList(m_pDoc->Settings().ShowAllItems != 0);
        windows->UpdatePanelTransparency();
        windows->SetCurrentObject(current);
    }
}

CObjectInstance* CEditPictureView::TrackedInstance() const {
    if (!m_pDoc) return nullptr;
    CObjectInstance* target = m_pDoc->m_session.trackerTarget.get();
    return InCurrentFrame(target) ? target : nullptr;
}

// The origin is copied now because the placement's own left and top may change during the stroke.
// Null leaves no stroke target.
void CEditPictureView::BeginStroke(CObjectInstance* instance) {
    m_strokeTarget.reset(instance);
    if (instance) m_strokeOrigin = {instance->m_nLeft, instance->m_nTop};
}

void CEditPictureView::EndStroke() {
    m_strokeTarget.reset();
}

CObjectInstance* CEditPictureView::StrokeTarget() const {
    return InCurrentFrame(m_strokeTarget.get()) ? m_strokeTarget.get() : nullptr;
}

// Keeps the document, the current frame and the selected objects. The pixel selection is emptied,
// but its object stays in the session. No repaint is requested here.
void CEditPictureView::ResetEditState() {
    m_strokeTarget.reset();
    m_dragging = false;
    CCanvasTool::Drag().Reset();
    m_bCaptured = false;
    if (m_pDoc) {
        m_pDoc->m_session.trackerTarget.reset();
        if (auto& sel = m_pDoc->m_session.pixelSelection) sel->SetSelectionEmpty();
    }
}

// HINT_FRAMES_CHANGED adopts the given frame, which may be null, and drops the tracker even if the
// frame is the same. HINT_FRAME_OBJECTS_CHANGED does so only if the frame differs; otherwise, as
// with HINT_OBJECTS_CHANGED, the tracker stays if its placement qualifies. Any other hint still
// refreshes the tracker's box, the windows and the view.
void CEditPictureView::OnUpdate(IDocObserver*, int hint, CAnimFrame* frame) {
    if (!m_pDoc) return;
    CEditSession& session = m_pDoc->m_session;
    // The tracker stays on a visible placement the shown frame still lists.
    const auto keepTracker = [&] {
        CObjectInstance* target = session.trackerTarget.get();
        if (target && !(target->m_bVisible && InCurrentFrame(target)))
            session.trackerTarget.reset();
    };
    if (hint == HINT_FRAMES_CHANGED) {
        // Set before the sizes are updated, because the size source from AttachDocument gives no
        // size without a current frame.
        session.currentFrame.reset(frame);
        UpdateScrollSizes();
        UpdateImageRect();
        session.trackerTarget.reset();
    } else if (hint == HINT_FRAME_OBJECTS_CHANGED) {
        if (frame != CurrentFrame()) {
            session.currentFrame.reset(frame);
            session.trackerTarget.reset();
        } else {
            keepTracker();
        }
    } else if (hint == HINT_OBJECTS_CHANGED) {
        keepTracker();
    }
    // A tracker that stays snaps to its placement's new box.
    if (CObjectInstance* target = session.trackerTarget.get()) m_tracker.SetFromInstance(*target);
    if (IDocWindows* windows = m_pDoc->Windows()) {
        // The last selected object stands for the whole selection; with nothing selected or no
        // frame shown, the windows are told null.
        CObjectInstance* current = nullptr;
        if (CAnimFrame* shown = CurrentFrame(); shown && !m_pDoc->m_selectedObjects.IsEmpty())
            current = shown->FindInstance(m_pDoc->m_selectedObjects.GetTail(), false);
        windows->SetCurrentObject(current);
    }
    viewport()->update();
}

// The base class decides whether the zoom is accepted. A refused value returns before the session
// is touched, so the view and the session keep the same zoom. The pixel selection's edge is
// computed for one zoom and has to be worked out again.
bool CEditPictureView::SetZoom(int zoom) {
    if (!COriginalView::SetZoom(zoom)) return false;
    if (m_pDoc) {
        m_pDoc->m_session.zoom = zoom;
        if (auto& sel = m_pDoc->m_session.pixelSelection; sel && sel->HasRegion())
            sel->RecalculateEdge(zoom, true);
    }
    return true;
}

void CEditPictureView::OnZoomIn() {
    SetZoom(ZoomInStep(m_zoom));
}

void CEditPictureView::OnZoomOut() {
    SetZoom(ZoomOutStep(m_zoom));
}

// The scroll offset is added first because m_rcImage is kept in unscrolled coordinates; paintEvent
// subtracts the same offset to get the box on screen.
Point CEditPictureView::ClientToImage(QPoint client) const {
    const Point scroll = ScrollPosition();
    return gui::ClientToImage({client.x() + scroll.x, client.y() + scroll.y},
                              {m_rcImage.left, m_rcImage.top}, m_zoom);
}

// A QRect made from two points includes both. A box mapped to 10 up to, but not including, 20
// therefore repaints columns 9 to 20, one pixel more on each side.
void CEditPictureView::InvalidateObjectRect(const CObjectInstance& instance) {
    const Rect r = instance.GetBoundingRect();
    const Point scroll = ScrollPosition();
    const Point tl = ImageToClient({r.left, r.top}, {m_rcImage.left, m_rcImage.top}, m_zoom);
    const Point br = ImageToClient({r.right, r.bottom}, {m_rcImage.left, m_rcImage.top}, m_zoom);
    viewport()->update(QRect(QPoint(tl.x - scroll.x - 1, tl.y - scroll.y - 1),
                             QPoint(br.x - scroll.x, br.y - scroll.y)));
}

// The image must already hold the background, since the layers are blended over it in order:
// placements, object outlines, then the pixel selection. Without a frame it is left as it came.
void CEditPictureView::ComposeVisible(Image* img, Point offset) const {
    CAnimFrame* frame = CurrentFrame();
    if (!frame) return;
    // While a stroke grows its placement's bitmap, the shadow stays where the stroke began.
    if (CObjectInstance* stroke = StrokeTarget())
        frame->DrawWithShadowAt(img, offset, m_zoom, stroke, m_strokeOrigin);
    else
        frame->Draw(img, offset, m_zoom);
    const int phase = m_clock.phase ? m_clock.phase() : 0;
    frame->DrawSelectionOutlines(img, offset, m_zoom, m_pDoc->m_selectedObjects, phase);
    if (const auto& sel = m_pDoc->m_session.pixelSelection; sel && sel->HasRegion()) {
        // The offset says how far into the box this part starts, while the outline needs the box's
        // corner as seen from the part, hence the minus: an offset of 30 puts the corner at -30.
        sel->DrawSelection(img, {-offset.x, -offset.y}, COrvZoomScale(m_zoom),
                           {0, 0, DibWidth(img), DibHeight(img)}, 0xFFFFFF, 255, phase);
    }
}

void CEditPictureView::paintEvent(QPaintEvent* event) {
    const QRect clip = event->rect();
    if (clip.isEmpty()) return;
    QPainter p(viewport());
    p.fillRect(clip, palette().button());
    if (!CanvasSize()) return;
    const Point scroll = ScrollPosition();
    // The image box in viewport coordinates.
    const Rect box = m_rcImage.Offset(-scroll.x, -scroll.y);
    const QRect qbox(box.left, box.top, box.Width(), box.Height());
    // A sunken frame round the canvas, 2 px outside it.
    const QRect frame = qbox.adjusted(-2, -2, 1, 1);
    p.setPen(palette().dark().color());
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(palette().light().color());
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());

    // QRect's right() and bottom() name the last pixel inside, Rect's edges the first one outside.
    // A clip 50 wide at 0 has right() = 49 and becomes 0 to 50.
    const Rect visible =
        IntersectRects(box, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    if (visible.IsEmpty()) return;
    // Only the visible part of the canvas is composed.
    ImagePtr img = DibCreate(visible.Width(), visible.Height(), 32, 0);
    if (!img) return;
    const Point phase = CheckerPhase(box, visible);
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, phase.x, phase.y);
    // The board has to be opaque before the placements are blended onto it, so that their
    // translucent pixels mix with a solid background.
    SetAlphaInRect(img.get(), {0, 0, visible.Width(), visible.Height()}, 255);
    ComposeVisible(img.get(), phase);
    DrawDib(p, QPoint(visible.left, visible.top), img.get());
    // The tracker and the tool's marks go straight to the painter after the image, so they lie on
    // top and may reach beyond the canvas.
    if (CObjectInstance* tracked = TrackedInstance(); tracked && tracked->m_bVisible)
        m_tracker.Draw(p, QPoint(box.left, box.top), m_zoom);
    if (CCanvasTool* tool = CurrentTool()) tool->DrawTracking(*this, p);
}

ToolMouse CEditPictureView::MouseOf(const QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    return {{pt.x(), pt.y()}, event->buttons(), event->modifiers()};
}

void CEditPictureView::UpdateToolCursor(Point client) {
    CCanvasTool* tool = CurrentTool();
    const int cursor = tool && m_pDoc ? tool->GetCursor(*this, client) : kCursorDefault;
    if (cursor == kCursorDefault)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(CursorForTool(cursor));
}

void CEditPictureView::mousePressEvent(QMouseEvent* event) {
    CCanvasTool* tool = CurrentTool();
    if (m_pDoc && tool && CurrentFrame()) {
        const ToolMouse m = MouseOf(event);
        if (event->button() == Qt::LeftButton)
            tool->OnLButtonDown(*this, m);
        else if (event->button() == Qt::RightButton)
            tool->OnRButtonDown(*this, m);
        UpdateToolCursor(m.client);
    }
    COriginalView::mousePressEvent(event);
}

// Unlike a press, a release does not ask for a current frame, so a tool can finish its drag even
// if the frame went away meanwhile. Qt leaves the released button out of buttons(), so button() is
// tested.
void CEditPictureView::mouseReleaseEvent(QMouseEvent* event) {
    CCanvasTool* tool = CurrentTool();
    if (m_pDoc && tool && event->button() == Qt::LeftButton) {
        const ToolMouse m = MouseOf(event);
        tool->OnLButtonUp(*this, m);
        UpdateToolCursor(m.client);
    }
    COriginalView::mouseReleaseEvent(event);
}

// The tool runs before the position is read, because it may scroll the view and so bring another
// image pixel under the same pointer. The position is not limited to the canvas here.
void CEditPictureView::mouseMoveEvent(QMouseEvent* event) {
    COriginalView::mouseMoveEvent(event);
    if (CCanvasTool* tool = CurrentTool(); tool && m_pDoc && CurrentFrame()) {
        const ToolMouse m = MouseOf(event);
        tool->OnMouseMove(*this, m);
        UpdateToolCursor(m.client);
    }
    if (!m_status || !CanvasSize()) return;
    const Point pt = ClientToImage(event->position().toPoint());
    m_status(QString::asprintf(" x=%d y=%d", pt.x, pt.y));
}

bool CEditPictureView::viewportEvent(QEvent* event) {
    // Off the canvas the position pane shows nothing rather than the last place the pointer was.
    if (event->type() == QEvent::Leave && m_status) m_status(QString());
    return COriginalView::viewportEvent(event);
}

// The tool gets the double click first and claims it by returning true. A click that hits no
// placement keeps the present selection.
void CEditPictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    COriginalView::mouseDoubleClickEvent(event);
    CAnimFrame* frame = CurrentFrame();
    if (!frame || event->button() != Qt::LeftButton) return;
    if (CCanvasTool* tool = CurrentTool(); tool && tool->OnLButtonDblClk(*this, MouseOf(event)))
        return;
    // The topmost visible placement with an opaque pixel under the pointer becomes the only
    // selected object.
    CObjectInstance* hit = frame->HitTest(ClientToImage(event->position().toPoint()));
    if (!hit || !hit->GetObject()) return;
    m_pDoc->m_selectedObjects.ReleaseAll();
    m_pDoc->m_selectedObjects.AddTail(hit->GetObject());
    if (IDocWindows* windows = m_pDoc->Windows()) {
        windows->FillObjectsList(m_pDoc->Settings().ShowAllItems != 0);
        windows->UpdatePanelTransparency();
        windows->SetCurrentObject(hit);
    }
    viewport()->update();
}

QCursor CursorForTool(int cursor) {
    switch (cursor) {
        case kCursorSizeWE:
            return Qt::SizeHorCursor;
        case kCursorSizeNESW:
            return Qt::SizeBDiagCursor;
        case kCursorSizeNS:
            return Qt::SizeVerCursor;
        case kCursorSizeNWSE:
            return Qt::SizeFDiagCursor;
        default:
            break;
    }
    // Our cursors: 32 x 32 drawings whose hot spot is named in the file as hotx and hoty.
    static std::map<int, QCursor> cache;
    if (auto it = cache.find(cursor); it != cache.end()) return it->second;
    RegisterGuiResources();
    const QString path = QStringLiteral(":/res/cursors/cursor-%1.svg").arg(cursor);
    QFile file(path);
    QCursor result(Qt::ArrowCursor);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray svg = file.readAll();
        // Reads the number between the first two quotes after the name, so data-hotx="12" gives
        // 12. A missing attribute or text that is no number gives 0.
        const auto attribute = [&svg](const char* name) {
            const int at = svg.indexOf(name);
            if (at < 0) return 0;
            const int quote = svg.indexOf('"', at);
            return svg.mid(quote + 1, svg.indexOf('"', quote + 1) - quote - 1).toInt();
        };
        QSvgRenderer renderer(svg);
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        result = QCursor(pixmap, attribute("data-hotx="), attribute("data-hoty="));
    }
    cache.emplace(cursor, result);
    return result;
}

void CEditPictureView::OnMarkerTimer() {
    if (m_dragging || !m_pDoc) return;
    // A pixel selection's outline marches over the whole view.
    if (const auto& sel = m_pDoc->m_session.pixelSelection; sel && sel->HasRegion())
        viewport()->update();
    CAnimFrame* frame = CurrentFrame();
    if (!frame || m_pDoc->m_selectedObjects.IsEmpty()) return;
    const CObjectInstance* current = frame->FindInstance(m_pDoc->m_selectedObjects.GetTail(), true);
    if (!current) return;
    if (m_clock.advance) m_clock.advance();
    InvalidateObjectRect(*current);
}

// Left and up are negative steps: with a HorizontalOffset of 5 the left key gives dx = -5 and dy =
// 0. Other keys, and all keys without a document, go to the base class.
void CEditPictureView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (!m_pDoc ||
        (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down))
        return COriginalView::keyPressEvent(event);
    const CSettings& s = m_pDoc->Settings();
    const int dx = key == Qt::Key_Left    ? -s.HorizontalOffset
                   : key == Qt::Key_Right ? s.HorizontalOffset
                                          : 0;
    const int dy = key == Qt::Key_Up     ? -s.VerticalOffset
                   : key == Qt::Key_Down ? s.VerticalOffset
                                         : 0;
    // The arrows belong to the objects: the canvas does not scroll with them.
    NudgeSelectedObjects(*m_pDoc, dx, dy);
    event->accept();
}

// The base classes may run timers of their own, so other ids are passed on.
void CEditPictureView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_markerTimer.timerId()) return COriginalView::timerEvent(event);
    OnMarkerTimer();
}

}  // namespace animotra::gui
