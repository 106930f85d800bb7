// The save dialog of Save As AVI: the file controls with three tabbed pages below them, the fill
// colour that stands where frames are transparent (with the first frame shown on it), the
// compression, and the sound of another AVI or WAV file. Nothing is opened or written while the
// dialog shows: the save makes the whole file when the user confirms.
#pragma once

#include <QWidget>

#include "files/avi_export.h"
#include "gui/io/export_file_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace animotra {
class CAnimation;
class CAnimFrame;
}  // namespace animotra

namespace animotra::gui {

class CColorButton;
class CHotSpotPickerWnd;
class CJpegQualityRow;

class CSaveAVIOptionPage : public QWidget {
    Q_OBJECT
public:
    CSaveAVIOptionPage(const CAnimation& animation, CAnimFrame* firstFrame, COLORREF fill,
                       QWidget* parent = nullptr);
    COLORREF FillColor() const;
    CColorButton* ColorButton() const { return m_button; }
    CHotSpotPickerWnd* Preview() const { return m_preview; }

private:
    void ShowFill(COLORREF fill);
    CColorButton* m_button;
    CHotSpotPickerWnd* m_preview;
};

class CCompressAVIOptionPage : public QWidget {
    Q_OBJECT
public:
    explicit CCompressAVIOptionPage(QWidget* parent = nullptr);
    // An AviCompression value: RLE8 until the user picks another.
    int Choice() const { return m_choice; }
    // With kAviEncoder: the encoder's FFmpeg name and the quality (1..100).
    std::string Encoder() const;
    int Quality() const;
    QRadioButton* Radio(int choice) const { return m_radios[choice]; }
    QComboBox* EncoderList() const { return m_encoders; }
    CJpegQualityRow* QualityRow() const { return m_quality; }

private:
    void Choose(int choice);
    int m_choice = kAviRle8;
    QRadioButton* m_radios[4];
    QComboBox* m_encoders;
    CJpegQualityRow* m_quality;
};

class CImportAudioPage : public QWidget {
    Q_OBJECT
public:
    explicit CImportAudioPage(QWidget* parent = nullptr);
    // The path as the edit holds it; empty for no sound.
    QString AudioPath() const;
    QCheckBox* HasAudio() const { return m_hasAudio; }
    QLineEdit* PathEdit() const { return m_edit; }
    QPushButton* BrowseButton() const { return m_browse; }

    // Asks for the file (a cancelled choice empties the path) and checks it.
    void OnBrowse();
    // The path becomes the chosen one; a file without sound that an AVI can take is told.
    void OnAudioFileChosen(const QString& path);

private:
    // Takes the edit's text when the focus leaves it for anything but Cancel.
    void OnEditFinished();
    // The check box shows whether the file has such sound; false, told, when it has none.
    bool Probe(const QString& path);
    QString m_path;  // the path last checked
    QCheckBox* m_hasAudio;
    QLineEdit* m_edit;
    QPushButton* m_browse;
};

class CBrowseAVIDialog : public CExportFileDialog {
    Q_OBJECT
public:
    // fill: the DefaultBackgroundColor setting.
    CBrowseAVIDialog(QWidget* parent, const QString& initialName, const CAnimation& animation,
                     COLORREF fill);
    // What the save takes: the pages' choices.
    AviSaveSettings Settings() const;

    QTabWidget* Tabs() const { return m_tabs; }
    CSaveAVIOptionPage* BackgroundPage() const { return m_background; }
    CCompressAVIOptionPage* CompressionPage() const { return m_compression; }
    CImportAudioPage* AudioPage() const { return m_audio; }

private:
    QTabWidget* m_tabs;
    CSaveAVIOptionPage* m_background;
    CCompressAVIOptionPage* m_compression;
    CImportAudioPage* m_audio;
};

}  // namespace animotra::gui
