/*
 * Plays a transition effect in a looping preview and lets the user tune it before its frames are
 * added to the animation. The options bar owns the effects and the source that makes pieces, and
 * the view holds the chosen effect, the current step and the piece on show. The view's timer asks
 * the bar for the next piece, while a changed control makes the bar push piece 0 back into the
 * view. Frame count and delays live in the application settings, which both sides read afresh.
 * Entering the page must set the frame and build the composite before the first piece is
 * requested, and leaving it undoes this.
 */
#include "gui/effects/effects_page.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "actions/effect_frames.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "effects/ripple_effect.h"
#include "gui/controls/zoom.h"
#include "gui/effects/effect_option_pages.h"
#include "gui/platform/image_qt.h"
#include "gui/platform/string_table.h"
#include "raster/compositing.h"

namespace animotra::gui {

// EnableControl finds the bar's controls by this name, so a control that is not named through here
// cannot be enabled or disabled by its id.
QString BarControlName(int id) {
    return QStringLiteral("EffectsBar_%1").arg(id);
}

namespace {

// True for a null frame, a frame without placements and a frame whose placements are all hidden.
// RebuildEffectList disables the bar on this test and LeaveEffectsTab enables it again on the same
// test, so the two must keep using one condition.
bool ShowsNothing(const CAnimFrame* frame) {
    return !frame || !frame->GetFirstInstance() || frame->CountVisibleInstances() == 0;
}

// One placement drawn as the canvas draws it: its shadow, then its picture.
void DrawPlacement(Image* canvas, const CObjectInstance& inst) {
    const CFrameObject* object = inst.GetObject();
    if (!object || !object->GetImage()) return;
    if (const Image* shadow = object->GetShadowImage()) {
        const Rect r = object->GetShadowRect({inst.m_nLeft, inst.m_nTop});
        // The shadow's transparency is worked out from that of the placement, so a piece that
        // fades takes its shadow along.
        CompositeDIB(canvas, {0, 0}, shadow, {r.left, r.top},
                     object->GetShadowTransparency(inst.m_nTransparency));
    }
    CompositeDIB(canvas, {0, 0}, object->GetImage(), {inst.m_nLeft, inst.m_nTop},
                 inst.m_nTransparency);
}

}  // namespace

// The view.

CEffectsRenderView::CEffectsRenderView(QWidget* parent) : COriginalView(parent) {
    // The timer only polls. OnTimerAt decides from the clock whether the current step has been
    // shown long enough, so a changed delay counts from the next poll without restarting the
    // timer.
    m_timer.setInterval(kTimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimerAt(m_clock.elapsed()); });
    m_clock.start();
}

// A null piece is a valid state: ComposePreview then has no piece to draw.
void CEffectsRenderView::SetPreview(RefPtr<CObjectInstance> piece) {
    m_preview = std::move(piece);
    viewport()->update();
}

void CEffectsRenderView::StartTimer() {
    // Counting starts from now, so time spent stopped does not use up the first step's wait.
    m_lastTick = m_clock.elapsed();
    m_timer.start();
}

void CEffectsRenderView::StopTimer() {
    m_timer.stop();
}

// Steps run from 0 to n inclusive, so a count of 10 gives 11 states before the preview wraps to 0.
// The time is passed in rather than read here, and nothing happens until it is at least one wait
// past the last change.
void CEffectsRenderView::OnTimerAt(qint64 now) {
    if (!m_effect || !m_bar) return;
    const CSettings& s = AppSettings();
    const int n = std::max(1, s.GeneratedFramesCount);
    const bool entry = m_effect->IsEntry();
    // The state that is held longer is the one where the picture is complete: the last step of an
    // entry, the first step of an exit.
    const bool keyState = entry ? m_step == n : m_step == 0;
    // The settings are in hundredths of a second and the clock is in milliseconds, so a delay of 5
    // waits 50 ms.
    const qint64 wait = qint64(keyState ? s.GeneratedKeyFrameDelay : s.GeneratedFramesDelay) * 10;
    if (now - m_lastTick < wait) return;
    m_step = m_step >= n ? 0 : m_step + 1;
    // An exit ends with nothing left to show, so its last step clears the piece instead of asking
    // the bar for one.
    SetPreview(!entry && m_step == n ? RefPtr<CObjectInstance>() : m_bar->GetPiece(m_step, n));
    // Taken from now and not from the time the step was due, so after a stall the preview goes on
    // at its normal pace and does not rush through missed steps.
    m_lastTick = now;
}

// Builds the picture at canvas size, without zoom; paintEvent scales it. Returns null without a
// frame or a canvas size, and just the checkerboard while no effect is set.
ImagePtr CEffectsRenderView::ComposePreview() const {
    const auto size = CanvasSize();
    if (!size || !m_frame) return nullptr;
    ImagePtr img =
        CreateSolidDIB(std::max(1, size->cx), std::max(1, size->cy), RGB(255, 255, 255), 255);
    if (!img) return nullptr;
    DrawCheckerboard(img.get(), 255, 255, 255, 212, 212, 212, 0, 0);
    if (!m_effect) return img;
    if (m_effect->Has(TF_APPLY_TO_OBJECT)) {
        // The selected object's placement is replaced by the piece; without a piece the object
        // shows as it is.
        const CFrameObject* selected =
            m_bar && m_bar->Document() ? m_bar->Document()->m_selectedObjects.GetHead() : nullptr;
        const CObjectInstance* replaced =
            selected ? m_frame->FindInstance(selected, true) : nullptr;
        // Going through all placements in their own order keeps the piece at the selected object's
        // depth, with later placements still drawn over it.
        for (const CObjectInstance* inst : m_frame->m_instances) {
            const CObjectInstance* shown = inst == replaced && m_preview ? m_preview.get() : inst;
            // The piece is drawn whatever its own visible flag says; other placements must be
            // visible.
            if (shown->m_bVisible || shown == m_preview.get()) DrawPlacement(img.get(), *shown);
        }
    } else if (m_preview) {
        DrawPlacement(img.get(), *m_preview);
    }
    return img;
}

void CEffectsRenderView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const Point scroll = ScrollPosition();
    // The hatch lies still while the view scrolls.
    p.setBrushOrigin(-scroll.x, -scroll.y);
    // The backdrop in the palette's colours, so that it stays quiet on a dark desktop too.
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    p.fillRect(event->rect(), QBrush(palette().color(QPalette::Mid), Qt::DiagCrossPattern));
    ImagePtr img = ComposePreview();
    if (!img) return;
    // m_rcImage is in scrolled content coordinates, so the scroll position is taken off to get
    // viewport coordinates.
    const QRect box(m_rcImage.left - scroll.x, m_rcImage.top - scroll.y, m_rcImage.Width(),
                    m_rcImage.Height());
    p.setPen(palette().color(QPalette::Dark));
    // A one pixel gap stays between picture and border. For a box from 0 to 99 the outline runs
    // from -2 to 101, because drawRect with a thin pen covers one pixel more than the rectangle's
    // width.
    p.drawRect(box.adjusted(-2, -2, 1, 1));
    p.setPen(palette().color(QPalette::Light));
    // The light lines run over the outline's bottom and right edges, which makes the picture look
    // sunken, so they must be drawn after it.
    p.drawLine(box.left() - 1, box.bottom() + 2, box.right() + 2, box.bottom() + 2);
    p.drawLine(box.right() + 2, box.top() - 1, box.right() + 2, box.bottom() + 2);
    // Drawing into the box scales the canvas-sized picture to the size the view gives it.
    p.drawImage(box, DibToQImage(img.get()));
}

// The options bar.

CEffectsOptionsDlgBar::CEffectsOptionsDlgBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CEffectsOptionsDlgBar"));
    auto* row = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(BarControlName(IDC_EFFECT_LIST));
    m_list->setMinimumWidth(170);
    row->addWidget(m_list);

    auto* middle = new QVBoxLayout;
    auto* style = new QGroupBox(tr("Apply to"), this);
    auto* styleLayout = new QVBoxLayout(style);
    m_wholeFrame = new QRadioButton(tr("Whole frame"), style);
    m_object = new QRadioButton(tr("Selected object"), style);
    m_fade = new QCheckBox(tr("Fade"), style);
    for (auto [w, id] : {std::pair<QWidget*, int>{m_wholeFrame, IDC_EFFECT_WHOLE_FRAME},
                         {m_object, IDC_EFFECT_OBJECT},
                         {m_fade, IDC_EFFECT_FADE}}) {
        w->setObjectName(BarControlName(id));
        styleLayout->addWidget(w);
    }
    middle->addWidget(style);
    // A second group box, because radio buttons exclude each other among the children of one
    // parent; in a shared parent, choosing Entry would clear the choice above.
    auto* event = new QGroupBox(tr("Event"), this);
    auto* eventLayout = new QHBoxLayout(event);
    m_entry = new QRadioButton(tr("Entry"), event);
    m_exit = new QRadioButton(tr("Exit"), event);
    m_entry->setObjectName(BarControlName(IDC_EFFECT_ENTRY));
    m_exit->setObjectName(BarControlName(IDC_EFFECT_EXIT));
    eventLayout->addWidget(m_entry);
    eventLayout->addWidget(m_exit);
    middle->addWidget(event);

    auto* numbers = new QGridLayout;
    const CSettings& s = AppSettings();
    const auto spin = [&](int id, const QString& label, int max, int value, int rowIndex) {
        auto* box = new QSpinBox(this);
        box->setObjectName(BarControlName(id));
        // The frame count starts at 1, since a transition needs at least one step; the two times
        // may be 0.
        box->setRange(id == IDC_EFFECT_FRAMES ? 1 : 0, max);
        box->setValue(value);
        numbers->addWidget(new QLabel(label, this), rowIndex, 0);
        numbers->addWidget(box, rowIndex, 1);
        // Connected after the range and value are set, so filling the box does not write the
        // settings back or restart the preview.
        connect(box, &QSpinBox::valueChanged, this, [this, id](int v) { OnValueChanged(id, v); });
        return box;
    };
    m_frames = spin(IDC_EFFECT_FRAMES, tr("Frames:"), 300, s.GeneratedFramesCount, 0);
    m_delay =
        spin(IDC_EFFECT_DELAY, tr("Frame delay (1/100 s):"), 32767, s.GeneratedFramesDelay, 1);
    m_hold = spin(IDC_EFFECT_HOLD, tr("Hold time (1/100 s):"), 32767, s.GeneratedKeyFrameDelay, 2);
    middle->addLayout(numbers);
    m_add = new QPushButton(tr("Add to Animation"), this);
    m_add->setObjectName(BarControlName(IDC_EFFECT_ADD));
    middle->addWidget(m_add);
    middle->addStretch(1);
    row->addLayout(middle);

    m_optionsArea = new QGroupBox(tr("Options"), this);
    m_optionsArea->setObjectName(BarControlName(IDC_EFFECT_OPTIONS_AREA));
    m_optionsArea->setMinimumSize(300, 190);
    auto* area = new QGridLayout(m_optionsArea);
    area->setAlignment(Qt::AlignCenter);
    row->addWidget(m_optionsArea, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnEffectSelChange(); });
    // These use clicked and not toggled: clicked is not sent by setChecked, so ApplyEffectState
    // can update the controls without writing the flags back into the effect.
    connect(m_object, &QRadioButton::clicked, this,
            [this] { SetFlagFromControl(TF_APPLY_TO_OBJECT, true); });
    connect(m_wholeFrame, &QRadioButton::clicked, this,
            [this] { SetFlagFromControl(TF_APPLY_TO_OBJECT, false); });
    connect(m_entry, &QRadioButton::clicked, this, [this] { SetFlagFromControl(TF_ENTRY, true); });
    connect(m_exit, &QRadioButton::clicked, this, [this] { SetFlagFromControl(TF_ENTRY, false); });
    connect(m_fade, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_view || !m_view->Effect()) return;
        m_view->Effect()->Set(TF_FADE, on);
        RestartPreview();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAddToAnimation(); });
}

CEffectsOptionsDlgBar::~CEffectsOptionsDlgBar() {
    // The page refers to an effect of this bar; it goes first.
    delete m_page;
    // Left to its parent, the page would be deleted only in QWidget's destructor, after the
    // members of this class are gone. The effects' pointers to the page are then cleared, for all
    // of them, as the bar does not record which one held it.
    m_page = nullptr;
    for (int k = 0; k < kTransitionEffectCount; ++k) m_effects.At(k)->m_pOptionPage = nullptr;
}

void CEffectsOptionsDlgBar::SetFlagFromControl(uint32_t flag, bool on) {
    if (!m_view || !m_view->Effect()) return;
    CTransitionEffect* e = m_view->Effect();
    // Clicking a radio button that is already chosen changes nothing and does not restart the
    // preview.
    if (e->Has(flag) == on) return;
    e->Set(flag, on);
    RestartPreview();
}

// The setting is stored even when no effect is chosen; only the restart needs one.
void CEffectsOptionsDlgBar::OnValueChanged(int id, int value) {
    CSettings& s = AppSettings();
    if (id == IDC_EFFECT_FRAMES) s.GeneratedFramesCount = value;
    if (id == IDC_EFFECT_DELAY) s.GeneratedFramesDelay = value;
    if (id == IDC_EFFECT_HOLD) s.GeneratedKeyFrameDelay = value;
    if (m_view && m_view->Effect()) RestartPreview();
}

// Shows piece 0 at once instead of waiting for the next timer tick. The count is kept at 1 or more
// here too, as the settings may be changed outside the spin box.
void CEffectsOptionsDlgBar::RestartPreview() {
    if (!m_view) return;
    m_view->ResetStep();
    if (m_view->Effect())
        m_view->SetPreview(GetPiece(0, std::max(1, AppSettings().GeneratedFramesCount)));
}

// Direct children are enough, as Qt disables a widget's descendants with it. Enabling them again
// leaves alone a nested control that was disabled on its own, such as the object button in
// ApplyEffectState.
void CEffectsOptionsDlgBar::EnableAll(bool enable) {
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setEnabled(enable);
}

// Only the first selected object counts, here and in the making of pieces. The result is null when
// that object has no placement in the current frame.
CObjectInstance* CEffectsOptionsDlgBar::SelectedInstance() const {
    CAnimFrame* frame = m_doc ? m_doc->m_session.currentFrame.get() : nullptr;
    const CFrameObject* object = m_doc ? m_doc->m_selectedObjects.GetHead() : nullptr;
    return frame && object ? frame->FindInstance(object, true) : nullptr;
}

// Fills the list with the effects that suit the frame and the selection, and returns the one to
// show, or null if there is none. Signals are blocked, so OnEffectSelChange does not run and the
// caller must show the effect's options and hand it to the view, as EnterEffectsTab does.
CTransitionEffect* CEffectsOptionsDlgBar::RebuildEffectList(CAnimFrame* frame) {
    const QSignalBlocker block(m_list);
    m_list->clear();
    if (ShowsNothing(frame)) {
        m_object->setChecked(false);
        m_wholeFrame->setChecked(true);
        m_fade->setChecked(true);
        m_entry->setChecked(true);
        m_exit->setChecked(false);
        EnableAll(false);
        return nullptr;
    }
    EnableAll(true);
    const CFrameObject* obj = m_doc ? m_doc->m_selectedObjects.GetHead() : nullptr;
    CSettings& s = AppSettings();
    int chosenRow = -1;
    for (int k = 0; k < kTransitionEffectCount; ++k) {
        CTransitionEffect* e = m_effects.At(k);
        bool listed;
        if (e->Has(TF_TEXT_ONLY))
            listed = obj && obj->m_nKind == kObjText;
        else
            listed = e->Has(TF_WHOLE_FRAME) || (e->Has(TF_APPLY_TO_OBJECT) && obj);
        if (!listed) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(e->GetName()), m_list);
        // Effects that do not fit are skipped, so a row is not an effect index: if effects 0 and 2
        // are listed, row 1 carries 2. Code that needs the effect must read this value.
        item->setData(Qt::UserRole, k);
        if (k == s.RenderEffectIndex) chosenRow = m_list->count() - 1;
    }
    if (m_list->count() == 0) return nullptr;
    // The remembered effect is not offered now, so the first listed one takes its place and is
    // remembered instead.
    if (chosenRow < 0) {
        chosenRow = 0;
        s.RenderEffectIndex = m_list->item(0)->data(Qt::UserRole).toInt();
    }
    m_list->setCurrentRow(chosenRow);
    return m_effects.At(m_list->item(chosenRow)->data(Qt::UserRole).toInt());
}

bool CEffectsOptionsDlgBar::BuildFrameComposite(CAnimFrame* frame) {
    if (!frame || !m_doc) return false;
    return m_source.BuildFrameComposite(*frame, m_doc->m_nWidth, m_doc->m_nHeight);
}

// Matches the beginning of a name and takes the first hit. An unknown name, or a list without a
// current row, leaves the choice as it is.
void CEffectsOptionsDlgBar::SelectEffectByName(const QString& name) {
    QListWidgetItem* current = m_list->currentItem();
    if (!current || current->text() == name) return;
    const auto found = m_list->findItems(name, Qt::MatchStartsWith);
    if (found.isEmpty()) return;
    {
        // The handler is called by hand below, so the signal is blocked to keep it from running
        // twice. The direct call also works when the match is already the current row, where no
        // signal would come.
        const QSignalBlocker block(m_list);
        m_list->setCurrentItem(found.front());
    }
    OnEffectSelChange();
}

void CEffectsOptionsDlgBar::OnEffectSelChange() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_view) return;
    CTransitionEffect* chosen = m_effects.At(item->data(Qt::UserRole).toInt());
    // The old effect gives up its options before the new one shows its own, as the bar has room
    // for one page. The restart comes last because it makes a piece only once the view holds an
    // effect.
    if (CTransitionEffect* old = m_view->Effect()) old->HideOptions(*this);
    chosen->ShowOptions(*this);
    m_view->SetEffect(chosen);
    RestartPreview();
}

RefPtr<CObjectInstance> CEffectsOptionsDlgBar::GetPiece(int step, int n) const {
    if (!m_doc || !m_view) return {};
    return m_source.GetPiece(m_view->Frame(), m_doc->m_selectedObjects.GetHead(), step, n);
}

void CEffectsOptionsDlgBar::OnAddToAnimation() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_doc) return;
    m_source.m_pEffect = m_effects.At(item->data(Qt::UserRole).toInt());
    // The preview stops while the frames are made.
    if (m_view) {
        // Without an effect in the view, OnTimerAt and RestartPreview make no pieces, so m_source
        // is left to the frame making.
        m_view->SetEffect(nullptr);
        m_view->StopTimer();
    }
    AddEffectToAnimation(*m_doc, m_source);
}

// Makes the bar's controls and the piece source follow the effect. It can also change the effect:
// one set to work on an object falls back to the whole frame when no selected object is placed in
// the frame or the effect does not allow it. That must happen before the flag is copied to the
// radio buttons.
void CEffectsOptionsDlgBar::ApplyEffectState(CTransitionEffect& effect) {
    m_source.m_pEffect = &effect;
    const bool inst = SelectedInstance() != nullptr;
    m_wholeFrame->setEnabled(effect.Has(TF_WHOLE_FRAME));
    m_object->setEnabled(effect.Has(TF_OBJECT_ALLOWED) && inst);
    if (effect.Has(TF_APPLY_TO_OBJECT) && (!inst || !effect.Has(TF_OBJECT_ALLOWED)))
        effect.Set(TF_APPLY_TO_OBJECT, false);
    // Both buttons are set because Qt will not uncheck the chosen button of an exclusive group;
    // checking the other one is what moves the choice.
    m_object->setChecked(effect.Has(TF_APPLY_TO_OBJECT));
    m_wholeFrame->setChecked(!effect.Has(TF_APPLY_TO_OBJECT));
    m_fade->setEnabled(effect.Has(TF_FADE_ALLOWED));
    // An effect that cannot fade leaves the box's tick as it was, greyed out.
    if (effect.Has(TF_FADE_ALLOWED)) m_fade->setChecked(effect.Has(TF_FADE));
    m_entry->setChecked(effect.IsEntry());
    m_exit->setChecked(!effect.IsEntry());
}

CEffectOptionsPage* CEffectsOptionsDlgBar::CreateOptionPage(CTransitionEffect& effect,
                                                            int templateId) {
    // At most one page exists, always in the same grid cell. It keeps a reference to the effect,
    // so the effect must outlive it.
    delete m_page;
    m_page = new CEffectOptionsPage(
        effect, templateId, [this] { RestartPreview(); }, m_optionsArea);
    static_cast<QGridLayout*>(m_optionsArea->layout())->addWidget(m_page, 0, 0, Qt::AlignCenter);
    m_page->show();
    return m_page;
}

void CEffectsOptionsDlgBar::DestroyOptionPage(CEffectOptionsPage* page) {
    // Forgetting the page here keeps CreateOptionPage and the destructor from deleting it a second
    // time.
    if (page == m_page) m_page = nullptr;
    delete page;
}

void CEffectsOptionsDlgBar::EnableControl(int id, bool enable) {
    if (QWidget* w = findChild<QWidget*>(BarControlName(id))) w->setEnabled(enable);
}

// The page.

CEffectsFrameWnd::CEffectsFrameWnd(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("EffectsPage"));
    m_view = new CEffectsRenderView(this);
    m_view->setObjectName(QStringLiteral("EffectsRenderView"));
    setCentralWidget(m_view);
    auto* dock = new QDockWidget(tr("Effects"), this);
    dock->setObjectName(QStringLiteral("EffectsOptionsBar"));
    // The closable feature is left out, so the bar can be moved or floated but the user cannot
    // close it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_bar = new CEffectsOptionsDlgBar(dock);
    dock->setWidget(m_bar);
    dock->setMinimumSize(400, 220);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    // View and bar need each other: the bar sets the view's effect and piece, and the view's timer
    // asks the bar for the next one.
    m_bar->SetView(m_view);
    m_view->SetBar(m_bar);
}

void CEffectsFrameWnd::SetDocument(CAnimotraDoc* doc) {
    m_doc = doc;
    m_bar->SetDocument(doc);
    // The size is read from the document at each call, so a resized canvas is picked up. The raw
    // pointer is kept, so another document or null must be set here before this one is destroyed.
    m_view->SetCanvasSizeSource([doc]() -> std::optional<Size> {
        if (!doc || doc->m_nWidth <= 0 || doc->m_nHeight <= 0) return std::nullopt;
        return Size{doc->m_nWidth, doc->m_nHeight};
    });
}

void CEffectsFrameWnd::EnterEffectsTab() {
    CAnimFrame* frame = m_doc ? m_doc->m_session.currentFrame.get() : nullptr;
    m_view->ResetStep();
    m_view->SetFrame(frame);
    m_view->UpdateScrollSizes();
    m_view->UpdateImageRect();
    CTransitionEffect* effect = m_bar->RebuildEffectList(frame);
    // A missing or empty frame and a frame with only hidden objects get different messages. The
    // list was rebuilt first, so the controls are already disabled while the message box is open.
    if (!frame || !frame->GetFirstInstance())
        AppMessageBox(IDS_EFFECT_NO_OBJECT, QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
    else if (frame->CountVisibleInstances() == 0)
        AppMessageBox(IDS_EFFECT_NO_VISIBLE_OBJECT, QString(), QMessageBox::Critical,
                      QMessageBox::Ok, this);
    if (!effect) return;
    m_view->StartTimer();
    // The composite comes before the first GetPiece below, which draws on the same source. The
    // timer already runs, but OnTimerAt does nothing until the effect is set.
    m_bar->BuildFrameComposite(frame);
    effect->ShowOptions(*m_bar);
    m_view->SetEffect(effect);
    m_view->SetPreview(m_bar->GetPiece(0, std::max(1, AppSettings().GeneratedFramesCount)));
}

void CEffectsFrameWnd::LeaveEffectsTab() {
    if (ShowsNothing(m_view->Frame())) m_bar->EnableAll(true);
    m_bar->ReleaseComposite();
    m_view->SetPreview({});
    m_view->SetEffect(nullptr);
    m_view->StopTimer();
    // The effect comes from the bar, because the view's own was cleared just above.
    if (CTransitionEffect* e = m_bar->CurrentEffect()) e->HideOptions(*m_bar);
}

QIcon EffectIcon(int index) {
    // A set of its own, so the flag changed below does not reach the effects that the bar shows.
    static CTransitionEffectSet effects;
    CTransitionEffect* e = effects.At(index);
    // Two icons have no effect in the set and are drawn separately below; any other unknown index
    // gives an empty icon.
    if (!e && index != kRippleIcon && index != kDiamondIcon) return {};
    constexpr int kSide = 20;
    RefPtr<CFrameObject> object(new CFrameObject);
    ImagePtr sample = CreateTransparentDIB(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = DibPixel32(sample.get(), x, y);
            // A colour gradient, so that movement and cuts show up in the icon. The values fit a
            // byte at this size: the last row and column give 78, 174 and 211. With a side above
            // 24 the third would wrap, as 40 + 9 * 24 is 256.
            p[0] = uint8_t(230 - 8 * y), p[1] = uint8_t(60 + 6 * x), p[2] = uint8_t(40 + 9 * y),
            p[3] = 255;
        }
    if (!e) {
        ImagePtr pic;
        if (index == kRippleIcon) {
            CRippleEffect ripple;
            ripple.InitializeParams(sample.get());
            ripple.StartToRipple();
            pic = ripple.NextToRipple();
        } else {
            ImagePtr white = CreateSolidDIB(kSide, kSide, RGB(255, 255, 255), 255);
            pic = DiamondEffectDIB(sample.get(), white.get(), 0, false, 50);
        }
        return pic ? QIcon(QPixmap::fromImage(DibToQImage(pic.get()))) : QIcon();
    }
    object->SetImage(std::move(sample));
    CObjectInstance base;
    base.SetObject(object.get());
    base.m_bVisible = true;
    e->Set(TF_APPLY_TO_OBJECT, true);
    // Step 1 of 2 catches the effect halfway, where it is neither untouched nor finished. If no
    // piece comes back, the icon stays fully transparent.
    RefPtr<CObjectInstance> piece = e->MakeFrame(base, 1, 2);
    ImagePtr icon = CreateTransparentDIB(kSide, kSide);
    if (piece && piece->GetObject())
        CompositeDIBOver(icon.get(), {0, 0}, piece->GetObject()->GetImage(),
                         {piece->m_nLeft, piece->m_nTop}, piece->m_nTransparency);
    return QIcon(QPixmap::fromImage(DibToQImage(icon.get())));
}

}  // namespace animotra::gui
