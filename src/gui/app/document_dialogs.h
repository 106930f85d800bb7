// The dialogs of the document's size and delay commands: Canvas Size (the new size and where
// the old picture goes), Resize (the new size of the whole animation) and Make Same Delay (one
// delay for the selected or all frames). They start from the settings of the last time and only
// edit values; the commands read them after OK.
#pragma once

#include <QDialog>

#include "base/settings.h"
#include "gui/app/size_dialog_rules.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace animotra::gui {

class CAnchorButton;
class CSpinIntegerEdit;

// The size part both size dialogs share: pixels or percent, four edits that follow each other,
// and keep proportion.
class CSizeEditsBox : public QWidget {
    Q_OBJECT
public:
    CSizeEditsBox(int width, int height, bool keepProportion, QWidget* parent = nullptr);
    int NewWidth() const;
    int NewHeight() const;
    bool KeepProportion() const;
    CSpinIntegerEdit* Edit(SizeField field) const { return m_edits[int(field)]; }
    QRadioButton* PercentChoice() const { return m_percent; }
    QCheckBox* KeepProportionBox() const { return m_keep; }

private:
    void ChooseUnit(bool percent);
    void Changed(SizeField field, int value);
    int m_nWidth, m_nHeight;
    CSpinIntegerEdit* m_edits[4] = {};
    QRadioButton* m_pixels;
    QRadioButton* m_percent;
    QCheckBox* m_keep;
};

class CCanvasSizeDialog : public QDialog {
    Q_OBJECT
public:
    CCanvasSizeDialog(CSettings& settings, int width, int height, QWidget* parent = nullptr);
    CSizeEditsBox* Sizes() const { return m_sizes; }
    int CurrentAnchor() const { return m_nAnchor; }
    CAnchorButton* Anchor(int k) const { return m_anchors[k]; }
    QRadioButton* ByOffset() const { return m_byOffset; }
    CSpinIntegerEdit* OffsetEdit(bool vertical) const { return vertical ? m_vert : m_horz; }
    void accept() override;

private:
    void ChooseAnchor(int k);
    void EnablePlacement(bool byOffset);
    CSettings& m_settings;
    CSizeEditsBox* m_sizes;
    CAnchorButton* m_anchors[9] = {};
    int m_nAnchor = 0;
    QRadioButton* m_byAnchor;
    QRadioButton* m_byOffset;
    CSpinIntegerEdit* m_horz;
    CSpinIntegerEdit* m_vert;
    QWidget* m_offsetBox;
};

class CResizeDialog : public QDialog {
    Q_OBJECT
public:
    CResizeDialog(int width, int height, bool keepProportion, QWidget* parent = nullptr);
    CSizeEditsBox* Sizes() const { return m_sizes; }

private:
    CSizeEditsBox* m_sizes;
};

class CMakeSameDelayDialog : public QDialog {
    Q_OBJECT
public:
    // hasSelection: whether the frames list has selected frames to offer.
    CMakeSameDelayDialog(int delay, bool hasSelection, QWidget* parent = nullptr);
    // 0 the selected frames, 1 all frames.
    int Choice() const;
    int Delay() const;
    QRadioButton* SelectedChoice() const { return m_selected; }
    CSpinIntegerEdit* DelayEdit() const { return m_delay; }

private:
    QRadioButton* m_selected;
    QRadioButton* m_all;
    CSpinIntegerEdit* m_delay;
};

}  // namespace animotra::gui
