// AVI video read through FFmpeg: the header checked by hand, the first video stream decoded
// once in order, and only the frames of a keep schedule converted to 32-bit pictures, so a
// video larger than memory keeps an evenly spaced part of itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "raster/dib.h"

struct AVFormatContext;
struct AVCodecContext;

namespace animotra {

class CProgressCallback;

// The indices kept of total frames when about target of them are kept: k0 = 0, then k(n) =
// k(n-1) + step + carry(n), where a remainder accumulator starting at remainder grows by
// remainder each step and carries one whenever it reaches target.
std::vector<int> KeepSchedule(int total, int target, int step, int remainder);

// FFmpeg's messages go through our own handler from the first call on: errors are written to
// the standard error stream, one line each; warnings and notes (one per damaged video frame,
// say) are dropped. Every road into FFmpeg calls it first; calling it again does nothing.
void QuietFFmpegLog();
// Whether a message of FFmpeg's level is passed on by that handler.
bool FFmpegLogLevelShown(int level);

class CAviReader {
public:
    CAviReader() = default;
    CAviReader(const CAviReader&) = delete;
    CAviReader& operator=(const CAviReader&) = delete;
    virtual ~CAviReader();

    // "RIFF" size "AVI " "LIST" size "hdrl" "avih" size, then the main header, whose total
    // frame count, width and height are kept. False at the first short read or other code.
    bool CheckHeader(const std::filesystem::path& path);
    bool Open(const std::filesystem::path& path);
    void Close();
    // The first video stream with its decoder; rate and scale from the stream's time base.
    bool OpenVideoStream();
    static bool HasAudioStream(const std::filesystem::path& path);
    // Decodes the stream from the start and appends the frames whose indices are in keep
    // (ascending), as 32-bit bottom-up pictures with alpha 255. Reading stops after the last
    // kept index, or at the end of the file or the first decode error, keeping what was read
    // (then false).
    bool ReadFrames(const std::vector<int>& keep, CProgressCallback* progress);
    // Frames the last ReadFrames decoded, kept or not.
    int FramesDecoded() const { return m_nDecoded; }
    void DestroyFrames() { m_frames.clear(); }

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nTotalFrames = 0;
    uint32_t m_nRate = 0;
    uint32_t m_nScale = 0;
    std::vector<ImagePtr> m_frames;

private:
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    int m_nStream = -1;
    int m_nDecoded = 0;
};

}  // namespace animotra
