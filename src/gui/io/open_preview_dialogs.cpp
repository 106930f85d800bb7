/*
 * Adds a side panel to Qt's file dialog and fills it from the selected file. An image goes to
 * ShowPreview, which reads a small file at once and a large one on a worker thread; OnRead takes
 * the worker's result on the dialog's thread, where Show fills the labels and the box.
 * m_generation and m_pending belong to the dialog's thread and decide what becomes of a finished
 * read. For a video the header fills the labels, and CMciPlayer decodes a limited run of frames
 * that a timer shows in a loop.
 */
#include "gui/io/open_preview_dialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QVBoxLayout>

#include "base/settings.h"
#include "gui/controls/frame_drawing.h"
#include "gui/io/export_file_dialog.h"
#include "gui/platform/image_qt.h"
#include "imageio/avi_reader.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "raster/dib_convert.h"

namespace animotra::gui {

QString BrowseControlName(int id) {
    return QStringLiteral("Browse_%1").arg(id);
}

QString ColorDepthText(int bits, int colors) {
    // 16 has to be tested before the wider range. An 8 bit file with 200 table colours gives 200,
    // and a 4 bit file with none known gives 1 << 4 = 16.
    if (bits == 16) return QStringLiteral("Hicolor");
    if (bits > 8) return QStringLiteral("Truecolor");
    if (colors > 0) return QString::number(colors);
    return QString::number(1 << std::max(bits, 0));
}

QRect FitCentered(QRect box, QSize picture) {
    // Also keeps a zero width or height out of the divisions below.
    if (box.isEmpty() || picture.isEmpty()) return {};
    QSize shown = picture;
    if (picture.width() > box.width() || picture.height() > box.height()) {
        // The larger ratio decides, so both sides fit.
        const double ratio = std::max(double(picture.width()) / box.width(),
                                      double(picture.height()) / box.height());
        // A 400 x 300 picture in a 200 x 100 box has ratios 2 and 3; 3 wins and gives 133 x 100.
        // The max keeps a very thin picture at least 1 pixel wide.
        shown = QSize(std::max(1, int(picture.width() / ratio)),
                      std::max(1, int(picture.height() / ratio)));
    }
    return QRect(box.left() + (box.width() - shown.width()) / 2,
                 box.top() + (box.height() - shown.height()) / 2, shown.width(), shown.height());
}

namespace {

template <class W>
W* Named(W* w, int id) {
    w->setObjectName(BrowseControlName(id));
    return w;
}

// The panel goes right of the file controls, over all their rows, at one width: what it
// shows for a file never takes room from the list.
void AddSidePanel(QFileDialog& dialog, QWidget* panel) {
    panel->setFixedWidth(220);
    // The new column starts at columnCount, just past the existing ones, and spans every row.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    else
        panel->setParent(&dialog);
    FitFileDialog(dialog);
}

const Image* FirstPicture(const CAnimation& a) {
    if (a.GetFrameCount() == 0) return nullptr;
    const CObjectInstance* p = a.GetFrame(0)->GetFirstInstance();
    return p && p->GetObject() ? p->GetObject()->GetImage() : nullptr;
}

}  // namespace

struct CPreviewImage {
    CAnimation animation;
    int fileBitCount = 0;  // as the file stores it, not as it was read
    int fileColorCount = 0;
};

namespace {

std::unique_ptr<CPreviewImage> ReadPreview(const QString& path) {
    auto p = std::make_unique<CPreviewImage>();
    // A file that opens but holds no picture counts as unreadable. This also runs on the worker
    // thread, so it must not touch widgets.
    if (!p->animation.OpenPreviewImage(path.toStdString(), &p->fileBitCount, &p->fileColorCount) ||
        !FirstPicture(p->animation))
        return nullptr;
    return p;
}

}  // namespace

// ---- preview box ----

CImagePreviewBox::CImagePreviewBox(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 100);
}

void CImagePreviewBox::SetPicture(const Image* picture) {
    m_picture = QImage();
    if (picture) {
        ImagePtr rgba = picture->biBitCount == 32 ? DibCopy32Bit(picture) : ConvertToBGRA(picture);
        if (rgba) m_picture = DibToQImage(rgba.get());
    }
    update();
}

QRect CImagePreviewBox::PictureRect() const {
    if (m_picture.isNull()) return {};
    return FitCentered(rect().adjusted(2, 2, -2, -2), m_picture.size());
}

void CImagePreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (m_picture.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(PictureRect(), m_picture);
    DrawSunkenFrame(p, rect(), palette());
}

// ---- image dialog ----

CBrowseImageDialog::CBrowseImageDialog(QWidget* parent, const QString& title, const QString& filter,
                                       bool multiple)
    : QFileDialog(parent, title) {
    // Qt's own dialog: a platform dialog could not hold the preview.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    setNameFilter(filter);

    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    m_box = Named(new CImagePreviewBox(panel), IDC_BROWSE_PREVIEW_BOX);
    column->addWidget(m_box, 1);
    auto* form = new QFormLayout;
    m_width = Named(new QLabel(panel), IDC_BROWSE_WIDTH);
    m_height = Named(new QLabel(panel), IDC_BROWSE_HEIGHT);
    m_colors = Named(new QLabel(panel), IDC_BROWSE_COLORS);
    form->addRow(tr("Width:"), m_width);
    form->addRow(tr("Height:"), m_height);
    form->addRow(tr("Colors:"), m_colors);
    column->addLayout(form);
    m_previewOn = Named(new QCheckBox(tr("Preview"), panel), IDC_BROWSE_PREVIEW_ON);
    m_previewOn->setChecked(AppSettings().PreviewPic != 0);
    column->addWidget(m_previewOn);
    AddSidePanel(*this, panel);

    // Connected after the box got its stored state, so setting that state does not run
    // SetPreviewOn.
    connect(this, &QFileDialog::currentChanged, this, &CBrowseImageDialog::OnSelectionChanged);
    connect(m_previewOn, &QCheckBox::toggled, this, &CBrowseImageDialog::SetPreviewOn);
}

CBrowseImageDialog::~CBrowseImageDialog() {
    ++m_generation;
    // Destroying a joinable std::thread ends the program, and the worker still uses this to post
    // its result. Closing therefore waits for the current read to finish.
    if (m_thread.joinable()) m_thread.join();
}

void CBrowseImageDialog::OnSelectionChanged(const QString& path) {
    m_current = path;
    if (AppSettings().PreviewPic) ShowPreview(path);
}

void CBrowseImageDialog::SetPreviewOn(bool on) {
    AppSettings().PreviewPic = on ? 1 : 0;
    if (m_previewOn->isChecked() != on) {
        // The box differs only when the call came from code; with signals blocked, its change does
        // not call this method again.
        const QSignalBlocker block(m_previewOn);
        m_previewOn->setChecked(on);
    }
    if (on)
        ShowPreview(m_current);
    else
        ClearInfo();
}

void CBrowseImageDialog::ShowPreview(const QString& path) {
    // Raised on every call, also for small or missing files, so OnRead can tell that a running
    // read began for an earlier selection.
    ++m_generation;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        ClearInfo();
        return;
    }
    if (info.size() > kReadAtOnceBytes) {
        StartReading(path);
        return;
    }
    // The temporary lives until Show returns, which is enough because the box keeps a copy.
    Show(ReadPreview(path).get());
}

void CBrowseImageDialog::StartReading(const QString& path) {
    if (m_thread.joinable()) {
        // One reader at a time; the newest selection is read when it ends.
        m_pending = path;
        return;
    }
    m_pending.clear();
    // Copied for the worker, which must not read m_generation while the dialog's thread may change
    // it.
    const int generation = m_generation;
    m_thread = std::thread([this, path, generation] {
        // Shared ownership makes the lambda below copyable and frees the preview after the queued
        // call. That call runs in the dialog's own thread, where widgets may be changed.
        std::shared_ptr<CPreviewImage> preview = ReadPreview(path);
        QMetaObject::invokeMethod(
            this, [this, p = std::move(preview), generation] { OnRead(p, generation); },
            Qt::QueuedConnection);
    });
}

void CBrowseImageDialog::OnRead(std::shared_ptr<CPreviewImage> preview, int generation) {
    // The worker posted this call as its last act, so the wait is short. Without the join the
    // thread would stay joinable and StartReading would only store another pending path.
    if (m_thread.joinable()) m_thread.join();
    if (!m_pending.isEmpty()) {
        // A copy, because StartReading takes a reference and clears m_pending before it uses the
        // path.
        const QString next = m_pending;
        StartReading(next);
        return;
    }
    // The setting is checked too: switching the preview off clears the panel but does not raise
    // m_generation.
    if (generation != m_generation || !AppSettings().PreviewPic) return;
    Show(preview.get());
}

void CBrowseImageDialog::Show(const CPreviewImage* preview) {
    const Image* picture = preview ? FirstPicture(preview->animation) : nullptr;
    if (!picture) {
        ClearInfo();
        return;
    }
    m_width->setText(QString::number(preview->animation.m_nWidth));
    m_height->setText(QString::number(preview->animation.m_nHeight));
    // The file's own depth: a reader may have widened it.
    m_colors->setText(ColorDepthText(preview->fileBitCount, preview->fileColorCount));
    m_box->SetPicture(picture);
}

void CBrowseImageDialog::ClearInfo() {
    m_width->clear();
    m_height->clear();
    m_colors->clear();
    m_box->SetPicture(nullptr);
}

QString CBrowseImageDialog::InfoText(int id) const {
    if (id == IDC_BROWSE_WIDTH) return m_width->text();
    if (id == IDC_BROWSE_HEIGHT) return m_height->text();
    if (id == IDC_BROWSE_COLORS) return m_colors->text();
    return {};
}

// ---- player ----

CMciPlayer::CMciPlayer(QWidget* parent) : QWidget(parent) {
    // Promises Qt that paintEvent fills the whole widget, which both of its branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_frames.empty()) return;
        m_shown = (m_shown + 1) % int(m_frames.size());
        update();
    });
}

bool CMciPlayer::Open(const QString& path) {
    // Drops the old video first, so a failed open leaves the player empty and hidden.
    Close();
    CAviReader reader;
    const std::filesystem::path file = path.toStdString();
    // The header gives the frame count; the stream the frames.
    if (!reader.CheckHeader(file) || !reader.Open(file) || !reader.OpenVideoStream()) return false;
    // The budget counts four bytes a pixel; taking each side as at least 1 avoids a division by
    // zero.
    const uint64_t frameBytes =
        uint64_t(std::max(reader.m_nWidth, 1)) * uint64_t(std::max(reader.m_nHeight, 1)) * 4;
    // The beginning of the video, as much as the budget holds: only those frames are decoded.
    const int total = std::max(reader.m_nTotalFrames, 1);
    // At 640 x 480 a frame takes 1,228,800 bytes, so the 25,165,824 byte budget holds 20. A frame
    // beyond the budget still gives 1, and a short video is held to its own total.
    const int held = int(std::clamp<uint64_t>(kFrameBudgetBytes / frameBytes, 1, uint64_t(total)));
    std::vector<int> keep(static_cast<size_t>(held));
    for (int i = 0; i < held; ++i) keep[size_t(i)] = i;
    reader.ReadFrames(keep, nullptr);
    for (const ImagePtr& f : reader.m_frames) m_frames.push_back(DibToQImage(f.get()));
    if (m_frames.empty()) return false;
    m_size = m_frames.front().size();
    const double fps = reader.m_nScale ? double(reader.m_nRate) / reader.m_nScale : 15.0;
    // 25 frames a second give 40 ms. A scale of 0 falls back to 15 a second, 66 ms, and the limits
    // keep the timer between 10 ms and 1 second.
    m_timer.setInterval(std::clamp(int(1000.0 / std::max(fps, 1.0)), 10, 1000));
    m_shown = 0;
    show();
    update();
    return true;
}

bool CMciPlayer::Close() {
    m_timer.stop();
    m_frames.clear();
    m_size = {};
    m_shown = 0;
    hide();
    return true;
}

bool CMciPlayer::Play() {
    if (m_frames.empty()) return false;
    m_timer.start();
    return true;
}

void CMciPlayer::FitInto(QRect box) {
    // Open sets m_size, so this has to follow it; without a video the result is an empty
    // rectangle.
    setGeometry(FitCentered(box, m_size));
}

void CMciPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_frames.empty()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_frames[size_t(m_shown)]);
}

// ---- video dialog ----

CBrowseVideoDialog::CBrowseVideoDialog(QWidget* parent, const QString& title, const QString& filter)
    : QFileDialog(parent, title) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilter(filter);

    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    m_videoBox = Named(new QWidget(panel), IDC_BROWSE_VIDEO_BOX);
    m_videoBox->setMinimumSize(160, 120);
    m_videoBox->setAutoFillBackground(true);
    // A child of the video box, so FitInto takes the box's own rect, which starts at (0, 0).
    m_player = new CMciPlayer(m_videoBox);
    column->addWidget(m_videoBox, 1);
    auto* form = new QFormLayout;
    m_width = Named(new QLabel(panel), IDC_BROWSE_WIDTH);
    m_height = Named(new QLabel(panel), IDC_BROWSE_HEIGHT);
    m_frames = Named(new QLabel(panel), IDC_BROWSE_FRAMES);
    form->addRow(tr("Width:"), m_width);
    form->addRow(tr("Height:"), m_height);
    form->addRow(tr("Frames:"), m_frames);
    column->addLayout(form);
    m_autoPlay = Named(new QCheckBox(tr("Play automatically"), panel), IDC_BROWSE_AUTOPLAY);
    m_autoPlay->setChecked(AppSettings().AutoPlay != 0);
    column->addWidget(m_autoPlay);
    AddSidePanel(*this, panel);

    connect(this, &QFileDialog::currentChanged, this, &CBrowseVideoDialog::OnFileNameChange);
    connect(m_autoPlay, &QCheckBox::toggled, this, &CBrowseVideoDialog::SetAutoPlay);
}

void CBrowseVideoDialog::EmptyTexts() {
    m_width->clear();
    m_height->clear();
    m_frames->clear();
}

void CBrowseVideoDialog::OnFileNameChange(const QString& path) {
    m_current = path;
    // With playing off the labels are not filled either; the path is kept for SetAutoPlay.
    if (!AppSettings().AutoPlay) return;
    // Whatever the new file is, the old one stops playing.
    m_player->Close();
    CAviReader header;
    // The header alone fills the labels, so they appear even when the frames cannot be decoded.
    if (path.isEmpty() || !header.CheckHeader(path.toStdString())) {
        EmptyTexts();
        return;
    }
    m_width->setText(QString::number(header.m_nWidth));
    m_height->setText(QString::number(header.m_nHeight));
    m_frames->setText(QString::number(header.m_nTotalFrames));
    if (m_player->Open(path)) {
        m_player->FitInto(m_videoBox->rect());
        m_player->Play();
    }
}

void CBrowseVideoDialog::SetAutoPlay(bool on) {
    // Stored before the call below, because OnFileNameChange returns early while the setting is
    // off.
    AppSettings().AutoPlay = on ? 1 : 0;
    if (m_autoPlay->isChecked() != on) {
        const QSignalBlocker block(m_autoPlay);
        m_autoPlay->setChecked(on);
    }
    if (on) {
        OnFileNameChange(m_current);
    } else {
        EmptyTexts();
        m_player->Close();
    }
}

QString CBrowseVideoDialog::InfoText(int id) const {
    if (id == IDC_BROWSE_WIDTH) return m_width->text();
    if (id == IDC_BROWSE_HEIGHT) return m_height->text();
    if (id == IDC_BROWSE_FRAMES) return m_frames->text();
    return {};
}

}  // namespace animotra::gui
