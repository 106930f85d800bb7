// The open dialogs with a preview: the image dialog shows the selected file's first picture
// with its width, height and colours; the add dialog is the same with several files; the video
// dialog shows an AVI file's width, height and frame count and plays its beginning in a small
// box. All are Qt's own widget dialog with the panel beside the file controls.
#pragma once

#include <QFileDialog>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

#include "raster/dib.h"

class QCheckBox;
class QLabel;

namespace animotra {
class CAnimation;
}

namespace animotra::gui {

struct CPreviewImage;

// Control ids; the controls are named "Browse_<id>".
constexpr int IDC_BROWSE_WIDTH = 1003;
constexpr int IDC_BROWSE_HEIGHT = 1004;
constexpr int IDC_BROWSE_COLORS = 1005;
constexpr int IDC_BROWSE_PREVIEW_ON = 1006;
constexpr int IDC_BROWSE_PREVIEW_BOX = 1098;
constexpr int IDC_BROWSE_FRAMES = 1028;
constexpr int IDC_BROWSE_AUTOPLAY = 1029;
constexpr int IDC_BROWSE_VIDEO_BOX = 1033;
QString BrowseControlName(int id);

// "Hicolor" for 16 bits a pixel, "Truecolor" for more than 8, else the colours of the file's
// table when known (colors > 0), or 2 to the power of the bits.
QString ColorDepthText(int bitsPerPixel, int colors = 0);
// Where a picture stands in a box: scaled down keeping its proportions by the larger of the
// two ratios when it does not fit (never enlarged), centred.
QRect FitCentered(QRect box, QSize picture);

// The box that draws the first picture of the preview, shrunk 2 pixels inside a sunken frame.
class CImagePreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit CImagePreviewBox(QWidget* parent = nullptr);
    void SetPicture(const Image* picture);  // copied; null clears
    bool HasPicture() const { return !m_picture.isNull(); }
    // Where the picture is drawn now (empty without one).
    QRect PictureRect() const;
    QSize sizeHint() const override { return {160, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

class CBrowseImageDialog : public QFileDialog {
    Q_OBJECT
public:
    // Files at most this large are read at once; larger ones on a worker thread.
    static constexpr qint64 kReadAtOnceBytes = 1 << 20;
    CBrowseImageDialog(QWidget* parent, const QString& title, const QString& filter,
                       bool multiple = false);
    ~CBrowseImageDialog() override;

    void ShowPreview(const QString& path);
    void ClearInfo();
    void SetPreviewOn(bool on);
    QString InfoText(int id) const;
    CImagePreviewBox* PreviewBox() const { return m_box; }
    // A preview is being read on the worker thread.
    bool Reading() const { return m_thread.joinable(); }

private:
    void OnSelectionChanged(const QString& path);
    // Shows the preview's first picture (copied) and its texts; null clears them.
    void Show(const CPreviewImage* preview);
    void StartReading(const QString& path);
    void OnRead(std::shared_ptr<CPreviewImage> preview, int generation);

    CImagePreviewBox* m_box;
    QLabel* m_width;
    QLabel* m_height;
    QLabel* m_colors;
    QCheckBox* m_previewOn;
    QString m_current;
    std::thread m_thread;
    int m_generation = 0;
    QString m_pending;  // a file selected while another was being read
};

// Several image files at once, to add as frames.
class CAddImageDialog : public CBrowseImageDialog {
    Q_OBJECT
public:
    CAddImageDialog(QWidget* parent, const QString& title, const QString& filter)
        : CBrowseImageDialog(parent, title, filter, true) {}
};

// The small player of the video dialog: the first frames of an AVI file (as many as a few
// megabytes hold) played in a loop at the video's rate, scaled into its box.
class CMciPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr uint64_t kFrameBudgetBytes = uint64_t(24) << 20;
    explicit CMciPlayer(QWidget* parent = nullptr);
    ~CMciPlayer() override { Close(); }
    bool Open(const QString& path);
    bool Close();
    bool Play();
    bool IsOpen() const { return !m_frames.empty(); }
    bool IsPlaying() const { return m_timer.isActive(); }
    int FrameShown() const { return m_shown; }
    int FramesHeld() const { return int(m_frames.size()); }
    QSize VideoSize() const { return m_size; }
    // Fits the playback into the box's area, scaled down keeping proportions and centred.
    void FitInto(QRect box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QImage> m_frames;
    QSize m_size;
    QTimer m_timer;
    int m_shown = 0;
};

class CBrowseVideoDialog : public QFileDialog {
    Q_OBJECT
public:
    CBrowseVideoDialog(QWidget* parent, const QString& title, const QString& filter);
    void OnFileNameChange(const QString& path);
    void SetAutoPlay(bool on);
    QString InfoText(int id) const;
    CMciPlayer* Player() const { return m_player; }

private:
    void EmptyTexts();
    QWidget* m_videoBox;
    CMciPlayer* m_player;
    QLabel* m_width;
    QLabel* m_height;
    QLabel* m_frames;
    QCheckBox* m_autoPlay;
    QString m_current;
};

}  // namespace animotra::gui
