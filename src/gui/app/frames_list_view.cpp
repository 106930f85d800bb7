/*
 * Paints the document's frames as a column of rows of equal height and turns mouse and keyboard
 * input into selection, reordering by drag and frame commands. Clicks and drops go to the
 * controller, and a click's result tells how much to repaint; changes in the document come back
 * through OnUpdate, which drops stale thumbnails. Painting visits just the rows that meet the clip
 * rectangle and takes their pictures from the thumbnail cache, rendering one on a miss. Press,
 * move and release share the press and drag fields, which EndDrag puts back to their idle values.
 */
#include "gui/app/frames_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "gui/app/frame_commands_ui.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/command_router.h"
#include "gui/platform/image_qt.h"
#include "model/frame_thumbnail.h"

namespace animotra::gui {

namespace {
using Ctl = CFramesListController;

// The light pair is drawn second, so the bottom-left and top-right corners, which both pairs
// touch, end up light.
void SunkenFrame(QPainter& p, const QRect& r, const QColor& shadow, const QColor& light) {
    p.setPen(shadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
}  // namespace

CFramesListView::CFramesListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("FramesListView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // The whole viewport is painted, so nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // One arrow step moves a quarter of a row: 25 pixels with rows of 100.
    verticalScrollBar()->setSingleStep(Ctl::kRowHeight / 4);
    m_clock = FrameCommandIcon("chronometer");
}

CFramesListView::~CFramesListView() {
    // Takes the view off the document's observer list, which would otherwise keep a pointer to a
    // destroyed widget.
    AttachDocument(nullptr);
}

// The old document is reached through the controller, so the view leaves it before the controller
// switches. The cache is emptied because its keys are frames of the old document. Null just
// detaches.
void CFramesListView::AttachDocument(CAnimotraDoc* doc) {
    if (CAnimotraDoc* old = m_ctl.Document()) old->RemoveObserver(this);
    m_ctl.SetDocument(doc);
    m_thumbnails.clear();
    if (doc) doc->AddObserver(this);
    UpdateScrollSize();
    viewport()->update();
}

void CFramesListView::OnUpdate(IDocObserver*, int hint, CAnimFrame* frame) {
    switch (hint) {
        case HINT_FRAMES_CHANGED:
            // Frames came or went, or the canvas changed size: every picture may be stale.
            UpdateScrollSize();
            InvalidateAll();
            break;
        case HINT_FRAME_OBJECTS_CHANGED:
            // One frame's content changed, so its picture alone is dropped and the other rows keep
            // theirs.
            m_thumbnails.remove(frame);
            InvalidateFrame(frame);
            break;
        case HINT_OBJECTS_CHANGED:
            // No single frame is looked at for this hint, so each row on show gets a new picture
            // at the next paint.
            InvalidateAll();
            break;
        default:
            break;
    }
}

void CFramesListView::InvalidateAll() {
    m_thumbnails.clear();
    viewport()->update();
}

void CFramesListView::InvalidateRow(int index) {
    // An index outside the list, such as -1, is ignored, so callers can pass the result of a
    // lookup unchecked.
    if (index >= 0 && index < m_ctl.FrameCount()) viewport()->update(RowRect(index));
}

void CFramesListView::InvalidateFrame(CAnimFrame* frame) {
    if (CAnimotraDoc* doc = m_ctl.Document()) InvalidateRow(doc->GetFrameIndex(frame));
}

void CFramesListView::UpdateScrollSize() {
    CAnimotraDoc* doc = m_ctl.Document();
    QScrollBar* bar = verticalScrollBar();
    // A document without a canvas size counts as empty, which makes the range 0 to 0 and hides the
    // bar. Otherwise a content height of 1000 in a viewport of 400 gives 0 to 600, so the last row
    // stops at the bottom edge.
    const int content = doc && doc->m_nWidth > 0 && doc->m_nHeight > 0 ? m_ctl.ContentHeight() : 0;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
}

QRect CFramesListView::RowRect(int index) const {
    // With rows of 100 pixels and the bar at 250, row 3 starts at 300 - 250 = 50. ContentY is the
    // way back.
    return QRect(0, index * Ctl::kRowHeight - verticalScrollBar()->value(), viewport()->width(),
                 Ctl::kRowHeight);
}

QRect CFramesListView::CellRect(int index) const {
    const QRect row = RowRect(index);
    return QRect(Ctl::CellLeft(viewport()->width()), row.top(), Ctl::kCellWidth, Ctl::kRowHeight);
}

int CFramesListView::ContentY(int viewportY) const {
    return viewportY + verticalScrollBar()->value();
}

QImage CFramesListView::Thumbnail(CAnimFrame* frame) {
    // Drawn for the screen's resolution: a new one when the window moved to another scale.
    const qreal dpr = std::max<qreal>(1, devicePixelRatioF());
    if (dpr != m_thumbnailsDpr) {
        m_thumbnails.clear();
        m_thumbnailsDpr = dpr;
    }
    auto it = m_thumbnails.find(frame);
    if (it != m_thumbnails.end()) return it->image;
    QImage image;
    if (CAnimotraDoc* doc = m_ctl.Document()) {
        // The box in logical pixels decides the shown size; the picture takes as many device
        // pixels as that covers, but never more than the canvas has.
        const ThumbnailFit shown =
            FitThumbnail(doc->m_nWidth, doc->m_nHeight, Ctl::kBoxWidth, Ctl::kBoxHeight);
        // A canvas 200 wide shown at 80 logical pixels on a 1.5 scale is drawn 120 wide; one just
        // 100 wide stays at 100. Adding 0.5 rounds to the nearest pixel.
        const int w = std::min(doc->m_nWidth, int(shown.size.cx * dpr + 0.5));
        const int h = std::min(doc->m_nHeight, int(shown.size.cy * dpr + 0.5));
        if (shown.scale > 0)
            if (ImagePtr dib = DrawFrameThumbnail(*doc, *frame, std::max(w, 1), std::max(h, 1))) {
                image = DibToQImage(dib.get());
                // The ratio comes from the width really drawn, not from the screen: 100 pixels
                // shown as 80 give 1.25, so a picture capped by the canvas still takes its full
                // logical size.
                image.setDevicePixelRatio(double(image.width()) / shown.size.cx);
            }
    }
    ++m_thumbnailsRendered;
    // An empty image is stored as well, so a frame that could not be drawn is not tried again at
    // each paint, but when its entry is dropped.
    m_thumbnails.insert(frame, {RefPtr<CAnimFrame>(frame), image});
    return image;
}

void CFramesListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSize();
    viewport()->update();
}

void CFramesListView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect clip = event->rect();
    p.fillRect(clip, palette().color(QPalette::Mid));
    CAnimotraDoc* doc = m_ctl.Document();
    if (!doc) return;
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const int scroll = verticalScrollBar()->value();
    // A clip from 120 to 349 with the bar at 50 covers content 170 to 399, so rows 1 to 3 are
    // drawn. Without frames the last row is -1 and the loop does not run.
    const int first = (clip.top() + scroll) / Ctl::kRowHeight;
    const int last = std::min((clip.bottom() + scroll) / Ctl::kRowHeight, m_ctl.FrameCount() - 1);
    for (int i = std::max(first, 0); i <= last; ++i) {
        DrawCell(p, i, CellRect(i));
        m_paintedRows.push_back(i);
    }
    // The marker is drawn after the cells so that it lies over them. It straddles the top edge of
    // the row at the drop index; an index equal to the frame count puts it below the last row.
    if (m_dragging && m_dropIndex >= 0) {
        const int y = m_dropIndex * Ctl::kRowHeight - scroll;
        p.fillRect(QRect(0, y - 2, viewport()->width(), 4), palette().color(QPalette::Highlight));
    }
}

void CFramesListView::DrawCell(QPainter& p, int index, const QRect& cell) {
    CAnimotraDoc* doc = m_ctl.Document();
    CAnimFrame* frame = doc->GetFrame(index);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const bool selected = doc->m_session.selectedFrames.Contains(frame);
    const QRect well =
        cell.adjusted(Ctl::kWellInsetX, Ctl::kWellInsetY, -Ctl::kWellInsetX, -Ctl::kWellInsetY);
    // A selected cell is filled with the highlight colour, then its well with the plain face
    // colour, which leaves the highlight as a border around the picture.
    p.fillRect(cell, selected ? pal.color(QPalette::Highlight) : face);
    if (selected) p.fillRect(well, face);
    const QColor shadow = pal.color(QPalette::Mid), light = pal.color(QPalette::Light);
    SunkenFrame(p, well.adjusted(0, 0, -1, -1), shadow, light);
    SunkenFrame(p, well.adjusted(1, 1, -2, -2), pal.color(QPalette::Dark),
                pal.color(QPalette::Midlight));
    const QRect box = well.adjusted(2, 2, -2, -2);
    const QImage thumb = Thumbnail(frame);
    if (!thumb.isNull()) {
        // The size in logical pixels, not in image pixels, is centred, so a sharper picture on a
        // scaled screen takes no more room.
        const QSize size = thumb.deviceIndependentSize().toSize();
        p.drawImage(QRect(QPoint(box.left() + (box.width() - size.width()) / 2,
                                 box.top() + (box.height() - size.height()) / 2),
                          size),
                    thumb);
    }

    p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    const QString title = tr("Frame #%1").arg(index + 1);
    p.drawText(QRect(cell.left() + 3, cell.top() + 8, cell.width() - 6, Ctl::kWellInsetY - 8),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    // The delay is in hundredths of a second: 25 is shown as 0.25 sec.
    const QString delay = QString::asprintf("%.2f sec", frame->m_nDelay * 0.01);
    // QRect's bottom is its last row of pixels, hence the + 1: a cell of 100 pixels leaves 25 for
    // the delay line.
    const QRect area(cell.left(), cell.top() + 75, cell.width(),
                     cell.bottom() - (cell.top() + 75) + 1);
    // The clock is 16 logical pixels at any scale, drawn at the screen's resolution, and
    // the text starts where it ends.
    constexpr int clock = 16;
    const int textWidth = p.fontMetrics().horizontalAdvance(delay);
    // In a cell of 86 pixels a text of 40 puts the clock at (86 - 16 - 40) / 2 = 15 and the text
    // at 31. A text too wide for the cell starts at 0 instead of left of it.
    const int iconLeft = std::max(0, (cell.width() - clock - textWidth) / 2);
    const int iconTop = std::max(0, (area.height() - clock) / 2);
    m_clock.paint(&p, QRect(cell.left() + iconLeft, area.top() + iconTop, clock, clock));
    p.drawText(QRect(cell.left() + iconLeft + clock, area.top(), textWidth + 2, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, delay);
}

void CFramesListView::Repaint(const CFramesListController::ClickResult& result) {
    if (result.repaint == Ctl::Repaint::All)
        viewport()->update();
    else if (result.repaint == Ctl::Repaint::Row)
        InvalidateRow(result.row);
}

void CFramesListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const int row = m_ctl.HitTest(pos.x(), pos.y(), verticalScrollBar()->value(),
                                  viewport()->width(), viewport()->height());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    m_pressRow = row;
    m_pressPos = pos;
    // Clicking at once would reduce the selection before a drag could carry all of it. With Ctrl
    // or Shift, or on an unselected row, the click takes effect now.
    m_pressDeferred = row >= 0 && !ctrl && !shift && m_ctl.IsSelected(row);
    if (!m_pressDeferred) Repaint(m_ctl.Click(row, ctrl, shift));
}

void CFramesListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Tested after the press has done its work, so a row that a Ctrl+click has just deselected
    // starts no drag.
    if (m_pressRow < 0 || !m_ctl.IsSelected(m_pressRow)) return;
    if (!m_dragging) {
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
        m_dragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    // Near the ends the list scrolls, so a frame can travel past what is on show.
    const int edge = 16;
    QScrollBar* bar = verticalScrollBar();
    // The scroll bar clamps the value to its range, so neither end needs a check.
    if (pos.y() < edge) bar->setValue(bar->value() - edge);
    if (pos.y() > viewport()->height() - edge) bar->setValue(bar->value() + edge);
    // Worked out after the scrolling, since ContentY reads the bar's new position.
    m_dropIndex = m_ctl.DropIndexAt(ContentY(pos.y()));
    viewport()->update();
}

void CFramesListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    // A drag ends in a drop; a deferred press that never became a drag is now an ordinary click.
    // EndDrag has to come last because it clears the row and the flags used here.
    if (m_dragging) {
        m_ctl.DropSelectionAt(ContentY(pos.y()));
    } else if (m_pressDeferred) {
        Repaint(m_ctl.Click(m_pressRow, false, false));
    }
    EndDrag();
}

void CFramesListView::EndDrag() {
    if (m_dragging) viewport()->unsetCursor();
    m_dragging = false;
    m_pressDeferred = false;
    m_pressRow = -1;
    m_dropIndex = -1;
    viewport()->update();
}

QMenu* CFramesListView::BuildContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("FramesListMenu"));
    if (!m_router) return menu;
    for (int id : kFrameListCommands) {
        if (id == 0) {
            menu->addSeparator();
        } else if (QAction* a = m_router->ActionFor(id)) {
            menu->addAction(a);
        }
    }
    // Brings the actions' enabled and checked states up to date before the menu shows them.
    m_router->UpdateAll();
    return menu;
}

void CFramesListView::contextMenuEvent(QContextMenuEvent* event) {
    // Opening the menu cancels a drag in progress without dropping anything.
    EndDrag();
    QMenu* menu = BuildContextMenu();
    // popup returns while the menu is still open, so the menu deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool CFramesListView::event(QEvent* event) {
    // Delete in the list deletes frames, not the canvas's objects: the key is taken before the
    // main window's accelerator sees it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt send the key as an ordinary key press, which
            // keyPressEvent turns into the delete command.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CFramesListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_router) {
        m_router->Execute(ID_FRAMES_DELETE);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace animotra::gui
