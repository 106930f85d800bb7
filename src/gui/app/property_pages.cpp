/*
 * Builds the two property pages and the spin edit they share, and carries values between the
 * controls and the attached document. A user's edit runs from a control's signal to one of the
 * page command functions, which is skipped while m_pDocument is null. Changes come back as hints
 * through OnUpdate, and the controls are refilled with their signals blocked, so that a refill is
 * not taken for another edit.
 */
#include "gui/app/property_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "actions/page_commands.h"
#include "gui/controls/integer_edit.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

namespace {
constexpr int IDC_DELAY = 1186;
constexpr int IDC_REPEAT_COUNT = 1477;
}  // namespace

// Integer edit with arrows.

CSpinIntegerEdit::CSpinIntegerEdit(int id, int minimum, int maximum, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new CIntegerEdit(this, id);
    m_edit->SetRange(minimum, maximum);
    layout->addWidget(m_edit);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (int delta : {1, -1}) {
        auto* b = new QToolButton;
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        // While an arrow is held down, clicked comes repeatedly, so each repeat is a step with its
        // own valueChanged.
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        arrows->addWidget(b);
    }
    layout->addLayout(arrows);
    // Values reported by the edit pass straight through; steps by the arrows are reported by Step
    // itself.
    connect(m_edit, &CIntegerEdit::valueChanged, this, &CSpinIntegerEdit::valueChanged);
}

void CSpinIntegerEdit::SetValue(int value) {
    m_edit->SetValue(value);
}

int CSpinIntegerEdit::Value() const {
    return m_edit->Value();
}

void CSpinIntegerEdit::Clear() {
    // Emptying the field must not be reported as a new value.
    const QSignalBlocker block(m_edit);
    m_edit->clear();
}

void CSpinIntegerEdit::Step(int delta) {
    // At the end of the range the clamped value equals the old one and nothing is reported: in a
    // range from 1, stepping down from 1 gives 0, which is clamped back to 1.
    const int value = std::clamp(Value() + delta, m_edit->Minimum(), m_edit->Maximum());
    if (value == Value()) return;
    SetValue(value);
    // SetValue reports nothing, so a step has to be announced here to reach the document.
    emit valueChanged(value);
}

// Animation page.

CAnimationPropertiesPage::CAnimationPropertiesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AnimationPage"));
    auto* layout = new QVBoxLayout(this);

    auto* size = new QGroupBox(tr("Canvas Size"));
    auto* sizeLayout = new QFormLayout(size);
    m_width = new QLabel;
    m_height = new QLabel;
    sizeLayout->addRow(tr("Width:"), m_width);
    sizeLayout->addRow(tr("Height:"), m_height);
    // Both buttons stay blank and do nothing until SetCommandRouter gives them their actions.
    m_resizeAnimation = new QToolButton;
    m_resizeCanvas = new QToolButton;
    for (QToolButton* b : {m_resizeAnimation, m_resizeCanvas})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_resizeAnimation);
    buttons->addWidget(m_resizeCanvas);
    sizeLayout->addRow(buttons);
    layout->addWidget(size);

    auto* loop = new QGroupBox(tr("Loop"));
    auto* loopLayout = new QVBoxLayout(loop);
    m_loop = new QRadioButton(tr("&Loop forever"));
    m_loop->setObjectName(QStringLiteral("LoopForever"));
    // Both radios end up as children of the same group box, which makes them exclude each other
    // without a button group.
    m_repeat = new QRadioButton(tr("Re&peat"));
    m_repeat->setObjectName(QStringLiteral("Repeat"));
    m_repeatCount = new CSpinIntegerEdit(IDC_REPEAT_COUNT, 1, 30000);
    m_repeatCount->setObjectName(QStringLiteral("RepeatCount"));
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(m_repeat);
    repeatRow->addWidget(m_repeatCount);
    repeatRow->addWidget(new QLabel(tr("times")));
    repeatRow->addStretch();
    loopLayout->addWidget(m_loop);
    loopLayout->addLayout(repeatRow);
    layout->addWidget(loop);

    auto* commentLabel = new QLabel(tr("Co&mment:"));
    layout->addWidget(commentLabel);
    m_comment = new QPlainTextEdit;
    commentLabel->setBuddy(m_comment);
    m_comment->setObjectName(QStringLiteral("Comment"));
    // Tab moves on to the next control instead of putting a tab character into the comment.
    m_comment->setTabChangesFocus(true);
    layout->addWidget(m_comment, 1);

    auto* info = new QFormLayout;
    m_frameCount = new QLabel;
    m_frameCount->setObjectName(QStringLiteral("FrameCount"));
    m_gifVersion = new QLabel;
    m_gifVersion->setObjectName(QStringLiteral("GifVersion"));
    info->addRow(tr("Frames:"), m_frameCount);
    info->addRow(tr("GIF version:"), m_gifVersion);
    layout->addLayout(info);

    // clicked comes from the user only: loading the page checks radios without an edit.
    connect(m_loop, &QRadioButton::clicked, this, [this] {
        // A click on a radio that is already checked arrives here too; the count is switched only
        // when SetAnimationLoop returns true.
        if (m_pDocument && SetAnimationLoop(*m_pDocument, true)) EnableRepeat(false);
    });
    connect(m_repeat, &QRadioButton::clicked, this, [this] {
        if (m_pDocument && SetAnimationLoop(*m_pDocument, false)) EnableRepeat(true);
    });
    connect(m_repeatCount, &CSpinIntegerEdit::valueChanged, this, [this](int value) {
        if (m_pDocument) SetAnimationRepeatCount(*m_pDocument, value);
    });
    // This signal also comes when the text is set by code, so UpdateControls has to block it. Each
    // change hands over the whole text, not just the part typed.
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        if (m_pDocument) SetAnimationComment(*m_pDocument, m_comment->toPlainText().toStdString());
    });
    // Stays disabled until UpdateControls finds a document.
    setEnabled(false);
}

void CAnimationPropertiesPage::SetCommandRouter(CCommandRouter* router) {
    // The buttons are the main window's commands, enabled as the commands are.
    const std::pair<QToolButton*, std::pair<int, QString>> buttons[] = {
        {m_resizeAnimation, {ID_RESIZE_ANIMATION, tr("Resize &Animation...")}},
        {m_resizeCanvas, {ID_CANVAS_SIZE, tr("Canvas &Size...")}},
    };
    for (const auto& [button, command] : buttons) {
        auto* action = new QAction(command.second, this);
        router->Bind(action, command.first);
        // The default action supplies the button's text and enabled state and is triggered by its
        // click, so no clicked handler is connected. The actions belong to the page, and every
        // call of this method makes new ones.
        button->setDefaultAction(action);
    }
    router->UpdateAll();
}

void CAnimationPropertiesPage::EnableRepeat(bool on) {
    m_repeatCount->setEnabled(on);
}

void CAnimationPropertiesPage::UpdateControls() {
    CAnimotraDoc* doc = m_pDocument;
    setEnabled(doc != nullptr);
    // Without a document the old values stay visible, only greyed out.
    if (!doc) return;
    // The blockers last to the end of the method. Without them, filling in the comment or the
    // count could write the value back to the document as an edit.
    const QSignalBlocker b1(m_repeatCount), b2(m_comment), b3(m_loop), b4(m_repeat);
    m_width->setText(QString::number(doc->m_nWidth));
    m_height->setText(QString::number(doc->m_nHeight));
    m_repeatCount->SetValue(doc->m_nRepeatCount);
    m_loop->setChecked(doc->m_bLoopForever);
    // Both radios must be set: a checked radio of an exclusive pair ignores setChecked(false), so
    // going from looping to repeating, it is checking this one that unchecks the other.
    m_repeat->setChecked(!doc->m_bLoopForever);
    EnableRepeat(!doc->m_bLoopForever);
    const QString comment = QString::fromStdString(doc->m_strComment);
    // setPlainText moves the cursor to the start and drops the field's own undo history, so equal
    // text is left alone; otherwise a hint arriving during typing would disturb the user.
    if (m_comment->toPlainText() != comment) m_comment->setPlainText(comment);
    m_frameCount->setText(QString::number(doc->GetFrameCount()));
    m_gifVersion->setText(doc->m_nGifVersion == 1 ? QStringLiteral("87a") : QStringLiteral("89a"));
}

void CAnimationPropertiesPage::OnUpdate(CAttachDocPage*, int hint, CAnimFrame*) {
    if (hint == HINT_FRAMES_CHANGED) UpdateControls();
}

// Frame page.

CFramePropertiesPage::CFramePropertiesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FramePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_group = new QGroupBox;
    auto* form = new QFormLayout(m_group);
    // In hundredths of a second the longest delay is 327.67 seconds. The upper limit also fits the
    // uint16_t to which the handler below narrows the value.
    m_delay = new CSpinIntegerEdit(IDC_DELAY, 0, 32767);
    m_delay->setObjectName(QStringLiteral("Delay"));
    m_interlace = new QCheckBox(tr("Inter&laced"));
    m_interlace->setObjectName(QStringLiteral("Interlace"));
    form->addRow(tr("&Delay (1/100 sec):"), m_delay);
    form->addRow(m_interlace);
    layout->addWidget(m_group);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_delay, &CSpinIntegerEdit::valueChanged, this, [this](int value) {
        if (m_pDocument) SetFrameDelay(*m_pDocument, m_frame.get(), uint16_t(value));
    });
    connect(m_interlace, &QCheckBox::clicked, this, [this] {
        // This flips the frame's flag and does not pass the state of the box, so the box is set
        // from the frame afterwards.
        if (m_pDocument) ToggleFrameInterlace(*m_pDocument, m_frame.get());
        // The box shows what the frame holds, also when nothing could change.
        const QSignalBlocker block(m_interlace);
        m_interlace->setChecked(m_frame && (m_frame->m_nIDFlags & 0x40));
    });
    // With no document or frame yet, this puts the page into its disabled state with the neutral
    // title.
    Load();
}

CFramePropertiesPage::~CFramePropertiesPage() = default;

void CFramePropertiesPage::SetFrame(CAnimFrame* frame) {
    if (frame != m_frame.get()) m_frame.reset(frame);
    // Loads even when the frame is the same one, since its values or its place in the animation
    // may have changed.
    Load();
}

void CFramePropertiesPage::Load() {
    CAnimFrame* frame = m_frame.get();
    // The document is tested first because the call dereferences it. Editability is worked out at
    // each load, so a frame that has left the animation disables the page at the next one.
    const bool editable = m_pDocument && IsEditableFrame(*m_pDocument, frame);
    m_group->setEnabled(editable);
    const QSignalBlocker b1(m_delay), b2(m_interlace);
    if (!editable) {
        m_group->setTitle(tr("The Properties of Frame"));
        m_delay->Clear();
        m_interlace->setChecked(false);
        return;
    }
    // The index counts from 0 and the title from 1: index 0 is shown as #1.
    m_group->setTitle(tr("The Properties of Frame #%1").arg(m_pDocument->GetFrameIndex(frame) + 1));
    m_interlace->setChecked(frame->m_nIDFlags & 0x40);
    m_delay->SetValue(frame->m_nDelay);
}

void CFramePropertiesPage::OnUpdate(CAttachDocPage*, int hint, CAnimFrame* frame) {
    // The frame that comes with the hint replaces the one shown; a null frame clears and disables
    // the controls.
    if (hint == HINT_FRAMES_CHANGED || hint == HINT_FRAME_OBJECTS_CHANGED) SetFrame(frame);
}

}  // namespace animotra::gui
