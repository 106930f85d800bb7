#include "gui/app/preview_page.h"

#include <QMovie>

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

void CPreviewGIFView::ShowEmpty() {
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    m_url.clear();
    setMovie(nullptr);
    setText(tr("The animation is shown here as it will look in a web browser."));
}

void CPreviewGIFView::Navigate(const QUrl& url) {
    ShowEmpty();
    m_url = url;
    // Read into memory: the file is rewritten at the next visit of the page.
    m_movie = new QMovie(url.toLocalFile(), "gif", this);
    m_movie->setCacheMode(QMovie::CacheAll);
    setText(QString());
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

}  // namespace animotra::gui
