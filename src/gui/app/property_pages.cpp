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
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "actions/page_commands.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/command_router.h"

namespace animotra::gui {

namespace {

// Every keystroke that gives a new number in range is a new value at once; a number out of
// range cannot be typed.
QSpinBox* NumberEdit(int minimum, int maximum, const QString& name) {
    auto* edit = new QSpinBox;
    edit->setRange(minimum, maximum);
    edit->setKeyboardTracking(true);
    edit->setObjectName(name);
    return edit;
}
}  // namespace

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
    m_loop = new QRadioButton(tr("Loop &forever"));
    m_loop->setObjectName(QStringLiteral("LoopForever"));
    m_repeat = new QRadioButton(tr("&Repeat"));
    m_repeat->setObjectName(QStringLiteral("Repeat"));
    m_repeatCount = NumberEdit(1, 30000, QStringLiteral("RepeatCount"));
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(m_repeat);
    repeatRow->addWidget(m_repeatCount);
    repeatRow->addWidget(new QLabel(tr("times")));
    repeatRow->addStretch();
    loopLayout->addWidget(m_loop);
    loopLayout->addLayout(repeatRow);
    layout->addWidget(loop);

    auto* commentLabel = new QLabel(tr("&Comment:"));
    layout->addWidget(commentLabel);
    m_comment = new QPlainTextEdit;
    commentLabel->setBuddy(m_comment);
    m_comment->setObjectName(QStringLiteral("Comment"));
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
        if (m_pDocument && SetAnimationLoop(*m_pDocument, true)) EnableRepeat(false);
    });
    connect(m_repeat, &QRadioButton::clicked, this, [this] {
        if (m_pDocument && SetAnimationLoop(*m_pDocument, false)) EnableRepeat(true);
    });
    connect(m_repeatCount, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_pDocument) SetAnimationRepeatCount(*m_pDocument, value);
    });
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        if (m_pDocument) SetAnimationComment(*m_pDocument, m_comment->toPlainText().toStdString());
    });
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
    if (!doc) return;
    const QSignalBlocker b1(m_repeatCount), b2(m_comment), b3(m_loop), b4(m_repeat);
    m_width->setText(QString::number(doc->m_nWidth));
    m_height->setText(QString::number(doc->m_nHeight));
    m_repeatCount->setValue(doc->m_nRepeatCount);
    m_loop->setChecked(doc->m_bLoopForever);
    m_repeat->setChecked(!doc->m_bLoopForever);
    EnableRepeat(!doc->m_bLoopForever);
    const QString comment = QString::fromStdString(doc->m_strComment);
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
    m_delay = NumberEdit(0, 32767, QStringLiteral("Delay"));
    m_interlace = new QCheckBox(tr("&Interlaced"));
    m_interlace->setObjectName(QStringLiteral("Interlace"));
    form->addRow(tr("&Delay (1/100 sec):"), m_delay);
    form->addRow(m_interlace);
    layout->addWidget(m_group);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_delay, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_pDocument) SetFrameDelay(*m_pDocument, m_frame.get(), uint16_t(value));
    });
    connect(m_interlace, &QCheckBox::clicked, this, [this] {
        if (m_pDocument) ToggleFrameInterlace(*m_pDocument, m_frame.get());
        // The box shows what the frame holds, also when nothing could change.
        const QSignalBlocker block(m_interlace);
        m_interlace->setChecked(m_frame && (m_frame->m_nIDFlags & 0x40));
    });
    Load();
}

CFramePropertiesPage::~CFramePropertiesPage() = default;

void CFramePropertiesPage::SetFrame(CAnimFrame* frame) {
    if (frame != m_frame.get()) m_frame.reset(frame);
    Load();
}

void CFramePropertiesPage::Load() {
    CAnimFrame* frame = m_frame.get();
    const bool editable = m_pDocument && IsEditableFrame(*m_pDocument, frame);
    m_group->setEnabled(editable);
    const QSignalBlocker b1(m_delay), b2(m_interlace);
    if (!editable) {
        m_group->setTitle(tr("The Properties of Frame"));
        m_delay->clear();
        m_interlace->setChecked(false);
        return;
    }
    m_group->setTitle(tr("The Properties of Frame #%1").arg(m_pDocument->GetFrameIndex(frame) + 1));
    m_interlace->setChecked(frame->m_nIDFlags & 0x40);
    m_delay->setValue(frame->m_nDelay);
}

void CFramePropertiesPage::OnUpdate(CAttachDocPage*, int hint, CAnimFrame* frame) {
    if (hint == HINT_FRAMES_CHANGED || hint == HINT_FRAME_OBJECTS_CHANGED) SetFrame(frame);
}

}  // namespace animotra::gui
