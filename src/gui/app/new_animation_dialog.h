// The New Animation dialog of File > New: a standard or a custom size and a transparent or
// plain-coloured background, starting from and written back to the new-animation settings.
#pragma once

#include <QDialog>
#include <array>

namespace animotra {
struct CSettings;
}

class QComboBox;
class QRadioButton;

namespace animotra::gui {

class CColorButton;
class CSpinIntegerEdit;

struct AnimationSize {
    int width;
    int height;
};
// The standard sizes, in the list's order.
extern const std::array<AnimationSize, 10> kNewAnimationPresets;
// The index of the standard size of these numbers, or -1.
int NewAnimationPresetIndex(int width, int height);

class CNewAnimationDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the settings' new-animation values; OK writes the choices back into them.
    explicit CNewAnimationDialog(CSettings& settings, QWidget* parent = nullptr);

    QRadioButton* StandardSize() const { return m_standard; }
    QRadioButton* CustomSize() const { return m_custom; }
    QComboBox* Presets() const { return m_presets; }
    CSpinIntegerEdit* WidthEdit() const { return m_width; }
    CSpinIntegerEdit* HeightEdit() const { return m_height; }
    QRadioButton* Transparent() const { return m_transparent; }
    QRadioButton* PlainColor() const { return m_plain; }
    CColorButton* ColorButton() const { return m_color; }

    void accept() override;

private:
    void EnableControls();

    CSettings& m_settings;
    QRadioButton* m_standard;
    QRadioButton* m_custom;
    QComboBox* m_presets;
    CSpinIntegerEdit* m_width;
    CSpinIntegerEdit* m_height;
    QRadioButton* m_transparent;
    QRadioButton* m_plain;
    CColorButton* m_color;
};

}  // namespace animotra::gui
