// The save dialogs of the Save As and Export Frames commands with their options panels: the
// global palette of a GIF, the hot spot of an animated cursor, a hot spot per frame of a
// multi-frame cursor, and for frame exports the choice of selected or all frames, with a JPEG
// quality or a cursor hot spot where the format needs one.
#pragma once

#include <QSpinBox>
#include <vector>

#include "gui/io/export_file_dialog.h"
#include "raster/geometry.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace animotra {
class CAnimation;
class CAnimFrame;
}  // namespace animotra

namespace animotra::gui {

class CFrameHotSpotPickerWnd;
class CZoomButtonBar;
class CPlaybackButtonBar;

// A hot-spot edit: typing keeps the digits that stay inside the picture (999 in a 100-pixel
// wide picture gives 99); the arrows step within the picture.
class CHotSpotSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit CHotSpotSpinBox(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

// The picker with its zoom strip and the x and y edits, kept in step with each other.
class CHotSpotPanel : public QWidget {
    Q_OBJECT
public:
    CHotSpotPanel(const CAnimation& animation, CAnimFrame* frame, QWidget* parent = nullptr);

    CFrameHotSpotPickerWnd* Picker() const { return m_picker; }
    CZoomButtonBar* ZoomStrip() const { return m_zoom; }
    QSpinBox* EditX() const { return m_x; }
    QSpinBox* EditY() const { return m_y; }
    Point HotSpot() const;
    // Shows a hot spot in the picker and the edits (held inside the picture).
    void ShowHotSpot(Point hotSpot);
    // Shows another frame of the animation, prepared and repainted.
    void ShowFrame(int index);
    void OnZoom(int button);

signals:
    // The user moved the hot spot, by a click or by typing.
    void hotSpotEdited();

private:
    void SetRanges();
    const CAnimation& m_animation;
    CFrameHotSpotPickerWnd* m_picker;
    CZoomButtonBar* m_zoom;
    CHotSpotSpinBox* m_x;
    CHotSpotSpinBox* m_y;
};

class CBrowseGIF2Dialog : public CExportFileDialog {
    Q_OBJECT
public:
    CBrowseGIF2Dialog(QWidget* parent, const QString& initialName, bool globalPalette);
    bool GlobalPalette() const;

private:
    QCheckBox* m_global;
};

class CBrowseANIDialog : public CExportFileDialog {
    Q_OBJECT
public:
    CBrowseANIDialog(QWidget* parent, const QString& initialName, const CAnimation& animation,
                     CAnimFrame* firstFrame);
    Point HotSpot() const;
    CHotSpotPanel* HotSpotPanel() const { return m_hot; }

private:
    CHotSpotPanel* m_hot;
};

class CBrowseCUR2Dialog : public CExportFileDialog {
    Q_OBJECT
public:
    CBrowseCUR2Dialog(QWidget* parent, const QString& initialName, const CAnimation& animation);
    // One hot spot per frame, the one on show included.
    std::vector<Point> HotSpots() const;
    int CurrentFrame() const { return m_current; }
    CHotSpotPanel* HotSpotPanel() const { return m_hot; }
    CPlaybackButtonBar* PlaybackBar() const { return m_playback; }
    QLabel* FrameLabel() const { return m_label; }
    void OnFrameButton(int button);

private:
    void ShowFrameLabel();
    const CAnimation& m_animation;
    CHotSpotPanel* m_hot;
    CPlaybackButtonBar* m_playback;
    QLabel* m_label;
    int m_current = 0;
    std::vector<Point> m_hotSpots;
};

// Which frames a frame export writes.
class CSaveFramesToPicFilesDlg : public CExportFileDialog {
    Q_OBJECT
public:
    CSaveFramesToPicFilesDlg(QWidget* parent, const QString& pipeFilter, const QString& extension,
                             const QString& initialName, bool hasSelection);
    bool SelectedOnly() const { return m_selectedOnly; }
    QRadioButton* SelectedRadio() const { return m_selected; }
    QRadioButton* AllRadio() const { return m_all; }

protected:
    // Where the derived dialogs add their own controls, below the frame choice.
    QWidget* m_body;
    virtual void OnFramesChoiceChanged() {}

private:
    void OnSelectedFrames();
    bool m_hasSelection;
    bool m_selectedOnly = false;
    QRadioButton* m_selected;
    QRadioButton* m_all;
};

// The JPEG quality: the first three characters typed, or the slider's steps, held to 0..100.
class CJpegQualityRow : public QWidget {
    Q_OBJECT
public:
    explicit CJpegQualityRow(int quality, QWidget* parent = nullptr);
    int Quality() const { return m_quality; }
    QLineEdit* Edit() const { return m_edit; }
    QSlider* Slider() const { return m_slider; }

private:
    void OnSliderAction(int action);
    int m_quality;
    QLineEdit* m_edit;
    QSlider* m_slider;
};

class CSaveFramesToJPGDlg : public CSaveFramesToPicFilesDlg {
    Q_OBJECT
public:
    CSaveFramesToJPGDlg(QWidget* parent, const QString& initialName, bool hasSelection,
                        int quality);
    int Quality() const { return m_quality->Quality(); }
    CJpegQualityRow* QualityRow() const { return m_quality; }

private:
    CJpegQualityRow* m_quality;
};

class CSaveFramesToCURDlg : public CSaveFramesToPicFilesDlg {
    Q_OBJECT
public:
    CSaveFramesToCURDlg(QWidget* parent, const QString& pipeFilter, const QString& extension,
                        const QString& initialName, bool hasSelection, const CAnimation& animation,
                        const std::vector<int>& selectedFrames);
    Point HotSpot() const;
    CHotSpotPanel* HotSpotPanel() const { return m_hot; }

protected:
    void OnFramesChoiceChanged() override;

private:
    std::vector<int> m_selectedFrames;  // animation indices, ascending
    CHotSpotPanel* m_hot;
};

}  // namespace animotra::gui
