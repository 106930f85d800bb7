/*
 * Builds the controls for a text shadow and copies their values into a frame object on request.
 * The nine type buttons hold one choice in m_nType, which also decides whether the offset boxes or
 * the skew and perspective boxes are shown. User edits end in shadowChanged, which carries no
 * data, so a listener calls GetShadow to fetch the settings. The check box greys out the other
 * controls and decides whether GetShadow builds the shadow or removes it.
 */
#include "gui/effects/banner_shadow_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/controls/theme_icon.h"
#include "gui/effects/banner_controls.h"

namespace animotra::gui {

CShadow2Page::CShadow2Page(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    m_check = new QCheckBox(tr("Shadow"), this);
    m_check->setObjectName(QStringLiteral("Banner_1392"));
    layout->addWidget(m_check);
    auto* types = new QHBoxLayout;
    // Buttons in the order of the page: types 1-9.
    const int ids[9] = {1408, 1407, 1406, 1405, 1409, 1415, 1414, 1417, 1416};
    static const char* tips[9] = {QT_TR_NOOP("Up left"),           QT_TR_NOOP("Up right"),
                                  QT_TR_NOOP("Down left"),         QT_TR_NOOP("Down right"),
                                  QT_TR_NOOP("Centred"),           QT_TR_NOOP("Cast back left"),
                                  QT_TR_NOOP("Cast back right"),   QT_TR_NOOP("Cast forward left"),
                                  QT_TR_NOOP("Cast forward right")};
    for (int k = 0; k < 9; ++k) {
        m_types[k] = ToggleButton(
            this, ids[k], ResourceIcon(QStringLiteral(":/res/icons/shadow-type-%1.svg").arg(k + 1)),
            tr(tips[k]));
        m_types[k]->setIconSize(QSize(20, 20));
        // clicked is not sent by setChecked, so SetType can set all nine buttons without emitting
        // shadowChanged.
        connect(m_types[k], &QToolButton::clicked, this, [this, k] {
            SetType(k + 1);
            emit shadowChanged();
        });
        types->addWidget(m_types[k]);
    }
    types->addStretch(1);
    layout->addLayout(types);
    auto* form = new QFormLayout;
    m_color = ColorButton(this, 1404, m_crColor, [this](COLORREF c) {
        m_crColor = c;
        emit shadowChanged();
    });
    form->addRow(tr("Colour:"), m_color);
    // The drop and cast boxes sit in their own holders so that ShowTypeControls can swap each
    // group, labels included, with one call.
    m_dropControls = new QWidget(this);
    auto* drop = new QFormLayout(m_dropControls);
    drop->setContentsMargins(0, 0, 0, 0);
    m_offsetX = Spin(m_dropControls, 1090, 0, 1000, 3);
    m_offsetY = Spin(m_dropControls, 1091, 0, 1000, 3);
    drop->addRow(tr("Horizontal offset:"), m_offsetX);
    drop->addRow(tr("Vertical offset:"), m_offsetY);
    m_castControls = new QWidget(this);
    auto* cast = new QFormLayout(m_castControls);
    cast->setContentsMargins(0, 0, 0, 0);
    m_skew = Spin(m_castControls, 1336, 0, 75, 30);
    m_perspective = Spin(m_castControls, 1334, 0, 100, 80);
    cast->addRow(tr("Skew angle:"), m_skew);
    cast->addRow(tr("Perspective %:"), m_perspective);
    m_transparency = Spin(this, 1333, 0, 255, 0);
    m_size = Spin(this, 1093, 50, 200, 100);
    m_softening = Spin(this, 1339, 0, 150, 3);
    form->addRow(m_dropControls);
    form->addRow(m_castControls);
    form->addRow(tr("Transparency:"), m_transparency);
    form->addRow(tr("Size %:"), m_size);
    form->addRow(tr("Softening:"), m_softening);
    layout->addLayout(form);
    layout->addStretch(1);
    // Connected only once all the boxes exist, so creating them emits no shadowChanged.
    for (QSpinBox* s :
         {m_offsetX, m_offsetY, m_transparency, m_size, m_softening, m_skew, m_perspective})
        connect(s, &QSpinBox::valueChanged, this, [this] { emit shadowChanged(); });
    connect(m_check, &QCheckBox::toggled, this, [this] {
        EnableControls(true);
        emit shadowChanged();
    });
    // Needs the nine buttons and both holders to exist already, as it goes through them all.
    SetType(kShadowDownRight);
    EnableControls(true);
}

bool CShadow2Page::IsShadowOn() const {
    return m_check->isChecked();
}

void CShadow2Page::SetType(int type) {
    m_nType = type;
    for (int k = 0; k < 9; ++k) m_types[k]->setChecked(k + 1 == type);
    ShowTypeControls();
}

void CShadow2Page::ShowTypeControls() {
    const bool drop = m_nType <= kShadowCentred;
    m_dropControls->setVisible(drop);
    m_castControls->setVisible(!drop);
}

void CShadow2Page::EnableControls(bool enable) {
    m_check->setEnabled(enable);
    const bool on = enable && m_check->isChecked();
    // findChildren goes down through the holders, so labels and boxes inside them are covered too.
    // The check box is left out, or switching it off would leave no way to switch it on again.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != m_check && w->parentWidget() != nullptr) w->setEnabled(on);
    m_check->setEnabled(enable);
}

void CShadow2Page::GetShadow(CFrameObject& object) const {
    object.m_nShadowType = m_nType;
    object.m_crShadowColor = m_crColor;
    object.m_nShadowOffsetX = m_offsetX->value();
    object.m_nShadowOffsetY = m_offsetY->value();
    // The boxes' ranges end at 255, 200 and 150, so these three casts to uint8_t lose nothing.
    object.m_nShadowTransparency = uint8_t(m_transparency->value());
    object.m_nShadowSize = uint8_t(m_size->value());
    object.m_nShadowBlur = uint8_t(m_softening->value());
    object.m_nShadowPerspective = int16_t(m_perspective->value());
    object.m_nShadowSkew = int16_t(m_skew->value());
    // The settings are stored even when the shadow is off. The picture is built only after all of
    // them are written, and only if the object has an image.
    if (IsShadowOn() && object.GetImage()) {
        object.UpdateShadow();
        object.ComputeShadowOffset();
    } else {
        object.RemoveShadow();
    }
}

}  // namespace animotra::gui
