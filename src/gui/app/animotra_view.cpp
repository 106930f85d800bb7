/*
 * Builds the four tabbed pages and turns a tab change into leaving one workspace mode and entering
 * another. A click or ActivatePage changes the current tab, whose signal passes the index to the
 * mode machine, which works back through SetMode. Tab indexes double as mode numbers and as
 * indexes into the zoom view table, so the order in which pages are added must match the mode
 * constants.
 */
#include "gui/app/animotra_view.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/settings.h"
#include "gui/app/preview_page.h"
#include "gui/canvas/edit_picture_frame.h"
#include "gui/canvas/edit_picture_view.h"
#include "gui/controls/original_view.h"
#include "gui/effects/effects_page.h"
#include "gui/optimize/optimize_page.h"

namespace animotra::gui {

QScrollArea* ScrollingArea(QWidget* contents) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The area takes ownership of the contents; it has no parent itself until addTab gives it one.
    area->setWidget(contents);
    return area;
}

CAnimotraView::CAnimotraView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setMovable(false);
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs);

    // The Edit page is a frame of its own: paint toolbar, option bar and canvas.
    m_editFrame = new CEditPictureFrameWnd(AppSettings());
    m_canvas = m_editFrame->Canvas();
    m_tabs->addTab(ScrollingArea(m_editFrame), tr("Edit"));
    m_effects = new CEffectsFrameWnd;
    m_tabs->addTab(ScrollingArea(m_effects), tr("Effects"));
    m_optimize = new COptimizeFrameWnd;
    m_tabs->addTab(ScrollingArea(m_optimize), tr("Optimize"));
    m_preview = new CPreviewGIFView;
    m_tabs->addTab(CPreviewGIFView::MakePage(m_preview), tr("Preview"));
    m_zoomViews[kModeEdit] = m_canvas;
    m_zoomViews[kModeEffects] = m_effects->View();
    // Connected last, because adding the first tab already emits currentChanged, which would
    // otherwise reach the machine during construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CAnimotraView::OnChangeActiveTab);
}

COriginalView* CAnimotraView::ZoomView(int mode) const {
    return mode >= 0 && mode < 4 ? m_zoomViews[mode] : nullptr;
}

std::optional<int> CAnimotraView::PageZoom(int mode) const {
    // The optimisation view is not in the zoom table, so it is asked before the lookup.
    if (mode == kModeOptimize) return m_optimize->View()->Zoom();
    if (COriginalView* v = ZoomView(mode)) return v->GetZoom();
    return std::nullopt;
}

void CAnimotraView::SetPageZoom(int mode, int zoom) {
    if (mode == kModeOptimize)
        m_optimize->View()->SetZoom(zoom);
    else if (COriginalView* v = ZoomView(mode))
        v->SetZoom(zoom);
}

void CAnimotraView::ActivatePage(int mode) {
    m_tabs->setCurrentIndex(mode);
}

void CAnimotraView::SelectEffect(const QString& name) {
    // The signal runs synchronously, so a page change has entered Effects mode before the effect
    // is chosen.
    ActivatePage(kModeEffects);
    m_effects->Bar()->SelectEffectByName(name);
}

void CAnimotraView::OnChangeActiveTab(int index) {
    m_machine.OnChangeActiveTab(index);
}

void CAnimotraView::SetMode(int mode, bool enter) {
    if (mode == kModeEdit && editBars) {
        if (enter)
            m_editBars.Enter(*editBars);
        else
            m_editBars.Leave(*editBars);
    }
    // Runs after the Edit bars are handled, for Edit mode too.
    if (onModeChange) onModeChange(mode, enter);
}

}  // namespace animotra::gui
