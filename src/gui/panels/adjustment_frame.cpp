/*
 * Shows a picture before and after an adjustment and applies the adjustment on OK. A change in the
 * settings bar raises m_generation and restarts a debounce; the timeout copies the target images
 * into a Job, a worker thread computes it, and TakeResult, back on the interface thread, hands the
 * outputs to the session as previews for the after pane to paint. Results of an older generation
 * are dropped, and one worker runs at a time. OnOk applies through the session and closes the
 * window; closeEvent ends the worker before the session and brings the main window back.
 */
#include "gui/panels/adjustment_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/controls/frame_drawing.h"
#include "gui/controls/theme_icon.h"
#include "gui/controls/zoom.h"
#include "gui/platform/command_ids.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/progress_status_bar.h"
#include "raster/compositing.h"

namespace animotra::gui {

namespace {
constexpr int kOutlineTimerMs = 500;
}

// The bar.

CAdjustmentDialogBar::CAdjustmentDialogBar(const AdjustmentDef& def, QWidget* parent)
    : QWidget(parent), m_def(def) {
    setObjectName(QStringLiteral("AdjustmentBar"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(def.groupTitle ? tr(def.groupTitle) : tr(def.title));
    auto* grid = new QGridLayout(group);
    int row = 0;
    // Each slider takes two grid rows: slider 1 has its label, field and range on row 2 and its
    // track on row 3. After the loop, row * 2 is the first free row, where the channel boxes go.
    for (const AdjustmentSlider& s : def.sliders) {
        auto* slider = new QSlider(Qt::Horizontal);
        auto* spin = new QSpinBox;
        slider->setObjectName(QStringLiteral("Slider%1").arg(row));
        spin->setObjectName(QStringLiteral("Spin%1").arg(row));
        slider->setRange(s.min, s.max);
        spin->setRange(s.min, s.max);
        // Typing is taken on Enter or on leaving the field, so "1" then "0" gives 10 even
        // where 1 is below the range.
        spin->setKeyboardTracking(false);
        slider->setValue(s.initial);
        spin->setValue(s.initial);
        slider->setMinimumWidth(160);
        grid->addWidget(new QLabel(tr(s.label)), row * 2, 0);
        grid->addWidget(spin, row * 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("(%1--%2)").arg(s.min).arg(s.max)), row * 2, 2);
        grid->addWidget(slider, row * 2 + 1, 0, 1, 3);
        connect(slider, &QSlider::valueChanged, this, [this, slider, spin](int v) {
            // The blocked field can't answer with its own valueChanged, so one move gives one
            // changed signal, not two.
            const QSignalBlocker block(spin);
            spin->setValue(v);
            // While the thumb is dragged only the field follows; the release recomputes.
            if (!slider->isSliderDown()) emit changed();
        });
        // valueChanged emitted nothing onward during the drag, so this is the signal that reports
        // the final position.
        connect(slider, &QSlider::sliderReleased, this, [this] { emit changed(); });
        connect(spin, &QSpinBox::valueChanged, this, [this, slider](int v) {
            const QSignalBlocker block(slider);
            slider->setValue(v);
            emit changed();
        });
        m_sliders.push_back(slider);
        m_spins.push_back(spin);
        ++row;
    }
    if (def.channels) {
        auto* checks = new QHBoxLayout;
        int k = 0;
        for (const char* name : {QT_TR_NOOP("&Red"), QT_TR_NOOP("&Green"), QT_TR_NOOP("&Blue")}) {
            auto* box = new QCheckBox(tr(name));
            box->setObjectName(QStringLiteral("Channel%1").arg(k++));
            box->setChecked(true);
            connect(box, &QCheckBox::toggled, this, [this] { emit changed(); });
            checks->addWidget(box);
            m_channels.push_back(box);
        }
        grid->addLayout(checks, row * 2, 0, 1, 3);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { emit ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { emit cancel(); });
    layout->addWidget(buttons);
    layout->addStretch(1);
}

AdjustmentValues CAdjustmentDialogBar::Values() const {
    AdjustmentValues v;
    for (size_t k = 0; k < m_sliders.size() && k < 3; ++k) v.value[k] = m_sliders[k]->value();
    if (!m_channels.empty()) {
        // Bit k stands for box k in the order red, green, blue: red and blue checked give 1 + 4 =
        // 5, none gives 0. Without boxes v.channels keeps its default.
        v.channels = 0;
        for (size_t k = 0; k < m_channels.size(); ++k)
            if (m_channels[k]->isChecked()) v.channels |= 1 << k;
    }
    return v;
}

// The panes.

CShowFrameView::CShowFrameView(CAnimotraDoc& doc, const CAdjustmentSession& session, bool after,
                               QWidget* parent)
    : COriginalView(parent), m_doc(doc), m_session(session), m_after(after) {
    setObjectName(after ? QStringLiteral("AfterPane") : QStringLiteral("BeforePane"));
    SetCanvasSizeSource([this]() -> std::optional<Size> {
        if (m_doc.m_nWidth <= 0 || m_doc.m_nHeight <= 0) return std::nullopt;
        return Size{m_doc.m_nWidth, m_doc.m_nHeight};
    });
    // The selection's outline marches while it is there.
    if (m_session.Selection().HasRegion()) m_timer = startTimer(kOutlineTimerMs);
}

void CShowFrameView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer) return COriginalView::timerEvent(event);
    ++m_phase;
    viewport()->update();
}

void CShowFrameView::paintEvent(QPaintEvent* event) {
    const QRect clip = event->rect();
    QPainter p(viewport());
    p.fillRect(clip, palette().button());
    CAnimFrame* frame = m_doc.m_session.currentFrame.get();
    if (!CanvasSize() || !frame) return;
    const Point scroll = ScrollPosition();
    // box is the whole zoomed picture in viewport coordinates, visible the part of it that needs
    // painting. With m_rcImage.left 10 and a scroll of 40, box.left is -30; a clip from 0 makes
    // visible.left 0 and offset.x 30, the zoomed pixels skipped at the left.
    const Rect box = m_rcImage.Offset(-scroll.x, -scroll.y);
    DrawSunkenFrame(p, QRect(box.left, box.top, box.Width(), box.Height()).adjusted(-2, -2, 1, 1),
                    palette());
    // QRect's right and bottom are the last pixels inside, while Rect's are one past them, hence
    // the + 1.
    const Rect visible =
        IntersectRects(box, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    if (visible.IsEmpty()) return;
    ImagePtr img = DibCreate(visible.Width(), visible.Height(), 32, 0);
    if (!img) return;
    const Point offset{visible.left - box.left, visible.top - box.top};
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, offset.x, offset.y);
    SetAlphaInRect(img.get(), {0, 0, visible.Width(), visible.Height()}, 255);
    if (m_after) {
        frame->DrawWithPreviews(img.get(), offset, m_zoom, m_session.PreviewMap());
    } else {
        frame->Draw(img.get(), offset, m_zoom);
        frame->DrawSelectionOutlines(img.get(), offset, m_zoom, m_doc.m_selectedObjects, 0);
    }
    if (m_session.Selection().HasRegion())
        m_session.Selection().DrawSelection(
            img.get(), {-offset.x, -offset.y}, COrvZoomScale(m_zoom),
            {0, 0, visible.Width(), visible.Height()}, 0xFFFFFF, 255, m_phase);
    DrawDib(p, QPoint(visible.left, visible.top), img.get());
}

// Zoom items.

int ZoomForComboItem(int item) {
    // Items 0 to 6 are 8x to 2x, item 7 is 1x and items 8 to 14 are the reductions, held as
    // negative zooms: item 10 gives -(10 - 6) = -4, shown as 1/4x. Any other number gives 1.
    if (item >= 0 && item <= 6) return 8 - item;
    if (item >= 8 && item <= 14) return -(item - 6);
    return 1;
}

int ComboItemForZoom(int zoom) {
    // The inverse of ZoomForComboItem: 3 gives item 5 and -4 gives 4 + 6 = 10. A zoom of 1, or one
    // without an item, gives item 7.
    if (zoom >= 2 && zoom <= 8) return 8 - zoom;
    if (zoom <= -2 && zoom >= -8) return -zoom + 6;
    return 7;
}

// The frame.

struct CAdjustmentFrame::Job {
    int generation = 0;
    AdjustmentValues values;
    std::vector<CFrameObject*> sources;  // keys only: never touched off the interface thread
    // sources, inputs, origins and outputs run in step: index i means the same object in all four.
    std::vector<ImagePtr> inputs;
    std::vector<Point> origins;
    std::vector<ImagePtr> outputs;

    // Works on the job's own copies, the definition and the selection, so it can run on the
    // worker. StartPreview runs it there without progress; OnOk runs it on the interface thread
    // with progress.
    void Run(const AdjustmentDef& def, const COrvObjSelection* selection,
             CProgressCallback* progress) {
        outputs.resize(inputs.size());
        for (size_t i = 0; i < inputs.size(); ++i)
            outputs[i] = ProcessAdjustmentImage(def, values, inputs[i].get(), origins[i], selection,
                                                progress);
    }
};

CAdjustmentFrame::CAdjustmentFrame(CAnimotraDoc& doc, std::unique_ptr<CAdjustmentSession> session,
                                   const AdjustmentDef& def, QWidget* mainWindow)
    : m_doc(doc), m_session(std::move(session)), m_def(def), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("AdjustmentFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr(def.title));
    setWindowIcon(ResourceIcon(QStringLiteral(":/res/orvanta-animotra.svg")));
    // A constant copy shared with the worker, so the computation doesn't read the session's
    // selection from another thread.
    m_selection = std::make_shared<const COrvObjSelection>(m_session->Selection());

    auto* toolBar = addToolBar(tr("Zoom"));
    toolBar->setObjectName(QStringLiteral("AdjustmentToolBar"));
    toolBar->setIconSize(QSize(16, 16));
    m_zoomIn = toolBar->addAction(ThemeIcon("zoom-in"), tr("Zoom In"));
    m_zoomOut = toolBar->addAction(ThemeIcon("zoom-out"), tr("Zoom Out"));
    m_zoomActual = toolBar->addAction(ThemeIcon("zoom-original"), tr("Actual Size"));
    m_zoomIn->setData(ID_ADJUST_ZOOM_IN);
    m_zoomOut->setData(ID_ADJUST_ZOOM_OUT);
    m_zoomActual->setData(ID_ADJUST_ZOOM_ACTUAL);
    connect(m_zoomIn, &QAction::triggered, this, [this] { ApplyZoom(ZoomInStep(Zoom())); });
    connect(m_zoomOut, &QAction::triggered, this, [this] { ApplyZoom(ZoomOutStep(Zoom())); });
    connect(m_zoomActual, &QAction::triggered, this, [this] { ApplyZoom(1); });
    m_zoomCombo = new QComboBox;
    m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    for (const char* t : {"8x", "7x", "6x", "5x", "4x", "3x", "2x", "1x", "1/2x", "1/3x", "1/4x",
                          "1/5x", "1/6x", "1/7x", "1/8x"})
        m_zoomCombo->addItem(QString::fromLatin1(t));
    m_zoomCombo->setCurrentIndex(7);
    toolBar->addWidget(m_zoomCombo);
    connect(m_zoomCombo, &QComboBox::activated, this,
            [this](int item) { ApplyZoom(ZoomForComboItem(item)); });
    m_layoutCombo = new QComboBox;
    m_layoutCombo->setObjectName(QStringLiteral("LayoutCombo"));
    m_layoutCombo->addItem(tr("Before and After (Landscape)"));
    m_layoutCombo->addItem(tr("Before and After (Portrait)"));
    const bool landscape = doc.m_nWidth >= doc.m_nHeight;
    m_layoutCombo->setCurrentIndex(landscape ? 0 : 1);
    toolBar->addWidget(m_layoutCombo);
    connect(m_layoutCombo, &QComboBox::activated, this,
            [this](int item) { BuildPanes(item == 0); });

    m_status = new CProgressStatusBar(this);
    setStatusBar(m_status);
    m_status->SetPaneText(0, tr("Ready"));

    m_bar = new CAdjustmentDialogBar(def);
    auto* dock = new QDockWidget(tr("Settings"), this);
    dock->setObjectName(QStringLiteral("SettingsBar"));
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    dock->setWidget(m_bar);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    connect(m_bar, &CAdjustmentDialogBar::changed, this, &CAdjustmentFrame::SettingsChanged);
    connect(m_bar, &CAdjustmentDialogBar::ok, this, &CAdjustmentFrame::OnOk);
    connect(m_bar, &CAdjustmentDialogBar::cancel, this, &QWidget::close);

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &CAdjustmentFrame::StartPreview);

    // Needs the toolbar, since BuildPanes ends in ApplyZoom, which sets the zoom combo and its
    // actions. The status bar and the settings bar must exist before StartPreview below.
    BuildPanes(landscape);
    ApplyZoom(std::clamp(doc.m_session.zoom, kMinZoom, kMaxZoom));
    // The settings that change nothing need no first preview: the after pane shows the
    // objects as they are.
    if (AdjustmentIsChanged(def, m_bar->Values())) StartPreview();
}

CAdjustmentFrame::~CAdjustmentFrame() {
    // Destroying a joinable std::thread ends the program, and the worker uses this frame until it
    // has posted its result.
    if (m_worker.joinable()) m_worker.join();
    if (m_session) m_session->Close();
}

bool CAdjustmentFrame::IsLandscape() const {
    // A landscape picture has its panes stacked one above the other, which QSplitter calls
    // vertical.
    return m_splitter && m_splitter->orientation() == Qt::Vertical;
}

int CAdjustmentFrame::Zoom() const {
    return m_after ? m_after->GetZoom() : 1;
}

// Does nothing when the layout is already the one asked for. The zoom is read first because
// deleting the splitter deletes the old panes with it, and m_after is cleared so that Zoom() can't
// reach the dead one. The after pane goes on top when stacked and on the right otherwise.
void CAdjustmentFrame::BuildPanes(bool landscape) {
    if (m_splitter && IsLandscape() == landscape) return;
    const int zoom = Zoom();
    delete m_splitter;
    m_after = nullptr;
    m_splitter = new QSplitter(landscape ? Qt::Vertical : Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("Panes"));
    m_before = new CShowFrameView(m_doc, *m_session, false);
    auto* after = new CShowFrameView(m_doc, *m_session, true);
    if (landscape) {
        m_splitter->addWidget(after);
        m_splitter->addWidget(m_before);
    } else {
        m_splitter->addWidget(m_before);
        m_splitter->addWidget(after);
    }
    m_after = after;
    // Scrolling one pane scrolls the other to the same place.
    for (auto [a, b] : {std::pair{m_before, m_after}, std::pair{m_after, m_before}}) {
        // The links run both ways without going round for ever, as a scroll bar emits valueChanged
        // only when its value really changes.
        connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(),
                &QScrollBar::setValue);
        connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(),
                &QScrollBar::setValue);
    }
    setCentralWidget(m_splitter);
    const int total = landscape ? m_splitter->height() : m_splitter->width();
    // The before pane gets 200 pixels and the after pane the rest, at least 200: a total of 900
    // gives 700 and 200.
    m_splitter->setSizes(landscape ? QList<int>{std::max(total - 200, 200), 200}
                                   : QList<int>{200, std::max(total - 200, 200)});
    ApplyZoom(zoom);
}

void CAdjustmentFrame::ApplyZoom(int zoom) {
    if (!IsValidZoom(zoom)) zoom = 1;
    for (CShowFrameView* pane : {m_before, m_after})
        if (pane) {
            pane->SetZoom(zoom);
            pane->viewport()->update();
        }
    const QSignalBlocker block(m_zoomCombo);
    m_zoomCombo->setCurrentIndex(ComboItemForZoom(zoom));
    UpdateZoomActions();
}

void CAdjustmentFrame::UpdateZoomActions() {
    const int z = Zoom();
    m_zoomIn->setEnabled(z != kMaxZoom);
    m_zoomOut->setEnabled(z != kMinZoom);
    m_zoomActual->setEnabled(z != 1);
}

void CAdjustmentFrame::SettingsChanged() {
    ++m_generation;
    m_debounce.start();
}

void CAdjustmentFrame::StartPreview() {
    // One computation at a time: a change during it waits for it to end.
    if (m_running) {
        m_pending = true;
        return;
    }
    m_pending = false;
    auto job = std::make_shared<Job>();
    job->generation = m_generation;
    job->values = m_bar->Values();
    for (CObjectInstance* i : m_session->Targets()) {
        // Copied here, on the interface thread, so the worker never reads an image the document
        // may change. A target without a copy is skipped before the first push, which keeps the
        // lists in step.
        ImagePtr copy = DibCopy(i->GetObject()->GetImage());
        if (!copy) continue;
        job->sources.push_back(i->GetObject());
        job->inputs.push_back(std::move(copy));
        job->origins.push_back({i->m_nLeft, i->m_nTop});
    }
    m_running = job;
    m_status->SetPaneText(0, tr("Computing the preview..."));
    // The job and the selection are held by shared pointer, but this frame only by address, so the
    // frame must join the worker before it goes. Progress is null because widgets belong to the
    // interface thread.
    m_worker = std::thread([this, job, selection = m_selection, &def = m_def] {
        job->Run(def, selection.get(), nullptr);
        QMetaObject::invokeMethod(
            this, [this, job] { TakeResult(job); }, Qt::QueuedConnection);
    });
}

// Runs from the worker's queued call or directly from FinishPreview. It joins the worker either
// way, so the direct call waits for the computation to end. Clearing m_running makes the later
// queued call for the same job return at once.
void CAdjustmentFrame::TakeResult(std::shared_ptr<Job> job) {
    if (job != m_running) return;  // already taken by FinishPreview
    if (m_worker.joinable()) m_worker.join();
    m_running.reset();
    m_status->SetPaneText(0, tr("Ready"));
    if (job->generation == m_generation) {
        for (size_t i = 0; i < job->sources.size(); ++i)
            m_session->SetPreview(job->sources[i], std::move(job->outputs[i]));
        m_shownGeneration = job->generation;
        if (m_after) m_after->viewport()->update();
    }
    // Say the job of generation 4 ends after a change to 5. If the debounce is still counting, its
    // timeout starts the next run; if it has already fired, it set m_pending and the run starts
    // here.
    if (m_pending || (job->generation != m_generation && !m_debounce.isActive())) StartPreview();
}

void CAdjustmentFrame::FinishPreview() {
    // Passes a copy of the shared pointer, so the job outlives the reset of m_running inside
    // TakeResult.
    if (m_running) TakeResult(m_running);
}

void CAdjustmentFrame::OnOk() {
    m_debounce.stop();
    m_pending = false;
    FinishPreview();
    if (m_pending) {
        // TakeResult started the next computation; OK wants its result now.
        m_pending = false;
        FinishPreview();
    }
    const AdjustmentValues values = m_bar->Values();
    const bool changed = AdjustmentIsChanged(m_def, values);
    if (changed && m_shownGeneration != m_generation) {
        // The settings moved on since the last preview: compute theirs here, with the
        // window's own progress.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CStatusBarProgress progress(m_status);
        Job job;
        job.values = values;
        for (CObjectInstance* i : m_session->Targets()) {
            job.sources.push_back(i->GetObject());
            job.inputs.push_back(DibCopy(i->GetObject()->GetImage()));
            job.origins.push_back({i->m_nLeft, i->m_nTop});
        }
        progress.Begin(std::string(), 100, 0);
        job.Run(m_def, m_selection.get(), &progress);
        progress.End();
        for (size_t i = 0; i < job.sources.size(); ++i)
            m_session->SetPreview(job.sources[i], std::move(job.outputs[i]));
        m_shownGeneration = m_generation;
        QApplication::restoreOverrideCursor();
    }
    // Must come before close(), whose closeEvent closes the session.
    m_session->Apply(m_def.undoKind, changed);
    close();
}

void CAdjustmentFrame::closeEvent(QCloseEvent* event) {
    // A timeout after this point would start a run on a closed session.
    m_debounce.stop();
    if (m_running) {
        // Waits for the computation and drops its result: with m_running empty, the queued
        // TakeResult finds no match and returns.
        if (m_worker.joinable()) m_worker.join();
        m_running.reset();
    }
    m_session->Close();
    if (m_mainWindow) m_mainWindow->show();
    QMainWindow::closeEvent(event);
}

CAdjustmentFrame* ShowAdjustmentFrame(CAnimotraDoc& doc, const AdjustmentDef& def,
                                      QWidget* mainWindow) {
    // The callback moves the session into the frame while the session's own Open is still running,
    // so raw keeps it reachable for the call. The result is null when Open doesn't run the
    // callback; otherwise the frame deletes itself on closing, and callers must not delete it.
    auto session = std::make_unique<CAdjustmentSession>(doc, def.verb);
    CAdjustmentSession* raw = session.get();
    CAdjustmentFrame* frame = nullptr;
    raw->Open([&] {
        frame = new CAdjustmentFrame(doc, std::move(session), def, mainWindow);
        frame->showMaximized();
        if (mainWindow) mainWindow->hide();
        return true;
    });
    return frame;
}

}  // namespace animotra::gui
