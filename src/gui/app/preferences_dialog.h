// The Preferences dialog: the background colour of flattened frames, the default delay, how a
// PSD file with layers is opened, the undo levels and the arrow keys' steps. Each number is
// checked against its range on OK; a number outside it is named and the dialog stays open.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <optional>

class QRadioButton;

namespace animotra::gui {

class CColorButton;

struct PreferenceValues {
    unsigned backgroundColor = 0xFFFFFF;
    int defaultDelay = 20;
    int psdMode = 0;  // 0 layers as separate objects, 1 all layers as one object
    int undoLevels = 26;
    int horizontalStep = 1;
    int verticalStep = 1;
};

// A number typed freely, with arrows that step it within its range; the range is checked only
// when the dialog ends.
class CRangeEdit : public QWidget {
    Q_OBJECT
public:
    CRangeEdit(int id, int minimum, int maximum, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return m_edit; }
    void SetValue(int value);
    // The number typed, when it is one within the range.
    std::optional<int> Value() const;
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }

private:
    QLineEdit* m_edit;
    int m_min;
    int m_max;
};

class CPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    CPreferencesDialog(const PreferenceValues& values, QWidget* parent = nullptr);
    PreferenceValues Values() const { return m_values; }

    CColorButton* ColorButton() const { return m_color; }
    CRangeEdit* DelayEdit() const { return m_delay; }
    CRangeEdit* UndoEdit() const { return m_undo; }
    CRangeEdit* HorizontalEdit() const { return m_horizontal; }
    CRangeEdit* VerticalEdit() const { return m_vertical; }
    QRadioButton* PsdLayers() const { return m_psdLayers; }
    QRadioButton* PsdMerged() const { return m_psdMerged; }

    void accept() override;

private:
    PreferenceValues m_values;
    CColorButton* m_color;
    CRangeEdit* m_delay;
    CRangeEdit* m_undo;
    CRangeEdit* m_horizontal;
    CRangeEdit* m_vertical;
    QRadioButton* m_psdLayers;
    QRadioButton* m_psdMerged;
};

}  // namespace animotra::gui
