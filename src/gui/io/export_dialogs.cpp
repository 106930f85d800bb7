/*
 * Builds the options panels that the export dialogs place below the file controls, and hands back
 * what the user chose there. Hot spots go through one shared panel: its picker holds the value and
 * two number edits mirror it, so a click updates the edits and typing updates the picker. Values
 * set by the program go into the edits with their signals blocked, which keeps them from being
 * taken for user edits. The dialog for multi-frame cursors adds a list with a hot spot per frame
 * and swaps entries in and out of the panel as the user moves between frames. Frame exports share
 * a base dialog that builds the frame choice first; derived constructors then fill its empty body
 * widget.
 */
#include "gui/io/export_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/controls/playback_button_bar.h"
#include "gui/controls/zoom_button_bar.h"
#include "gui/io/hot_spot_picker.h"
#include "gui/io/hot_spot_rules.h"
#include "gui/platform/string_table.h"
#include "model/animation.h"

namespace animotra::gui {
namespace {

QWidget* NewPanel(QWidget* parent, const char* objectName) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(objectName));
    return panel;
}

}  // namespace

// ---- hot-spot edits and panel ----

CHotSpotSpinBox::CHotSpotSpinBox(QWidget* parent) : QSpinBox(parent) {
    // With tracking on, valueChanged comes at each keystroke and not just on Enter or loss of
    // focus, so the picker's marker follows the typing.
    setKeyboardTracking(true);
}

// Checks the characters but not the range. Empty text is acceptable too, because the loop then
// finds nothing to refuse, so the user can clear the edit before typing a new number.
QValidator::State CHotSpotSpinBox::validate(QString& text, int&) const {
    // Any run of digits is taken: what does not fit is dropped by valueFromText.
    for (QChar c : text)
        if (!c.isDigit()) return QValidator::Invalid;
    return QValidator::Acceptable;
}

// The limit passed on is the picture's size, one more than the largest coordinate: a 100-pixel
// width gives a maximum of 99 and passes 100. The view points into the text's own UTF-16 data
// without a copy, so it must not outlive this call.
int CHotSpotSpinBox::valueFromText(const QString& text) const {
    return ReadHotSpotDigits(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())),
        maximum() + 1);
}

CHotSpotPanel::CHotSpotPanel(const CAnimation& animation, CAnimFrame* frame, QWidget* parent)
    : QWidget(parent), m_animation(animation) {
    setObjectName(QStringLiteral("HotSpotPanel"));
    // The picker gets its animation and frame first because SetRanges, further down, asks it for
    // the image size. The frame may be null, as the cursor dialogs pass null when the animation
    // has no frame to show.
    m_picker = new CFrameHotSpotPickerWnd(this);
    m_picker->setObjectName(QStringLiteral("HotSpotPicker"));
    m_picker->setFixedSize(200, 150);
    m_picker->SetAnimation(&animation);
    m_picker->SetMarker(true);
    m_picker->SetFrame(frame);
    m_picker->PrepareImage();
    // The same zoom strip as the banner and ripple previews'.
    m_zoom = new CZoomButtonBar(true, this);
    m_zoom->setObjectName(QStringLiteral("HotSpotZoom"));
    m_x = new CHotSpotSpinBox(this);
    m_x->setObjectName(QStringLiteral("HotSpotX"));
    m_y = new CHotSpotSpinBox(this);
    m_y->setObjectName(QStringLiteral("HotSpotY"));

    auto* edits = new QFormLayout;
    edits->addRow(tr("Hot spot &X:"), m_x);
    edits->addRow(tr("Hot spot &Y:"), m_y);
    auto* side = new QVBoxLayout;
    side->addWidget(m_zoom, 0, Qt::AlignLeft);
    side->addLayout(edits);
    side->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->addWidget(m_picker);
    row->addLayout(side);

    // Ranges come before the value, since a spin box cuts any value to its current range. Both run
    // before the connections below, so filling in the default hot spot does not emit
    // hotSpotEdited.
    SetRanges();
    ShowHotSpot(kDefaultHotSpot);
    m_zoom->EnableForZoom(m_picker->Zoom());
    connect(m_zoom, &CZoomButtonBar::zoomButtonClicked, this, &CHotSpotPanel::OnZoom);
    // A click in the picker is read back and copied into the edits with their signals blocked, so
    // the typing handler does not run as well and the edit is announced once.
    connect(m_picker, &CHotSpotPickerWnd::hotSpotChanged, this, [this] {
        ShowHotSpot(m_picker->HotSpot());
        emit hotSpotEdited();
    });
    // One handler serves both edits and reads both values, so changing x sends the current y along
    // with it. The picker is then scrolled to keep the marker in view, as a typed position may lie
    // outside the visible part.
    const auto typed = [this] {
        m_picker->SetHotSpot({m_x->value(), m_y->value()});
        m_picker->EnsureHotSpotVisible();
        emit hotSpotEdited();
    };
    connect(m_x, &QSpinBox::valueChanged, this, typed);
    connect(m_y, &QSpinBox::valueChanged, this, typed);
}

// Coordinates run from 0 to size minus 1, and an empty picture gives 0..0 instead of a maximum of
// -1. Narrowing a range can change the value: 80 in an edit going from 0..99 to 0..49 becomes 49.
// The blockers keep that from reaching the typing handler as if the user had typed it.
void CHotSpotPanel::SetRanges() {
    const Size size = m_picker->GetImageSize();
    const QSignalBlocker bx(m_x), by(m_y);
    m_x->setRange(0, std::max(size.cx - 1, 0));
    m_y->setRange(0, std::max(size.cy - 1, 0));
}

Point CHotSpotPanel::HotSpot() const {
    return m_picker->HotSpot();
}

// Reads the point back after setting it, so the edits show what the picker kept and not what was
// asked for.
void CHotSpotPanel::ShowHotSpot(Point hotSpot) {
    m_picker->SetHotSpot(hotSpot);
    const Point shown = m_picker->HotSpot();
    // Set by the program: no edit handler runs.
    const QSignalBlocker bx(m_x), by(m_y);
    m_x->setValue(shown.x);
    m_y->setValue(shown.y);
}

// The frame is selected first, and the ranges and scroll bars are set after it so that they follow
// the picture now on show. This does not load a stored hot spot; a caller that keeps one per frame
// calls ShowHotSpot afterwards.
void CHotSpotPanel::ShowFrame(int index) {
    m_picker->SelectFrame(index);
    SetRanges();
    m_picker->UpdateScrollBars();
    m_picker->PrepareImage();
    m_picker->EnsureHotSpotVisible();
    m_picker->viewport()->update();
}

// Button 0 zooms in, button 1 zooms out and any other number returns to zoom 1. The strip is then
// updated for the new zoom, so its buttons match the next possible step.
void CHotSpotPanel::OnZoom(int button) {
    const int zoom = m_picker->Zoom();
    const int next = button == 0 ? PickerZoomIn(zoom) : button == 1 ? PickerZoomOut(zoom) : 1;
    m_picker->SetZoom(next);
    m_zoom->EnableForZoom(next);
}

// ---- GIF ----

CBrowseGIF2Dialog::CBrowseGIF2Dialog(QWidget* parent, const QString& initialName,
                                     bool globalPalette)
    : CExportFileDialog(parent, QStringLiteral("GIF File(*.gif)|*.gif||"), QStringLiteral("GIF"),
                        initialName) {
    QWidget* panel = NewPanel(this, "GifOptions");
    auto* row = new QHBoxLayout(panel);
    m_global = new QCheckBox(tr("Construct a &global palette"), panel);
    m_global->setObjectName(QStringLiteral("GlobalPalette"));
    m_global->setChecked(globalPalette);
    row->addWidget(m_global);
    row->addStretch();
    SetOptionsPanel(panel);
}

bool CBrowseGIF2Dialog::GlobalPalette() const {
    return m_global->isChecked();
}

// ---- animated cursor ----

CBrowseANIDialog::CBrowseANIDialog(QWidget* parent, const QString& initialName,
                                   const CAnimation& animation, CAnimFrame* firstFrame)
    : CExportFileDialog(parent, QStringLiteral("ANI (Windows Animated Cursors)|*.ani||"),
                        QStringLiteral("ANI"), initialName) {
    m_hot = new CHotSpotPanel(animation, firstFrame, this);
    SetOptionsPanel(m_hot);
}

Point CBrowseANIDialog::HotSpot() const {
    return m_hot->HotSpot();
}

// ---- multi-frame cursor ----

CBrowseCUR2Dialog::CBrowseCUR2Dialog(QWidget* parent, const QString& initialName,
                                     const CAnimation& animation)
    : CExportFileDialog(parent, QStringLiteral("CUR (Windows Cursors)|*.cur||"),
                        QStringLiteral("CUR"), initialName),
      m_animation(animation) {
    QWidget* panel = NewPanel(this, "CursorOptions");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // An animation without frames is allowed: the panel then gets a null frame and the list of hot
    // spots below stays empty.
    CAnimFrame* first = animation.GetFrameCount() > 0 ? animation.GetFrame(0) : nullptr;
    m_hot = new CHotSpotPanel(animation, first, panel);
    m_playback = new CPlaybackButtonBar(panel);
    m_playback->setObjectName(QStringLiteral("PlaybackBar"));
    m_playback->setFixedSize(m_playback->sizeHint());
    // Playing has no meaning here: only the frame moves work.
    m_playback->EnableButton(CPlaybackButtonBar::kPlay, false);
    m_playback->EnableButton(CPlaybackButtonBar::kStop, false);
    m_label = new QLabel(panel);
    m_label->setObjectName(QStringLiteral("FrameLabel"));
    auto* moves = new QHBoxLayout;
    moves->setContentsMargins(5, 0, 5, 0);
    moves->addWidget(m_playback);
    moves->addWidget(m_label);
    moves->addStretch();
    column->addWidget(m_hot);
    column->addLayout(moves);
    SetOptionsPanel(panel);

    const Size size{animation.m_nWidth, animation.m_nHeight};
    // All frames start from the same default, held inside the canvas. The lower bound of 0 matters
    // because a negative count cast to size_t would become a huge length.
    m_hotSpots.assign(size_t(std::max(animation.GetFrameCount(), 0)),
                      ClampHotSpot(kDefaultHotSpot, size));
    if (!m_hotSpots.empty()) m_hot->ShowHotSpot(m_hotSpots[0]);
    ShowFrameLabel();
    connect(m_playback, &CPlaybackButtonBar::buttonClicked, this,
            &CBrowseCUR2Dialog::OnFrameButton);
    // Stores a user's edit under the current frame at once. The bounds check covers an animation
    // without frames, where m_current is 0 but the list has no entry 0.
    connect(m_hot, &CHotSpotPanel::hotSpotEdited, this, [this] {
        if (m_current < int(m_hotSpots.size())) m_hotSpots[size_t(m_current)] = m_hot->HotSpot();
    });
}

void CBrowseCUR2Dialog::ShowFrameLabel() {
    m_label->setText(
        tr("Frame #%1 of total frames %2").arg(m_current + 1).arg(m_animation.GetFrameCount()));
}

// Saves the outgoing frame's hot spot before m_current changes; done later, it would overwrite the
// target's entry. Going from frame 0 to 1 stores the panel's point in entry 0, labels the view as
// frame #2, shows that picture and then loads entry 1. The picture comes before the point so that
// the edits already have the right ranges when the values arrive.
void CBrowseCUR2Dialog::OnFrameButton(int button) {
    const int target = PlaybackTargetFrame(button, m_current, int(m_hotSpots.size()));
    if (target == m_current) return;
    m_hotSpots[size_t(m_current)] = m_hot->HotSpot();
    m_current = target;
    ShowFrameLabel();
    m_hot->ShowFrame(target);
    m_hot->ShowHotSpot(m_hotSpots[size_t(target)]);
}

// Works on a copy and puts the panel's present value in the current frame's place, so the result
// is up to date without changing the stored list.
std::vector<Point> CBrowseCUR2Dialog::HotSpots() const {
    std::vector<Point> spots = m_hotSpots;
    if (m_current < int(spots.size())) spots[size_t(m_current)] = m_hot->HotSpot();
    return spots;
}

// ---- frame exports ----

CSaveFramesToPicFilesDlg::CSaveFramesToPicFilesDlg(QWidget* parent, const QString& pipeFilter,
                                                   const QString& extension,
                                                   const QString& initialName, bool hasSelection)
    : CExportFileDialog(parent, pipeFilter, extension, initialName), m_hasSelection(hasSelection) {
    QWidget* panel = NewPanel(this, "FramesOptions");
    auto* column = new QVBoxLayout(panel);
    auto* choice = new QHBoxLayout;
    m_selected = new QRadioButton(tr("S&elected frames"), panel);
    m_selected->setObjectName(QStringLiteral("SelectedFrames"));
    m_all = new QRadioButton(tr("&All frames"), panel);
    m_all->setObjectName(QStringLiteral("AllFrames"));
    auto* group = new QButtonGroup(panel);
    group->addButton(m_selected);
    group->addButton(m_all);
    choice->addWidget(m_selected);
    choice->addWidget(m_all);
    choice->addStretch();
    column->addLayout(choice);
    // Left empty here and without a layout: the derived constructors, which run after this one,
    // install their own layout on it.
    m_body = new QWidget(panel);
    column->addWidget(m_body);
    SetOptionsPanel(panel);

    // The flag is set directly because checking a button from code does not emit clicked, the
    // signal the handlers below listen to. The virtual OnFramesChoiceChanged is therefore not
    // called while the derived part is still unbuilt.
    m_selectedOnly = hasSelection;
    (hasSelection ? m_selected : m_all)->setChecked(true);
    connect(m_all, &QRadioButton::clicked, this, [this] {
        m_selectedOnly = false;
        OnFramesChoiceChanged();
    });
    connect(m_selected, &QRadioButton::clicked, this, [this] { OnSelectedFrames(); });
}

// The click has already checked this button by the time the handler runs, so without a selection
// the choice must be put back to all frames after the warning. Derived dialogs are not told, since
// the choice in force was all frames before the click as well.
void CSaveFramesToPicFilesDlg::OnSelectedFrames() {
    if (!m_hasSelection) {
        AppMessageBox(IDS_NO_FRAME_SELECTED, {}, QMessageBox::Warning, QMessageBox::Ok, this);
        m_all->setChecked(true);
        m_selectedOnly = false;
        return;
    }
    m_selectedOnly = true;
    OnFramesChoiceChanged();
}

CJpegQualityRow::CJpegQualityRow(int quality, QWidget* parent)
    : QWidget(parent), m_quality(std::clamp(quality, 0, 100)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(QString::number(m_quality), this);
    m_edit->setObjectName(QStringLiteral("Quality"));
    m_edit->setMaxLength(3);
    m_edit->setFixedWidth(48);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("QualitySlider"));
    // The slider starts at 1 although a quality of 0 is allowed, so at 0 it stands at 1. Quality()
    // therefore returns m_quality and does not ask the slider.
    m_slider->setRange(1, 100);
    m_slider->setPageStep(10);
    m_slider->setTickInterval(10);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setValue(m_quality);
    auto* label = new QLabel(tr("&Quality:"), this);
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit);
    row->addWidget(m_slider, 1);
    // Connected to textEdited, which setText does not emit, so the text written by OnSliderAction
    // does not come back here. "7a5" gives 7, "250" is held to 100 and empty text gives 0. The
    // typed text itself is left as it is.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The first three characters as a decimal number, as far as they are digits.
        int value = 0;
        for (QChar c : text.left(3)) {
            if (!c.isDigit()) break;
            value = value * 10 + c.digitValue();
        }
        m_quality = std::clamp(value, 0, 100);
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_quality);
    });
    connect(m_slider, &QSlider::actionTriggered, this, &CJpegQualityRow::OnSliderAction);
}

// Qt emits actionTriggered after moving the slider's position but before its value follows, so the
// position set at the end replaces Qt's own step. Steps count from m_quality: at quality 0 the
// slider stands at 1 and Qt would go to 2, while this gives 1. A page step up from 95 makes 105,
// held to 100. Other actions change nothing.
void CJpegQualityRow::OnSliderAction(int action) {
    int q = m_quality;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            q += 1;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            q -= 1;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            q += 10;
            break;
        case QAbstractSlider::SliderPageStepSub:
            q -= 10;
            break;
        case QAbstractSlider::SliderToMinimum:
            q = 0;
            break;
        case QAbstractSlider::SliderToMaximum:
            q = 100;
            break;
        case QAbstractSlider::SliderMove:
            q = m_slider->sliderPosition();
            break;
        default:
            return;
    }
    m_quality = std::clamp(q, 0, 100);
    m_edit->setText(QString::number(m_quality));
    m_slider->setSliderPosition(m_quality);
}

CSaveFramesToJPGDlg::CSaveFramesToJPGDlg(QWidget* parent, const QString& initialName,
                                         bool hasSelection, int quality)
    : CSaveFramesToPicFilesDlg(parent,
                               QStringLiteral("JPG (JPEG File Interchange Format)|*.jpg;*.jpeg||"),
                               QStringLiteral("JPG"), initialName, hasSelection) {
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    m_quality = new CJpegQualityRow(quality, m_body);
    column->addWidget(m_quality);
}

CSaveFramesToCURDlg::CSaveFramesToCURDlg(QWidget* parent, const QString& pipeFilter,
                                         const QString& extension, const QString& initialName,
                                         bool hasSelection, const CAnimation& animation,
                                         const std::vector<int>& selectedFrames)
    : CSaveFramesToPicFilesDlg(parent, pipeFilter, extension, initialName, hasSelection),
      m_selectedFrames(selectedFrames) {
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    // Starts on the picture that OnFramesChoiceChanged would show for the same choice: the first
    // selected frame, or frame 0 without a selection.
    const int first = hasSelection && !m_selectedFrames.empty() ? m_selectedFrames.front() : 0;
    m_hot = new CHotSpotPanel(
        animation, animation.GetFrameCount() > first ? animation.GetFrame(first) : nullptr, m_body);
    column->addWidget(m_hot);
}

// Called by the base dialog's click handlers once the choice has changed. It swaps the picture
// alone and loads no stored point, because this dialog keeps a single hot spot and not one per
// frame.
void CSaveFramesToCURDlg::OnFramesChoiceChanged() {
    const int index = SelectedOnly() && !m_selectedFrames.empty() ? m_selectedFrames.front() : 0;
    m_hot->ShowFrame(index);
}

Point CSaveFramesToCURDlg::HotSpot() const {
    return m_hot->HotSpot();
}

}  // namespace animotra::gui
