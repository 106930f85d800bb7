/*
 * Combines a hand parse of the file's opening bytes, for size and frame count, with FFmpeg for
 * demuxing and decoding. Open must succeed before OpenVideoStream, and both before ReadFrames;
 * Close releases what they set up but leaves the pictures and header numbers in place. ReadFrames
 * walks an ascending index list such as KeepSchedule returns, decoding each frame up to the last
 * wanted one and converting only those listed. The frame count from CheckHeader serves there only
 * to scale the progress.
 */
#include "imageio/avi_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "base/byte_stream.h"
#include "base/progress.h"

namespace animotra {

// For total 10, target 4, step 2 and remainder 2 the accumulator carries on every second turn,
// giving 0, 3, 5, 8. A zero or negative total, target or step gives an empty list, so the loop is
// sure to advance.
std::vector<int> KeepSchedule(int total, int target, int step, int remainder) {
    std::vector<int> keep;
    if (total <= 0 || target <= 0 || step <= 0) return keep;
    int64_t k = 0, acc = remainder;
    while (k < total) {
        keep.push_back(int(k));
        acc += remainder;
        int carry = 0;
        // One subtraction is enough as long as remainder is below target: acc then stays below
        // target between turns.
        if (acc >= target) carry = 1, acc -= target;
        k += step + carry;
    }
    return keep;
}

CAviReader::~CAviReader() {
    Close();
}

bool CAviReader::CheckHeader(const std::filesystem::path& path) {
    FileSource src(path);
    if (!src.IsOpen()) return false;
    LEReader r(src);
    // Each call consumes four bytes, so the order of the tests below is the order of the codes in
    // the file.
    auto code = [&](const char* want) {
        char c[4];
        return r.Bytes(c, 4) && std::memcmp(c, want, 4) == 0;
    };
    if (!code("RIFF") || !r.Skip(4) || !code("AVI ") || !code("LIST") || !r.Skip(4) ||
        !code("hdrl") || !code("avih") || !r.Skip(4))
        return false;
    uint8_t h[56];
    if (!r.Bytes(h, sizeof h)) return false;
    auto at = [&](int off) {
        return int32_t(uint32_t(h[off]) | (uint32_t(h[off + 1]) << 8) |
                       (uint32_t(h[off + 2]) << 16) | (uint32_t(h[off + 3]) << 24));
    };
    // The fields are set only after the whole main header was read; a false return leaves the
    // earlier values.
    m_nTotalFrames = at(16);
    m_nWidth = at(32);
    m_nHeight = at(36);
    return true;
}

bool FFmpegLogLevelShown(int level) {
    // FFmpeg's levels grow as messages get less serious, so this lets errors, fatal errors and
    // panics through.
    return level <= AV_LOG_ERROR;
}

void QuietFFmpegLog() {
    static std::once_flag once;
    // The callback is global to the process, hence one installation shared by all readers.
    std::call_once(once, [] {
        av_log_set_callback([](void* avcl, int level, const char* fmt, va_list args) {
            if (!FFmpegLogLevelShown(level)) return;
            char line[1024];
            int prefix = 1;
            av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
            std::fputs(line, stderr);
        });
    });
}

bool CAviReader::Open(const std::filesystem::path& path) {
    QuietFFmpegLog();
    Close();
    // On failure FFmpeg frees the context and nulls the pointer, so only the later failure below
    // needs Close.
    if (avformat_open_input(&m_pFormat, path.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(m_pFormat, nullptr) < 0) {
        Close();
        return false;
    }
    return true;
}

void CAviReader::Close() {
    // Both FFmpeg calls null the pointer they are given, so closing twice does no harm.
    avcodec_free_context(&m_pCodec);
    if (m_pFormat) avformat_close_input(&m_pFormat);
    m_nStream = -1;
}

bool CAviReader::OpenVideoStream() {
    if (!m_pFormat) return false;
    m_nStream = -1;
    for (unsigned i = 0; i < m_pFormat->nb_streams; ++i)
        if (m_pFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            m_nStream = int(i);
            break;
        }
    if (m_nStream < 0) return false;
    AVStream* st = m_pFormat->streams[m_nStream];
    // A stream's time base is its scale over its rate: one tick per frame.
    m_nScale = uint32_t(std::max(st->time_base.num, 0));
    // A time base of 1/25 gives scale 1 and rate 25; negative parts become 0 before the unsigned
    // cast.
    m_nRate = uint32_t(std::max(st->time_base.den, 0));
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return false;
    m_pCodec = avcodec_alloc_context3(codec);
    if (!m_pCodec || avcodec_parameters_to_context(m_pCodec, st->codecpar) < 0 ||
        avcodec_open2(m_pCodec, codec, nullptr) < 0) {
        // This also nulls m_pCodec, which makes ReadFrames refuse to run.
        avcodec_free_context(&m_pCodec);
        return false;
    }
    return true;
}

bool CAviReader::HasAudioStream(const std::filesystem::path& path) {
    QuietFFmpegLog();
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
    bool found = false;
    // A file whose streams can't be probed counts as having no audio, but its context is still
    // closed below.
    if (avformat_find_stream_info(fmt, nullptr) >= 0)
        for (unsigned i = 0; i < fmt->nb_streams; ++i)
            found |= fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    avformat_close_input(&fmt);
    return found;
}

namespace {

// A decoded frame as a 32-bit bottom-up picture; alpha is set to 255, since video alpha
// is not the animation's transparency.
ImagePtr ToImage(const AVFrame* f, SwsContext*& sws) {
    if (f->width <= 0 || f->height <= 0) return nullptr;
    // The scaler is reused while size and pixel format stay the same and replaced when they change
    // in mid-stream, so the caller's pointer is updated and the caller frees it once at the end.
    sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), f->width,
                               f->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) return nullptr;
    ImagePtr img = DibCreate(f->width, f->height, 32, 0);
    if (!img) return nullptr;
    // The picture's top row comes first in memory walking backwards: a negative stride.
    uint8_t* dst[4] = {DibRow(img.get(), 0), nullptr, nullptr, nullptr};
    int stride[4] = {-int(DibStride(img.get())), 0, 0, 0};
    if (sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride) != f->height)
        return nullptr;
    for (int y = 0; y < f->height; ++y) {
        uint8_t* p = DibRow(img.get(), y);
        for (int x = 0; x < f->width; ++x) p[size_t(x) * 4 + 3] = 255;
    }
    return img;
}

}  // namespace

bool CAviReader::ReadFrames(const std::vector<int>& keep, CProgressCallback* progress) {
    if (!m_pFormat || !m_pCodec || m_nStream < 0) return false;
    if (keep.empty()) return true;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    size_t next = 0;  // the next entry of keep
    int index = 0;    // of the next decoded frame
    m_nDecoded = 0;
    bool ok = pkt && frame;
    const int total = std::max(m_nTotalFrames, 1);
    // One packet may yield no frame or several, so frames are taken until the decoder asks for
    // more input or reports its end; both count as success.
    auto drain = [&]() {
        for (;;) {
            int r = avcodec_receive_frame(m_pCodec, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // Unwanted frames are still decoded and counted, since later ones may be predicted
            // from them.
            if (next < keep.size() && index == keep[next]) {
                ImagePtr img = ToImage(frame, sws);
                av_frame_unref(frame);
                if (!img) return false;
                m_frames.push_back(std::move(img));
                ++next;
                // The header's frame count may be too low, so the percentage is capped at 100.
                PumpProgressMessage(progress,
                                    int(std::min<int64_t>(100, int64_t(index + 1) * 100 / total)));
            }
            av_frame_unref(frame);
            ++index;
        }
    };
    while (ok && next < keep.size()) {
        int r = av_read_frame(m_pFormat, pkt);
        if (r < 0) {
            // The end: what the decoder still holds.
            ok = avcodec_send_packet(m_pCodec, nullptr) >= 0 && drain();
            break;
        }
        if (pkt->stream_index == m_nStream) ok = avcodec_send_packet(m_pCodec, pkt) >= 0 && drain();
        av_packet_unref(pkt);
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    m_nDecoded = index;
    // A file that ends before the last wanted index gives false, though the pictures found so far
    // stay in m_frames.
    return ok && next == keep.size();
}

}  // namespace animotra
