/*
 * Turns an animation into an AVI: SaveAvi checks the settings and the audio source, renders the
 * frames, maps them to a shared palette or to 24 bits, then feeds them to AviWriter. Uncompressed
 * and run-length frames become packets directly, the other modes pass through an FFmpeg encoder,
 * and both ways meet in WriteVideoPacket. The writer needs a fixed order: Open, one video stream,
 * the audio streams, Begin, the frames, FlushEncoder, CopyAudio, Finish. Frame numbers serve as
 * timestamps in the time base from AviTimeBaseFor and are rescaled to the stream's units just
 * before muxing.
 */
#include "files/avi_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/byte_stream.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "files/avi_frame_list.h"
#include "files/status_pass.h"
#include "imageio/avi_reader.h"
#include "model/animation.h"

namespace animotra {

// The result keeps the order of kKnown and can be empty. A name from here comes back through the
// settings to AddEncodedVideo, which maps the quality to a quantiser just for these two codecs; an
// encoder added here needs its own mapping there.
std::vector<AviEncoderChoice> AviEncoders() {
    static const AviEncoderChoice kKnown[] = {
        {"mjpeg", "Motion JPEG"},
        {"mpeg4", "MPEG-4 Part 2"},
    };
    std::vector<AviEncoderChoice> found;
    for (const AviEncoderChoice& c : kKnown)
        if (avcodec_find_encoder_by_name(c.name.c_str())) found.push_back(c);
    return found;
}

AviTimeBase AviTimeBaseFor(int frames, int totalDelay) {
    AviTimeBase best;
    if (frames <= 0 || totalDelay <= 0) return best;
    // For 10 frames over 70 hundredths the exact rate is 14.2857. Scale 1 rounds to 14 (error 980
    // against 1000, so 20), scale 3 gives 43 (error 10), and scale 7 gives 100 with error 0, so
    // the result is 100/7.
    int64_t bestError = INT64_MAX;
    for (int s = 1; s <= 10; ++s) {
        const int64_t exact = int64_t(frames) * 100 * s;
        // Adding half the divisor before the integer division rounds to nearest; both sides are
        // doubled so that an odd totalDelay loses nothing.
        const int64_t r = (2 * exact + totalDelay) / (2 * int64_t(totalDelay));  // rounded
        const int64_t error = std::llabs(r * totalDelay - exact);
        // The strict comparison keeps the smaller scale when two are equally near.
        if (error < bestError) {
            bestError = error;
            best.scale = s;
            best.rate = int(r);
        }
    }
    // A delay far longer than a second can round the rate to nothing.
    if (best.rate < 1) best.rate = 1;
    return best;
}

// Expects 8 bits per pixel, since a row is read as one index per byte. The row 5 5 5 7 8 9 9
// becomes 3 5, 1 7, 1 8, 2 9 and then the end code; the row 7 8 9 becomes 0 3 7 8 9 0 and the end
// code.
std::vector<uint8_t> EncodeRle8(const Image* image) {
    std::vector<uint8_t> out;
    const int w = DibWidth(image), h = DibHeight(image);
    // The data follows the rows as stored: the bottom row first.
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* row = DibRow(image, y);
        // Length of the run starting at x, at least 1. It stops at the row's end and at 255, the
        // most a count byte can hold; a longer run continues as another pair.
        auto runAt = [&](int x) {
            int n = 1;
            while (x + n < w && n < 255 && row[x + n] == row[x]) ++n;
            return n;
        };
        int x = 0;
        while (x < w) {
            const int run = runAt(x);
            if (run >= 2) {
                out.push_back(uint8_t(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // A stretch of pixels that do not repeat, up to where a run starts again.
            const int start = x;
            while (x < w && x - start < 255 && (x == start || runAt(x) < 2)) ++x;
            const int n = x - start;
            // After a zero byte, the values 0, 1 and 2 are the codes for end of line, end of
            // picture and a position jump, so a literal count must be at least 3. One or two lone
            // pixels are written as runs of length 1 instead.
            if (n >= 3) {
                out.push_back(0);
                out.push_back(uint8_t(n));
                out.insert(out.end(), row + start, row + x);
                if (n & 1) out.push_back(0);  // literal stretches end on a word boundary
            } else {
                for (int i = start; i < x; ++i) {
                    out.push_back(1);
                    out.push_back(row[i]);
                }
            }
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);  // end of picture after the top row, else end of line
    }
    return out;
}

namespace {

// FFmpeg writes through these into the temporary file of the save, which seeks back to fill
// in the header and index at the end.
int WriteToFile(void* opaque, uint8_t* buf, int size) {
    auto* f = static_cast<std::FILE*>(opaque);
    // A short write counts as a failure. The muxer buffers its output, so the error may surface
    // well after the call that caused it; Finish checks for it through io_->error.
    return std::fwrite(buf, 1, size_t(size), f) == size_t(size) ? size : AVERROR(EIO);
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence) {
    auto* f = static_cast<std::FILE*>(opaque);
    // FFmpeg asks for the file's size here, not for a move. The flush comes first because fstat
    // does not see bytes still held in the stdio buffer.
    if (whence == AVSEEK_SIZE) {
        struct stat st;
        if (std::fflush(f) != 0 || fstat(fileno(f), &st) != 0) return AVERROR(EIO);
        return int64_t(st.st_size);
    }
    // AVSEEK_FORCE is a hint bit of FFmpeg's that fseeko does not know, so it is masked off to
    // leave a plain SEEK_ value.
    if (fseeko(f, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(EIO);
    return ftello(f);
}

// The audio file opened for copying: its audio streams that an AVI can hold.
struct AudioSource {
    AVFormatContext* in = nullptr;
    std::vector<int> streams;  // input stream index of each copied stream
    ~AudioSource() {
        if (in) avformat_close_input(&in);
    }
    // False when the file cannot be read or has no stream that fits. The context stays open after
    // success because CopyAudio reads the packets from it; the destructor closes it.
    bool Open(const std::filesystem::path& path, const AVOutputFormat* avi) {
        QuietFFmpegLog();
        if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(in, nullptr) < 0) return false;
        for (unsigned i = 0; i < in->nb_streams; ++i) {
            const AVCodecParameters* par = in->streams[i]->codecpar;
            // The query returns 1 for a codec the container can store, 0 for one it cannot and a
            // negative value when it does not know; the last two are both left out.
            if (par->codec_type == AVMEDIA_TYPE_AUDIO &&
                avformat_query_codec(avi, par->codec_id, FF_COMPLIANCE_NORMAL) == 1)
                streams.push_back(int(i));
        }
        return !streams.empty();
    }
};

// Null when FFmpeg has no AVI muxer, so callers test the result before use.
const AVOutputFormat* AviFormat() {
    return av_guess_format("avi", nullptr, nullptr);
}

// Owns the FFmpeg objects of one output file, but not the FILE it writes to, which must outlive
// it. Destroying it midway releases memory without writing a trailer.
class AviWriter {
public:
    ~AviWriter() {
        if (sws_) sws_freeContext(sws_);
        av_frame_free(&frame_);
        av_packet_free(&pkt_);
        avcodec_free_context(&enc_);
        if (fmt_) avformat_free_context(fmt_);
        // With custom I/O the format context does not free its AVIOContext. The buffer is released
        // through io_->buffer because FFmpeg may have replaced the one allocated in Open.
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
    }

    bool Open(std::FILE* file) {
        QuietFFmpegLog();
        if (avformat_alloc_output_context2(&fmt_, nullptr, "avi", nullptr) < 0) return false;
        constexpr int kBuffer = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
        if (!buffer) return false;
        io_ = avio_alloc_context(buffer, kBuffer, 1, file, nullptr, WriteToFile, SeekInFile);
        // The buffer passes to io_ only when the context was created; until then it has to be
        // freed here.
        if (!io_) {
            av_free(buffer);
            return false;
        }
        fmt_->pb = io_;
        fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
        pkt_ = av_packet_alloc();
        return pkt_ != nullptr;
    }
    const AVOutputFormat* Format() const { return fmt_->oformat; }

    // A stream whose packets are made here: uncompressed or run-length encoded frames.
    bool AddOwnVideo(AVCodecID codec, int width, int height, int bits, AviTimeBase tb) {
        video_ = avformat_new_stream(fmt_, nullptr);
        if (!video_) return false;
        AVCodecParameters* par = video_->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = codec;
        par->width = width;
        par->height = height;
        par->bits_per_coded_sample = bits;
        // 24-bit DIB rows hold blue, green, red in byte order, which is FFmpeg's BGR24.
        par->format = bits == 8 ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_BGR24;
        SetTimeBase(tb);
        return true;
    }

    bool AddEncodedVideo(const std::string& name, int quality, int width, int height,
                         AviTimeBase tb) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
        // An encoder without a list of pixel formats is refused, because the first entry is the
        // default below.
        if (!codec || !codec->pix_fmts) return false;
        enc_ = avcodec_alloc_context3(codec);
        video_ = avformat_new_stream(fmt_, nullptr);
        if (!enc_ || !video_) return false;
        enc_->width = width;
        enc_->height = height;
        // The time base is the length of one frame, the inverse of the frame rate: at scale 7 and
        // rate 100 a frame lasts 7/100 of a second and timestamps advance by 1.
        enc_->time_base = AVRational{tb.scale, tb.rate};
        enc_->framerate = AVRational{tb.rate, tb.scale};
        enc_->pix_fmt = codec->pix_fmts[0];
        // Full chroma where the encoder offers it: animations have sharp coloured edges.
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_YUVJ444P) enc_->pix_fmt = *f;
        enc_->gop_size = 15;  // a key frame every 15 frames, as the stored frames have
        // Without B-frames, packets leave the encoder in the order the frames went in.
        enc_->max_b_frames = 0;
        // Quality 75 gives 2 + 25 * 29 / 99 = 9 in integer arithmetic. Setting qmin and qmax to
        // the same value holds the quantiser there. For other codecs the quality argument has no
        // effect.
        if (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_MPEG4) {
            // Quality 100 is the finest quantiser (2), quality 1 the coarsest (31).
            const int q = 2 + (100 - std::clamp(quality, 1, 100)) * 29 / 99;
            enc_->flags |= AV_CODEC_FLAG_QSCALE;
            enc_->global_quality = FF_QP2LAMBDA * q;
            enc_->qmin = enc_->qmax = q;
        }
        if (fmt_->oformat->flags & AVFMT_GLOBALHEADER) enc_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(enc_, codec, nullptr) < 0) return false;
        // Copied after the encoder is opened, since opening can fill in header data that the
        // stream must carry.
        if (avcodec_parameters_from_context(video_->codecpar, enc_) < 0) return false;
        SetTimeBase(tb);
        frame_ = av_frame_alloc();
        if (!frame_) return false;
        frame_->format = enc_->pix_fmt;
        frame_->width = width;
        frame_->height = height;
        // The format and size must be set before this call, which derives the plane sizes from
        // them.
        if (av_frame_get_buffer(frame_, 0) < 0) return false;
        // Source and target have the same size, so the scaler converts just the pixel format.
        sws_ = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, enc_->pix_fmt,
                              SWS_BICUBIC, nullptr, nullptr, nullptr);
        return sws_ != nullptr;
    }

    bool AddAudio(const AudioSource& audio) {
        // With no audio chosen the list is empty and the call succeeds without adding a stream.
        // audioOut_ receives its entries in the order of audio.streams, and CopyAudio pairs the
        // two by position.
        for (int index : audio.streams) {
            const AVStream* in = audio.in->streams[index];
            AVStream* out = avformat_new_stream(fmt_, nullptr);
            if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) return false;
            // The tag belongs to the source container; zero lets the AVI muxer pick its own for
            // the codec.
            out->codecpar->codec_tag = 0;
            out->time_base = in->time_base;
            audioOut_.push_back(out);
        }
        return true;
    }

    bool Begin() {
        // Uncompressed frames are stored bottom-up with a positive height, as players expect
        // of a DIB; the muxer otherwise marks them top-down.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        const bool ok = avformat_write_header(fmt_, &options) >= 0;
        // FFmpeg leaves options it did not use in the dictionary, so it is freed on success and
        // failure alike.
        av_dict_free(&options);
        return ok;
    }

    // One stored frame: the picture's pixel rows as they are (uncompressed) or as given.
    bool WriteOwnPacket(int index, const uint8_t* data, size_t size, const AviPalette* palette) {
        av_packet_unref(pkt_);
        if (av_new_packet(pkt_, int(size)) < 0) return false;
        std::memcpy(pkt_->data, data, size);
        // The palette travels as side data of the first packet and serves the whole video. The
        // side data has room for 256 entries of 4 bytes, so a palette may not be larger; unused
        // entries stay zero.
        if (palette && index == 0) {
            uint8_t* side = av_packet_new_side_data(pkt_, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
            if (!side) return false;
            std::memset(side, 0, AVPALETTE_SIZE);
            for (size_t i = 0; i < palette->size(); ++i) {
                const COLORREF c = (*palette)[i];
                // COLORREF keeps red in its low byte, FFmpeg's palette has blue there: 0x000080FF
                // (red 255, green 128) becomes 0xFFFF8000.
                const uint32_t argb = 0xFF000000u | uint32_t(GetRValue(c)) << 16 |
                                      uint32_t(GetGValue(c)) << 8 | GetBValue(c);
                std::memcpy(side + i * 4, &argb, 4);
            }
        }
        pkt_->pts = pkt_->dts = index;
        pkt_->duration = 1;
        pkt_->flags = AviIsKeyFrame(index) ? AV_PKT_FLAG_KEY : 0;
        return WriteVideoPacket(AVRational{tb_.scale, tb_.rate});
    }

    bool EncodeFrame(int index, const Image* image) {
        // The encoder may still hold a reference to the previous frame's buffer; this gives the
        // frame a private one before it is overwritten.
        if (av_frame_make_writable(frame_) < 0) return false;
        // The picture's rows are stored bottom-up: start at the top row and step backwards.
        const uint8_t* src[1] = {DibRow(image, 0)};
        const int stride[1] = {-int(DibStride(image))};
        sws_scale(sws_, src, stride, 0, DibHeight(image), frame_->data, frame_->linesize);
        frame_->pts = index;
        // Forces a key frame at 0, 15, 30 and so on; between them the encoder chooses the type.
        frame_->pict_type = AviIsKeyFrame(index) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        // Collecting the packets after each frame keeps the encoder ready to accept the next one.
        return avcodec_send_frame(enc_, frame_) >= 0 && Drain();
    }

    bool FlushEncoder() {
        // The modes that build their own packets have no encoder, so there is nothing to flush.
        // Otherwise the null frame tells the encoder that the input has ended, and Drain fetches
        // what it held back.
        if (!enc_) return true;
        return avcodec_send_frame(enc_, nullptr) >= 0 && Drain();
    }

    // Reads the source to its end, so one AudioSource can be copied once. Packets of streams that
    // were not selected match no entry and are dropped by the unref at the top of the loop.
    bool CopyAudio(AudioSource& audio) {
        for (;;) {
            av_packet_unref(pkt_);
            const int r = av_read_frame(audio.in, pkt_);
            if (r == AVERROR_EOF) return true;
            if (r < 0) return false;
            for (size_t k = 0; k < audio.streams.size(); ++k) {
                if (pkt_->stream_index != audio.streams[k]) continue;
                AVStream* out = audioOut_[k];
                // The output time base is read here and not remembered from AddAudio, because
                // writing the header may change it.
                av_packet_rescale_ts(pkt_, audio.in->streams[pkt_->stream_index]->time_base,
                                     out->time_base);
                pkt_->stream_index = out->index;
                // The byte position refers to the source file; -1 marks it as unknown for the new
                // one.
                pkt_->pos = -1;
                if (av_interleaved_write_frame(fmt_, pkt_) < 0) return false;
                break;
            }
        }
    }

    bool Finish() {
        // The null packet empties the queue in which the muxer holds packets to interleave the
        // streams; the trailer with the index follows it.
        if (av_interleaved_write_frame(fmt_, nullptr) < 0) return false;
        if (av_write_trailer(fmt_) < 0) return false;
        avio_flush(io_);
        return io_->error == 0;
    }

private:
    void SetTimeBase(AviTimeBase tb) {
        tb_ = tb;
        // This is a request to the muxer, which may settle on another time base in Begin. tb_
        // keeps the original, in which frame numbers count.
        video_->time_base = AVRational{tb.scale, tb.rate};
        video_->avg_frame_rate = AVRational{tb.rate, tb.scale};
    }

    bool WriteVideoPacket(AVRational from) {
        av_packet_rescale_ts(pkt_, from, video_->time_base);
        pkt_->stream_index = video_->index;
        return av_interleaved_write_frame(fmt_, pkt_) >= 0;
    }

    bool Drain() {
        for (;;) {
            av_packet_unref(pkt_);
            const int r = avcodec_receive_packet(enc_, pkt_);
            // EAGAIN means the encoder wants another frame, EOF that it has been flushed; both end
            // the loop normally. A frame may yield no packet at once.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            if (!WriteVideoPacket(enc_->time_base)) return false;
        }
    }

    // The stream pointers video_ and audioOut_ belong to fmt_ and go with it. enc_, sws_ and
    // frame_ stay null when the packets are made here.
    AVFormatContext* fmt_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVStream* video_ = nullptr;
    std::vector<AVStream*> audioOut_;
    AVCodecContext* enc_ = nullptr;
    SwsContext* sws_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* pkt_ = nullptr;
    AviTimeBase tb_;
};

}  // namespace

// Applies the same test as SaveAvi, so a file accepted here passes the audio check there as long
// as it does not change.
bool AviCanCopyAudio(const std::filesystem::path& path) {
    AudioSource audio;
    return AviFormat() && audio.Open(path, AviFormat());
}

bool CAnimation::SaveAvi(const std::filesystem::path& path, const AviSaveSettings& settings,
                         CProgressCallback* progress) const {
    const int count = GetFrameCount();
    if (count <= 0 || m_nWidth <= 0 || m_nHeight <= 0) return false;
    const int mode = settings.compression;
    if (mode < kAviNone || mode > kAviEncoder) return false;

    // The audio is checked before anything is rendered or created: a file named for its sound
    // that has none ends the save, so the user learns of it instead of getting a silent video.
    AudioSource audio;
    const AVOutputFormat* avi = AviFormat();
    if (!avi) return false;
    if (!settings.audio.empty() && !audio.Open(settings.audio, avi)) return false;

    CAviFrameList list;
    if (!list.RenderAll(*this, settings.fill, progress)) return false;
    AviPalette palette;
    bool paletted = false;
    if (mode == kAviNone || mode == kAviRle8) {
        CStatusPass pass(progress, IDS_COLLECTING_PALETTE);
        // The two modes treat a missing palette differently: uncompressed frames fall back to 24
        // bits, while run-length encoding works on indices and has to give up.
        paletted = mode == kAviNone ? list.BuildExactPalette(palette, progress)
                                    : list.BuildOctreePalette(palette, progress);
        if (mode == kAviRle8 && !paletted) return false;
    }
    {
        CStatusPass pass(progress, IDS_CONVERTING_TO_AVI);
        // From here the frames share one format: 8-bit indices if paletted, else 24 bits.
        // AddOwnVideo is told that depth, and EncodeFrame relies on the 24-bit form.
        if (paletted ? !list.RemapAllToPalette(palette, progress)
                     : !list.ConvertAllTo24Bit(progress))
            return false;
    }

    AtomicFileWriter file(path);
    if (!file.IsOpen()) return false;
    // Declared after the file so that it is destroyed first, while the FILE behind its I/O context
    // still exists.
    AviWriter writer;
    if (!writer.Open(file.File())) return false;
    const AviTimeBase tb = AviTimeBaseFor(count, GetTotalDelay());
    bool added = false;
    switch (mode) {
        case kAviNone:
            added = writer.AddOwnVideo(AV_CODEC_ID_RAWVIDEO, m_nWidth, m_nHeight, paletted ? 8 : 24,
                                       tb);
            break;
        case kAviRle8:
            added = writer.AddOwnVideo(AV_CODEC_ID_MSRLE, m_nWidth, m_nHeight, 8, tb);
            break;
        case kAviVideo1:
            // The 75 is a placeholder for the parameter; AddEncodedVideo does not apply a quality
            // to this codec.
            added = writer.AddEncodedVideo("msvideo1", 75, m_nWidth, m_nHeight, tb);
            break;
        default:
            added =
                writer.AddEncodedVideo(settings.encoder, settings.quality, m_nWidth, m_nHeight, tb);
    }
    // The streams must exist before Begin, because the header describes them.
    if (!added || !writer.AddAudio(audio) || !writer.Begin()) return false;

    CStatusPass pass(progress, IDS_SAVING_PROJECT);
    for (int i = 0; i < count; ++i) {
        const Image* img = list.frames[size_t(i)].image.get();
        bool ok = false;
        if (mode == kAviNone) {
            // The rows go out as stored, padding included, which is why the size is stride times
            // height.
            ok = writer.WriteOwnPacket(i, DibGetBits(img), DibStride(img) * DibHeight(img),
                                       paletted ? &palette : nullptr);
        } else if (mode == kAviRle8) {
            const std::vector<uint8_t> rle = EncodeRle8(img);
            // Passed with each frame, but WriteOwnPacket attaches it to frame 0 alone.
            ok = writer.WriteOwnPacket(i, rle.data(), rle.size(), &palette);
        } else {
            ok = writer.EncodeFrame(i, img);
        }
        if (!ok) return false;
        PumpProgressMessage(progress, (i + 1) * 100 / count);
    }
    // Frames still inside the encoder must reach the muxer before Finish writes the trailer.
    if (!writer.FlushEncoder()) return false;
    if (!audio.streams.empty() && !writer.CopyAudio(audio)) return false;
    if (!writer.Finish()) return false;
    // Only a file written to its end replaces the target.
    return file.Commit();
}

}  // namespace animotra
