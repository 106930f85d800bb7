// The banner dialog's Effect page: how the text enters and leaves, over how many frames, and
// the delays of the held and the moving frames.
#pragma once

#include <QWidget>

#include "effects/banner.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace animotra {
class CSettings;
}  // namespace animotra

namespace animotra::gui {

class CBannerEffectPage : public QWidget {
    Q_OBJECT
public:
    CBannerEffectPage(const CSettings& settings, QWidget* parent);
    void Fill(CBannerSettings& s) const;
    void Store(CSettings& settings) const;

    QCheckBox* m_enterOn = nullptr;
    QCheckBox* m_exitOn = nullptr;
    QComboBox* m_enterEffect = nullptr;
    QComboBox* m_exitEffect = nullptr;
    QSpinBox* m_enterFrames = nullptr;
    QSpinBox* m_exitFrames = nullptr;
    QSpinBox* m_keyDelay = nullptr;
    QSpinBox* m_frameDelay = nullptr;
};

}  // namespace animotra::gui
