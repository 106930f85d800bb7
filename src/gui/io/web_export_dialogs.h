// The save dialogs of Save As SWF (lossless or JPEG bitmaps, the JPEG quality, the frame rate)
// and of Export HTML (a page showing the GIF or the Flash movie).
#pragma once

#include "gui/io/export_file_dialog.h"

class QRadioButton;
class QSpinBox;

namespace animotra::gui {

class CJpegQualityRow;

class CBrowseSWFDialog : public CExportFileDialog {
    Q_OBJECT
public:
    CBrowseSWFDialog(QWidget* parent, const QString& initialName, bool jpeg, int quality,
                     int frameRate);
    bool Jpeg() const { return m_jpeg; }
    int Quality() const;
    int FrameRate() const;

    QRadioButton* LosslessRadio() const { return m_lossless; }
    QRadioButton* JpegRadio() const { return m_jpegRadio; }
    CJpegQualityRow* QualityRow() const { return m_quality; }
    QSpinBox* FrameRateEdit() const { return m_rate; }

protected:
    // The quality (with JPEG) must be 1..100: another value keeps the dialog open.
    bool OnFileNameOK() override;

private:
    void SetJpeg(bool jpeg);
    bool m_jpeg = false;
    QRadioButton* m_lossless;
    QRadioButton* m_jpegRadio;
    CJpegQualityRow* m_quality;
    QSpinBox* m_rate;
};

class CBrowseHtmlDialog : public CExportFileDialog {
    Q_OBJECT
public:
    CBrowseHtmlDialog(QWidget* parent, const QString& initialName);
    // Whether the page shows the Flash movie rather than the GIF.
    bool Flash() const;
    QRadioButton* GifRadio() const { return m_gif; }
    QRadioButton* FlashRadio() const { return m_flash; }

private:
    QRadioButton* m_gif;
    QRadioButton* m_flash;
};

}  // namespace animotra::gui
