/*
 * Builds the controls for a banner's enter and exit effects from stored settings, then hands their
 * state out through two separate copies. Fill writes it into the CBannerSettings that describe a
 * banner, Store into the CSettings that a later page can start from. The widgets themselves hold
 * the page's state, so neither copy changes the page and the two can run in either order.
 */
#include "gui/effects/banner_effect_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "base/settings.h"
#include "gui/effects/banner_controls.h"

namespace animotra::gui {

CBannerEffectPage::CBannerEffectPage(const CSettings& s, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    m_enterOn = new QCheckBox(tr("Enter"), this);
    m_enterOn->setObjectName(QStringLiteral("Banner_1302"));
    m_exitOn = new QCheckBox(tr("Exit"), this);
    m_exitOn->setObjectName(QStringLiteral("Banner_1304"));
    m_enterEffect = new QComboBox(this);
    m_enterEffect->setObjectName(QStringLiteral("Banner_1303"));
    m_exitEffect = new QComboBox(this);
    m_exitEffect->setObjectName(QStringLiteral("Banner_1305"));
    // Both lists take the same names in the same order, so an index means the same effect for
    // enter and exit.
    for (const char* name : kBannerEffectNames) {
        m_enterEffect->addItem(tr(name));
        m_exitEffect->addItem(tr(name));
    }
    // An index outside the list would leave the combo box with no selection, and currentIndex()
    // would then hand -1 to Fill and Store. A stored -1 becomes 0, and a stored kBannerEffectCount
    // becomes the last effect.
    m_enterEffect->setCurrentIndex(std::clamp(s.EnterEffect, 0, kBannerEffectCount - 1));
    m_exitEffect->setCurrentIndex(std::clamp(s.ExitEffect, 0, kBannerEffectCount - 1));
    m_enterOn->setChecked(s.EnterScene != 0);
    m_exitOn->setChecked(s.ExitScene != 0);
    m_enterFrames = Spin(this, 1310, 1, kBannerMaxFrames, s.EnterFrames);
    m_exitFrames = Spin(this, 1312, 1, kBannerMaxFrames, s.ExitFrames);
    m_keyDelay = Spin(this, 1091, 1, 32767, s.KeyFrameDelay);
    m_frameDelay = Spin(this, 1309, 1, 32767, s.FrameDelayTime);
    grid->addWidget(m_enterOn, 0, 0);
    grid->addWidget(m_enterEffect, 0, 1);
    grid->addWidget(new QLabel(tr("Frames:"), this), 0, 2);
    grid->addWidget(m_enterFrames, 0, 3);
    grid->addWidget(m_exitOn, 1, 0);
    grid->addWidget(m_exitEffect, 1, 1);
    grid->addWidget(new QLabel(tr("Frames:"), this), 1, 2);
    grid->addWidget(m_exitFrames, 1, 3);
    grid->addWidget(new QLabel(tr("Key frame delay (1/100 s):"), this), 2, 0, 1, 2);
    grid->addWidget(m_keyDelay, 2, 3);
    grid->addWidget(new QLabel(tr("Frame delay (1/100 s):"), this), 3, 0, 1, 2);
    grid->addWidget(m_frameDelay, 3, 3);
    grid->setRowStretch(4, 1);
}

// The effect and frame count are copied even when their check is off, so a reader of s has to look
// at bEnterOn and bExitOn first. Delays stay in hundredths of a second: 50 is half a second.
void CBannerEffectPage::Fill(CBannerSettings& s) const {
    s.bEnterOn = m_enterOn->isChecked();
    s.bExitOn = m_exitOn->isChecked();
    s.nEnterEffect = m_enterEffect->currentIndex();
    s.nExitEffect = m_exitEffect->currentIndex();
    s.nEnterFrames = m_enterFrames->value();
    s.nExitFrames = m_exitFrames->value();
    s.nKeyFrameDelay = m_keyDelay->value();
    s.nFrameDelay = m_frameDelay->value();
}

void CBannerEffectPage::Store(CSettings& s) const {
    s.EnterScene = m_enterOn->isChecked();
    s.ExitScene = m_exitOn->isChecked();
    s.EnterFrames = m_enterFrames->value();
    s.ExitFrames = m_exitFrames->value();
    s.EnterEffect = m_enterEffect->currentIndex();
    s.ExitEffect = m_exitEffect->currentIndex();
    s.KeyFrameDelay = m_keyDelay->value();
    s.FrameDelayTime = m_frameDelay->value();
}

}  // namespace animotra::gui
