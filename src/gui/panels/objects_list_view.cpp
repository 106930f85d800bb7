/*
 * Shows the objects of the current frame as a list of thumbnails and keeps its selection and the
 * document's in step. Fill copies the document's rows into the model and selects those whose
 * objects are selected there; selectionChanged carries the user's selection back, and m_syncing
 * keeps the first from setting off the second. The list observes the document, so edits made
 * elsewhere come in through OnUpdate. The delegate paints the rows, and painting, clicks and
 * tooltips share ObjectRowGeometry, so a cell reacts where it is drawn. Dropped rows restack the
 * document's objects, never the model's rows.
 */
#include "gui/panels/objects_list_view.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "actions/object_list_commands.h"
#include "base/settings.h"
#include "gui/controls/frame_drawing.h"
#include "gui/controls/theme_icon.h"
#include "gui/panels/object_commands_ui.h"
#include "gui/panels/object_panel_bar.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/command_router.h"
#include "gui/platform/image_qt.h"
#include "model/frame_object.h"
#include "raster/compositing.h"

namespace animotra::gui {

namespace {

// Entries 0 and 1 are the state icons and 2 to 7 the kinds, in the numbering of KindIconIndex; the
// two must change together.
QIcon RowIcon(int index) {
    static const char* const names[] = {"view-visible",   "object-locked", "insert-image",
                                        "draw-rectangle", "draw-ellipse",  "draw-polygon",
                                        "draw-text",      "draw-star"};
    return ThemeIcon(names[std::clamp(index, 0, 7)]);
}

// A stored setting outside 0..6 is brought into range, so a bad value cannot give rows of an odd
// size. Without a document the second size is used.
int SizeIndex(const CAnimotraDoc* doc) {
    return doc ? std::clamp(doc->Settings().ThumbnailSizeOption, 0, 6) : 1;
}

// The placement's object and shadow, scaled into the box on a checkerboard.
// The object scaled into the box, at the screen's resolution: on a scaled screen a shrunk
// object keeps the detail of its own pixels up to the device pixels the box covers.
QImage Thumbnail(const CObjectInstance& inst, const QSize& box, qreal dpr) {
    // Both sides count as at least 1, so an empty bounding rectangle cannot cause a division by
    // zero below.
    const Rect r = inst.GetBoundingRect();
    const int w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
    // The factor only ever shrinks, and the tighter side decides: 200 x 100 in a box of 100 x 80
    // gives min(0.5, 0.8) = 0.5.
    double factor = 1;
    if (w > box.width() || h > box.height())
        factor = std::min(double(box.width()) / w, double(box.height()) / h);
    const int lw = std::max(1, int(w * factor));
    // Never more pixels than the object has: a small one is enlarged by the painter.
    const double device = std::min(1.0, factor * std::max<qreal>(dpr, 1));
    // With that factor of 0.5 and a dpr of 2, device is 1, so the image keeps all 200 x 100
    // pixels. At a dpr of 1 it is 100 x 50.
    const int tw = std::max(1, int(w * device)), th = std::max(1, int(h * device));
    ImagePtr dib = CreateTransparentDIB(tw, th);
    if (!dib) return {};
    DrawCheckerboard(dib.get(), 255, 255, 255, 212, 212, 212, 0, 0);
    SetAlphaInRect(dib.get(), {0, 0, tw, th}, 255);
    // The scale is passed as a whole number in which 32768 means full size, so a device factor of
    // 0.5 becomes 16384. The object is drawn last, over the opaque checkerboard.
    inst.DrawThumbnail(dib.get(), int(device * 32768));
    QImage image = DibToQImage(dib.get());
    // Makes the image lw wide in logical pixels whatever its real size: 200 pixels for an lw of
    // 100 give a ratio of 2.
    image.setDevicePixelRatio(double(tw) / lw);
    return image;
}

}  // namespace

QRect ObjectRowGeometry::Thumbnail(const QRect& row) const {
    // A QRect made from two points includes both corners. With s = 16 the box runs from left + 4
    // to left + 52, which is 49 pixels wide.
    return QRect(QPoint(row.left() + 4, row.top() + 2),
                 QPoint(row.left() + s + 36, row.bottom() - 2));
}

QRect ObjectRowGeometry::Cell(const QRect& row, int cell) const {
    // The cells are 20 pixels wide with gaps of 4. With s = 16 they start at left + 66, left + 90
    // and left + 114, each 16 pixels below the row's top.
    return QRect(row.left() + s + 50 + 24 * cell, row.top() + (s + 16) / 2, 20, 20);
}

// The results are positions in RowIcon's table, and an unknown kind falls back to the image icon,
// just as KindToolTip falls back to the image text.
int KindIconIndex(int kind) {
    switch (kind) {
        case kObjRectangle:
            return 3;
        case kObjEllipse:
            return 4;
        case kObjPolygon:
            return 5;
        case kObjText:
            return 6;
        case kObjSymbol:
            return 7;
        default:
            return 2;  // plain and transformable images
    }
}

QString KindToolTip(int kind) {
    switch (kind) {
        case kObjEllipse:
            return QObject::tr("Elliptical Object");
        case kObjRectangle:
            return QObject::tr("Rectangular Object");
        case kObjPolygon:
            return QObject::tr("Polygonal Object");
        case kObjText:
            return QObject::tr("Text Object");
        case kObjSymbol:
            return QObject::tr("Symbol Object");
        default:
            return QObject::tr("Image Object");
    }
}

// The model.

void CObjectsListModel::SetRows(std::vector<CObjectInstance*> rows) {
    // The reset makes the view forget its selection and current row, so the caller has to select
    // the rows again, as Fill does.
    beginResetModel();
    m_rows.assign(rows.begin(), rows.end());
    endResetModel();
}

CObjectInstance* CObjectsListModel::Row(int row) const {
    // Null for a row outside the list, which lets data and paint be asked about a stale index.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].get() : nullptr;
}

int CObjectsListModel::RowOf(const CObjectInstance* instance) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == instance) return int(i);
    return -1;
}

int CObjectsListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CObjectsListModel::data(const QModelIndex& index, int role) const {
    const CObjectInstance* inst = Row(index.row());
    if (!inst || !inst->GetObject()) return {};
    // The delegate draws the name itself; this role serves the view's own needs, such as finding a
    // row by typing.
    if (role == Qt::DisplayRole) return QString::fromStdString(inst->GetObject()->GetName());
    return {};
}

Qt::ItemFlags CObjectsListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the space below the rows, so a drop there is accepted too.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// The view.

CObjectsListView::CObjectsListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("ObjectsListView"));
    m_model = new CObjectsListModel;
    m_model->setParent(this);
    setModel(m_model);
    setItemDelegate(new CObjectsListDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view then measures one row and uses that size for them all, so sizeHint has to answer
    // for the whole list.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

CObjectsListView::~CObjectsListView() {
    // Ends the observation, so the document is not left with a pointer to a destroyed view.
    AttachDocument(nullptr);
}

void CObjectsListView::AttachDocument(CAnimotraDoc* doc) {
    // The old document is left before the new one is joined, so the list observes one document at
    // most. Null empties the list.
    if (m_pDoc) m_pDoc->RemoveObserver(this);
    m_pDoc = doc;
    if (m_pDoc) m_pDoc->AddObserver(this);
    Fill(!doc || doc->Settings().ShowAllItems != 0);
}

void CObjectsListView::Fill(bool allItems) {
    // Set until the selection has been restored, so that selectionChanged does not write the
    // document's own selection back to it and change the current object.
    m_syncing = true;
    std::vector<CObjectInstance*> rows;
    if (m_pDoc) {
        // ListedInstances gets the listing choice through the document's setting, so the wanted
        // value is put there for the call and the old one restored afterwards.
        const int32_t keep = m_pDoc->Settings().ShowAllItems;
        m_pDoc->Settings().ShowAllItems = allItems ? 1 : 0;
        rows = ListedInstances(*m_pDoc, m_pDoc->m_session.currentFrame.get());
        m_pDoc->Settings().ShowAllItems = keep;
    }
    m_model->SetRows(rows);
    // Row heights follow the thumbnail size.
    doItemsLayout();
    QItemSelection selection;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        CObjectInstance* inst = m_model->Row(r);
        // The match is by object, so the selection survives a refill even though the reset cleared
        // the view's.
        if (m_pDoc && inst->GetObject() && m_pDoc->m_selectedObjects.Contains(inst->GetObject()))
            selection.select(m_model->index(r), m_model->index(r));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    viewport()->update();
}

// Reports count 0 and common -1 without a document, which the panel shows as a disabled, blank
// field.
void CObjectsListView::UpdatePanelTransparency() {
    if (!onTransparencyState) return;
    if (!m_pDoc) {
        onTransparencyState(0, -1);
        return;
    }
    const RowsTransparency t = GetSelectionTransparency(*m_pDoc);
    onTransparencyState(t.count, t.common);
}

void CObjectsListView::OnUpdate(IDocObserver*, int hint, CAnimFrame*) {
    if (!m_pDoc) return;
    // Only these two hints can change which rows there are; for others a repaint is enough and
    // keeps the scroll position and the current row.
    if (hint == HINT_FRAMES_CHANGED || hint == HINT_FRAME_OBJECTS_CHANGED)
        Fill(m_pDoc->Settings().ShowAllItems != 0);
    else
        viewport()->update();
    UpdatePanelTransparency();
}

QRect CObjectsListView::CellRect(int row, int cell) const {
    const QRect r = visualRect(m_model->index(row));
    // The rectangle is in viewport coordinates, the same as those of mouse and help events, so it
    // can be tested against their positions directly.
    return ObjectRowGeometry(SizeIndex(m_pDoc)).Cell(r, cell);
}

void CObjectsListView::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (m_syncing || !m_pDoc) return;
    // Goes through all listed rows instead of the two deltas. A selected object that is not
    // listed, say a hidden one while only visible objects show, is not touched and stays selected.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        CFrameObject* o = m_model->Row(r)->GetObject();
        if (!o) continue;
        if (selectionModel()->isRowSelected(r, {}))
            m_pDoc->m_selectedObjects.AddUnique(o);
        else
            m_pDoc->m_selectedObjects.Remove(o);
    }
    UpdatePanelTransparency();
    CObjectInstance* current = nullptr;
    // The last object in the selection list becomes the current one, through its instance in the
    // current frame. Without a selection or a frame, current stays null and the current object is
    // cleared.
    if (CFrameObject* last = m_pDoc->m_selectedObjects.GetTail())
        if (CAnimFrame* f = m_pDoc->m_session.currentFrame.get())
            current = f->FindInstance(last, false);
    // The session is updated before the windows are told, so a window that reads it while reacting
    // finds the new instance.
    m_pDoc->m_session.currentInstance.reset(current);
    if (IDocWindows* w = m_pDoc->Windows()) {
        w->SetCurrentObject(current);
        if (w->HasView(DocView::EditPicture)) w->InvalidateView(DocView::EditPicture);
    }
}

void CObjectsListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (m_pDoc && index.isValid() && event->button() == Qt::LeftButton) {
        CObjectInstance* inst = m_model->Row(index.row());
        // A click on the first two cells returns without the base class, so it neither changes the
        // selection nor starts a drag. The kind cell and the rest of the row select as usual.
        if (CellRect(index.row(), 0).contains(event->pos())) {
            ToggleVisible(*m_pDoc, inst);
            return;
        }
        if (CellRect(index.row(), 1).contains(event->pos())) {
            ToggleLock(*m_pDoc, inst);
            return;
        }
    }
    QListView::mousePressEvent(event);
}

void CObjectsListView::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_router) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ObjectsListMenu"));
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int id : kObjectPanelCommands) {
        // This id does the same as the other backward command, so the menu lists only one of them.
        if (id == ID_ARRANGE_SEND_BACKWARD_2) continue;
        if (id == 0)
            menu->addSeparator();
        else if (QAction* a = m_router->ActionFor(id))
            menu->addAction(a);
    }
    menu->addSeparator();
    if (QAction* a = m_router->ActionFor(ID_OBJECT_SHOW_DETAILS)) menu->addAction(a);
    m_router->WatchMenu(menu);
    menu->popup(event->globalPos());
}

void CObjectsListView::dropEvent(QDropEvent* event) {
    // The base class's dropEvent is not called, so the dragging state has to be ended here.
    setState(NoState);
    viewport()->update();
    // The rows are the model's only to show: the drop restacks the objects and the list refills
    // from the document, so nothing is left for the drag to remove.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    DropSelectedRowsAt(event->position().toPoint());
}

bool CObjectsListView::DropSelectedRowsAt(QPoint pt) {
    if (!m_pDoc) return false;
    const QModelIndex index = indexAt(pt);
    int row = m_model->rowCount();
    if (index.isValid())
        row = pt.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
    // The objects go above the first unselected row at or under the drop point.
    CFrameObject* below = nullptr;
    // Selected rows are passed over because they are the ones that move. With rows A, B, C, D and
    // B and C selected, a drop on A's lower half starts at row 1 and ends at D. If no unselected
    // row follows, below stays null.
    for (int r = row; r < m_model->rowCount() && !below; ++r) {
        CFrameObject* o = m_model->Row(r)->GetObject();
        if (o && !m_pDoc->m_selectedObjects.Contains(o)) below = o;
    }
    return MoveSelectedObjectsAbove(*m_pDoc, below);
}

bool CObjectsListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString text;
        if (index.isValid()) {
            const CObjectInstance* inst = m_model->Row(index.row());
            if (CellRect(index.row(), 0).contains(help->pos()))
                text = tr("Click here to show or hide the object");
            else if (CellRect(index.row(), 1).contains(help->pos()))
                text = tr("Click here to lock or unlock the object");
            else if (CellRect(index.row(), 2).contains(help->pos()) && inst->GetObject())
                text = KindToolTip(inst->GetObject()->m_nKind);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        // The event counts as handled even without a text, so the base class does not put up a
        // tooltip of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

// The delegate.

CObjectsListDelegate::CObjectsListDelegate(CObjectsListView* view)
    : QStyledItemDelegate(view), m_view(view) {}

QSize CObjectsListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The list's horizontal extent for the thumbnail size, wider where a name needs it: the
    // list then scrolls sideways to the end of the longest name instead of cutting it. All
    // rows are one size, so the widest name of the list sets it.
    const int index = SizeIndex(m_view->Document());
    const ObjectRowGeometry g(index);
    const auto* model = static_cast<CObjectsListModel*>(m_view->model());
    const QFontMetrics fm(option.font);
    const CAnimotraDoc* doc = m_view->Document();
    const bool details = doc && doc->Settings().ShowDetails;
    int text = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        if (const CObjectInstance* inst = model->Row(r); inst && inst->GetObject()) {
            QString name = QString::fromStdString(inst->GetObject()->GetName());
            // paint puts a space before the name when details show, so the space is measured as
            // well.
            if (details) name = QLatin1Char(' ') + name;
            text = std::max(text, fm.horizontalAdvance(name));
        }
    // Measured with three digits, the longest a transparency of 0 to 255 can be.
    if (details) text = std::max(text, fm.horizontalAdvance(QStringLiteral("(Transparency:255)")));
    // A row starting at 0 makes the text's left edge a plain offset, to which the widest text and
    // a margin of 6 are added. At size index 1 the extent is 268, so a sum of 300 wins and a sum
    // of 200 does not.
    const int textLeft = g.TextLeft(QRect(0, 0, 1, 1));
    return {std::max(ObjectsListExtent(index), textLeft + text + 6), g.Height()};
}

void CObjectsListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const CObjectInstance* inst =
        static_cast<CObjectsListModel*>(m_view->model())->Row(index.row());
    if (!inst) return;
    const CFrameObject* object = inst->GetObject();
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QRect row = option.rect;
    p->save();
    p->fillRect(row, selected ? pal.highlight() : pal.button());
    DrawSunkenFrame(*p, row, pal);

    const ObjectRowGeometry g(SizeIndex(m_view->Document()));
    const QRect box = g.Thumbnail(row);
    const QImage thumb = Thumbnail(*inst, box.size(), m_view->devicePixelRatioF());
    if (!thumb.isNull()) {
        // The size in logical pixels, so an image with extra detail for a scaled screen still fits
        // the box, in which it is centred.
        const QSize size = thumb.deviceIndependentSize().toSize();
        const QRect at(QPoint(box.left() + (box.width() - size.width()) / 2,
                              box.top() + (box.height() - size.height()) / 2),
                       size);
        p->drawImage(at, thumb);
        p->setPen(Qt::black);
        // drawRect's outline reaches one pixel past the rectangle's width and height, so the frame
        // lies just outside the picture: an image covering 10 to 29 gets lines at 9 and 30.
        p->drawRect(at.adjusted(-1, -1, 0, 0));
    }
    // The cells are drawn in any case, but the eye and the lock appear only while their flag is
    // set. An empty cell thus means hidden or unlocked and can still be clicked.
    const bool shown[3] = {inst->m_bVisible, inst->m_bLocked, true};
    const int icons[3] = {0, 1, object ? KindIconIndex(object->m_nKind) : 2};
    for (int c = 0; c < 3; ++c) {
        const QRect cell = g.Cell(row, c);
        p->fillRect(cell, pal.button());
        DrawSunkenFrame(*p, cell, pal);
        if (shown[c]) RowIcon(icons[c]).paint(p, cell.adjusted(2, 2, -2, -2));
    }

    QString text = object ? QString::fromStdString(object->GetName()) : QString();
    const CAnimotraDoc* doc = m_view->Document();
    if (doc && doc->Settings().ShowDetails) {
        const Rect r = inst->GetBoundingRect();
        text = QStringLiteral(" %1\n(Left:%2,Top:%3)\n(Transparency:%4)")
                   .arg(text)
                   .arg(r.left)
                   .arg(r.top)
                   .arg(inst->m_nTransparency);
    }
    p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
    // The text may run to the row's right edge, and its lines are centred in the row as one block.
    const QRect textRect(QPoint(g.TextLeft(row), row.top()), row.bottomRight());
    p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    p->restore();
}

}  // namespace animotra::gui
