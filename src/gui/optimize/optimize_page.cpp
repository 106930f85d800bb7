/*
 * Runs the Optimize page, which shows the original picture beside the GIF the present options
 * would give. COptimizeFrameWnd joins the options bar, the view, the palette bar and the command
 * router. An edit in the bar is written straight into the document and reported through onChanged,
 * which makes the view request a run; the runner fetches a snapshot of the document, and OnResult
 * spreads the finished result over the pane, the palette bar and the labels. Results are taken
 * only between Enter and Leave, and changes made elsewhere arrive through COptimizeView::OnUpdate.
 */
#include "gui/optimize/optimize_page.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/html_commands.h"
#include "gui/controls/frame_drawing.h"
#include "gui/controls/integer_edit.h"
#include "gui/controls/theme_icon.h"
#include "gui/controls/zoom.h"
#include "gui/optimize/matte_color_button.h"
#include "gui/optimize/optimize_layout.h"
#include "gui/optimize/optimize_panes.h"
#include "gui/optimize/optimize_runner.h"
#include "gui/optimize/palette_list_bar.h"
#include "gui/platform/string_table.h"
#include "optimize/optimize_view_logic.h"

namespace animotra::gui {

// Gives a control an object name made from its id, so that it can be found with findChild.
QString OptimizeControlName(int id) {
    return QStringLiteral("Optimize_%1").arg(id);
}

namespace {

template <class W>
W* Named(W* w, int id) {
    w->setObjectName(OptimizeControlName(id));
    return w;
}

}  // namespace

// ---- options bar ----

COptimizeDlgBar::COptimizeDlgBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("COptimizeDlgBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    // Adds caption, edit and spin buttons to the row at the point of the call, so the order of the
    // calls is the order on screen.
    const auto edit = [&](const QString& caption, int id, int lo, int hi) {
        row->addWidget(new QLabel(caption, this));
        auto* e = Named(new CIntegerEdit(this, id), id);
        e->SetRange(lo, hi);
        e->setFixedWidth(44);
        row->addWidget(e);
        row->addWidget(new CSpinButtons(e, this));
        return e;
    };
    m_colors = edit(tr("Colors:"), IDC_COLOR_COUNT, 2, 256);
    row->addSpacing(8);
    row->addWidget(new QLabel(tr("Dither:"), this));
    m_method = Named(new QComboBox(this), IDC_DITHER_METHOD);
    // Each item carries its method as data, and the handlers go by that data, so the rows may be
    // reordered without regard to the enum's values.
    for (auto [name, method] : {std::pair{"Floyd Steinberg", DitherMethod::FloydSteinberg},
                                {"Burkes", DitherMethod::Burkes},
                                {"Stucki", DitherMethod::Stucki},
                                {"Sierra", DitherMethod::Sierra},
                                {"Jarvis", DitherMethod::Jarvis},
                                {"None", DitherMethod::None}})
        m_method->addItem(tr(name), static_cast<int>(method));
    row->addWidget(m_method);
    m_amount = edit(tr("Amount:"), IDC_DITHER_AMOUNT, 0, 100);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    row->addSpacing(8);
    row->addWidget(new QLabel(tr("Matte:"), this));
    m_matte = Named(new CMatteColorButton(this), IDC_MATTE_BUTTON);
    row->addWidget(m_matte);
    row->addSpacing(8);
    m_oldBrowser = Named(new QCheckBox(tr("Old browser compatible"), this), IDC_OLD_BROWSER);
    row->addWidget(m_oldBrowser);
    auto* defaults = Named(new QPushButton(tr("Default"), this), IDC_DEFAULT_SETTINGS);
    row->addWidget(defaults);
    row->addStretch(1);

    // The colour dialog returns an invalid colour when it is cancelled; this becomes nullopt and
    // leaves the matte as it was. OnMatteItem asks through this function instead of opening the
    // dialog itself.
    pickColor = [this](unsigned initial) -> std::optional<unsigned> {
        const QColor c = QColorDialog::getColor(ColorFromRef(initial), this);
        if (!c.isValid()) return std::nullopt;
        return RefFromColor(c);
    };

    connect(m_colors, &CIntegerEdit::valueChanged, this, [this](int v) {
        // A value the document already has is ignored, so no run is requested without a change.
        // The other option handlers have the same guard.
        if (!m_doc || m_doc->m_nColorCount == v) return;
        m_doc->m_nColorCount = v;
        Changed();
    });
    connect(m_amount, &CIntegerEdit::valueChanged, this, [this](int v) {
        if (!m_doc || m_doc->m_nDitherAmount == v) return;
        m_doc->m_nDitherAmount = v;
        Changed();
    });
    connect(m_method, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!m_doc || row < 0) return;
        const auto method = static_cast<DitherMethod>(m_method->itemData(row).toInt());
        // The amount means something only for error diffusion. It is switched before the test for
        // an unchanged method, so the field is right even when nothing is stored.
        m_amount->setEnabled(IsErrorDiffusion(method));
        if (m_doc->m_nDitherMethod == method) return;
        m_doc->m_nDitherMethod = method;
        Changed();
    });
    connect(m_oldBrowser, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_doc || m_doc->m_bOldBrowser == on) return;
        m_doc->m_bOldBrowser = on;
        Changed();
    });
    connect(m_matte, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        for (auto [text, id] : {std::pair{IDS_MATTE_WHITE, ID_MATTE_WHITE},
                                {IDS_MATTE_BLACK, ID_MATTE_BLACK},
                                {IDS_MATTE_CUSTOM, ID_MATTE_CUSTOM},
                                {IDS_MATTE_NONE, ID_MATTE_NONE}})
            menu.addAction(LoadStringText(text))->setData(id);
        // exec returns null when the menu is closed without a choice.
        if (QAction* chosen = menu.exec(QCursor::pos())) OnMatteItem(chosen->data().toInt());
    });
    connect(defaults, &QPushButton::clicked, this, &COptimizeDlgBar::OnDefaultSettings);
}

void COptimizeDlgBar::Changed() {
    if (onChanged) onChanged();
}

// Shows the document's options in the controls without writing back or requesting a run.
void COptimizeDlgBar::UpdateControls() {
    if (!m_doc) return;
    // Without the blockers each setter would run its change handler. A method shown as "None" only
    // for want of a better row would then be stored in the document as None. The blocks end with
    // the function.
    const QSignalBlocker b1(m_colors), b2(m_amount), b3(m_method), b4(m_oldBrowser);
    m_colors->SetValue(m_doc->m_nColorCount);
    // Any method outside the kernels shows as "None".
    const DitherMethod method = m_doc->m_nDitherMethod;
    const bool real = IsErrorDiffusion(method);
    m_method->setCurrentIndex(
        m_method->findData(static_cast<int>(real ? method : DitherMethod::None)));
    m_amount->setEnabled(real);
    m_amount->SetValue(m_doc->m_nDitherAmount);
    // Whatever value the document uses for no colour is shown as kNoMatte.
    m_matte->SetColor(IsNoColor(m_doc->m_clrMatte) ? kNoMatte : m_doc->m_clrMatte);
    m_oldBrowser->setChecked(m_doc->m_bOldBrowser);
}

// The button's colour is set here as well, since picking from the menu does not go through
// UpdateControls.
void COptimizeDlgBar::StoreMatte(unsigned color) {
    if (!m_doc || m_doc->m_clrMatte == color) return;
    m_doc->m_clrMatte = color;
    m_matte->SetColor(color);
    Changed();
}

void COptimizeDlgBar::OnMatteItem(int id) {
    if (!m_doc) return;
    switch (id) {
        case ID_MATTE_WHITE:
            StoreMatte(0xFFFFFF);
            break;
        case ID_MATTE_BLACK:
            StoreMatte(0);
            break;
        case ID_MATTE_NONE:
            StoreMatte(kNoMatte);
            break;
        case ID_MATTE_CUSTOM: {
            // With no matte set there is no colour to start from, so the picker opens on white.
            const unsigned present = IsNoColor(m_doc->m_clrMatte) ? 0xFFFFFF : m_doc->m_clrMatte;
            if (pickColor)
                if (std::optional<unsigned> c = pickColor(present)) StoreMatte(*c);
            break;
        }
        default:
            break;
    }
}

void COptimizeDlgBar::OnDefaultSettings() {
    if (!m_doc) return;
    // This has to be asked before the reset, after which the options would be the defaults in any
    // case. UpdateControls blocks the controls' signals, so the single Changed() call below
    // reports the whole reset.
    const bool changed = !m_doc->HasDefaultOutputOptions();
    m_doc->ResetOutputOptions();
    UpdateControls();
    if (changed) Changed();
}

// ---- view ----

COptimizeView::COptimizeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("COptimizeView"));
    const int ids[4] = {IDC_ORIGINAL_SIZE_LABEL, IDC_ORIGINAL_SIZE, IDC_OPTIMIZED_SIZE_LABEL,
                        IDC_OPTIMIZED_SIZE};
    const QString texts[4] = {tr("Original File Size:"), QString(), tr("Optimized File Size:"),
                              QString()};
    // Even places hold the captions and odd ones the sizes: 0 and 1 for the original, 2 and 3 for
    // the optimized file. The size and layout code relies on these indices.
    for (int i = 0; i < 4; ++i) m_labels[i] = Named(new QLabel(texts[i], this), ids[i]);
    m_original = new COriginalViewWnd(this);
    m_optimized = new COptimizedViewWnd(this);
    m_progress = Named(new QProgressBar(this), IDC_OPTIMIZE_PROGRESS);
    m_progress->setTextVisible(false);
    m_progress->hide();
    // The worker counts its frames; the bar reads the count a few times a second, so a long run
    // sends nothing to the interface thread per frame.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &COptimizeView::UpdateProgress);
    m_onlyOptimized =
        Named(new QCheckBox(tr("Only Show Optimized Image"), this), IDC_ONLY_SHOW_OPTIMIZED);
    m_preview = Named(new QPushButton(tr("Preview in Web Browser"), this), IDC_PREVIEW_IN_BROWSER);
    m_save = Named(new QPushButton(tr("Save..."), this), IDC_OPTIMIZE_SAVE);

    // The pane asks for the frame when it needs it, so a new current frame takes only a repaint
    // and no copy has to be kept up to date.
    m_original->currentFrame = [this]() -> CAnimFrame* {
        return m_doc ? m_doc->m_session.currentFrame.get() : nullptr;
    };
    // The palette bar is given to the view after construction, hence the test at each call.
    m_optimized->onHover = [this](int index) {
        if (m_paletteBar) m_paletteBar->SetHoveredCell(index);
    };
    connect(m_original, &COptimizePaneWnd::scrolled, this, &COptimizeView::OnPaneScrolled);
    connect(m_optimized, &COptimizePaneWnd::scrolled, this, &COptimizeView::OnPaneScrolled);
    connect(m_onlyOptimized, &QCheckBox::toggled, this, &COptimizeView::SetOnlyShowOptimized);
    connect(m_preview, &QPushButton::clicked, this, &COptimizeView::OnPreviewButton);
    connect(m_save, &QPushButton::clicked, this, &COptimizeView::OnSaveButton);

    // The runner calls this to get its input; a null animation means there is nothing to optimize.
    // The document's frames and its revision are noted together with the snapshot, so that
    // OnResult can give each frame its disposal method by index and BuiltGif can tell later
    // whether the document has moved on.
    m_runner = std::make_unique<COptimizeRunner>([this](bool& globalPalette) {
        m_sourceFrames.clear();
        if (!m_doc || m_doc->GetFrameCount() == 0) return std::unique_ptr<CAnimation>();
        for (CAnimFrame* f : m_doc->Frames()) m_sourceFrames.emplace_back(f);
        m_runRevision = m_doc->Revision();
        // The size shown is that of the file Save As GIF writes with its remembered choice.
        globalPalette = m_doc->Settings().ConstructGlobalPalette != 0;
        return SnapshotAnimation(*m_doc);
    });
    connect(m_runner.get(), &COptimizeRunner::finished, this, &COptimizeView::OnResult);
    BuildCommands();
    LayOut();
}

COptimizeView::~COptimizeView() {
    // Detaches from the document, which would otherwise keep this view among its observers, and
    // cancels the run. The child widgets Leave touches still exist here, because QWidget deletes
    // them only after this body.
    SetDocument(nullptr);
}

void COptimizeView::SetDocument(CAnimotraDoc* doc) {
    // Setting the same document again does nothing, so a result on show is kept. For another one
    // the old document is left first, since the run and the noted frames belong to it. The page is
    // inactive afterwards until Enter is called.
    if (m_doc == doc) return;
    if (m_doc) m_doc->RemoveObserver(this);
    Leave();
    m_doc = doc;
    if (m_doc) m_doc->AddObserver(this);
}

void COptimizeView::BuildCommands() {
    const auto frames = [this] { return m_doc ? m_doc->GetFrameCount() : 0; };
    OnCommand(ID_OPT_FIRST_FRAME, [this] { GoToFrame(0); });
    // With frames but no current one the index is -1, so First stays enabled and can make a frame
    // current.
    OnUpdate(ID_OPT_FIRST_FRAME,
             [this, frames](CCmdUI& ui) { ui.Enable(frames() > 0 && CurrentFrameIndex() != 0); });
    // The step may lead out of range, as GoToFrame ignores an index that is not a frame's.
    OnCommand(ID_OPT_PREV_FRAME, [this] { GoToFrame(CurrentFrameIndex() - 1); });
    OnUpdate(ID_OPT_PREV_FRAME, [this](CCmdUI& ui) { ui.Enable(CurrentFrameIndex() > 0); });
    OnCommand(ID_OPT_NEXT_FRAME, [this] { GoToFrame(CurrentFrameIndex() + 1); });
    OnUpdate(ID_OPT_NEXT_FRAME, [this, frames](CCmdUI& ui) {
        const int i = CurrentFrameIndex();
        // Needs a current frame, because -1 would otherwise pass as being before the last frame.
        ui.Enable(i >= 0 && i < frames() - 1);
    });
    OnCommand(ID_OPT_LAST_FRAME, [this, frames] { GoToFrame(frames() - 1); });
    OnUpdate(ID_OPT_LAST_FRAME, [this, frames](CCmdUI& ui) {
        ui.Enable(frames() > 0 && CurrentFrameIndex() != frames() - 1);
    });
    OnCommand(ID_OPT_ZOOM_IN, [this] { SetZoom(ZoomInStep(Zoom())); });
    OnUpdate(ID_OPT_ZOOM_IN, [this](CCmdUI& ui) { ui.Enable(Zoom() != kMaxZoom); });
    OnCommand(ID_OPT_ZOOM_OUT, [this] { SetZoom(ZoomOutStep(Zoom())); });
    OnUpdate(ID_OPT_ZOOM_OUT, [this](CCmdUI& ui) { ui.Enable(Zoom() != kMinZoom); });
    OnCommand(ID_OPT_ZOOM_ACTUAL, [this] { SetZoom(1); });
    OnUpdate(ID_OPT_ZOOM_ACTUAL, [this](CCmdUI& ui) { ui.Enable(Zoom() != 1); });
}

int COptimizeView::CurrentFrameIndex() const {
    // Having no document or no current frame is reported as -1, which the commands and
    // SyncCurrentFrame expect.
    if (!m_doc || !m_doc->m_session.currentFrame) return -1;
    return m_doc->GetFrameIndex(m_doc->m_session.currentFrame.get());
}

int COptimizeView::CurrentEntry() const {
    return m_optimized->CurrentEntry();
}

void COptimizeView::Enter() {
    // Set before the request, because OnResult and UpdateProgress ignore whatever comes while the
    // page is inactive.
    m_active = true;
    if (m_doc) {
        const Size canvas{m_doc->m_nWidth, m_doc->m_nHeight};
        m_original->SetCanvasSize(canvas);
        m_optimized->SetCanvasSize(canvas);
    }
    UpdateSizeLabels();
    m_runner->Request(true);
    // The timer is not stopped here or in OnResult directly; UpdateProgress stops it once the
    // runner is idle.
    m_progressTimer->start();
}

void COptimizeView::Leave() {
    m_active = false;
    DropResult();
}

// Empties the page in an order that cancels the run before the frames it would write to are
// forgotten. The panes and the palette bar get a null result, so none of them shows an old one.
// The built GIF is kept, so BuiltGif can still hand it out after the page is left, as long as the
// document matches.
void COptimizeView::DropResult() {
    m_runner->Cancel();
    m_progressTimer->stop();
    m_progress->hide();
    m_result.reset();
    m_sourceFrames.clear();
    m_optimized->SetResult(nullptr);
    m_optimized->SetCurrentEntry(-1);
    if (m_paletteBar) m_paletteBar->SetResult(nullptr);
}

void COptimizeView::Recompute() {
    // While the page is hidden a change costs nothing, since Enter makes a request anyway.
    if (!m_active) return;
    m_runner->Request();
    m_progressTimer->start();
}

void COptimizeView::UpdateProgress() {
    const int total = m_runner->StepsTotal();
    if (!m_active || !m_runner->Busy() || total <= 0) {
        m_progress->hide();
        // A busy runner may not know its number of steps yet. The bar is hidden then, but the
        // timer goes on so that the bar appears once the total is known.
        if (!m_runner->Busy()) m_progressTimer->stop();
        return;
    }
    m_progress->setRange(0, total);
    // Done and total are read separately, so the count is kept within the bar's range.
    m_progress->setValue(std::clamp(m_runner->StepsDone(), 0, total));
    m_progress->show();
}

void COptimizeView::OnResult(std::shared_ptr<COptimizeRunResult> result) {
    // A result that arrives after the page was left, or without a document, is dropped.
    if (!m_active || !m_doc) return;
    // The run chose the disposal methods; they are the document's from now on (not undone,
    // and the document is not marked modified).
    for (size_t i = 0; i < m_sourceFrames.size() && i < result->disposals.size(); ++i)
        m_sourceFrames[i]->SetDisposalMethod(result->disposals[i]);
    m_sourceFrames.clear();
    m_result = std::move(result);
    m_builtGif = m_result->gif;
    m_builtRevision = m_runRevision;
    // The options come from the snapshot and not from the document, which the user may have edited
    // during the run. BuiltGif would otherwise take a GIF made with the old options for a current
    // one.
    m_builtOptions = CGifOutputOptions::Of(*m_result->snapshot);
    UpdateProgress();
    m_optimized->SetResult(m_result);
    if (m_paletteBar) m_paletteBar->SetResult(m_result);
    UpdateSizeLabels();
    SyncCurrentFrame();
    // The frame page shows the current frame's properties, and its disposal method may just have
    // been changed.
    if (IDocWindows* w = m_doc->Windows()) w->ReloadFramePage(m_doc->m_session.currentFrame.get());
    emit resultShown();
}

// Hands out the GIF of the last accepted run while it still matches the document, else null. The
// options are compared besides the revision, so an edited option rules the GIF out even where the
// revision stands still.
std::shared_ptr<const std::vector<uint8_t>> COptimizeView::BuiltGif() const {
    if (!m_doc || !m_builtGif || m_doc->Revision() != m_builtRevision ||
        !(CGifOutputOptions::Of(*m_doc) == m_builtOptions))
        return nullptr;
    return m_builtGif;
}

// These five options decide whether a built GIF is still current; an option added to the output
// must be added here, or changing it would go unnoticed by BuiltGif.
CGifOutputOptions CGifOutputOptions::Of(const CAnimation& a) {
    return {a.m_nColorCount, a.m_nDitherMethod, a.m_nDitherAmount, a.m_clrMatte, a.m_bOldBrowser};
}

void COptimizeView::UpdateSizeLabels() {
    if (!m_doc) return;
    m_labels[1]->setText(m_doc->m_nOpenedFileSize > 0 ? tr("%1 Bytes").arg(m_doc->m_nOpenedFileSize)
                                                      : tr("Not Available"));
    // Without a result the label keeps its last text, so the size does not vanish while a new run
    // is under way.
    if (m_result) m_labels[3]->setText(tr("%1 Bytes").arg(m_result->size));
}

QString COptimizeView::OriginalSizeText() const {
    return m_labels[1]->text();
}

QString COptimizeView::OptimizedSizeText() const {
    return m_labels[3]->text();
}

// Points the optimized pane at the entry showing the given frame, or the current one when none is
// given, and repaints both panes. With no match the entry is -1.
void COptimizeView::SyncCurrentFrame(CAnimFrame* frame) {
    int entry = -1;
    if (m_result && m_doc) {
        // The result's frames are the snapshot's; the current frame is found by its place.
        const int index = frame ? m_doc->GetFrameIndex(frame) : CurrentFrameIndex();
        // The document may have gained frames since the snapshot. With 5 frames in the snapshot
        // and 6 in the document, index 5 has no entry until the next result.
        if (index >= 0 && index < m_result->snapshot->GetFrameCount())
            entry = FindEntryForFrame(m_result->entryFrames, index);
    }
    m_optimized->SetCurrentEntry(entry);
    m_original->viewport()->update();
    m_optimized->viewport()->update();
}

void COptimizeView::OnUpdate(IDocObserver*, int hint, CAnimFrame* frame) {
    if (!m_active || !m_doc) return;
    if (hint == HINT_FRAMES_CHANGED || hint == HINT_OBJECTS_CHANGED) {
        // The pictures the result was made of changed: it is made again.
        const Size canvas{m_doc->m_nWidth, m_doc->m_nHeight};
        // The canvas may have a new size, and the panes need it now, before the new result comes.
        m_original->SetCanvasSize(canvas);
        m_optimized->SetCanvasSize(canvas);
        Recompute();
    }
    if (hint == HINT_FRAMES_CHANGED && updateOptionsBar) updateOptionsBar();
    // The hint's frame becomes the current one, whether or not the canvas heard of it yet.
    SyncCurrentFrame(hint == HINT_FRAME_OBJECTS_CHANGED ? frame : nullptr);
}

void COptimizeView::GoToFrame(int index) {
    if (!m_doc || index < 0 || index >= m_doc->GetFrameCount()) return;
    CAnimFrame* frame = m_doc->GetFrame(index);
    CEditSession& session = m_doc->m_session;
    // The selection is replaced by the one frame, so the frames list and the page agree on what is
    // current.
    session.selectedFrames.ReleaseAll();
    session.selectedFrames.AddTail(frame);
    if (IDocWindows* w = m_doc->Windows()) w->InvalidateView(DocView::FramesList);
    // The views and pages are told before the test below, because one of them may make the frame
    // current itself.
    m_doc->UpdateAllViews(this, HINT_FRAME_OBJECTS_CHANGED, frame);
    m_doc->UpdateAllPages(nullptr, HINT_FRAME_OBJECTS_CHANGED, frame);
    // The canvas makes the frame current; without one the page does.
    if (session.currentFrame.get() != frame) session.currentFrame.reset(frame);
    // By now the session holds the new frame, so no frame has to be passed.
    SyncCurrentFrame();
}

int COptimizeView::Zoom() const {
    return m_optimized->Zoom();
}

// Both panes get the same zoom, which is why Zoom() may ask just one of them. An invalid zoom
// leaves both as they are.
void COptimizeView::SetZoom(int zoom) {
    if (!IsValidZoom(zoom)) return;
    m_original->SetZoom(zoom);
    m_optimized->SetZoom(zoom);
    // After zooming, the original pane takes over the optimized pane's scroll position.
    OnPaneScrolled(IDC_OPTIMIZED_PANE);
}

// Copies the scroll position of the pane named by id to the other one, so both show the same part
// of the picture. An id other than the original pane's stands for the optimized pane.
void COptimizeView::OnPaneScrolled(int id) {
    COptimizePaneWnd* from =
        id == IDC_ORIGINAL_PANE ? static_cast<COptimizePaneWnd*>(m_original) : m_optimized;
    COptimizePaneWnd* to =
        from == m_original ? static_cast<COptimizePaneWnd*>(m_optimized) : m_original;
    to->SetScroll(from->horizontalScrollBar()->value(), from->verticalScrollBar()->value());
    m_original->viewport()->update();
    m_optimized->viewport()->update();
}

void COptimizeView::SetOnlyShowOptimized(bool on) {
    if (m_onlyOptimized->isChecked() != on) {
        // The check box's toggled signal leads back to this function, so a call from code changes
        // the box silently and lays out once.
        const QSignalBlocker block(m_onlyOptimized);
        m_onlyOptimized->setChecked(on);
    }
    updateGeometry();  // one pane needs another smallest size than two
    LayOut();
}

void COptimizeView::OnPreviewButton() {
    if (m_doc) OnPreviewGifInBrowser(*m_doc);
}

void COptimizeView::OnSaveButton() {
    // The save itself belongs to whoever set the callback; without one the button does nothing.
    if (saveAsGif) saveAsGif();
}

void COptimizeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

QSize COptimizeView::minimumSizeHint() const {
    // Where the page's smallest panes put everything: the window scrolls the page below that
    // instead of cutting off its buttons.
    const OptimizePageLayout l = Placed(QSize(0, 0));
    QRect all = l.optimizedPane.united(l.onlyOptimized).united(l.preview).united(l.save);
    if (!l.originalPane.isEmpty()) all = all.united(l.originalPane);
    // Adds 1 because right() and bottom() are the last pixels inside, and 3 as a margin like the
    // one on the left. If no text needs widening, two panes give 3 + 226 + 5 + 226 + 3 = 463
    // across, and a single pane 458.
    return {all.right() + 1 + 3, all.bottom() + 1 + 3};
}

void COptimizeView::LayOut() {
    const bool only = m_onlyOptimized->isChecked();
    const OptimizePageLayout l = Placed(size());
    m_labels[0]->setVisible(!only);
    m_labels[1]->setVisible(!only);
    m_original->setVisible(!only);
    // The hidden widgets are not moved, as the layout leaves their places empty when only the
    // result shows.
    if (!only) {
        m_labels[0]->setGeometry(l.originalLabel);
        m_labels[1]->setGeometry(l.originalSize);
        m_original->setGeometry(l.originalPane);
    }
    m_labels[2]->setGeometry(l.optimizedLabel);
    m_labels[3]->setGeometry(l.optimizedSize);
    m_optimized->setGeometry(l.optimizedPane);
    const int progressLeft = l.optimizedSize.right() + 9;
    // The bar fills the space between the size label and the pane's right edge, up to 160 pixels;
    // the lower bound of 0 keeps the width from going negative when a large font leaves no room.
    m_progress->setGeometry(progressLeft, l.optimizedSize.top(),
                            std::clamp(l.optimizedPane.right() - progressLeft, 0, 160),
                            l.optimizedSize.height());
    m_onlyOptimized->setGeometry(l.onlyOptimized);
    m_preview->setGeometry(l.preview);
    m_save->setGeometry(l.save);
}

// Used for the real layout and for the smallest size alike, so the minimum always accounts for the
// same widened texts.
OptimizePageLayout COptimizeView::Placed(QSize client) const {
    const bool only = m_onlyOptimized->isChecked();
    OptimizePageLayout l = LayOutOptimizePage(client, only);
    // The places are those of the small dialog font; a larger font widens a text to its own
    // width, the buttons keeping their order and gap from the pane's right edge.
    const auto widen = [](QRect& r, QWidget* w) {
        // Rectangles only grow, so a short text keeps its normal place.
        r.setWidth(std::max(r.width(), w->sizeHint().width()));
    };
    const auto widenCaption = [&](QRect& caption, QRect& value, QWidget* w) {
        // A caption needs its text plus 4 pixels. If the text takes 130, the caption grows from
        // 109 to 134 and the value behind it moves 25 to the right.
        if (w->sizeHint().width() + 4 <= caption.width()) return;
        caption.setWidth(w->sizeHint().width() + 4);
        value.moveLeft(caption.right() + 1);
    };
    widenCaption(l.originalLabel, l.originalSize, m_labels[0]);
    widenCaption(l.optimizedLabel, l.optimizedSize, m_labels[2]);
    widen(l.originalSize, m_labels[1]);
    widen(l.optimizedSize, m_labels[3]);
    widen(l.onlyOptimized, m_onlyOptimized);
    const int right = l.optimizedPane.right() + 1;
    widen(l.save, m_save);
    // The variable right is one past the pane's last pixel, while moveRight takes the last pixel
    // itself. Save is placed before Preview, because Preview is set from the left edge of Save.
    l.save.moveRight(right - 1);
    widen(l.preview, m_preview);
    // Leaves 15 free pixels between the buttons, the same gap LayOutOptimizePage gives them.
    l.preview.moveRight(l.save.left() - 16);
    // The check box is as high as its text needs, the buttons beside it likewise.
    for (auto [r, w] : {std::pair{&l.onlyOptimized, static_cast<QWidget*>(m_onlyOptimized)},
                        std::pair{&l.preview, static_cast<QWidget*>(m_preview)},
                        std::pair{&l.save, static_cast<QWidget*>(m_save)}})
        r->setHeight(std::max(r->height(), w->sizeHint().height()));
    return l;
}

// ---- frame window ----

COptimizeFrameWnd::COptimizeFrameWnd(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("OptimizePage"));
    m_view = new COptimizeView(this);
    setCentralWidget(m_view);
    // The view is the page's only command target; its handlers come from BuildCommands.
    m_router = new CCommandRouter([this] { return std::vector<CCommandTarget*>{m_view}; }, this);

    m_toolbar = addToolBar(tr("Optimize"));
    // QMainWindow::saveState identifies toolbars and docks by object name, so renaming one loses
    // its place in a saved state.
    m_toolbar->setObjectName(QStringLiteral("OptimizeToolBar"));
    m_toolbar->setIconSize(QSize(16, 16));
    const struct {
        int id;
        const char* icon;
        const char* text;
    } buttons[] = {
        {ID_OPT_FIRST_FRAME, "go-first", QT_TR_NOOP("First Frame")},
        {ID_OPT_PREV_FRAME, "go-previous", QT_TR_NOOP("Previous Frame")},
        {ID_OPT_NEXT_FRAME, "go-next", QT_TR_NOOP("Next Frame")},
        {ID_OPT_LAST_FRAME, "go-last", QT_TR_NOOP("Last Frame")},
        {0, nullptr, nullptr},
        {ID_OPT_ZOOM_IN, "zoom-in", QT_TR_NOOP("Zoom In")},
        {ID_OPT_ZOOM_OUT, "zoom-out", QT_TR_NOOP("Zoom Out")},
        {ID_OPT_ZOOM_ACTUAL, "zoom-original", QT_TR_NOOP("Actual Size")},
    };
    for (const auto& b : buttons) {
        // The entry with id 0 stands for a separator and must not reach the router.
        if (!b.id) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* a = m_toolbar->addAction(ThemeIcon(b.icon), tr(b.text));
        m_router->Bind(a, b.id);
    }
    m_router->UpdateAfterUserEvents();

    auto* top = new QDockWidget(tr("Options"), this);
    top->setObjectName(QStringLiteral("OptimizeOptionsDock"));
    top->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget as title bar removes the bar altogether, so the options look like a part of
    // the window.
    top->setTitleBarWidget(new QWidget(top));
    m_bar = new COptimizeDlgBar(top);
    top->setWidget(m_bar);
    addDockWidget(Qt::TopDockWidgetArea, top);

    auto* bottom = new QDockWidget(tr("Global Palette"), this);
    bottom->setObjectName(QStringLiteral("GlobalPaletteDock"));
    bottom->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_palette = new CPaletteListBar(bottom);
    bottom->setWidget(m_palette);
    addDockWidget(Qt::BottomDockWidgetArea, bottom);
    m_view->SetPaletteBar(m_palette);

    // The view and the bar do not know each other and meet only in these two callbacks: the
    // document's changes refresh the bar, and the bar's edits start a run.
    m_view->updateOptionsBar = [this] { m_bar->UpdateControls(); };
    m_bar->onChanged = [this] {
        m_view->Recompute();
        // Repaints the panes at once, without waiting for the result of the new run.
        m_view->SyncCurrentFrame();
    };
    // A new frame or a new document shows its options.
    connect(m_view, &COptimizeView::resultShown, m_router, &CCommandRouter::UpdateAll);
}

// The view leaves the old document here and becomes inactive, so showing the new one takes a call
// of EnterOptimizeTab.
void COptimizeFrameWnd::SetDocument(CAnimotraDoc* doc) {
    m_view->SetDocument(doc);
    m_bar->SetDocument(doc);
}

void COptimizeFrameWnd::EnterOptimizeTab() {
    // The controls are filled before the run is requested, so the bar already shows the options
    // the run will use. The toolbar comes last, when the view has its document state in place.
    m_bar->UpdateControls();
    m_view->Enter();
    m_router->UpdateAll();
}

void COptimizeFrameWnd::LeaveOptimizeTab() {
    m_view->Leave();
}

}  // namespace animotra::gui
