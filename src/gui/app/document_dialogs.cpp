/*
 * Builds the three dialogs in code and keeps their controls consistent while the user edits. Both
 * size dialogs embed CSizeEditsBox, which recalculates the other three edits whenever one changes
 * and answers in pixels whichever unit was used. The canvas dialog writes its placement and
 * proportion choices to the settings when accepted, so they are there as soon as exec() returns;
 * the other two leave everything to the caller, who reads their values after OK.
 */
#include "gui/app/document_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/property_pages.h"
#include "gui/controls/hover_buttons.h"
#include "gui/controls/integer_edit.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {
namespace {

// Control ids of the dialogs' edits.
constexpr int IDC_WIDTH_PERCENT = 1093;
constexpr int IDC_HEIGHT_PERCENT = 1099;
constexpr int IDC_WIDTH_PIXELS = 1106;
constexpr int IDC_HEIGHT_PIXELS = 1091;
constexpr int IDC_HORZ_OFFSET = 1107;
constexpr int IDC_VERT_OFFSET = 1109;
constexpr int IDC_DELAY = 1186;
// Bounds the offsets in both directions, and also makes up the range text shown beside the edits.
constexpr int kOffsetLimit = 1000;

// The connection to accept goes through a virtual function, so OK reaches CCanvasSizeDialog's
// override and its settings are stored. The box has no parent yet; the layout it is added to gives
// it one.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

CSizeEditsBox::CSizeEditsBox(int width, int height, bool keepProportion, QWidget* parent)
    : QWidget(parent), m_nWidth(width), m_nHeight(height) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pixels = new QRadioButton(tr("&Pixels"));
    m_percent = new QRadioButton(tr("P&ercent"));
    grid->addWidget(m_pixels, 0, 0, 1, 2);
    grid->addWidget(m_percent, 0, 2, 1, 2);
    // The percent range depends on the present size of that side, so width and height can have
    // different limits. The range is also printed next to the edit.
    const SizePercentRange wr = PercentRangeFor(width), hr = PercentRangeFor(height);
    struct Row {
        SizeField field;
        int id, lo, hi, value, row, column;
        const char* label;
    };
    // Both units start out describing the present size: the pixel edits at width and height, the
    // percent edits at 100. The labels are only marked for translation here and translated by tr()
    // in the loop. The array index comes from the field, not from the order of these rows.
    const Row rows[] = {
        {SizeField::WidthPixels, IDC_WIDTH_PIXELS, 1, PixelLimit(width), width, 1, 0,
         QT_TR_NOOP("&Width:")},
        {SizeField::HeightPixels, IDC_HEIGHT_PIXELS, 1, PixelLimit(height), height, 2, 0,
         QT_TR_NOOP("&Height:")},
        {SizeField::WidthPercent, IDC_WIDTH_PERCENT, wr.lo, wr.hi, 100, 1, 2, QT_TR_NOOP("Width:")},
        {SizeField::HeightPercent, IDC_HEIGHT_PERCENT, hr.lo, hr.hi, 100, 2, 2,
         QT_TR_NOOP("Height:")},
    };
    for (const Row& r : rows) {
        auto* edit = new CSpinIntegerEdit(r.id, r.lo, r.hi, this);
        // Set before valueChanged is connected below, so filling in the first values cannot reach
        // Changed while some of the edits and the checkbox do not exist yet.
        edit->SetValue(r.value);
        m_edits[int(r.field)] = edit;
        auto* label = new QLabel(tr(r.label));
        label->setBuddy(edit->Edit());
        grid->addWidget(label, r.row, r.column);
        auto* cell = new QHBoxLayout;
        cell->addWidget(edit);
        const bool percent =
            r.field == SizeField::WidthPercent || r.field == SizeField::HeightPercent;
        cell->addWidget(
            new QLabel(percent ? QStringLiteral("% (%1--%2)").arg(r.lo).arg(r.hi) : tr("pixels")));
        grid->addLayout(cell, r.row, r.column + 1);
        connect(edit, &CSpinIntegerEdit::valueChanged, this,
                [this, field = r.field](int v) { Changed(field, v); });
    }
    m_keep = new QCheckBox(tr("&Keep proportion"));
    m_keep->setChecked(keepProportion);
    grid->addWidget(m_keep, 3, 0, 1, 4);
    // clicked is sent for user actions and not by setChecked, which is why the constructor calls
    // ChooseUnit itself for the starting state.
    connect(m_pixels, &QRadioButton::clicked, this, [this] { ChooseUnit(false); });
    connect(m_percent, &QRadioButton::clicked, this, [this] { ChooseUnit(true); });
    m_pixels->setChecked(true);
    ChooseUnit(false);
}

// Only the edits of the chosen unit take input. The others are disabled but go on being updated by
// Changed, so NewWidth and NewHeight are right in percent mode too.
void CSizeEditsBox::ChooseUnit(bool percent) {
    m_edits[int(SizeField::WidthPixels)]->setEnabled(!percent);
    m_edits[int(SizeField::HeightPixels)]->setEnabled(!percent);
    m_edits[int(SizeField::WidthPercent)]->setEnabled(percent);
    m_edits[int(SizeField::HeightPercent)]->setEnabled(percent);
}

void CSizeEditsBox::Changed(SizeField field, int value) {
    // All four present values go into the calculation together with the field just edited. In a
    // box made for 200 x 100 with proportion kept, for instance, an edit of the width is one that
    // the height has to follow as well.
    const SizeFields now{
        Edit(SizeField::WidthPixels)->Value(), Edit(SizeField::HeightPixels)->Value(),
        Edit(SizeField::WidthPercent)->Value(), Edit(SizeField::HeightPercent)->Value()};
    const SizeFields next =
        RecalculateSizes(now, field, value, m_nWidth, m_nHeight, m_keep->isChecked());
    // Shown values send nothing, so the recalculation does not run again.
    const int values[4] = {next.widthPixels, next.heightPixels, next.widthPercent,
                           next.heightPercent};
    // The edited field is left out so the user's typing is not overwritten. The values array is
    // indexed like m_edits, so its order has to match the SizeField numbers: width and height in
    // pixels, then in percent.
    for (int k = 0; k < 4; ++k)
        if (k != int(field)) m_edits[k]->SetValue(values[k]);
}

int CSizeEditsBox::NewWidth() const {
    return Edit(SizeField::WidthPixels)->Value();
}
int CSizeEditsBox::NewHeight() const {
    return Edit(SizeField::HeightPixels)->Value();
}
bool CSizeEditsBox::KeepProportion() const {
    return m_keep->isChecked();
}

CCanvasSizeDialog::CCanvasSizeDialog(CSettings& settings, int width, int height, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setWindowTitle(tr("Canvas Size"));
    auto* layout = new QVBoxLayout(this);
    auto* sizeGroup = new QGroupBox(tr("New size (now %1 x %2 pixels)").arg(width).arg(height));
    auto* sizeLayout = new QVBoxLayout(sizeGroup);
    m_sizes = new CSizeEditsBox(width, height, settings.PreserveRatio != 0);
    sizeLayout->addWidget(m_sizes);
    layout->addWidget(sizeGroup);

    auto* placeGroup = new QGroupBox(tr("Place the picture"));
    auto* place = new QGridLayout(placeGroup);
    m_byAnchor = new QRadioButton(tr("By &anchor"));
    m_byOffset = new QRadioButton(tr("By &offset"));
    place->addWidget(m_byAnchor, 0, 0);
    place->addWidget(m_byOffset, 0, 1);
    auto* anchors = new QWidget;
    auto* grid = new QGridLayout(anchors);
    grid->setSpacing(2);
    for (int k = 0; k < 9; ++k) {
        // The buttons run row by row: k = 5 sits in row 1, column 2. The tooltips rely on the nine
        // string ids following one another in that same order, starting from IDS_ANCHOR_TOP_LEFT.
        m_anchors[k] = new CAnchorButton(k, anchors);
        m_anchors[k]->setToolTip(LoadStringText(IDS_ANCHOR_TOP_LEFT + k));
        grid->addWidget(m_anchors[k], k / 3, k % 3);
        connect(m_anchors[k], &QPushButton::clicked, this, [this, k] { ChooseAnchor(k); });
    }
    place->addWidget(anchors, 1, 0);
    m_offsetBox = new QWidget;
    auto* offsets = new QGridLayout(m_offsetBox);
    const QString range = QStringLiteral("(%1--%2)").arg(-kOffsetLimit).arg(kOffsetLimit);
    m_horz = new CSpinIntegerEdit(IDC_HORZ_OFFSET, -kOffsetLimit, kOffsetLimit);
    m_vert = new CSpinIntegerEdit(IDC_VERT_OFFSET, -kOffsetLimit, kOffsetLimit);
    m_horz->SetValue(settings.HorzOffset);
    m_vert->SetValue(settings.VertOffset);
    auto* horzLabel = new QLabel(tr("Hori&zontal:"));
    horzLabel->setBuddy(m_horz->Edit());
    auto* vertLabel = new QLabel(tr("&Vertical:"));
    vertLabel->setBuddy(m_vert->Edit());
    offsets->addWidget(horzLabel, 0, 0);
    offsets->addWidget(m_horz, 0, 1);
    offsets->addWidget(new QLabel(range), 0, 2);
    offsets->addWidget(vertLabel, 1, 0);
    offsets->addWidget(m_vert, 1, 1);
    offsets->addWidget(new QLabel(range), 1, 2);
    place->addWidget(m_offsetBox, 1, 1, Qt::AlignTop);
    layout->addWidget(placeGroup);
    layout->addWidget(OkCancel(this));

    // A stored position outside the grid would index past m_anchors in the next line; 12, for
    // example, becomes 8. From here on exactly one anchor is checked, and m_nAnchor names it.
    m_nAnchor = std::clamp(int(settings.ReferencePos), 0, 8);
    m_anchors[m_nAnchor]->SetCheck(true);
    const bool byOffset = settings.ResizingReference == 1;
    (byOffset ? m_byOffset : m_byAnchor)->setChecked(true);
    // Called directly because the clicked connections below do not fire for setChecked.
    EnablePlacement(byOffset);
    connect(m_byAnchor, &QRadioButton::clicked, this, [this] { EnablePlacement(false); });
    connect(m_byOffset, &QRadioButton::clicked, this, [this] { EnablePlacement(true); });
}

// Only one way of placing can be edited at a time. The disabled one keeps its values, and accept()
// stores them too, so they come back the next time the dialog opens.
void CCanvasSizeDialog::EnablePlacement(bool byOffset) {
    for (CAnchorButton* b : m_anchors) b->setEnabled(!byOffset);
    m_offsetBox->setEnabled(byOffset);
}

// Keeps one anchor checked by hand: the old one is cleared before m_nAnchor moves on, since that
// is the only record of which button it was.
void CCanvasSizeDialog::ChooseAnchor(int k) {
    if (k == m_nAnchor) {
        // A click on the current anchor leaves it on.
        m_anchors[k]->SetCheck(true);
        return;
    }
    m_anchors[m_nAnchor]->SetCheck(false);
    m_anchors[k]->SetCheck(true);
    m_nAnchor = k;
}

// The settings are written first and the dialog closed after, because the command works out the
// picture's offset from them right after exec() returns. Cancel does not come through here and
// leaves them untouched. The new size is not stored; the command reads it from Sizes().
void CCanvasSizeDialog::accept() {
    m_settings.PreserveRatio = m_sizes->KeepProportion() ? 1 : 0;
    m_settings.ResizingReference = m_byAnchor->isChecked() ? 0 : 1;
    m_settings.ReferencePos = m_nAnchor;
    m_settings.HorzOffset = m_horz->Value();
    m_settings.VertOffset = m_vert->Value();
    QDialog::accept();
}

CResizeDialog::CResizeDialog(int width, int height, bool keepProportion, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Resize Animation"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("New size (now %1 x %2 pixels)").arg(width).arg(height));
    auto* inner = new QVBoxLayout(group);
    m_sizes = new CSizeEditsBox(width, height, keepProportion);
    inner->addWidget(m_sizes);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this));
    // The new width is what the user came to type: it takes the keys at once.
    QLineEdit* widthEdit = m_sizes->Edit(SizeField::WidthPixels)->Edit();
    widthEdit->setFocus();
    widthEdit->selectAll();
}

CMakeSameDelayDialog::CMakeSameDelayDialog(int delay, bool hasSelection, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Make Same Delay"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Frames"));
    auto* frames = new QVBoxLayout(group);
    m_selected = new QRadioButton(tr("&Selected frames"));
    m_all = new QRadioButton(tr("&All frames"));
    frames->addWidget(m_selected);
    frames->addWidget(m_all);
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    // The unit is 1/100 second, so 32767 stands for 327.67 seconds and 0 is allowed.
    m_delay = new CSpinIntegerEdit(IDC_DELAY, 0, 32767);
    m_delay->SetValue(delay);
    auto* label = new QLabel(tr("&Delay:"));
    label->setBuddy(m_delay->Edit());
    row->addWidget(label);
    row->addWidget(m_delay);
    row->addWidget(new QLabel(tr("1/100 second")));
    layout->addLayout(row);
    layout->addWidget(OkCancel(this));
    (hasSelection ? m_selected : m_all)->setChecked(true);
    // Without selected frames the choice is shown but cannot be made; the line above has then
    // already checked all frames, so the disabled button is never the checked one.
    m_selected->setEnabled(hasSelection);
}

int CMakeSameDelayDialog::Choice() const {
    return m_all->isChecked() ? 1 : 0;
}

int CMakeSameDelayDialog::Delay() const {
    return m_delay->Value();
}

}  // namespace animotra::gui
