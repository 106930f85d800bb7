#include "gui/canvas/edit_picture_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "base/settings.h"
#include "gui/canvas/zoom.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/image_qt.h"
#include "raster/compositing.h"
#include "raster/selection.h"

namespace animotra::gui {

Point CheckerPhase(const Rect& imageRect, const Rect& visible) {
    return {visible.left - imageRect.left, visible.top - imageRect.top};
}

CEditPictureView::CEditPictureView(QWidget* parent) : COriginalView(parent) {
    setFrameShape(QFrame::Box);
    viewport()->setMouseTracking(true);
    m_markerTimer.start(kMarkerTimerMs, this);
    BuildCommands();
}

void CEditPictureView::BuildCommands() {
    OnCommand(ID_CANVAS_ZOOM_IN, [this] { OnZoomIn(); });
    CCommandTarget::OnUpdate(ID_CANVAS_ZOOM_IN,
                             [this](CCmdUI& ui) { ui.Enable(m_zoom != kMaxZoom); });
    OnCommand(ID_CANVAS_ZOOM_OUT, [this] { OnZoomOut(); });
    CCommandTarget::OnUpdate(ID_CANVAS_ZOOM_OUT,
                             [this](CCmdUI& ui) { ui.Enable(m_zoom != kMinZoom); });
    OnCommand(ID_CANVAS_ZOOM_ACTUAL, [this] { OnActualSize(); });
    CCommandTarget::OnUpdate(ID_CANVAS_ZOOM_ACTUAL, [this](CCmdUI& ui) { ui.Enable(m_zoom != 1); });
    OnCommand(ID_FRAME_PROPERTIES, [] {});
    CCommandTarget::OnUpdate(ID_FRAME_PROPERTIES,
                             [this](CCmdUI& ui) { ui.Enable(CurrentFrame() != nullptr); });
}

CEditPictureView::~CEditPictureView() {
    AttachDocument(nullptr);
}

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
    viewport()->update();
}

CObjectInstance* CEditPictureView::TrackedInstance() const {
    if (!m_pDoc) return nullptr;
    CObjectInstance* target = m_pDoc->m_session.trackerTarget.get();
    return InCurrentFrame(target) ? target : nullptr;
}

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

void CEditPictureView::ResetEditState() {
    m_strokeTarget.reset();
    m_dragging = false;
    if (m_pDoc) m_pDoc->m_session.trackerTarget.reset();
}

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
    if (IDocWindows* windows = m_pDoc->Windows()) {
        CObjectInstance* current = nullptr;
        if (CAnimFrame* shown = CurrentFrame(); shown && !m_pDoc->m_selectedObjects.IsEmpty())
            current = shown->FindInstance(m_pDoc->m_selectedObjects.GetTail(), false);
        windows->SetCurrentObject(current);
    }
    viewport()->update();
}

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

Point CEditPictureView::ClientToImage(QPoint client) const {
    const Point scroll = ScrollPosition();
    return gui::ClientToImage({client.x() + scroll.x, client.y() + scroll.y},
                              {m_rcImage.left, m_rcImage.top}, m_zoom);
}

void CEditPictureView::InvalidateObjectRect(const CObjectInstance& instance) {
    const Rect r = instance.GetBoundingRect();
    const Point scroll = ScrollPosition();
    const Point tl = ImageToClient({r.left, r.top}, {m_rcImage.left, m_rcImage.top}, m_zoom);
    const Point br = ImageToClient({r.right, r.bottom}, {m_rcImage.left, m_rcImage.top}, m_zoom);
    viewport()->update(QRect(QPoint(tl.x - scroll.x - 1, tl.y - scroll.y - 1),
                             QPoint(br.x - scroll.x, br.y - scroll.y)));
}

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

    const Rect visible =
        IntersectRects(box, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    if (visible.IsEmpty()) return;
    // Only the visible part of the canvas is composed.
    ImagePtr img = DibCreate(visible.Width(), visible.Height(), 32, 0);
    if (!img) return;
    const Point phase = CheckerPhase(box, visible);
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, phase.x, phase.y);
    SetAlphaInRect(img.get(), {0, 0, visible.Width(), visible.Height()}, 255);
    ComposeVisible(img.get(), phase);
    DrawDib(p, QPoint(visible.left, visible.top), img.get());
}

void CEditPictureView::mouseMoveEvent(QMouseEvent* event) {
    COriginalView::mouseMoveEvent(event);
    if (!m_status || !CanvasSize()) return;
    const Point pt = ClientToImage(event->position().toPoint());
    m_status(QString::asprintf(" x=%d y=%d", pt.x, pt.y));
}

void CEditPictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    COriginalView::mouseDoubleClickEvent(event);
    CAnimFrame* frame = CurrentFrame();
    if (!frame || event->button() != Qt::LeftButton) return;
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

void CEditPictureView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_markerTimer.timerId()) return COriginalView::timerEvent(event);
    OnMarkerTimer();
}

}  // namespace animotra::gui
