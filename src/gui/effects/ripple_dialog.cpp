/*
 * Previews a run of generated frames in a dialog, then makes the run and inserts it into the
 * document. RunGeneratedFrames takes the starting values from the settings, opens the dialog and,
 * on OK, stores the values and builds the images from the pictures the dialog last rendered. In
 * the dialog, RenderFills makes those pictures and RestartRun starts again from them, so they are
 * called in that order. A timer then drives OnTimerAt, which makes one step at a time and hands it
 * to the preview widget.
 */
#include "gui/effects/ripple_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "actions/generated_frames.h"
#include "actions/undo_names.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/controls/zoom_button_bar.h"
#include "gui/platform/command_router.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/string_table.h"

namespace animotra::gui {

// The preview window: a picture at a zoom (2..16 enlarged, -2..-8 reduced), centred.
class CImagePreview : public QWidget {
public:
    explicit CImagePreview(QWidget* parent) : QWidget(parent) { setMinimumSize(240, 180); }
    void Show(const Image* img, int zoom) {
        m_image = img ? DibToQImage(img) : QImage();
        m_zoom = zoom;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        if (m_image.isNull()) return;
        // A negative zoom is a divisor: 4 gives a scale of 4.0 and -4 gives 0.25. The zoom must
        // not be 0 here; ZoomBy sees to that.
        const double scale = m_zoom >= 1 ? m_zoom : 1.0 / -m_zoom;
        const QSize size(int(m_image.width() * scale), int(m_image.height() * scale));
        // A picture wider than the widget gets a negative corner and is cut equally on both sides:
        // 400 in a width of 240 starts at -80.
        const QRect box(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.drawImage(box, m_image);
    }

private:
    QImage m_image;
    int m_zoom = 1;
};

namespace {

// While this runner is empty, RunGeneratedFrames opens the dialog with exec.
RippleDialogRunner& Runner() {
    static RippleDialogRunner runner;
    return runner;
}

QString FrameLabel(int index) {
    return QObject::tr("Frame #%1").arg(index + 1);
}

QIcon Swatch(COLORREF c) {
    QPixmap pm(16, 16);
    pm.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return QIcon(pm);
}

}  // namespace

void SetRippleDialogRunner(RippleDialogRunner runner) {
    Runner() = std::move(runner);
}

// The click handler keeps a copy of set, so whatever set captures must live as long as the button.
// A cancelled picker gives an invalid colour and changes nothing.
QPushButton* CRippleEffectDialog::ColorButton(int id, COLORREF color,
                                              std::function<void(COLORREF)> set) {
    auto* b = new QPushButton(tr("Colour..."), this);
    b->setObjectName(QStringLiteral("Ripple_%1").arg(id));
    b->setIcon(Swatch(color));
    connect(b, &QPushButton::clicked, this, [this, b, color, set] {
        const QColor c = QColorDialog::getColor(
            QColor(GetRValue(color), GetGValue(color), GetBValue(color)), this);
        if (!c.isValid()) return;
        const COLORREF chosen = RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
        b->setIcon(Swatch(chosen));
        set(chosen);
    });
    return b;
}

CRippleEffectDialog::CRippleEffectDialog(const CAnimFrame& frame, int frameIndex,
                                         const CAnimFrame* target, int targetIndex, Size canvas,
                                         const RippleDialogValues& values, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_target(target), m_canvas(canvas), m_values(values) {
    setObjectName(target ? QStringLiteral("DiamondDialog") : QStringLiteral("RippleDialog"));
    setWindowTitle(target ? tr("Diamond") : tr("Ripple"));
    // Clamped before the spin boxes are filled, because their signals are connected only further
    // down and could not correct m_values: a stored count of 2 becomes 4 in both places.
    m_values.frames = std::clamp(m_values.frames, kRippleMinFrames, kRippleMaxFrames);
    m_values.delay = std::clamp(m_values.delay, 1, 300);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Frames"), this);
    auto* form = new QFormLayout(group);
    auto* source = new QComboBox(group);
    source->setObjectName(QStringLiteral("Ripple_1189"));
    source->addItem(FrameLabel(frameIndex));
    auto* targetBox = new QComboBox(group);
    targetBox->setObjectName(QStringLiteral("Ripple_1190"));
    targetBox->addItem(FrameLabel(target ? targetIndex : frameIndex));
    form->addRow(tr("Source frame:"), source);
    form->addRow(tr("Target frame:"), targetBox);
    m_framesEdit = new QSpinBox(group);
    m_framesEdit->setObjectName(QStringLiteral("Ripple_1185"));
    m_framesEdit->setRange(kRippleMinFrames, kRippleMaxFrames);
    m_framesEdit->setValue(m_values.frames);
    m_delayEdit = new QSpinBox(group);
    m_delayEdit->setObjectName(QStringLiteral("Ripple_1186"));
    m_delayEdit->setRange(1, 300);
    m_delayEdit->setValue(m_values.delay);
    form->addRow(tr("Frames:"), m_framesEdit);
    form->addRow(tr("Delay (1/100 s):"), m_delayEdit);
    // A ripple keeps the source colour for the settings only; its picture is over the target's.
    form->addRow(tr("Source fill:"), ColorButton(1195, m_values.sourceFill, [this](COLORREF c) {
                     m_values.sourceFill = c;
                     if (IsDiamond()) {
                         RenderFills();
                         RestartRun();
                     }
                 }));
    form->addRow(tr("Target fill:"),
                 ColorButton(1196, m_values.targetFill, [this](COLORREF c) { SetTargetFill(c); }));
    if (target) {
        auto* useColor = new QCheckBox(tr("Appear over a colour"), group);
        useColor->setObjectName(QStringLiteral("Ripple_1203"));
        useColor->setChecked(m_values.useColor);
        QPushButton* color = ColorButton(1200, m_values.color, [this](COLORREF c) {
            m_values.color = c;
            RestartRun();
        });
        color->setEnabled(m_values.useColor);
        connect(useColor, &QCheckBox::toggled, this, [this, color](bool on) {
            m_values.useColor = on;
            color->setEnabled(on);
            RestartRun();
        });
        form->addRow(useColor, color);
    }
    layout->addWidget(group);
    m_view = new CImagePreview(this);
    m_view->setObjectName(QStringLiteral("Ripple_1014"));
    layout->addWidget(m_view, 1);
    // The same zoom strip as the banner dialog's and the cursor dialogs'.
    auto* zoom = new QHBoxLayout;
    m_zoomBar = new CZoomButtonBar(true, this);
    m_zoomBar->setObjectName(QStringLiteral("Ripple_1027"));
    connect(m_zoomBar, &CZoomButtonBar::zoomButtonClicked, this, [this](int k) { ZoomBy(k); });
    zoom->addWidget(m_zoomBar);
    zoom->addStretch(1);
    layout->addLayout(zoom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_framesEdit, &QSpinBox::valueChanged, this, [this](int v) {
        m_values.frames = v;
        // Keeps the step below the new count: step 10 with a new count of 4 becomes 2. The spin
        // box minimum keeps the divisor above 0.
        m_step %= v;
    });
    connect(m_delayEdit, &QSpinBox::valueChanged, this, [this](int v) { m_values.delay = v; });
    // RestartRun needs the pictures from RenderFills and shows a still through m_view, so both
    // calls wait until the widgets exist. The clock starts before the timer because each tick
    // reads it.
    RenderFills();
    RestartRun();
    UpdateZoomButtons();
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimerAt(m_clock.elapsed()); });
    m_clock.start();
    m_timer.start();
}

// Ends the run the preview keeps open between ticks. A diamond starts none but makes the same
// call, so EndToRipple must accept having nothing to end.
CRippleEffectDialog::~CRippleEffectDialog() {
    m_timer.stop();
    m_ripple.EndToRipple();
}

// The current ripple was set up from the old m_fill, so a call to this is followed by RestartRun.
void CRippleEffectDialog::RenderFills() {
    // A ripple runs over the target colour; a diamond lays each frame over its own colour.
    m_fill = RenderFillImage(m_frame, m_canvas.cx, m_canvas.cy,
                             IsDiamond() ? m_values.sourceFill : m_values.targetFill);
    if (m_target)
        m_targetFill = RenderFillImage(*m_target, m_canvas.cx, m_canvas.cy, m_values.targetFill);
}

void CRippleEffectDialog::ShowStill() {
    const Image* still = IsDiamond() ? m_targetFill.get() : m_fill.get();
    m_preview = still ? DibCopy(still) : nullptr;
    m_view->Show(m_preview.get(), m_zoom);
}

// Ends the old ripple before m_fill becomes the start of a new one. A diamond needs no such setup,
// as its steps are worked out from m_step. m_lastTick stays, so the next step is due one delay
// after the last tick, not after the restart.
void CRippleEffectDialog::RestartRun() {
    m_ripple.EndToRipple();
    if (!IsDiamond()) {
        m_ripple.InitializeParams(m_fill.get());
        m_ripple.StartToRipple();
    }
    m_step = 0;
    ShowStill();
}

void CRippleEffectDialog::SetTargetFill(COLORREF color) {
    m_values.targetFill = color;
    RenderFills();
    RestartRun();
}

// The delay is in hundredths of a second, so 20 means 200 ms. The still picture takes a turn of
// its own: 4 frames play as still, 1, 2, 3, 4 and still again, a loop of 5 delays or about one
// second.
void CRippleEffectDialog::OnTimerAt(qint64 now) {
    if (now - m_lastTick < qint64(m_values.delay) * 10) return;
    m_lastTick = now;
    if (m_step >= m_values.frames) {
        RestartRun();
        return;
    }
    ++m_step;
    // Dividing by frames + 1 keeps the percentage off 0 and 100: 4 frames give 20, 40, 60 and 80,
    // and 40 frames run from 2 to 97.
    if (IsDiamond())
        m_preview = DiamondEffectDIB(m_targetFill.get(), m_fill.get(), m_values.color,
                                     m_values.useColor, 100 * m_step / (m_values.frames + 1));
    else
        m_preview = m_ripple.NextToRipple();
    m_view->Show(m_preview.get(), m_zoom);
}

// Steps through -8, -4, -2, 1, 2, 4, 8 and 16, and stays put at either end. Going in, -4 is halved
// to -2, which then becomes 1; going out, 1 becomes -2, so 0 and -1 never occur.
void CRippleEffectDialog::ZoomBy(int button) {
    if (button == 2) {
        m_zoom = 1;
    } else if (button == 0) {
        m_zoom = m_zoom <= -2 ? (m_zoom == -2 ? 1 : m_zoom / 2) : std::min(16, m_zoom * 2);
    } else {
        m_zoom = m_zoom >= 2 ? m_zoom / 2 : std::max(-8, m_zoom == 1 ? -2 : m_zoom * 2);
    }
    UpdateZoomButtons();
    m_view->Show(m_preview.get(), m_zoom);
}

void CRippleEffectDialog::UpdateZoomButtons() {
    m_zoomBar->EnableForZoom(m_zoom);
}

// The commands.

namespace {

void RunGeneratedFrames(CAnimotraDoc& doc, QWidget* parent, bool diamond) {
    CAnimFrame* frame = doc.m_session.selectedFrames.GetTail();
    if (!frame) return;
    const int index = doc.GetFrameIndex(frame);
    const int count = doc.GetFrameCount();
    // A diamond runs to the next frame and wraps at the end: of 5 frames, index 4 goes to index 0.
    CAnimFrame* target = diamond ? doc.GetFrame((index + 1) % count) : nullptr;
    CSettings& s = doc.Settings();
    RippleDialogValues values;
    values.frames = s.GenerateFramesCount;
    values.delay = s.DefaultDelay;
    values.sourceFill = COLORREF(s.SourceFillColor);
    values.targetFill = COLORREF(s.DestinationFillColor);
    values.color = COLORREF(s.DefaultBackgroundColor);
    // With a single frame the next frame is the frame itself, so a diamond starts with the colour
    // on. For a ripple target is null and this is false.
    values.useColor = target == frame;
    CRippleEffectDialog dialog(*frame, index, target, (index + 1) % count,
                               {doc.m_nWidth, doc.m_nHeight}, values, parent);
    const bool ok = Runner() ? Runner()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) return;
    values = dialog.Values();
    // Stored once the dialog ends with OK, even if making the frames fails below. A ripple has no
    // control for the diamond colour and leaves that setting alone; useColor is not stored.
    s.DefaultDelay = values.delay;
    s.GenerateFramesCount = values.frames;
    s.SourceFillColor = int32_t(values.sourceFill);
    s.DestinationFillColor = int32_t(values.targetFill);
    if (diamond) s.DefaultBackgroundColor = int32_t(values.color);
    CProgressCallback* progress = doc.Windows() ? doc.Windows()->StatusProgress() : nullptr;
    // These pictures still belong to the dialog, so it must stay alive until the frames are made.
    std::vector<ImagePtr> images =
        diamond ? MakeDiamondFrames(dialog.TargetFillImage(), dialog.FillImage(), values.color,
                                    values.useColor, values.frames, progress)
                : MakeRippleFrames(dialog.FillImage(), values.frames, progress);
    if (images.empty()) {
        AppMessageBox(IDS_CREATING_FRAMES_FAILED, QString(), QMessageBox::Critical, QMessageBox::Ok,
                      parent);
        return;
    }
    InsertGeneratedFrames(doc, std::move(images), diamond ? kInsertDiamonds : kInsertRipple);
}

}  // namespace

// The handlers keep a reference to doc and the bare parent pointer, so both must outlive the
// commands.
void InstallGeneratedFrameCommands(CCommandTarget& target, CAnimotraDoc& doc, QWidget* parent) {
    target.OnCommand(ID_EFFECT_RIPPLE, [&doc, parent] { RunGeneratedFrames(doc, parent, false); });
    target.OnCommand(ID_EFFECT_DIAMOND, [&doc, parent] { RunGeneratedFrames(doc, parent, true); });
    for (int id : {ID_EFFECT_RIPPLE, ID_EFFECT_DIAMOND})
        target.OnUpdate(id,
                        [&doc](CCmdUI& ui) { ui.Enable(!doc.m_session.selectedFrames.IsEmpty()); });
}

}  // namespace animotra::gui
