/*
 * Saves small animations with SaveAvi and checks the files from outside: ffprobe reports the
 * streams, ffmpeg decodes the pixels and sound, and the program's own CAviReader opens the video
 * again. Scene builds the frames, OnFill renders what each should look like over the fill colour,
 * Decode returns what ffmpeg saw, and Psnr compares the two. IndexKeyFlags and StoredPalette read
 * the AVI bytes directly for what the decoders do not report. The run-length coder, the time base
 * and the octree palette are also called on their own with hand-worked results. Tests that write
 * files need ffmpeg and ffprobe in /usr/bin.
 */
#include "files/avi_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "../imageio/io_test_util.h"
#include "../model/model_fixtures.h"
#include "files/avi_frame_list.h"
#include "imageio/avi_reader.h"
#include "raster/raster_util.h"

namespace animotra::test {
namespace {

// The three channels differ, so a swap of red and blue anywhere between drawing and decoding shows
// up as a wrong colour.
constexpr COLORREF kFill = RGB(30, 60, 200);

// Four frames of 48 x 32: an opaque square moving over transparency and a half-transparent
// bar, so the fill colour shows and is blended.
void Scene(CAnimation& a, int frames = 4) {
    a.m_nWidth = 48, a.m_nHeight = 32;
    RefPtr<CFrameObject> square = ImageObject(12, 12, RGB(250, 200, 0));
    RefPtr<CFrameObject> bar = ImageObject(48, 6, RGB(255, 255, 255), 128);
    for (int i = 0; i < frames; ++i) {
        CAnimFrame* f = NewFrame(a, 10);
        // The square's left edge runs 4, 12, 20, 28 and then starts over, so it stays inside the
        // 48 pixels for any frame count, and two neighbouring frames are never alike.
        Place(*f, square.get(), 4 + 8 * (i % 4), 8, true);
        Place(*f, bar.get(), 0, 24, true);
    }
}

// Frame i as the video should show it: drawn over the fill colour, R, G, B rows from the top.
std::vector<uint8_t> OnFill(const CAnimation& a, int i) {
    // Starting from an opaque canvas leaves no transparency in the result. The DIB stores blue
    // first, so bytes 2, 1, 0 are taken to match the rgb24 order that Decode asks ffmpeg for.
    ImagePtr canvas = CreateSolidDIB(a.m_nWidth, a.m_nHeight, kFill, 255);
    a.GetFrame(i)->Draw(canvas.get(), Point{0, 0}, 1);
    std::vector<uint8_t> px;
    for (int y = 0; y < a.m_nHeight; ++y)
        for (int x = 0; x < a.m_nWidth; ++x) {
            const uint8_t* p = DibPixel32(canvas.get(), x, y);
            px.insert(px.end(), {p[2], p[1], p[0]});
        }
    return px;
}

// Peak signal-to-noise ratio in dB over n bytes, with 99 standing for identical data, where the
// formula would divide by zero. For a 48 x 32 frame (4608 bytes) a single byte off by one gives 10
// * log10(65025 * 4608), about 84.8, so a result of 99 there means an exact match. The 30 dB limit
// used for lossy codecs allows a mean squared error of about 65, roughly 8 levels per byte.
double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double se = 0;
    for (size_t i = 0; i < n; ++i) se += std::pow(double(a[i]) - b[i], 2);
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(n) / se);
}

// ffprobe's entries for a stream kind ("v" or "a"), as key=value pairs.
std::map<std::string, std::string> Probe(const std::filesystem::path& file, const char* kind) {
    // With -count_frames ffprobe decodes the stream, so nb_read_frames counts frames that were
    // really read and not a number taken from the header.
    const std::string out =
        test::Run(std::string("/usr/bin/ffprobe -v error -count_frames -select_streams ") + kind +
                  ":0 -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames,"
                  "pix_fmt,duration,sample_rate -of default=nw=1 " +
                  Quote(file));
    std::map<std::string, std::string> m;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Lines without an equals sign are dropped. A key that ffprobe did not print reads back as
        // an empty string through operator[], so the comparison in the test fails instead of
        // crashing.
        const size_t eq = line.find('=');
        if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// Every frame decoded by ffmpeg as R, G, B.
std::vector<uint8_t> Decode(const std::filesystem::path& file, const std::filesystem::path& raw) {
    test::Run("/usr/bin/ffmpeg -v error -y -i " + Quote(file) + " -f rawvideo -pix_fmt rgb24 " +
              Quote(raw));
    std::ifstream in(raw, std::ios::binary);
    // The frames follow each other without headers or padding, so frame i starts at i * width *
    // height * 3. A file that cannot be opened gives an empty vector, which the callers' size
    // checks catch.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// The fill must stay kFill, because OnFill draws its expected pictures over the same colour.
AviSaveSettings Settings(int compression, const std::string& encoder = {}) {
    AviSaveSettings s;
    s.compression = compression;
    s.encoder = encoder;
    s.quality = 90;
    s.fill = kFill;
    return s;
}

// The run-length case can be exact because the scene has just three colours: the fill, the square
// and the bar blended with the fill. They all fit in a palette of 256. The other lossy cases are
// held to 30 dB only.
TEST(AviExport, EveryCompressionPlaysBackTheFrames) {
    struct Case {
        int compression;
        const char* encoder;
        const char* codec;
        bool exact;
    } cases[] = {
        {kAviNone, "", "rawvideo", true},       {kAviRle8, "", "msrle", true},
        {kAviVideo1, "", "msvideo1", false},    {kAviEncoder, "mjpeg", "mjpeg", false},
        {kAviEncoder, "mpeg4", "mpeg4", false},
    };
    ScratchDir dir;
    CAnimation a;
    Scene(a);
    const size_t frameBytes = 48 * 32 * 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        const auto file = dir / (std::string(c.codec) + ".avi");
        ASSERT_TRUE(a.SaveAvi(file, Settings(c.compression, c.encoder), nullptr));
        auto probe = Probe(file, "v");
        EXPECT_EQ(probe["codec_name"], c.codec);
        EXPECT_EQ(probe["width"], "48");
        EXPECT_EQ(probe["height"], "32");
        // Each frame has a delay of 10 hundredths of a second, which makes ten frames a second.
        EXPECT_EQ(probe["r_frame_rate"], "10/1");
        EXPECT_EQ(probe["nb_read_frames"], "4");
        const std::vector<uint8_t> decoded = Decode(file, dir / "frames.rgb");
        ASSERT_EQ(decoded.size(), 4 * frameBytes);
        // Starts at the value Psnr gives for identical frames, so it stays 99 when nothing
        // differs. It only feeds the printed line.
        double worst = 99;
        for (int i = 0; i < 4; ++i) {
            const std::vector<uint8_t> want = OnFill(a, i);
            const double psnr = Psnr(decoded.data() + i * frameBytes, want.data(), frameBytes);
            worst = std::min(worst, psnr);
            if (c.exact) {
                EXPECT_EQ(psnr, 99) << "frame " << i;
            } else {
                EXPECT_GT(psnr, 30) << "frame " << i;
            }
        }
        std::printf("%s: %s, lowest frame PSNR after ffmpeg's decoding %.1f dB\n", c.codec,
                    Probe(file, "v")["pix_fmt"].c_str(), worst);
        // The program's own reader opens the video again with the same frames.
        CAviReader reader;
        // The file comes first, then its video stream, then the frames by index; the pictures are
        // expected in m_frames in the order of the indices asked for.
        ASSERT_TRUE(reader.Open(file));
        ASSERT_TRUE(reader.OpenVideoStream());
        ASSERT_TRUE(reader.ReadFrames({0, 1, 2, 3}, nullptr));
        ASSERT_EQ(reader.m_frames.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            std::vector<uint8_t> got;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 48; ++x) {
                    const uint8_t* p = DibPixel32(reader.m_frames[size_t(i)].get(), x, y);
                    got.insert(got.end(), {p[2], p[1], p[0]});
                }
            const double psnr = Psnr(got.data(), OnFill(a, i).data(), frameBytes);
            // A limit of 98 still demands equality for the exact codecs, since one wrong byte
            // already brings the value below 85.
            EXPECT_GT(psnr, c.exact ? 98 : 30) << "frame " << i;
        }
    }
    // The fill colour stands where the frames are transparent, blended under the bar.
    const std::vector<uint8_t> first = OnFill(a, 0);
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 3),
              (std::vector<uint8_t>{30, 60, 200}));
    // Column 40 of row 26 lies in the bar, which covers rows 24 to 29. Its red must fall strictly
    // between the fill's 30 and the bar's 255; either end would mean that the bar was dropped or
    // drawn opaque.
    const uint8_t* blended = &first[(26 * 48 + 40) * 3];
    EXPECT_GT(blended[0], 30);
    EXPECT_LT(blended[0], 255);
}

// The key-frame flags of the video chunks in the file's index, in order.
std::vector<bool> IndexKeyFlags(const std::vector<uint8_t>& avi) {
    // The index chunk is the tag, a four-byte size and then entries of 16 bytes: chunk id, flags,
    // offset and length. Without the tag the result is empty, and the caller's count check fails.
    const std::string tag = "idx1";
    auto it = std::search(avi.begin(), avi.end(), tag.begin(), tag.end());
    std::vector<bool> keys;
    if (it == avi.end()) return keys;
    const size_t at = size_t(it - avi.begin());
    const uint32_t size = Get32(avi, at + 4);
    // The loop needs room for a whole entry, so a partial one at the end is not read. The third
    // letter of the id tells video from sound, such as "01wb", and bit 0x10 of the flags marks a
    // key frame.
    for (size_t e = at + 8; e + 16 <= at + 8 + size; e += 16)
        if (avi[e + 2] == 'd')  // "00db" / "00dc": a video frame
            keys.push_back(Get32(avi, e + 4) & 0x10);
    return keys;
}

TEST(AviExport, EveryFifteenthFrameIsAKeyFrame) {
    ScratchDir dir;
    CAnimation a;
    // With 31 frames the expected key frames are 0, 15 and 30, so the interval is seen twice and
    // the last frame is itself a key frame.
    Scene(a, 31);
    for (int compression : {kAviNone, kAviRle8}) {
        const auto file = dir / "keys.avi";
        ASSERT_TRUE(a.SaveAvi(file, Settings(compression), nullptr));
        const std::vector<bool> keys = IndexKeyFlags(ReadAll(file));
        ASSERT_EQ(keys.size(), 31u);
        // Uncompressed frames are all key frames: FFmpeg marks every frame of an intra-only
        // codec so.
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(keys[size_t(i)], compression == kAviNone || i % 15 == 0) << i;
    }
}

// The palette of the video's format chunk, as 0x00BBGGRR values.
std::vector<COLORREF> StoredPalette(const std::vector<uint8_t>& avi, int* bits) {
    // Takes the first format chunk in the file, so it suits files whose first stream is the video;
    // the callers save without sound.
    const std::string tag = "strf";
    auto it = std::search(avi.begin(), avi.end(), tag.begin(), tag.end());
    if (it == avi.end()) return {};
    const size_t at = size_t(it - avi.begin()) + 8;  // the header after the chunk size
    *bits = avi[at + 14];
    // Offsets 14 and 32 of the bitmap header hold the bit depth and the number of colours used. A
    // count of zero means the full table, so 8 bits give 256 entries. Above 8 bits there is no
    // palette to return.
    uint32_t used = Get32(avi, at + 32);
    if (*bits > 8) return {};
    if (used == 0) used = 1u << *bits;
    std::vector<COLORREF> palette;
    for (uint32_t i = 0; i < used; ++i) {
        // The colour table follows the 40-byte header, four bytes an entry with blue first.
        const uint8_t* q = &avi[at + 40 + i * 4];
        palette.push_back(RGB(q[2], q[1], q[0]));
    }
    return palette;
}

TEST(AviExport, UncompressedFramesUseTheExactColoursWhenTheyFit) {
    ScratchDir dir;
    for (int colours : {256, 257}) {
        // Every pixel its own colour, in a known order.
        CAnimation a;
        // 272 pixels are enough for either colour count, with some left over to repeat the last
        // colour.
        a.m_nWidth = 16, a.m_nHeight = 17;
        RefPtr<CFrameObject> o(new CFrameObject(0));
        ImagePtr img = CreateSolidDIB(16, 17, 0, 255);
        for (int k = 0; k < 16 * 17; ++k) {
            uint8_t* p = DibPixel32(img.get(), k % 16, k / 16);
            // The number is split over blue and green, so colour 256 becomes blue 0, green 1 and
            // differs from colour 0 in green alone. That one extra colour must push the file from
            // 8 to 24 bits.
            const int c = std::min(k, colours - 1);
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = 77;
        }
        o->SetImage(std::move(img));
        Place(*NewFrame(a), o.get(), 0, 0, true);
        const auto file = dir / "colours.avi";
        ASSERT_TRUE(a.SaveAvi(file, Settings(kAviNone), nullptr));
        EXPECT_EQ(Probe(file, "v")["pix_fmt"], colours == 256 ? "pal8" : "bgr24");
        int bits = 0;
        const std::vector<COLORREF> palette = StoredPalette(ReadAll(file), &bits);
        EXPECT_EQ(bits, colours == 256 ? 8 : 24);
        if (colours == 256) {
            // Colours in order of first appearance, from the top-left pixel on.
            ASSERT_EQ(palette.size(), 256u);
            for (int c = 0; c < 256; ++c) EXPECT_EQ(palette[size_t(c)], RGB(77, c >> 8, c & 255));
        }
        const std::vector<uint8_t> decoded = Decode(file, dir / "c.rgb");
        ASSERT_EQ(decoded.size(), 16u * 17 * 3);
        EXPECT_EQ(decoded[0], 77);
        // The last pixel's blue is 255 for 256 colours and wraps to 0 for 257, where the number is
        // 256.
        EXPECT_EQ(decoded[(16 * 17 - 1) * 3 + 2], uint8_t(colours - 1));
    }
}

TEST(AviExport, RunLengthFramesShareOneOctreePalette) {
    ScratchDir dir;
    CAnimation a;
    a.m_nWidth = 64, a.m_nHeight = 48;
    std::vector<RefPtr<CFrameObject>> keep;
    for (int f = 0; f < 3; ++f) {
        RefPtr<CFrameObject> o(new CFrameObject(0));
        ImagePtr img = CreateSolidDIB(64, 48, 0, 255);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = DibPixel32(img.get(), x, y);
                // No product wraps: blue reaches 252, green 235 and red 223. Every pixel of the
                // three frames has its own colour, 9216 in all, so the palette has to merge many
                // of them.
                p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 5), p[2] = uint8_t(f * 80 + x);
            }
        o->SetImage(std::move(img));
        Place(*NewFrame(a), o.get(), 0, 0, true);
        keep.push_back(o);
    }
    const auto file = dir / "octree.avi";
    ASSERT_TRUE(a.SaveAvi(file, Settings(kAviRle8), nullptr));
    int bits = 0;
    const std::vector<COLORREF> palette = StoredPalette(ReadAll(file), &bits);
    EXPECT_EQ(bits, 8);
    EXPECT_LE(palette.size(), 256u);
    // The lower limit catches a reduction that merges far more than the 256 entries require.
    EXPECT_GT(palette.size(), 128u);
    const std::vector<uint8_t> decoded = Decode(file, dir / "o.rgb");
    const size_t n = 64 * 48 * 3;
    ASSERT_EQ(decoded.size(), 3 * n);
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> want;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                want.insert(want.end(), {uint8_t(i * 80 + x), uint8_t(y * 5), uint8_t(x * 4)});
        // The expected pixels come straight from the formula, because the opaque pictures cover
        // the whole canvas and no fill shows.
        EXPECT_GT(Psnr(decoded.data() + i * n, want.data(), n), 30) << i;
        // Every decoded colour is one of the shared palette's.
        std::set<COLORREF> inPalette(palette.begin(), palette.end());
        // Looks at every 37th pixel. The step is a multiple of 3, so p stays on a red byte, and 37
        // shares no factor with the width of 64, so the samples wander over the columns.
        for (size_t p = 0; p < n; p += 3 * 37)
            EXPECT_TRUE(inPalette.count(
                RGB(decoded[i * n + p], decoded[i * n + p + 1], decoded[i * n + p + 2])));
    }
}

TEST(AviExport, RunLengthCodesOfOneRow) {
    // Bottom-up: the one row is the only row; runs, a literal stretch padded to a word, single
    // pixels, and the end of the picture.
    ImagePtr img = DibCreate(12, 1, 8, 256);
    const uint8_t row[12] = {5, 5, 5, 5, 1, 2, 3, 9, 9, 7, 6, 6};
    std::memcpy(DibRow(img.get(), 0), row, 12);
    // Reads as four 5s, then 0 3 for three literal bytes 1 2 3 with a zero to reach an even
    // length, two 9s, one 7, two 6s and 0 1 for the end. A literal stretch needs at least three
    // pixels, since 0 followed by 0, 1 or 2 is a control code; the lone 7 is therefore a run of
    // one.
    const std::vector<uint8_t> want = {4, 5, 0, 3, 1, 2, 3, 0, 2, 9, 1, 7, 2, 6, 0, 1};
    EXPECT_EQ(EncodeRle8(img.get()), want);
    // Two rows: the bottom one comes first, closed by an end of line.
    ImagePtr two = DibCreate(2, 2, 8, 256);
    DibRow(two.get(), 0)[0] = DibRow(two.get(), 0)[1] = 1;  // top
    DibRow(two.get(), 1)[0] = 2, DibRow(two.get(), 1)[1] = 3;
    // The bottom row's 2 and 3 are too few for a literal stretch and become two runs of one. The
    // top row, coded last, is closed by the end of the picture alone, without an end of line
    // before it.
    EXPECT_EQ(EncodeRle8(two.get()), (std::vector<uint8_t>{1, 2, 1, 3, 0, 0, 2, 1, 0, 1}));
}

// Delays are total hundredths of a second, so the wanted rate is 100 * frames * scale / delay.
// Three frames in 70 give 300 / 70, which scale 7 turns into exactly 30. Scale 3 would need 12.86:
// rounded to 13 it makes 910 against 900, and scale 4 with 17 makes 1190 against 1200. Two frames
// in 15 need scale 3 for a whole 40.
TEST(AviExport, TimeBaseFollowsTheMeanDelay) {
    struct Case {
        int frames, delay, scale, rate;
    } cases[] = {
        {10, 100, 1, 10},  // ten frames a second
        {3, 70, 7, 30},    // exact at scale 7, where 3 and 4 both miss by 10
        {1, 0, 1, 10},     // no delay at all
        {1, 65535, 1, 1},  // a rate that rounds to nothing is held to 1
        {2, 15, 3, 40},
    };
    for (const Case& c : cases) {
        const AviTimeBase tb = AviTimeBaseFor(c.frames, c.delay);
        EXPECT_EQ(tb.scale, c.scale) << c.frames << " " << c.delay;
        EXPECT_EQ(tb.rate, c.rate) << c.frames << " " << c.delay;
    }
}

TEST(AviExport, AudioOfAWavOrAnotherVideoIsCopied) {
    ScratchDir dir;
    const auto wav = dir / "tone.wav";
    const auto withSound = dir / "with-sound.avi";
    int status = 0;
    test::Run(
        "/usr/bin/ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=1.5 -ar 22050 "
        "-ac 1 " +
            Quote(wav),
        &status);
    // Without the source file the later failures would point at SaveAvi instead of at ffmpeg.
    ASSERT_EQ(status, 0);
    test::Run(
        "/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=32x32:rate=5:duration=2 -f "
        "lavfi -i sine=frequency=300:duration=2 -c:v mjpeg -c:a pcm_s16le -shortest " +
            Quote(withSound),
        &status);
    ASSERT_EQ(status, 0);
    CAnimation a;
    Scene(a);
    for (const auto& [source, seconds] : {std::pair{wav, 1.5}, std::pair{withSound, 2.0}}) {
        SCOPED_TRACE(source.filename().string());
        AviSaveSettings s = Settings(kAviRle8);
        s.audio = source;
        const auto file = dir / "out.avi";
        // The four frames last 0.4 seconds, much less than either sound, so the length check below
        // also shows that the sound is not cut to the video.
        ASSERT_TRUE(a.SaveAvi(file, s, nullptr));
        auto audio = Probe(file, "a");
        EXPECT_EQ(audio["codec_name"], "pcm_s16le");
        // The stream's length is its decoded samples over the sample rate (the AVI header
        // gives no audio duration).
        const int rate = std::atoi(audio["sample_rate"].c_str());
        // A missing sample rate becomes 0 through atoi and would be divided by below.
        ASSERT_GT(rate, 0);
        test::Run("/usr/bin/ffmpeg -v error -y -i " + Quote(file) + " -map 0:a -ac 1 -f s16le " +
                  Quote(dir / "audio.raw"));
        // One channel of 16-bit samples takes two bytes each: 1.5 seconds at 22050 Hz are 33075
        // samples or 66150 bytes.
        EXPECT_NEAR(double(ReadAll(dir / "audio.raw").size()) / 2 / rate, seconds, 0.01);
        EXPECT_EQ(Probe(file, "v")["nb_read_frames"], "4");
    }
}

TEST(AviExport, AFailedSaveLeavesTheTargetAndNoTemporaryFile) {
    ScratchDir dir;
    CAnimation a;
    Scene(a);
    const auto target = dir / "keep.avi";
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // save is tried.
    std::ofstream(target) << "old video";
    const std::filesystem::path program = GetModuleDirectory();
    auto listing = [](const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    };
    // Taken before the first save, so a leftover in the program's folder is noticed after the
    // successful save of the silent video as well as after the failed ones.
    const std::set<std::string> programBefore = listing(program);

    // A video without sound named as the audio, a missing audio file, an unknown encoder.
    const auto silent = dir / "silent.avi";
    ASSERT_TRUE(a.SaveAvi(silent, Settings(kAviNone), nullptr));
    AviSaveSettings noSound = Settings(kAviNone);
    noSound.audio = silent;
    AviSaveSettings missing = Settings(kAviNone);
    missing.audio = dir / "nothing.wav";
    // All three aim at the existing target, so each failure has the chance to damage it; the old
    // text must survive them all.
    for (const AviSaveSettings& s : {noSound, missing, Settings(kAviEncoder, "no-such-codec")})
        EXPECT_FALSE(a.SaveAvi(target, s, nullptr));
    EXPECT_EQ(ReadAll(target), (std::vector<uint8_t>{'o', 'l', 'd', ' ', 'v', 'i', 'd', 'e', 'o'}));
    EXPECT_EQ(listing(dir.Path()), (std::set<std::string>{"keep.avi", "silent.avi"}));
    EXPECT_FALSE(a.SaveAvi(dir / "no-folder" / "x.avi", Settings(kAviNone), nullptr));
    EXPECT_EQ(listing(program), programBefore);

    // The same target written successfully is replaced whole.
    ASSERT_TRUE(a.SaveAvi(target, Settings(kAviNone), nullptr));
    EXPECT_EQ(Probe(target, "v")["nb_read_frames"], "4");
}

TEST(AviExport, OctreeKeepsFewColoursExactAndMergesMany) {
    COctreePalette few;
    for (COLORREF c : {RGB(1, 2, 3), RGB(200, 0, 0), RGB(1, 2, 3), RGB(0, 0, 255)})
        few.AddColor(GetRValue(c), GetGValue(c), GetBValue(c));
    // The colour added twice has one entry. The order is the tree's and not that of adding: blue
    // comes before red although it was added last.
    EXPECT_EQ(few.Palette(), (AviPalette{RGB(1, 2, 3), RGB(0, 0, 255), RGB(200, 0, 0)}));
    COctreePalette many;
    // Adds 64 * 32 = 2048 different colours, eight times what the palette may hold, so leaves must
    // be merged. The palette must then have one entry for each leaf left.
    for (int r = 0; r < 256; r += 4)
        for (int g = 0; g < 256; g += 8) many.AddColor(uint8_t(r), uint8_t(g), 9);
    EXPECT_LE(many.LeafCount(), 256);
    EXPECT_EQ(many.Palette().size(), size_t(many.LeafCount()));
}

}  // namespace
}  // namespace animotra::test
