// The Preview page: the animation written as a GIF in the process's private temporary folder and
// played back. Without a written animation it shows its empty state; while the file is being
// written it says so. The page sits in a scroll area of its own, so a picture larger than the
// page scrolls instead of widening the main window.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QBuffer;
class QMovie;
class QScrollArea;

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

    // Plays the GIF file the URL names, on the matte colour given last.
    void Navigate(const QUrl& url);
    // Plays the GIF file the URL names from bytes already in memory, which are that file's.
    void Navigate(const QUrl& url, QByteArray bytes);
    // The colour a browser would show around and under the animation (0x00BBGGRR; 0x1000000
    // or more, no matte, shows white). It shows from the next Navigate on.
    void SetMatte(uint32_t matte) { m_matte = matte; }
    // What the page shows behind the animation now.
    QColor PageColor() const;
    // The placeholder shown when there is nothing to play.
    void ShowEmpty();
    // Nothing to play yet: the file is being written.
    void ShowWriting();
    bool IsEmpty() const { return m_url.isEmpty(); }
    bool IsWriting() const { return m_writing; }
    const QUrl& Url() const { return m_url; }
    // The movie that plays, null when nothing moves (no file, or a file of one frame).
    QMovie* Movie() const { return m_movie; }

    // The scroll area the page is shown in: the main view's Preview tab.
    static QScrollArea* MakePage(CPreviewGIFView* view);

private:
    QUrl m_url;
    void ShowPageColor(const QColor& color);

    QMovie* m_movie = nullptr;
    QBuffer* m_bytes = nullptr;
    bool m_writing = false;
    uint32_t m_matte = 0xFFFFFF;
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
// Writes a GIF already made in memory as the preview file, replacing it whole; false when any
// step failed (the old file is then left as it was).
bool WritePreviewBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Writes the preview GIF on a worker thread, so a long animation never holds up the window. A
// request waits a short debounce, then the snapshot of the animation is taken on the interface
// thread and written away from it. A request made while a write is under way waits for that
// write to end (it cannot be stopped midway) and then starts over with a fresh snapshot; the
// outcome of the older write is dropped. Never more than one write.
class CPreviewWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 50;
    // Takes the snapshot on the interface thread when a write starts and names the document's
    // revision it shows; null when there is nothing that can be written.
    using SnapshotSource = std::function<std::unique_ptr<CAnimation>(uint64_t& revision)>;

    CPreviewWriter(SnapshotSource source, std::filesystem::path path, QObject* parent = nullptr);
    ~CPreviewWriter() override;

    void Request();
    // Stops waiting and drops the outcome of whatever is under way.
    void Cancel();
    bool Busy() const { return Writing() || m_debounce.isActive(); }
    bool Writing() const { return m_thread.joinable(); }
    // The thread the last finished write went on.
    std::thread::id LastWriteThread() const { return m_lastWriteThread; }

signals:
    // The newest request's outcome: whether the file was written, and from which revision.
    void finished(bool ok, uint64_t revision);

private:
    void Start();
    void OnWorkerDone(bool ok, uint64_t revision, int generation);

    SnapshotSource m_source;
    std::filesystem::path m_path;
    QTimer m_debounce;
    std::thread m_thread;
    int m_generation = 0;  // of the newest request
    bool m_pending = false;
    std::thread::id m_lastWriteThread;
};

}  // namespace animotra::gui
