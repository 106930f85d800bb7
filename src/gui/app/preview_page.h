// The Preview page: the animation written as a GIF in the process's private temporary folder and
// played back. Without a written animation it shows its empty state.
#pragma once

#include <QLabel>
#include <QUrl>
#include <filesystem>

class QMovie;

namespace animotra {
class CAnimation;
class CProgressCallback;
}  // namespace animotra

namespace animotra::gui {

class CPreviewGIFView : public QLabel {
    Q_OBJECT
public:
    explicit CPreviewGIFView(QWidget* parent = nullptr);
    ~CPreviewGIFView() override;

    // Plays the GIF file the URL names.
    void Navigate(const QUrl& url);
    // The placeholder shown when there is nothing to play.
    void ShowEmpty();
    bool IsEmpty() const { return m_url.isEmpty(); }
    const QUrl& Url() const { return m_url; }

private:
    QUrl m_url;
    QMovie* m_movie = nullptr;
};

// Where the preview GIF goes: a fixed name inside this process's own temporary folder, so no
// other user or process can plant or read it. Empty when that folder could not be made.
std::filesystem::path PreviewGifPath();
// The address of a local file with every character that needs it percent-encoded.
QString PreviewUrlText(const std::filesystem::path& path);
// Writes the animation as a GIF through the optimiser, with progress when given; false when any
// step failed.
bool WritePreviewGif(const CAnimation& animation, const std::filesystem::path& path,
                     CProgressCallback* progress = nullptr);

}  // namespace animotra::gui
