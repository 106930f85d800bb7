// Video import: frames decoded by us against ffmpeg's own decoding of the same file, the keep
// schedule when not every frame fits the budget, the header check and the audio probe.
#include "imageio/avi_reader.h"

#include <gtest/gtest.h>

#include "../imageio/io_test_util.h"
#include "base/settings.h"
#include "files/anim_open.h"
#include "model/animation.h"
#include "model/project_file.h"

namespace animotra {
namespace {

using test::ScratchDir;

TEST(AviReader, KeepSchedule) {
    std::vector<int> tens;
    for (int i = 0; i < 100; i += 10) tens.push_back(i);
    EXPECT_EQ(KeepSchedule(100, 10, 10, 0), tens);
    EXPECT_EQ(KeepSchedule(100, 7, 14, 2), (std::vector<int>{0, 14, 28, 43, 57, 71, 86}));
    EXPECT_TRUE(KeepSchedule(100, 0, 0, 0).empty());
}

class AviImport : public ::testing::Test {
protected:
    static constexpr int kW = 16, kH = 8, kFrames = 100;
    void SetUp() override {
        video_ = dir_ / "clip.avi";
        int st = 0;
        std::string msg = test::Run(
            "/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc=size=16x8:rate=25 -frames:v 100 "
            "-c:v rawvideo -pix_fmt bgr24 " +
                test::Quote(video_) +
                " && /usr/bin/ffmpeg -nostdin "
                "-v error -i " +
                test::Quote(video_) + " -f rawvideo -pix_fmt bgra " +
                test::Quote(dir_ / "frames.raw"),
            &st);
        ASSERT_EQ(st, 0) << msg;
        raw_ = test::ReadAll(dir_ / "frames.raw");
        ASSERT_EQ(raw_.size(), size_t(kFrames) * kW * kH * 4);
    }
    // Whether the animation's frame shows ffmpeg's frame `index` (B,G,R with alpha 255).
    bool SameAsFfmpeg(const CAnimation& anim, int frame, int index) {
        const Image* img = anim.GetFrame(frame)->GetFirstInstance()->GetObject()->GetImage();
        if (img->biBitCount != 32 || DibWidth(img) != kW || DibHeight(img) != kH) return false;
        for (int y = 0; y < kH; ++y) {
            const uint8_t* ours = DibRow(img, y);
            const uint8_t* theirs = &raw_[(size_t(index) * kH + y) * kW * 4];
            for (int x = 0; x < kW * 4; ++x)
                if (ours[x] != (x % 4 == 3 ? 255 : theirs[x])) return false;
        }
        return true;
    }
    ScratchDir dir_;
    std::filesystem::path video_;
    std::vector<uint8_t> raw_;
};

TEST_F(AviImport, EveryFrameWhenAllFit) {
    CAnimation anim;
    LoadFlags flags;
    COpenFileEnv env;
    ASSERT_TRUE(anim.OpenFile(video_, nullptr, flags, env));
    ASSERT_EQ(anim.GetFrameCount(), kFrames);
    EXPECT_EQ(anim.m_nWidth, kW);
    EXPECT_EQ(anim.m_nHeight, kH);
    EXPECT_EQ(anim.m_objects.GetCount(), kFrames);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(anim.GetFrame(i)->m_nDelay, 4);  // 25 frames a second
        EXPECT_TRUE(SameAsFfmpeg(anim, i, i)) << i;
        EXPECT_FALSE(anim.GetFrame(i)->GetFirstInstance()->m_bVisible);
    }
    // The frames differ from one another, so the comparison tells them apart.
    EXPECT_FALSE(SameAsFfmpeg(anim, 1, 0));
    EXPECT_FALSE(SameAsFfmpeg(anim, 50, 49));
}

// When only some frames fit, about a third of them is kept, spread over the whole video, and
// the delay stretched so the animation lasts as long as the video.
TEST_F(AviImport, ThinnedWhenTheBudgetIsShort) {
    const uint64_t frameBytes = 40 + kW * kH * 4;
    struct Case {
        int fit;
        std::vector<int> kept;
        int delay;
    } cases[] = {
        {30, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 40},
        {21, {0, 14, 28, 43, 57, 71, 86}, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        CAnimation anim;
        COpenFileEnv env;
        env.memoryBudget = frameBytes * uint64_t(c.fit);
        ASSERT_TRUE(anim.ImportAvi(video_, nullptr, env));
        ASSERT_EQ(anim.GetFrameCount(), int(c.kept.size()));
        for (size_t j = 0; j < c.kept.size(); ++j) {
            EXPECT_EQ(anim.GetFrame(int(j))->m_nDelay, c.delay);
            EXPECT_TRUE(SameAsFfmpeg(anim, int(j), c.kept[j])) << j;
        }
    }
    // Two frames that fit are too few to spread: nothing is imported.
    CAnimation anim;
    COpenFileEnv env;
    env.memoryBudget = frameBytes * 2 + 100;
    EXPECT_FALSE(anim.ImportAvi(video_, nullptr, env));
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(anim.m_objects.GetCount(), 0);
}

TEST_F(AviImport, HeaderCheckAndAudioProbe) {
    int st = 0;
    auto wav = dir_ / "tone.wav", withAudio = dir_ / "both.avi";
    std::string msg = test::Run(
        "/usr/bin/ffmpeg -nostdin -v error -f lavfi -i sine=duration=0.2 " + test::Quote(wav) +
            " && /usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc=size=16x8:rate=10 -f lavfi "
            "-i sine=duration=0.5 -t 0.5 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
            test::Quote(withAudio),
        &st);
    ASSERT_EQ(st, 0) << msg;
    CAviReader reader;
    EXPECT_TRUE(reader.CheckHeader(video_));
    EXPECT_EQ(reader.m_nTotalFrames, kFrames);
    EXPECT_EQ(reader.m_nWidth, kW);
    EXPECT_FALSE(CAviReader().CheckHeader(wav));  // RIFF, but of a WAV file
    auto bytes = test::ReadAll(video_);
    bytes[23] = 'x';  // the first list is not "hdrl"
    test::WriteAll(dir_ / "bad.avi", bytes);
    EXPECT_FALSE(CAviReader().CheckHeader(dir_ / "bad.avi"));
    CAnimation anim;
    EXPECT_FALSE(anim.ImportAvi(dir_ / "bad.avi", nullptr, COpenFileEnv{}));
    bytes.resize(40);
    test::WriteAll(dir_ / "short.avi", bytes);
    EXPECT_FALSE(CAviReader().CheckHeader(dir_ / "short.avi"));
    EXPECT_FALSE(CAviReader().CheckHeader(dir_ / "missing.avi"));

    EXPECT_TRUE(CAviReader::HasAudioStream(wav));
    EXPECT_TRUE(CAviReader::HasAudioStream(withAudio));
    EXPECT_FALSE(CAviReader::HasAudioStream(video_));
    EXPECT_FALSE(CAviReader::HasAudioStream(dir_ / "missing.avi"));
    // A video with sound imports its pictures.
    EXPECT_TRUE(anim.ImportAvi(withAudio, nullptr, COpenFileEnv{}));
    EXPECT_EQ(anim.GetFrameCount(), 5);
    EXPECT_EQ(anim.GetFrame(0)->m_nDelay, 10);
}

}  // namespace
}  // namespace animotra
