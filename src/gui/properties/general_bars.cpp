/*
 * Builds the property pages that show and edit the current object: its name, place and visibility,
 * and the size, angle or scale of images, shapes and text. The pages read the object through the
 * owner bar in UpdateFromObject and write it back from Qt signal handlers. Apart from the
 * proportions check box, a handler reads the old value, pushes an undo action made with it,
 * changes the model and refreshes the views, rendering the picture again where the edit affects
 * it. Derived pages add their fields to the base page's grid and call a base update before filling
 * their own.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <cmath>

#include "actions/value_actions.h"
#include "document/animotra_doc.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/theme_icon.h"
#include "gui/platform/string_table.h"
#include "gui/properties/object_properties_bar.h"
#include "gui/properties/property_bars.h"
#include "gui/properties/property_rules.h"
#include "model/frame_object.h"
#include "model/text_shape.h"
#include "raster/dib.h"

namespace animotra::gui {

namespace {

// Lets tiny rounding errors pass as zero: 1.00000001 - 1 is about 1e-8 and counts as zero, while
// 1.001 - 1 does not.
bool NearlyZero(double v) {
    return std::fabs(v) < 5e-8;
}

// Gives null for no object, for an object without a shape and for a shape of another type, so
// callers need a single test.
CImageShape* ImageShapeOf(CFrameObject* o) {
    return o ? dynamic_cast<CImageShape*>(o->GetShape()) : nullptr;
}

}  // namespace

// The base of every page.

CAttachedObjDialogBar::CAttachedObjDialogBar(CObjectPropertiesTabedBar& owner) : m_owner(owner) {}

CAnimotraDoc* CAttachedObjDialogBar::Doc() const {
    return m_owner.Doc();
}
CObjectInstance* CAttachedObjDialogBar::Instance() const {
    return m_owner.CurrentInstance();
}
// Null when no instance is current, so callers test the result before using it.
CFrameObject* CAttachedObjDialogBar::Object() const {
    CObjectInstance* inst = Instance();
    return inst ? inst->GetObject() : nullptr;
}

// Takes ownership of the action at once, so it is freed even when there is no document to hold it.
// Handlers read the old value and call this before they write the new one. The modified flag is
// set here, so they need not do it themselves.
void CAttachedObjDialogBar::Push(CUndoAction* action) {
    std::unique_ptr<CUndoAction> owned(action);
    CAnimotraDoc* doc = Doc();
    if (!doc) return;
    doc->m_undoManager.PushAction(std::move(owned));
    doc->SetModifiedFlag();
}

// For edits that change the shape: the views are refreshed only when rendering succeeded. Edits
// that touch only the instance, such as its position, call Refresh directly.
void CAttachedObjDialogBar::RenderTail() {
    CFrameObject* object = Object();
    if (object && RerenderObject(*object)) m_owner.RefreshAfterObjectEdit();
}

void CAttachedObjDialogBar::Refresh() {
    m_owner.RefreshAfterObjectEdit();
}

// Takes two grid columns, one for the label and the next for the field with its spin buttons. The
// buttons are named after the field with Spin added, XEdit and XEditSpin for example. The General
// page finds its buttons by that name, so a change to the naming here breaks that lookup.
CIntegerEdit* CAttachedObjDialogBar::AddEdit(QGridLayout* grid, int row, int column,
                                             const QString& label, int lo, int hi,
                                             const char* name) {
    auto* text = new QLabel(label, this);
    auto* edit = new CIntegerEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetRange(lo, hi);
    edit->setFixedWidth(56);
    auto* spin = new CSpinButtons(edit, this);
    spin->setObjectName(QString::fromLatin1(name) + QStringLiteral("Spin"));
    text->setBuddy(edit);
    auto* box = new QHBoxLayout;
    box->setSpacing(1);
    box->addWidget(edit);
    box->addWidget(spin);
    // Keeps the field and its buttons together at the left when the column is wider than both.
    box->addStretch();
    grid->addWidget(text, row, column);
    grid->addLayout(box, row, column + 1);
    return edit;
}

QCheckBox* CAttachedObjDialogBar::AddCheck(QGridLayout* grid, int row, int column,
                                           const QString& text, const char* name) {
    // Spans two columns, as a label and field from AddEdit do, so both kinds of row share one
    // grid.
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::fromLatin1(name));
    grid->addWidget(check, row, column, 1, 2);
    return check;
}

// Direct children are enough, because Qt passes the disabled state down to the widgets inside
// them. Enabling also turns on the position fields, so a caller must apply the object's lock again
// afterwards with EnablePosition.
void CAttachedObjDialogBar::EnableChildWindows(bool enable) {
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enable);
}

// "No Object".

CBlankObjectDlgBar::CBlankObjectDlgBar(CObjectPropertiesTabedBar& owner)
    : CAttachedObjDialogBar(owner) {
    auto* layout = new QGridLayout(this);
    auto* note = new QLabel(tr("No object is selected. Select an object on the canvas or in the "
                               "objects list to see its properties here."),
                            this);
    note->setObjectName(QStringLiteral("NoObjectNote"));
    note->setWordWrap(true);
    QFont f = note->font();
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(15);
    note->setFont(f);
    // Dark red on a light palette; on a dark one a light red that stays readable.
    note->setStyleSheet(IsDarkPalette(note->palette()) ? QStringLiteral("color: #ff7070")
                                                       : QStringLiteral("color: #C00000"));
    layout->addWidget(note, 0, 0, 1, 2);
    struct Link {
        int id;
        const char* text;
        const char* how;
    };
    static const Link kLinks[] = {
        {1482, "How to select an object",
         "Choose the select tool and click the object on the canvas, or click its row in the "
         "objects list."},
        {1483, "How to add a new image object",
         "Paste a picture, or import an image file as an object from the Frame menu."},
        {1484, "How to add a rectangular object",
         "Choose the rectangle tool and drag a rectangle on the canvas."},
        {1485, "How to add an elliptical object",
         "Choose the ellipse tool and drag an ellipse on the canvas."},
        {1486, "How to add a polygon object",
         "Choose the polygon tool, click each corner on the canvas and double-click the last."},
        {1487, "How to add a text object",
         "Choose the text tool, click the canvas where the text goes and type it on the Text "
         "tab."},
        {1488, "How to add a symbol object",
         "Choose the symbol tool, click the canvas and pick a character on the Symbol tab."},
    };
    // Row 0 holds the note. The seven links take rows 1 to 7 and leave row at 8, whose stretch
    // then pushes them all to the top.
    int row = 1;
    for (const Link& l : kLinks) {
        auto* link = new CCommandHyperLink(l.id, QString::fromLatin1(l.text), this);
        const QString how = tr(l.how);
        // The text is captured by value, since the loop's variable is gone by the time the link is
        // clicked.
        connect(link, &CCommandHyperLink::command, this, [this, how] {
            AppMessageBox(how, QMessageBox::Information, QMessageBox::Ok, this);
        });
        layout->addWidget(link, row++, 0);
    }
    layout->setRowStretch(row, 1);
}

// General.

CGeneralObjInfoDialogBar::CGeneralObjInfoDialogBar(CObjectPropertiesTabedBar& owner)
    : CAttachedObjDialogBar(owner) {
    // This page puts its number fields in columns 0 and 1. The derived pages share the grid and
    // put theirs in columns 3 and 4, so a new row must leave those cells free.
    m_pGrid = new QGridLayout(this);
    m_pGrid->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("NameEdit"));
    // QLineEdit counts UTF-16 units, while the name is stored as UTF-8, so a name of 48 units can
    // take more than 48 bytes.
    m_pName->setMaxLength(48);
    m_pGrid->addWidget(m_pName, 0, 1, 1, 3);
    m_pVisible = AddCheck(m_pGrid, 1, 0, tr("Visible"), "VisibleCheck");
    m_pLock = AddCheck(m_pGrid, 1, 2, tr("Lock in place"), "LockCheck");
    m_pKeepRatio = AddCheck(m_pGrid, 2, 0, tr("Keep proportions"), "KeepRatioCheck");
    m_pTransparency = AddEdit(m_pGrid, 3, 0, tr("Transparency:"), 0, 255, "TransparencyEdit");
    m_pX = AddEdit(m_pGrid, 4, 0, tr("X:"), -2000, 2000, "XEdit");
    m_pY = AddEdit(m_pGrid, 5, 0, tr("Y:"), -2000, 2000, "YEdit");
    // Kept so that EnablePosition can disable the spin buttons together with their fields; a
    // disabled field alone would leave its buttons enabled.
    m_pXSpin = findChild<CSpinButtons*>(QStringLiteral("XEditSpin"));
    m_pYSpin = findChild<CSpinButtons*>(QStringLiteral("YEditSpin"));
    // Column 5 and row 7 lie beyond the cells used here and in the derived pages, so spare space
    // collects there and not between the fields.
    m_pGrid->setColumnStretch(5, 1);
    m_pGrid->setRowStretch(7, 1);
    m_nKindRow = 2;

    // textEdited is emitted for the user's typing and not for setText, so filling the page does
    // not come back here. A change pushes an action made with the name as it stood just before,
    // which means one push per edit of the text and not one per finished name.
    connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& text) {
        CObjectInstance* inst = Instance();
        // Editable() has to come first, because the instance is dereferenced right after it.
        if (!Editable() || text.toStdString() == inst->GetObject()->GetName()) return;
        const std::string old = inst->GetObject()->GetName();
        Push(new CModifyObjectNameAction(*Doc(), inst, &old));
        inst->GetObject()->SetName(text.toStdString());
        if (Doc()->Windows() && Doc()->Windows()->HasView(DocView::ObjectsList))
            Doc()->Windows()->InvalidateView(DocView::ObjectsList);
    });
    // Wires both position fields the same way. field returns a reference, so one lambda serves to
    // read the old value and to write the new one, and makeAction supplies the action for that
    // axis. Moving m_nLeft from 10 to 25 pushes an action made with 10 and then stores 25; an
    // equal value returns before an undo step is made.
    const auto placementEdit = [this](CIntegerEdit* edit, auto field, auto makeAction) {
        connect(edit, &CIntegerEdit::valueChanged, this, [this, field, makeAction](int v) {
            CObjectInstance* inst = Instance();
            if (!Editable()) return;
            const int32_t old = field(*inst);
            if (old == v) return;
            Push(makeAction(inst, old));
            field(*inst) = v;
            Refresh();
        });
    };
    placementEdit(
        m_pX, [](CObjectInstance& i) -> int32_t& { return i.m_nLeft; },
        [this](CObjectInstance* i, int32_t old) {
            return new COffsetObjectXAction(*Doc(), i, &old);
        });
    placementEdit(
        m_pY, [](CObjectInstance& i) -> int32_t& { return i.m_nTop; },
        [this](CObjectInstance* i, int32_t old) {
            return new COffsetObjectYAction(*Doc(), i, &old);
        });
    connect(m_pTransparency, &CIntegerEdit::valueChanged, this, [this](int v) {
        CObjectInstance* inst = Instance();
        if (!Editable() || inst->m_nTransparency == v) return;
        const int32_t old = inst->m_nTransparency;
        Push(new CObjectTransparencyAction(*Doc(), inst, &old));
        // The field was set up for 0 to 255, which is just what a uint8_t can hold.
        inst->m_nTransparency = uint8_t(v);
        Refresh();
    });
    // setChecked does not emit clicked, so UpdateFromObject can set the box without making an undo
    // step. The same holds for the two boxes below.
    connect(m_pVisible, &QCheckBox::clicked, this, [this](bool on) {
        CObjectInstance* inst = Instance();
        if (!Editable() || inst->m_bVisible == on) return;
        const int32_t old = inst->m_bVisible ? 1 : 0;
        Push(new CObjectVisibleAction(*Doc(), inst, &old));
        inst->m_bVisible = on;
        Refresh();
    });
    connect(m_pLock, &QCheckBox::clicked, this, [this](bool on) {
        CObjectInstance* inst = Instance();
        if (!Editable() || inst->m_bLocked == on) return;
        const int32_t old = inst->m_bLocked ? 1 : 0;
        Push(new CObjectLockAction(*Doc(), inst, &old));
        inst->m_bLocked = on;
        // The page follows the new lock at once, without waiting for the next UpdateFromObject.
        EnablePosition(!on);
        Refresh();
    });
    // Only a setting of the bars: no undo step and the document stays as it was.
    connect(m_pKeepRatio, &QCheckBox::clicked, this, [this](bool on) {
        if (Editable()) Object()->m_bKeepAspectRatio = on;
    });
}

// The null test is there because findChild returns null when no child has the name asked for.
void CGeneralObjInfoDialogBar::EnablePosition(bool unlocked) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_pX, m_pY, m_pXSpin, m_pYSpin})
        if (w) w->setEnabled(unlocked);
}

bool CGeneralObjInfoDialogBar::KeepRatio() const {
    return m_pKeepRatio->isChecked();
}

// Watches two linked fields for focus, so that the page can record the object's proportions before
// the user starts to type.
void CGeneralObjInfoDialogBar::KeepProportionBase(CIntegerEdit* a, CIntegerEdit* b) {
    a->installEventFilter(this);
    b->installEventFilter(this);
}

// The base is taken as a field gains focus and stays fixed until the next focus or
// UpdateFromObject. Sizes typed in between are worked out from it, so the rounding of one step
// does not carry over into the next.
bool CGeneralObjInfoDialogBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) TakeProportionBase();
    return CAttachedObjDialogBar::eventFilter(watched, event);
}

// Place, transparency, visibility and lock come from the instance, while the name and the
// proportions setting come from the object it points to. Without an instance the fields keep what
// they show. Derived pages call this first and then fill their own fields.
void CGeneralObjInfoDialogBar::UpdateFromObject() {
    CObjectInstance* inst = Instance();
    if (!inst) return;
    const QSignalBlocker block(m_pName);
    m_pTransparency->SetValue(inst->m_nTransparency);
    m_pX->SetValue(inst->m_nLeft);
    m_pY->SetValue(inst->m_nTop);
    m_pName->setText(QString::fromStdString(inst->GetObject()->GetName()));
    m_pVisible->setChecked(inst->m_bVisible);
    m_pLock->setChecked(inst->m_bLocked);
    m_pKeepRatio->setChecked(inst->GetObject()->m_bKeepAspectRatio);
    EnablePosition(!inst->m_bLocked);
}

// Image.

CImageGeneralInfoDialogBar::CImageGeneralInfoDialogBar(CObjectPropertiesTabedBar& owner)
    : CGeneralObjInfoDialogBar(owner) {
    m_pWidth = AddEdit(m_pGrid, 3, 3, tr("Width:"), 1, 2000, "WidthEdit");
    m_pHeight = AddEdit(m_pGrid, 4, 3, tr("Height:"), 1, 2000, "HeightEdit");
    m_pAngle = AddEdit(m_pGrid, 5, 3, tr("Angle:"), 0, 359, "AngleEdit");
    m_pGrid->addWidget(new QLabel(tr("Resampling:"), this), 6, 3);
    m_pFilter = new QComboBox(this);
    m_pFilter->setObjectName(QStringLiteral("FilterCombo"));
    // The position in this list is the number stored in m_nResamplingFilter: Simple is 0, Bicubic
    // is 2. Reordering the names or inserting one in the middle would shift the numbers of those
    // after it.
    for (const char* name : {"Simple", "Bilinear", "Bicubic", "Spline16", "Spline36", "Hanning",
                             "Hamming", "Hermite", "Kaiser", "Quadric", "Catrom", "Gaussian",
                             "Bessel", "Mitchell", "Sinc", "lanczos", "blackman"})
        m_pFilter->addItem(QString::fromLatin1(name));
    m_pGrid->addWidget(m_pFilter, 6, 4);
    connect(m_pWidth, &CIntegerEdit::valueChanged, this, [this](int v) { OnSize(true, v); });
    connect(m_pHeight, &CIntegerEdit::valueChanged, this, [this](int v) { OnSize(false, v); });
    connect(m_pAngle, &CIntegerEdit::valueChanged, this, [this](int v) { OnAngle(v); });
    // activated is emitted for the user's choice and not for setCurrentIndex, so filling the page
    // does not call OnFilter.
    connect(m_pFilter, &QComboBox::activated, this, [this](int i) { OnFilter(i); });
}

namespace {
// The picture the image's size is measured against: the shape's own for a transformable
// image, else the object's.
Size SourceSize(CFrameObject& o) {
    // The sign is dropped because a DIB can carry a negative height, which marks rows stored from
    // the top down.
    if (CImageShape* s = ImageShapeOf(&o); s && s->GetSource())
        return {std::abs(DibWidth(s->GetSource())), std::abs(DibHeight(s->GetSource()))};
    return {std::abs(o.m_nWidth), std::abs(o.m_nHeight)};
}
}  // namespace

// A transformable image shows its source size times the scale, rounded down: a source 200 wide at
// scale 0.333 shows 66. A plain image has no scale and shows its own size, and without an image
// shape the angle shows as 0.
void CImageGeneralInfoDialogBar::UpdateFromObject() {
    CGeneralObjInfoDialogBar::UpdateFromObject();
    CFrameObject* o = Object();
    if (!o) return;
    const QSignalBlocker block(m_pFilter);
    CImageShape* shape = ImageShapeOf(o);
    if (o->m_nKind == kObjTransformableImage && shape) {
        const Size src = SourceSize(*o);
        m_pWidth->SetValue(int(std::floor(shape->m_dScaleX * src.cx)));
        m_pHeight->SetValue(int(std::floor(shape->m_dScaleY * src.cy)));
    } else {
        m_pWidth->SetValue(o->m_nWidth);
        m_pHeight->SetValue(o->m_nHeight);
    }
    m_pAngle->SetValue(shape ? int(std::floor(shape->GetAngle())) : 0);
    m_pFilter->setCurrentIndex(o->m_nResamplingFilter);
}

// Common end of the size and angle edits. The scales and the angle are totals measured from the
// source picture, not steps added to the present ones. The action's ownership passes to Push, and
// it must be built before the call, while the old values are still in the shape.
void CImageGeneralInfoDialogBar::ApplyTransform(double sx, double sy, double angle,
                                                CUndoAction* action) {
    CFrameObject* o = Object();
    Push(action);
    // Scales of 1 and an angle of 0 describe the source itself, so the object goes back to being a
    // plain image. A source 200 wide set to width 200 gives 200 / 200 - 1 = 0 and lands here if
    // the height and angle agree.
    if (NearlyZero(sx - 1) && NearlyZero(sy - 1) && NearlyZero(angle)) {
        if (CImageShape* shape = ImageShapeOf(o)) {
            // The source is copied into the object before MakePlainImage, while the shape can
            // still supply it. The object then holds a picture of its own.
            if (ImagePtr copy = DibCopy(shape->GetSource())) o->SetImage(std::move(copy));
            o->MakePlainImage();
        }
    } else {
        // A plain image gets its shape on the first real transform, so the shape is looked up only
        // after this line. A shape of another type fails the lookup and is left alone.
        if (!o->GetShape()) o->MakeTransformable();
        CImageShape* shape = ImageShapeOf(o);
        if (!shape) return;
        shape->m_dScaleX = sx;
        shape->m_dScaleY = sy;
        shape->SetAngle(angle);
        // The filter may have been chosen while the object had no shape, so it is handed over
        // here, before rendering.
        shape->m_nFilter = o->m_nResamplingFilter;
        ImagePtr img = shape->Render();
        if (!img) return;
        o->SetImage(std::move(img));
    }
    // Both branches replace the picture, so an existing shadow has to be made again from the new
    // one.
    if (o->HasShadow()) o->UpdateShadow();
    Refresh();
}

// Turns the two fields into scales against the source: on a 200 x 100 source, width 300 and height
// 150 give 1.5 and 1.5. A source side of zero ends the edit early, as it would be a divisor below.
void CImageGeneralInfoDialogBar::OnSize(bool width, int value) {
    CFrameObject* o = Object();
    if (!o) return;
    const Size src = SourceSize(*o);
    if (src.cx == 0 || src.cy == 0) return;
    int w = m_pWidth->Value(), h = m_pHeight->Value();
    if (KeepRatio()) {
        if (width) {
            // The arguments are the new value, the source side it belongs to and the source side
            // to find. Width 300 on a 200 x 100 source passes 300, 200 and 100. The ratio is the
            // source's, not that of the size shown before.
            h = ImageOtherSide(value, src.cx, src.cy);
            m_pHeight->SetValue(h);
        } else {
            w = ImageOtherSide(value, src.cy, src.cx);
            m_pWidth->SetValue(w);
        }
    }
    CImageShape* shape = ImageShapeOf(o);
    // Without a shape the object's own picture is the source, so its old scale is 1 by 1.
    const DoublePair old =
        shape ? DoublePair{shape->m_dScaleX, shape->m_dScaleY} : DoublePair{1, 1};
    ApplyTransform(double(w) / src.cx, double(h) / src.cy, shape ? shape->GetAngle() : 0.0,
                   new CScaleImageAction(*Doc(), Instance(), &old, shape));
}

// Replaces the angle and keeps the present scales. An image without a shape counts as scale 1, so
// angle 0 on it takes the plain image branch of ApplyTransform.
void CImageGeneralInfoDialogBar::OnAngle(int value) {
    CFrameObject* o = Object();
    if (!o) return;
    CImageShape* shape = ImageShapeOf(o);
    const double old = shape ? shape->GetAngle() : 0.0;
    ApplyTransform(shape ? shape->m_dScaleX : 1.0, shape ? shape->m_dScaleY : 1.0, value,
                   new CRotateImageAction(*Doc(), Instance(), &old, shape));
}

// The choice is stored on the object even when it has no image shape. Nothing is drawn then, and
// ApplyTransform passes the number on at the next resize or rotation. With an image shape the
// picture is rendered again at once. A negative index means that nothing is chosen.
void CImageGeneralInfoDialogBar::OnFilter(int index) {
    CFrameObject* o = Object();
    if (!o || index < 0) return;
    const int old = o->m_nResamplingFilter;
    Push(new CModifyTransformFilterAction(*Doc(), Instance(), &old));
    o->m_nResamplingFilter = index;
    if (CImageShape* shape = ImageShapeOf(o)) {
        shape->m_nFilter = index;
        RenderTail();
    }
}

// Shapes.

CShapeGeneralPropertiesDlgBar::CShapeGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner)
    : CGeneralObjInfoDialogBar(owner) {
    m_pAngle = AddEdit(m_pGrid, 3, 3, tr("Angle:"), 0, 359, "AngleEdit");
    // Drawn shapes keep their shape at angle 0, so this only sets the angle and renders; there is
    // no way back to a plain form as with images.
    connect(m_pAngle, &CIntegerEdit::valueChanged, this, [this](int v) {
        CObjectInstance* inst = Instance();
        if (!Editable() || !inst->GetObject()->GetShape()) return;
        const double old = inst->GetObject()->GetShape()->GetAngle();
        Push(new CRotateShapeAction(*Doc(), inst, &old));
        inst->GetObject()->GetShape()->SetAngle(v);
        RenderTail();
    });
    m_nKindRow = 4;
}

// The angle is shown rounded down, so 44.9 appears as 44. The shape keeps its exact angle until
// the field is edited.
void CShapeGeneralPropertiesDlgBar::UpdateFromObject() {
    CGeneralObjInfoDialogBar::UpdateFromObject();
    CFrameObject* o = Object();
    if (!o || !o->GetShape()) return;
    m_pAngle->SetValue(int(std::floor(o->GetShape()->GetAngle())));
}

CRectGeneralPropertiesDlgBar::CRectGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner)
    : CShapeGeneralPropertiesDlgBar(owner) {
    m_pWidth = AddEdit(m_pGrid, 4, 3, tr("Width:"), 1, 2000, "WidthEdit");
    m_pHeight = AddEdit(m_pGrid, 5, 3, tr("Height:"), 1, 2000, "HeightEdit");
    m_pRoundness = AddEdit(m_pGrid, 6, 3, tr("Roundness:"), 0, 50, "RoundnessEdit");
    connect(m_pWidth, &CIntegerEdit::valueChanged, this, [this](int v) { OnSize(true, v); });
    connect(m_pHeight, &CIntegerEdit::valueChanged, this, [this](int v) { OnSize(false, v); });
    KeepProportionBase(m_pWidth, m_pHeight);
    connect(m_pRoundness, &CIntegerEdit::valueChanged, this, [this](int v) {
        // The shape is looked up again on each call, because the page outlives the objects it
        // shows and a stored pointer could go stale.
        auto* rect = Instance() ? fields::ShapeOf<CRectShape>(*Instance()) : nullptr;
        if (!rect) return;
        const double old = rect->m_dRoundness;
        Push(new CModifyRoundnessAction(*Doc(), Instance(), &old));
        rect->m_dRoundness = v;
        RenderTail();
    });
}

// Taking the base at the end covers a switch to another object while a field keeps the focus, when
// no new focus event would arrive.
void CRectGeneralPropertiesDlgBar::UpdateFromObject() {
    CShapeGeneralPropertiesDlgBar::UpdateFromObject();
    auto* rect = Instance() ? fields::ShapeOf<CRectShape>(*Instance()) : nullptr;
    if (!rect) return;
    m_pWidth->SetValue(int(std::floor(rect->m_dWidth)));
    m_pHeight->SetValue(int(std::floor(rect->m_dHeight)));
    m_pRoundness->SetValue(int(std::floor(rect->m_dRoundness)));
    TakeProportionBase();
}

// Reads the shape and not the fields, rounded down the same way as the fields show it.
void CRectGeneralPropertiesDlgBar::TakeProportionBase() {
    auto* rect = Instance() ? fields::ShapeOf<CRectShape>(*Instance()) : nullptr;
    if (!rect) return;
    m_nBaseWidth = int(std::floor(rect->m_dWidth));
    m_nBaseHeight = int(std::floor(rect->m_dHeight));
}

// With proportions kept, the other side follows from the base and not from the present size. Base
// 200 x 100 with new width 300 calls RectangleOtherSide(100, 300, 200): the base of the side to
// find, the new value, the base of the edited side. ImageOtherSide takes its arguments in another
// order.
void CRectGeneralPropertiesDlgBar::OnSize(bool width, int value) {
    auto* rect = Instance() ? fields::ShapeOf<CRectShape>(*Instance()) : nullptr;
    if (!rect) return;
    int w = m_pWidth->Value(), h = m_pHeight->Value();
    if (KeepRatio()) {
        if (width) {
            h = RectangleOtherSide(m_nBaseHeight, value, m_nBaseWidth);
            m_pHeight->SetValue(h);
        } else {
            w = RectangleOtherSide(m_nBaseWidth, value, m_nBaseHeight);
            m_pWidth->SetValue(w);
        }
    }
    // Read from the shape and not from the fields, so the action gets the fractions that the
    // fields have rounded away.
    const DoublePair old{rect->m_dWidth, rect->m_dHeight};
    Push(new CResizeRectangleAction(*Doc(), Instance(), &old));
    rect->m_dWidth = w;
    rect->m_dHeight = h;
    RenderTail();
}

CEllipseGeneralPropertiesDlgBar::CEllipseGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner)
    : CShapeGeneralPropertiesDlgBar(owner) {
    // These are radii, so the limit of 1000 allows the same full width of 2000 as the rectangle
    // page.
    m_pRadiusX = AddEdit(m_pGrid, 4, 3, tr("Horizontal radius:"), 1, 1000, "RadiusXEdit");
    m_pRadiusY = AddEdit(m_pGrid, 5, 3, tr("Vertical radius:"), 1, 1000, "RadiusYEdit");
    connect(m_pRadiusX, &CIntegerEdit::valueChanged, this, [this](int v) { OnRadius(true, v); });
    connect(m_pRadiusY, &CIntegerEdit::valueChanged, this, [this](int v) { OnRadius(false, v); });
    KeepProportionBase(m_pRadiusX, m_pRadiusY);
}

void CEllipseGeneralPropertiesDlgBar::UpdateFromObject() {
    CShapeGeneralPropertiesDlgBar::UpdateFromObject();
    auto* e = Instance() ? fields::ShapeOf<CEllipseShape>(*Instance()) : nullptr;
    if (!e) return;
    m_pRadiusX->SetValue(int(std::floor(e->m_dRadiusX)));
    m_pRadiusY->SetValue(int(std::floor(e->m_dRadiusY)));
    TakeProportionBase();
}

// Serves the same purpose as the rectangle's base, with radii in place of sides.
void CEllipseGeneralPropertiesDlgBar::TakeProportionBase() {
    auto* e = Instance() ? fields::ShapeOf<CEllipseShape>(*Instance()) : nullptr;
    if (!e) return;
    m_nBaseX = int(std::floor(e->m_dRadiusX));
    m_nBaseY = int(std::floor(e->m_dRadiusY));
}

// Follows the rectangle's OnSize. With base radii 80 and 40, a new horizontal radius of 120 calls
// EllipseOtherRadius(40, 120, 80) for the vertical one. Both radii go into a single action, so one
// undo step covers the linked change.
void CEllipseGeneralPropertiesDlgBar::OnRadius(bool horizontal, int value) {
    auto* e = Instance() ? fields::ShapeOf<CEllipseShape>(*Instance()) : nullptr;
    if (!e) return;
    int rx = m_pRadiusX->Value(), ry = m_pRadiusY->Value();
    if (KeepRatio()) {
        if (horizontal) {
            ry = EllipseOtherRadius(m_nBaseY, value, m_nBaseX);
            m_pRadiusY->SetValue(ry);
        } else {
            rx = EllipseOtherRadius(m_nBaseX, value, m_nBaseY);
            m_pRadiusX->SetValue(rx);
        }
    }
    const DoublePair old{e->m_dRadiusX, e->m_dRadiusY};
    Push(new CModifyRadiusAction(*Doc(), Instance(), &old));
    e->m_dRadiusX = rx;
    e->m_dRadiusY = ry;
    RenderTail();
}

CPolygonGeneralPropertiesDlgBar::CPolygonGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner)
    : CShapeGeneralPropertiesDlgBar(owner) {
    // The ranges given here are only a start; SetScaleRanges replaces them to suit the object
    // being shown.
    m_pScaleX = AddEdit(m_pGrid, 4, 3, tr("Horizontal scale (%):"), 1, 2000, "ScaleXEdit");
    m_pScaleY = AddEdit(m_pGrid, 5, 3, tr("Vertical scale (%):"), 1, 2000, "ScaleYEdit");
    connect(m_pScaleX, &CIntegerEdit::valueChanged, this, [this](int v) { OnScale(true, v); });
    connect(m_pScaleY, &CIntegerEdit::valueChanged, this, [this](int v) { OnScale(false, v); });
}

// The ranges come first, since the fields may still carry those of the object shown before. They
// depend on the object's unscaled size, and the text flag picks the rule for text or for polygons.
void CPolygonGeneralPropertiesDlgBar::SetScaleRanges(double width, double height, double sx,
                                                     double sy, bool text) {
    const PercentRange rx = ScalePercentRange(width, text), ry = ScalePercentRange(height, text);
    m_pScaleX->SetRange(rx.lo, rx.hi);
    m_pScaleY->SetRange(ry.lo, ry.hi);
    m_pScaleX->SetValue(ScalePercent(sx));
    m_pScaleY->SetValue(ScalePercent(sy));
}

void CPolygonGeneralPropertiesDlgBar::UpdateFromObject() {
    CShapeGeneralPropertiesDlgBar::UpdateFromObject();
    auto* poly = Instance() ? fields::ShapeOf<CPolygonShape>(*Instance()) : nullptr;
    if (!poly) return;
    const DSize b = poly->GetBounds();
    SetScaleRanges(b.cx, b.cy, poly->m_dScaleX, poly->m_dScaleY, false);
}

// With proportions kept, both percentages take the same number, limited to the other field's
// range: 250 against a maximum of 200 gives 250 and 200. No proportion base is needed for that. It
// works on the general CShape, so the text and symbol page derived from this one uses it too.
void CPolygonGeneralPropertiesDlgBar::OnScale(bool horizontal, int value) {
    CShape* shape = Editable() ? Object()->GetShape() : nullptr;
    if (!shape) return;
    int px = m_pScaleX->Value(), py = m_pScaleY->Value();
    if (KeepRatio()) {
        CIntegerEdit* other = horizontal ? m_pScaleY : m_pScaleX;
        const int follow = std::clamp(value, other->Minimum(), other->Maximum());
        if (follow != other->Value()) other->SetValue(follow);
        (horizontal ? py : px) = follow;
    }
    const DoublePair old{shape->m_dScaleX, shape->m_dScaleY};
    Push(new CScaleShapeAction(*Doc(), Instance(), &old));
    // The fields hold percent and the shape holds factors, so 150 becomes 1.5.
    shape->m_dScaleX = px / 100.0;
    shape->m_dScaleY = py / 100.0;
    RenderTail();
}

// Text and symbol.

CTextGeneralPropertiesDlgBar::CTextGeneralPropertiesDlgBar(CObjectPropertiesTabedBar& owner)
    : CPolygonGeneralPropertiesDlgBar(owner) {
    Reset();
}

// Sets the starting values of a new text or symbol: visible, unlocked, opaque and at full scale.
// StoreInto reads these fields when the object is made, so they act as its defaults.
void CTextGeneralPropertiesDlgBar::Reset() {
    const QSignalBlocker block(NameEdit());
    NameEdit()->clear();
    VisibleCheck()->setChecked(true);
    LockCheck()->setChecked(false);
    KeepRatioCheck()->setChecked(true);
    TransparencyEdit()->SetValue(0);
    XEdit()->SetValue(0);
    YEdit()->SetValue(0);
    ScaleXEdit()->SetValue(100);
    ScaleYEdit()->SetValue(100);
    AngleEdit()->SetValue(0);
}

// Without an instance the page is disabled and reset, ready for a new object. With one, the
// children are enabled before the base update, because that update disables the position fields of
// a locked object. The shape page's update is called and not the polygon page's, as the scale
// ranges here come from the text's extents.
void CTextGeneralPropertiesDlgBar::UpdateFromObject() {
    if (!Instance()) {
        EnableChildWindows(false);
        Reset();
        return;
    }
    EnableChildWindows(true);
    CShapeGeneralPropertiesDlgBar::UpdateFromObject();
    if (auto* shape = dynamic_cast<CTextShape*>(Object()->GetShape()))
        SetScaleRanges(shape->m_dExtentWidth, shape->m_dExtentHeight, shape->m_dScaleX,
                       shape->m_dScaleY, true);
}

// The reverse of UpdateFromObject, used while a new object is being built. Nothing is pushed for
// undo here.
void CTextGeneralPropertiesDlgBar::StoreInto(CFrameObject& object, CObjectInstance& instance,
                                             CTextShape& shape) const {
    object.SetName(NameEdit()->text().toStdString());
    // Limited before the cast, since a uint8_t would wrap and turn 256 into 0.
    instance.m_nTransparency = uint8_t(std::clamp(TransparencyEdit()->Value(), 0, 255));
    instance.m_bVisible = VisibleCheck()->isChecked();
    instance.m_bLocked = LockCheck()->isChecked();
    instance.m_nLeft = XEdit()->Value();
    instance.m_nTop = YEdit()->Value();
    shape.m_dScaleX = ScaleXEdit()->Value() / 100.0;
    shape.m_dScaleY = ScaleYEdit()->Value() / 100.0;
    shape.SetAngle(AngleEdit()->Value());
    object.m_bKeepAspectRatio = KeepRatioCheck()->isChecked();
}

// Opens the page once the new object is in the document. The lock is applied after the children
// are enabled, which would otherwise free the position fields. Only the name is read back, because
// it is given during creation and not typed here.
void CTextGeneralPropertiesDlgBar::LoadAfterCreation() {
    EnableChildWindows(true);
    CObjectInstance* inst = Instance();
    if (!inst) return;
    EnablePosition(!inst->m_bLocked);
    const QSignalBlocker block(NameEdit());
    NameEdit()->setText(QString::fromStdString(inst->GetObject()->GetName()));
}

}  // namespace animotra::gui
