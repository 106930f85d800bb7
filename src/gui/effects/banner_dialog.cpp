/*
 * Runs the banner text editor around one composition, m_frame, which holds the background and the
 * text object in layer 0. Text, shadow and position edits change it and repaint the preview, which
 * keeps the banner area itself. Preview and OK both take a snapshot through GatherSettings.
 * Preview generates frames into m_frames and plays them on a timer with the controls disabled;
 * after OK, AddBannerText generates them afresh and inserts them into the document. The canvas
 * size must be set before the banner area, whose limits depend on it.
 */
#include "gui/effects/banner_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "actions/banner_frames.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/controls/theme_icon.h"
#include "gui/controls/zoom_button_bar.h"
#include "gui/effects/banner_controls.h"
#include "gui/effects/banner_effect_page.h"
#include "gui/effects/banner_outline_page.h"
#include "gui/effects/banner_preview_window.h"
#include "gui/effects/banner_shadow_page.h"
#include "gui/effects/banner_text_page.h"
#include "gui/platform/command_router.h"
#include "gui/platform/string_table.h"
#include "model/text_shape.h"

namespace animotra::gui {

namespace {

// An empty runner means AddBannerText shows the dialog modally; a set one is called in place of
// exec.
BannerDialogRunner& Runner() {
    static BannerDialogRunner runner;
    return runner;
}

}  // namespace

void SetBannerDialogRunner(BannerDialogRunner runner) {
    Runner() = std::move(runner);
}

QSpinBox* CBannerTextDialog::AreaEdit(int id, QWidget* parent) {
    // The range stays 0 to 0 until SetBannerArea gives the box its real limits.
    QSpinBox* s = Spin(parent, id, 0, 0, 0);
    connect(s, &QSpinBox::valueChanged, this, [this] { AreaEdited(); });
    return s;
}

// The shape is created in the initialiser list because the text and outline pages built below take
// a reference to it.
CBannerTextDialog::CBannerTextDialog(CSettings& settings, QWidget* parent)
    : QDialog(parent), m_appSettings(settings), m_shape(new CTextShape) {
    setObjectName(QStringLiteral("BannerTextDialog"));
    setWindowTitle(tr("Banner Text"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* areaGroup = new QGroupBox(tr("Banner area"), this);
    areaGroup->setObjectName(QStringLiteral("Banner_1065"));
    auto* areaGrid = new QGridLayout(areaGroup);
    const int areaIds[4] = {1255, 1256, 1258, 1260};
    const char* areaNames[4] = {QT_TR_NOOP("Left:"), QT_TR_NOOP("Top:"), QT_TR_NOOP("Right:"),
                                QT_TR_NOOP("Bottom:")};
    for (int k = 0; k < 4; ++k) {
        m_area[k] = AreaEdit(areaIds[k], areaGroup);
        // Two label and box pairs go in each row: k = 3 puts its label in row 1, column 2 and its
        // box in column 3.
        areaGrid->addWidget(new QLabel(tr(areaNames[k]), areaGroup), k / 2, (k % 2) * 2);
        areaGrid->addWidget(m_area[k], k / 2, (k % 2) * 2 + 1);
    }
    top->addWidget(areaGroup);
    auto* textGroup = new QGroupBox(tr("Text position"), this);
    auto* textGrid = new QGridLayout(textGroup);
    m_textX = Spin(textGroup, 1262, -1000, 1000, 0);
    m_textY = Spin(textGroup, 1264, -1000, 1000, 0);
    m_centre = new QCheckBox(tr("Centre"), textGroup);
    m_centre->setObjectName(QStringLiteral("Banner_1301"));
    m_sizeLabel = new QLabel(textGroup);
    m_sizeLabel->setObjectName(QStringLiteral("BannerTextSize"));
    textGrid->addWidget(new QLabel(tr("X:"), textGroup), 0, 0);
    textGrid->addWidget(m_textX, 0, 1);
    textGrid->addWidget(new QLabel(tr("Y:"), textGroup), 0, 2);
    textGrid->addWidget(m_textY, 0, 3);
    textGrid->addWidget(m_centre, 1, 0, 1, 2);
    textGrid->addWidget(m_sizeLabel, 1, 2, 1, 2);
    top->addWidget(textGroup);
    layout->addLayout(top);

    m_preview = new CRectPreviewWnd(*this, this);
    layout->addWidget(m_preview, 1);
    auto* previewRow = new QHBoxLayout;
    m_zoomBar = new CZoomButtonBar(true, this);
    m_zoomBar->setObjectName(QStringLiteral("Banner_1027"));
    connect(m_zoomBar, &CZoomButtonBar::zoomButtonClicked, this, [this](int b) { ZoomBy(b); });
    previewRow->addWidget(m_zoomBar);
    previewRow->addStretch(1);
    m_previewButton = new QPushButton(tr("Preview"), this);
    m_previewButton->setObjectName(QStringLiteral("Banner_3"));
    m_previewButton->setIcon(ThemeIcon("media-playback-start"));
    connect(m_previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    previewRow->addWidget(m_previewButton);
    layout->addLayout(previewRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Banner_1267"));
    m_textPage = new CTextBannerPage(*m_shape, m_tabs);
    m_outlinePage = new CBannerOutlinePage(*m_shape, m_tabs);
    m_shadowPage = new CShadow2Page(m_tabs);
    m_effectPage = new CBannerEffectPage(settings, m_tabs);
    m_tabs->addTab(m_textPage, tr("Text"));
    m_tabs->addTab(m_outlinePage, tr("Appearance"));
    m_tabs->addTab(m_shadowPage, tr("Shadow"));
    m_tabs->addTab(m_effectPage, tr("Effect"));
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_textPage, &CTextBannerPage::textChanged, this, [this](bool r) { RebuildText(r); });
    connect(m_outlinePage, &CBannerOutlinePage::textChanged, this,
            [this](bool r) { RebuildText(r); });
    connect(m_shadowPage, &CShadow2Page::shadowChanged, this, [this] { ApplyShadow(); });
    connect(m_textX, &QSpinBox::valueChanged, this, [this] { PositionEdited(); });
    connect(m_textY, &QSpinBox::valueChanged, this, [this] { PositionEdited(); });
    connect(m_centre, &QCheckBox::toggled, this, [this](bool on) {
        m_textX->setEnabled(!on);
        m_textY->setEnabled(!on);
        if (on) CenterTextInArea();
    });
    // This fires the toggled handler above, which centres the text, so the preview, the position
    // boxes and the size label must exist by now.
    m_centre->setChecked(true);
    m_textX->setEnabled(false);
    m_textY->setEnabled(false);
    ShowTextRect();
    m_preview->SetBannerFrame(&m_frame);
    // The timer only polls, and starts with a preview; OnTimerAt decides from the clock whether a
    // frame is due.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimerAt(m_clock.elapsed()); });
    m_clock.start();
    // Index 2 is the actual-size button; going through ZoomBy also brings the zoom bar's enabled
    // buttons into line with the starting zoom.
    ZoomBy(2);
    resize(640, 640);
}

// The preview is a child widget, deleted by the base destructor after this class's members are
// gone, so its pointer to m_frame or to an element of m_frames has to be dropped here.
CBannerTextDialog::~CBannerTextDialog() {
    m_timer.stop();
    m_preview->SetBannerFrame(nullptr);
}

void CBannerTextDialog::SetBackgroundFrame(CAnimFrame* frame) {
    m_frame.m_pBackground = frame;
    m_preview->SetBannerFrame(&m_frame);
}

// Makes the preview's area and the four boxes agree. Each edge limits its opposite, so the area
// cannot be turned inside out: with an area of 10, 20, 110, 70 on a 200 x 100 canvas, left may go
// from 0 to 110 and right from 10 to 200.
void CBannerTextDialog::SetBannerArea(const Rect& a) {
    const Size canvas = m_preview->CanvasSize();
    m_preview->SetArea(a);
    const int values[4] = {a.left, a.top, a.right, a.bottom};
    const int lows[4] = {0, 0, a.left, a.top};
    const int highs[4] = {a.right, a.bottom, canvas.cx, canvas.cy};
    for (int k = 0; k < 4; ++k) {
        // Both setRange and setValue can emit valueChanged, which would call AreaEdited and
        // re-enter this method with the boxes half updated.
        QSignalBlocker block(m_area[k]);
        m_area[k]->setRange(lows[k], highs[k]);
        m_area[k]->setValue(values[k]);
    }
}

void CBannerTextDialog::AreaEdited() {
    const Rect a{m_area[0]->value(), m_area[1]->value(), m_area[2]->value(), m_area[3]->value()};
    SetBannerArea(a);
    if (m_centre->isChecked()) CenterTextInArea();
    m_preview->viewport()->update();
}

// During a drag the boxes follow the preview's area, but centred text is moved only once the drag
// has finished.
void CBannerTextDialog::AreaDragged(bool finished) {
    SetBannerArea(m_preview->Area());
    if (finished && m_centre->isChecked()) CenterTextInArea();
    m_preview->viewport()->update();
}

void CBannerTextDialog::PositionEdited() {
    // While Centre is on, the position belongs to CenterTextInArea, and the boxes merely show it.
    if (m_centre->isChecked()) return;
    m_frame.m_layers[0].x = m_textX->value();
    m_frame.m_layers[0].y = m_textY->value();
    m_preview->viewport()->update();
}

void CBannerTextDialog::ShowTextRect() {
    const CFrameObject* text = TextObject();
    // Setting the boxes with signals on would run PositionEdited after the first one and copy a
    // stale Y back into the layer.
    Signalless(m_textX, m_frame.m_layers[0].x);
    Signalless(m_textY, m_frame.m_layers[0].y);
    m_sizeLabel->setText(
        tr("Size: %1 x %2").arg(text ? text->m_nWidth : 0).arg(text ? text->m_nHeight : 0));
}

void CBannerTextDialog::CenterTextInArea() {
    const CFrameObject* text = TextObject();
    // The namespace qualification is needed because the member function of the same name hides the
    // free one. With no text object the size counts as 0 x 0.
    const Point p = animotra::gui::CenterTextInArea(m_preview->Area(), text ? text->m_nWidth : 0,
                                                    text ? text->m_nHeight : 0);
    m_frame.m_layers[0].x = p.x;
    m_frame.m_layers[0].y = p.y;
    ShowTextRect();
    m_preview->viewport()->update();
}

// Renders the shape and puts the image into layer 0, creating the text object on first use and
// removing it when Render gives nothing. With refresh false the position boxes and size label are
// not updated here, although centring still updates them through ShowTextRect.
void CBannerTextDialog::RebuildText(bool refresh) {
    ImagePtr img = m_shape->Render();
    if (img) {
        CFrameObject* text = TextObject();
        if (text) {
            text->SetImage(std::move(img));
            // The shadow is updated after SetImage so that it is made for the new image.
            if (text->HasShadow()) text->UpdateShadow();
        } else {
            RefPtr<CFrameObject> made(new CFrameObject(kObjText));
            made->SetImage(std::move(img));
            made->SetShape(m_shape.get());
            // A new object has no shadow settings yet, so it takes the page's current ones before
            // it enters the layer.
            m_shadowPage->GetShadow(*made);
            m_frame.SetLayer0Object(made.get());
        }
        if (m_centre->isChecked()) {
            CenterTextInArea();
        } else {
            m_frame.m_layers[0].x = m_textX->value();
            m_frame.m_layers[0].y = m_textY->value();
        }
        if (refresh) ShowTextRect();
    } else {
        m_frame.SetLayer0Object(nullptr);
        if (refresh) ShowTextRect();
    }
    m_textPage->UpdateScaleRanges();
    m_preview->viewport()->update();
}

void CBannerTextDialog::ApplyShadow() {
    CFrameObject* text = TextObject();
    // Without an image there is nothing to cast a shadow; RebuildText applies the page's settings
    // when it creates the object.
    if (text && text->GetImage()) m_shadowPage->GetShadow(*text);
    m_preview->viewport()->update();
}

void CBannerTextDialog::ZoomBy(int button) {
    const int zoom = BannerZoomStep(m_preview->Zoom(), button);
    m_preview->SetZoom(zoom);
    m_zoomBar->EnableForZoom(zoom);
}

// Combines the pages' choices with the live composition. The area comes from the preview and the
// position from layer 0, so centred and typed positions are handled alike.
void CBannerTextDialog::GatherSettings(CBannerSettings& s) const {
    s.bVertical = m_textPage->IsVertical();
    m_effectPage->Fill(s);
    s.pBackground = m_frame.m_pBackground;
    s.textObject = m_frame.m_layers[0].object;
    s.area = m_preview->Area();
    const Size canvas = m_preview->CanvasSize();
    s.nCanvasWidth = canvas.cx;
    s.nCanvasHeight = canvas.cy;
    s.textPos = {m_frame.m_layers[0].x, m_frame.m_layers[0].y};
}

namespace {

// The message of a refused generation.
int BannerFailureMessage(BannerResult r) {
    return r == kBannerTooLarge ? IDS_BANNER_TOO_LARGE : IDS_BANNER_FAILED;
}

}  // namespace

// Works as a toggle: a running preview is stopped and the editable composition restored, otherwise
// the settings are gathered, checked and turned into frames to play. Each refusal leaves the
// dialog editable.
void CBannerTextDialog::OnPreview() {
    if (IsPreviewing()) {
        EnableControls(true);
        m_frames.clear();
        m_previewButton->setText(tr("Preview"));
        m_previewButton->setIcon(ThemeIcon("media-playback-start"));
        m_timer.stop();
        // The preview was showing an element of the array just cleared, so it must point back at
        // m_frame before control returns to the event loop.
        m_preview->SetBannerFrame(&m_frame);
        m_preview->SetAreaShown(true);
        return;
    }
    GatherSettings(m_settings);
    if (RunsAreEmpty(m_shape->m_Runs)) {
        AppMessageBox(IDS_BANNER_ENTER_TEXT, QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
        return;
    }
    if (!m_settings.bEnterOn && !m_settings.bExitOn) {
        AppMessageBox(IDS_BANNER_ENABLE_EFFECT, QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
        return;
    }
    // Locks the settings while frames are made and played; the failure branch below has to unlock
    // them again.
    EnableControls(false);
    m_frames.clear();
    const BannerResult r = GenerateBannerFrames(m_settings, m_frames, nullptr);
    if (r != kBannerDone || m_frames.empty()) {
        m_frames.clear();
        AppMessageBox(BannerFailureMessage(r), QString(), QMessageBox::Critical, QMessageBox::Ok,
                      this);
        EnableControls(true);
        return;
    }
    m_nStep = 0;
    // The first frame is held for its own wait from now, not from a tick of some earlier run.
    m_lastTick = m_clock.elapsed();
    m_preview->SetAreaShown(false);
    m_preview->SetBannerFrame(&m_frames[0]);
    m_previewButton->setText(tr("Stop"));
    m_previewButton->setIcon(ThemeIcon("media-playback-stop"));
    m_timer.start();
}

// Shows the next frame once the current one has been up long enough. Waits are in hundredths of a
// second and the clock in milliseconds, hence the factor 10: a wait of 5 ignores a tick after 40
// ms and advances at 50.
void CBannerTextDialog::OnTimerAt(qint64 now) {
    if (m_frames.empty()) return;
    const int wait = BannerStepWait(m_nStep, m_settings.bEnterOn, m_settings.nEnterFrames,
                                    m_settings.nKeyFrameDelay, m_settings.nFrameDelay);
    if (now - m_lastTick < qint64(wait) * 10) return;
    m_nStep = NextBannerStep(m_nStep, int(m_frames.size()), now - m_lastTick, wait);
    m_preview->SetBannerFrame(&m_frames[size_t(m_nStep)]);
    // The next wait counts from the actual tick, not from when the frame was due; the full elapsed
    // time has already gone to NextBannerStep.
    m_lastTick = now;
}

// Locks or unlocks the dialog around a preview. Only the current page is handled, which suffices
// because the tab bar is disabled too and the user cannot switch pages before the unlock.
void CBannerTextDialog::EnableControls(bool enable) {
    for (QSpinBox* s : m_area) s->setEnabled(enable);
    m_centre->setEnabled(enable);
    m_textX->setEnabled(enable && !m_centre->isChecked());
    m_textY->setEnabled(enable && !m_centre->isChecked());
    m_ok->setEnabled(enable);
    m_cancel->setEnabled(enable);
    m_tabs->tabBar()->setEnabled(enable);
    m_bEnabled = enable;
    QWidget* page = m_tabs->currentWidget();
    if (page == m_shadowPage) {
        m_shadowPage->EnableControls(enable);
    } else {
        // This enables every descendant without regard to the page's own rules, so the outline and
        // text pages must reapply theirs afterwards.
        for (QWidget* w : page->findChildren<QWidget*>()) w->setEnabled(enable);
        if (page == m_outlinePage && enable) m_outlinePage->EnableOutlineControls();
        if (page == m_textPage && enable) m_textPage->UpdateScaleRanges();
    }
}

// Saves the effect page's choices and takes the final snapshot before closing; AddBannerText reads
// that snapshot. During a preview it does nothing.
void CBannerTextDialog::accept() {
    if (!m_bEnabled) return;
    m_effectPage->Store(m_appSettings);
    GatherSettings(m_settings);
    QDialog::accept();
}

void CBannerTextDialog::reject() {
    // Disabling the Cancel button does not stop the Escape key, which also ends up here.
    if (!m_bEnabled) return;
    QDialog::reject();
}

void CBannerTextDialog::closeEvent(QCloseEvent* event) {
    if (!m_bEnabled) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The command.

namespace {

void AddBannerText(CAnimotraDoc& doc, QWidget* parent) {
    CAnimFrame* base = BannerBaseFrame(doc);
    if (!base) return;
    // Holds a reference to the base frame until the command ends, through both the dialog and the
    // generation.
    RefPtr<CAnimFrame> keep(base);
    CBannerTextDialog dialog(doc.Settings(), parent);
    dialog.SetBackgroundFrame(base);
    // SetBannerArea reads the canvas size for the upper limits of right and bottom, so this has to
    // come first.
    dialog.Preview()->SetCanvasSize({doc.m_nWidth, doc.m_nHeight});
    dialog.SetBannerArea({0, 0, doc.m_nWidth, doc.m_nHeight});
    // A test's answer stands for the user's OK or Cancel; OK does what the dialog's own does.
    bool ok = false;
    if (Runner()) {
        ok = Runner()(dialog);
        if (ok) dialog.accept();
    } else {
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok) return;
    CBannerSettings s = dialog.Settings();
    // With no rendered text or with both effects off there is nothing to generate, and the command
    // ends quietly.
    if (!s.textObject || !s.textObject->GetImage() || (!s.bEnterOn && !s.bExitOn)) return;
    CBannerFrameArray& frames = dialog.Frames();
    // Frames left from a preview are discarded and generated again from the accepted settings,
    // this time with progress shown when the document has windows.
    frames.clear();
    CProgressCallback* progress = doc.Windows() ? doc.Windows()->StatusProgress() : nullptr;
    const BannerResult r = GenerateBannerFrames(s, frames, progress);
    // Nothing is inserted unless generation finished, so a refused one adds no partial banner.
    if (r != kBannerDone) {
        frames.clear();
        AppMessageBox(BannerFailureMessage(r), QString(), QMessageBox::Critical, QMessageBox::Ok,
                      parent);
        return;
    }
    InsertBannerFrames(doc, frames, s);
}

}  // namespace

void InstallBannerCommand(CCommandTarget& target, CAnimotraDoc& doc,
                          std::function<int()> workspaceMode, QWidget* parent) {
    // Both handlers keep a reference to doc, so the document must outlive them; workspaceMode is
    // copied.
    target.OnCommand(ID_ADD_BANNER_TEXT, [&doc, parent] { AddBannerText(doc, parent); });
    target.OnUpdate(ID_ADD_BANNER_TEXT, [&doc, workspaceMode](CCmdUI& ui) {
        ui.Enable(workspaceMode() == 0 && BannerBaseFrame(doc) != nullptr);
    });
}

}  // namespace animotra::gui
