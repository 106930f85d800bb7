/*
 * Edits the outline and fill of a CTextShape that the page holds by reference, so a change lands
 * in the shared shape at once. Each edit handler follows one order: write the value, clear
 * m_bMeasure, then emit textChanged, so a slot that renders the shape finds it up to date. Outline
 * edits emit with refresh true, fill edits with false. The constructor loads the widgets from the
 * shape before it connects the outline controls, so opening the page emits nothing from them.
 */
#include "gui/effects/banner_outline_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/controls/hover_buttons.h"
#include "gui/effects/banner_controls.h"
#include "model/text_shape.h"

namespace animotra::gui {

CBannerOutlinePage::CBannerOutlinePage(CTextShape& shape, QWidget* parent)
    : QWidget(parent), m_shape(shape) {
    auto* layout = new QVBoxLayout(this);
    m_outline = new QCheckBox(tr("Outline"), this);
    m_outline->setObjectName(QStringLiteral("Banner_1414"));
    m_outline->setChecked(m_shape.m_bOutlineOn);
    layout->addWidget(m_outline);
    // The outline's controls share one parent widget, so EnableOutlineControls can switch them,
    // labels included, with a single call.
    m_outlineControls = new QWidget(this);
    auto* form = new QFormLayout(m_outlineControls);
    form->setContentsMargins(0, 0, 0, 0);
    // The cast drops the fraction for the whole-number spin box: a thickness of 2.5 shows as 2,
    // while the shape keeps 2.5 until the box is edited.
    m_thickness = Spin(m_outlineControls, 1417, 0, 100, int(m_shape.m_dOutlineThickness));
    m_transparency = Spin(m_outlineControls, 1419, 0, 255, m_shape.m_nOutlineTransparency);
    m_softening = Spin(m_outlineControls, 1339, 0, 150, m_shape.m_nOutlineSmoothness);
    m_colors[0] = ColorButton(m_outlineControls, 1420, m_shape.m_crOutline, [this](COLORREF c) {
        m_shape.m_crOutline = c;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
    form->addRow(tr("Thickness:"), m_thickness);
    form->addRow(tr("Transparency:"), m_transparency);
    form->addRow(tr("Softening:"), m_softening);
    form->addRow(tr("Colour:"), m_colors[0]);
    layout->addWidget(m_outlineControls);

    auto* fill = new QGroupBox(tr("Fill"), this);
    auto* fillLayout = new QGridLayout(fill);
    m_colors[1] = ColorButton(fill, 1456, m_shape.m_FillMode.crFill,
                              [this](COLORREF c) { SetFirstColor(c); });
    m_colors[2] = ColorButton(fill, 1457, m_shape.m_FillMode.crStroke,
                              [this](COLORREF c) { SetSecondColor(c); });
    fillLayout->addWidget(new QLabel(tr("First colour:"), fill), 0, 0);
    fillLayout->addWidget(m_colors[1], 0, 1, 1, 2);
    fillLayout->addWidget(new QLabel(tr("Second colour:"), fill), 0, 3);
    fillLayout->addWidget(m_colors[2], 0, 4, 1, 2);
    // The ids skip 1463, so they come from a table instead of being counted up from k. The
    // position in the table is the fill mode that the button stands for.
    const int ids[6] = {1458, 1459, 1460, 1461, 1462, 1464};
    for (int k = 0; k < 6; ++k) {
        m_styles[k] = new CHoverFillButton(fill);
        m_styles[k]->setObjectName(QStringLiteral("Banner_%1").arg(ids[k]));
        m_styles[k]->setCheckable(true);
        m_styles[k]->setMinimumSize(32, 24);
        // The lambda takes k by value because the loop variable is gone by the time of a click.
        // Setting all six checks makes the buttons exclusive, and it also checks the current style
        // again when a click on it has just toggled it off. setChecked does not emit clicked, so
        // the loop cannot re-enter this handler.
        connect(m_styles[k], &QPushButton::clicked, this, [this, k] {
            for (int j = 0; j < 6; ++j) m_styles[j]->setChecked(j == k);
            m_shape.m_FillMode.nFillMode = int16_t(k);
            m_shape.m_bMeasure = false;
            emit textChanged(false);
        });
        fillLayout->addWidget(m_styles[k], 1, k);
    }
    // Keeps the index inside m_styles: a stored mode of 9 checks button 5. The shape's own mode
    // stays as it is until a button is clicked.
    const int style = std::clamp<int>(m_shape.m_FillMode.nFillMode, 0, 5);
    m_styles[style]->setChecked(true);
    layout->addWidget(fill);
    layout->addStretch(1);
    // Needs all six buttons to exist, so it comes after the loop.
    RefreshStyleButtons();
    // The check was set before its toggled signal was connected, so the starting enabled state has
    // to be applied by hand.
    EnableOutlineControls();

    // The check's own state says whether the outline is on: toggling a remembered flag would
    // turn it the wrong way once the two disagree.
    connect(m_outline, &QCheckBox::toggled, this, [this](bool on) {
        m_shape.m_bOutlineOn = on;
        m_shape.m_bMeasure = false;
        EnableOutlineControls();
        emit textChanged(true);
    });
    connect(m_thickness, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_dOutlineThickness = v;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
    connect(m_transparency, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_nOutlineTransparency = v;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
    connect(m_softening, &QSpinBox::valueChanged, this, [this](int v) {
        m_shape.m_nOutlineSmoothness = v;
        m_shape.m_bMeasure = false;
        emit textChanged(true);
    });
}

void CBannerOutlinePage::EnableOutlineControls() {
    m_outlineControls->setEnabled(m_outline->isChecked());
}

// Style 0 shows the solid fill in the colour a solid text is painted with (the first), and
// every button follows each colour change, so no button shows a fill the text will not get.
void CBannerOutlinePage::RefreshStyleButtons() {
    const COLORREF first = m_shape.m_FillMode.crFill, second = m_shape.m_FillMode.crStroke;
    for (int k = 0; k < 6; ++k) m_styles[k]->SetFill(k, first, second, first);
}

// Choosing the present colour again returns early and costs no new render. Otherwise the style
// buttons are repainted before the signal goes out, so they already match the shape when a slot
// runs.
void CBannerOutlinePage::SetFirstColor(COLORREF c) {
    if (c == m_shape.m_FillMode.crFill) return;
    m_shape.m_FillMode.crFill = c;
    m_shape.m_bMeasure = false;
    RefreshStyleButtons();
    emit textChanged(false);
}

void CBannerOutlinePage::SetSecondColor(COLORREF c) {
    // The second fill colour lives in crStroke of the fill mode; the outline's colour is the
    // separate m_crOutline.
    if (c == m_shape.m_FillMode.crStroke) return;
    m_shape.m_FillMode.crStroke = c;
    m_shape.m_bMeasure = false;
    RefreshStyleButtons();
    emit textChanged(false);
}

}  // namespace animotra::gui
