#include "gui/app/preview_page.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QMovie>
#include <QPixmap>
#include <QScrollArea>
#include <fstream>

#include "files/html_pages.h"
#include "files/save_roads.h"
#include "imageio/image_io.h"
#include "model/animation.h"
#include "raster/raster_util.h"

namespace animotra::gui {

CPreviewGIFView::CPreviewGIFView(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("PreviewPage"));
    setAlignment(Qt::AlignCenter);
    ShowEmpty();
}

CPreviewGIFView::~CPreviewGIFView() = default;

QScrollArea* CPreviewGIFView::MakePage(CPreviewGIFView* view) {
    auto* page = new QScrollArea;
    page->setObjectName(QStringLiteral("PreviewScrollArea"));
    page->setFrameShape(QFrame::NoFrame);
    // The label fills the page while the picture fits and takes the picture's size when it does
    // not, so the page scrolls.
    page->setWidgetResizable(true);
    page->setAlignment(Qt::AlignCenter);
    page->setWidget(view);
    return page;
}

void CPreviewGIFView::ShowEmpty() {
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    delete m_bytes;
    m_bytes = nullptr;
    m_url.clear();
    m_writing = false;
    setMovie(nullptr);
    setPixmap(QPixmap());
    // The empty page of a browser is white, whatever the matte.
    ShowPageColor(Qt::white);
    setText(tr("The animation is shown here as it will look in a web browser."));
}

void CPreviewGIFView::ShowPageColor(const QColor& color) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QColor CPreviewGIFView::PageColor() const {
    return palette().color(QPalette::Window);
}

void CPreviewGIFView::ShowWriting() {
    ShowEmpty();
    m_writing = true;
    setText(tr("Writing the animation..."));
}

void CPreviewGIFView::Navigate(const QUrl& url) {
    // Read into memory: the file is rewritten at the next visit of the page.
    QFile file(url.toLocalFile());
    Navigate(url, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void CPreviewGIFView::Navigate(const QUrl& url, QByteArray bytes) {
    ShowEmpty();
    m_url = url;
    setText(QString());
    // The page the animation is shown on takes the matte, as the exported page would.
    ShowPageColor(QColor(QString::fromStdString(PreviewBackgroundColor(m_matte))));
    // The movie decodes each frame from the file's bytes as it comes round: holding every
    // decoded frame would take as much memory again as the animation itself.
    m_bytes = new QBuffer(this);
    m_bytes->setData(std::move(bytes));
    m_bytes->open(QIODevice::ReadOnly);
    QImageReader probe(m_bytes, "gif");
    if (probe.imageCount() <= 1) {
        // A still picture: nothing to play, so no timer repaints it.
        setPixmap(QPixmap::fromImage(probe.read()));
        return;
    }
    m_bytes->seek(0);
    m_movie = new QMovie(m_bytes, "gif", this);
    m_movie->setCacheMode(QMovie::CacheNone);
    setMovie(m_movie);
    m_movie->start();
}

std::filesystem::path PreviewGifPath() {
    const std::filesystem::path& dir = PrivateTempDir();
    if (dir.empty()) return {};
    return dir / "giftemp.gif";
}

QString PreviewUrlText(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded);
}

bool WritePreviewGif(const CAnimation& animation, const std::filesystem::path& path,
                     CProgressCallback* progress) {
    if (path.empty() || animation.GetFrameCount() == 0) return false;
    return animation.SaveToFile(path, {}, progress);
}

bool WritePreviewBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (path.empty() || bytes.empty()) return false;
    // No sync to the disk: the file lives in this process's private folder and is made again
    // when it is missing, and the write runs on the interface thread.
    std::filesystem::path part = path;
    part += ".part";
    std::error_code ec;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (!ec) return true;
    std::filesystem::remove(part, ec);
    return false;
}

CPreviewWriter::CPreviewWriter(SnapshotSource source, std::filesystem::path path, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_path(std::move(path)) {
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &CPreviewWriter::Start);
}

CPreviewWriter::~CPreviewWriter() {
    if (m_thread.joinable()) m_thread.join();
}

void CPreviewWriter::Request() {
    ++m_generation;
    if (m_thread.joinable()) {
        m_pending = true;
        return;
    }
    m_debounce.start(kDebounceMs);
}

void CPreviewWriter::Cancel() {
    ++m_generation;
    m_debounce.stop();
    m_pending = false;
}

void CPreviewWriter::Start() {
    if (m_thread.joinable()) {
        m_pending = true;
        return;
    }
    m_pending = false;
    uint64_t revision = 0;
    std::unique_ptr<CAnimation> snapshot = m_source ? m_source(revision) : nullptr;
    const int generation = m_generation;
    if (!snapshot) {
        // Reported the same way as a failed write, after the caller has returned.
        QMetaObject::invokeMethod(
            this, [this, revision, generation] { OnWorkerDone(false, revision, generation); },
            Qt::QueuedConnection);
        return;
    }
    m_thread = std::thread([this, revision, generation, s = snapshot.release()] {
        const std::unique_ptr<CAnimation> animation(s);
        const bool ok = WritePreviewGif(*animation, m_path);
        // Handed to the interface thread; dropped unseen when the writer is gone by then.
        QMetaObject::invokeMethod(
            this, [this, ok, revision, generation] { OnWorkerDone(ok, revision, generation); },
            Qt::QueuedConnection);
    });
}

void CPreviewWriter::OnWorkerDone(bool ok, uint64_t revision, int generation) {
    if (m_thread.joinable()) {
        m_lastWriteThread = m_thread.get_id();
        m_thread.join();
    }
    if (m_pending) {
        // A newer request waited for this write to end: it starts now with a fresh snapshot.
        m_pending = false;
        m_debounce.start(0);
        return;
    }
    if (generation != m_generation) return;
    emit finished(ok, revision);
}

}  // namespace animotra::gui
