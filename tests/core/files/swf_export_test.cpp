/*
 * Builds small animations, exports them as Flash movies and checks the result by reading the bytes
 * back. WalkSwf splits a movie into tags, TagWords condenses these into a line that can be
 * compared with a literal, and PlaySwf redraws the frames for comparison with FrameOverWhite of
 * the same animation. The scene builders feed a table-driven playback test as well as tests that
 * run the export steps singly, in the order build, crop, mark duplicates, split. The saving tests
 * go through SaveSwf and look at the file, the progress log and what a failure leaves behind.
 */
#include "files/swf_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "../imageio/io_test_util.h"
#include "../model/model_fixtures.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "frame_pictures.h"
#include "raster/dib_convert.h"
#include "swf_reader.h"

namespace animotra::test {
namespace {

// Peak signal-to-noise ratio in dB, for JPEG movies whose pixels cannot match exactly. If every
// byte is off by 8, the mean squared error is 64 and the result 10 * log10(65025 / 64), just above
// the limit of 30 used below. Equal inputs would divide by zero and give 99 instead. b must be at
// least as long as a.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double se = 0;
    for (size_t i = 0; i < a.size(); ++i) se += std::pow(double(a[i]) - b[i], 2);
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / se);
}

// The tags of a movie as short words: bitmap, shape, place<depth>[r], remove<depth>, show, end.
std::string TagWords(const std::vector<uint8_t>& d) {
    const SwfMovieInfo m = WalkSwf(d);
    std::string s;
    for (const SwfTag& t : m.tags) {
        if (!s.empty()) s += ' ';
        switch (t.code) {
            case 20:
            case 21:
            case 35:
            case 36:
                s += "bitmap";
                break;
            case 32:
                s += "shape";
                break;
            case 26:
                // The depth follows the flag byte. Bit 0 of the flags lets the new character
                // replace the one already at that depth, shown as a trailing r.
                s += "place" + std::to_string(SwfU16(d, t.body + 1)) + (d[t.body] & 1 ? "r" : "");
                break;
            case 28:
                s += "remove" + std::to_string(SwfU16(d, t.body));
                break;
            case 1:
                s += "show";
                break;
            case 0:
                s += "end";
                break;
            default:
                // An unexpected tag keeps its number, so it spoils the comparison instead of going
                // unnoticed.
                s += "tag" + std::to_string(t.code);
        }
    }
    return s;
}

struct Scene {
    const char* name;
    std::function<void(CAnimation&)> build;
    // Expected TagWords of the lossless movie; null skips the comparison. JPEG movies are not
    // compared this way, since the choice between a whole frame and a piece depends on the sizes
    // the writer gives.
    const char* losslessTags;
};

void OpaqueFrame(CAnimation& a) {
    a.m_nWidth = 20, a.m_nHeight = 10;
    RefPtr<CFrameObject> o = GradientObject(20, 10);
    Place(*NewFrame(a), o.get(), 0, 0, true);
}

void ThreeEqual(CAnimation& a) {
    a.m_nWidth = 16, a.m_nHeight = 16;
    RefPtr<CFrameObject> o = ImageObject(5, 5, RGB(200, 10, 10));
    // The same object at the same place each time, so one stored picture has to serve all three
    // frames and the later two are bare show tags.
    for (int i = 0; i < 3; ++i) Place(*NewFrame(a), o.get(), 3, 4, true);
}

void Moving(CAnimation& a) {
    a.m_nWidth = 30, a.m_nHeight = 20;
    RefPtr<CFrameObject> o = ImageObject(4, 4, RGB(10, 120, 240));
    // The square stands at x 1, 5 and 9 and is 4 wide, so the positions never overlap. Each step
    // uncovers the previous square, which an overlay cannot erase, hence the replacement at depth
    // 0 in the expected tags.
    for (int i = 0; i < 3; ++i) Place(*NewFrame(a), o.get(), 1 + 4 * i, 2, true);
}

// The second frame adds a 3 x 3 dot to the gradient, small enough for an overlay at depth 1. The
// third shows less than the second, so the overlay has to be removed and the picture at depth 0
// replaced.
void OverlayThenFull(CAnimation& a) {
    a.m_nWidth = 40, a.m_nHeight = 40;
    RefPtr<CFrameObject> back = GradientObject(40, 40);
    RefPtr<CFrameObject> dot = ImageObject(3, 3, RGB(255, 0, 255));
    RefPtr<CFrameObject> corner = ImageObject(20, 20, RGB(0, 200, 0));
    Place(*NewFrame(a), back.get(), 0, 0, true);
    CAnimFrame* f1 = NewFrame(a);
    Place(*f1, back.get(), 0, 0, true);
    Place(*f1, dot.get(), 10, 10, true);
    Place(*NewFrame(a), corner.get(), 0, 0, true);
}

void NothingVisible(CAnimation& a) {
    a.m_nWidth = 12, a.m_nHeight = 7;
    RefPtr<CFrameObject> o = ImageObject(4, 4, RGB(1, 2, 3));
    // The last argument is false here, unlike in the other scenes, so the frame shows nothing. The
    // movie must still hold a picture for it.
    Place(*NewFrame(a), o.get(), 0, 0, false);
}

void HalfTransparent(CAnimation& a) {
    a.m_nWidth = 10, a.m_nHeight = 10;
    RefPtr<CFrameObject> o = ImageObject(6, 6, RGB(0, 0, 255), 128);
    Place(*NewFrame(a), o.get(), 2, 2, true);
    // Moving the 6-pixel square from x 2 to x 3 uncovers one column, adds one and leaves five half
    // transparent in both frames, which must not add up from frame to frame.
    Place(*NewFrame(a), o.get(), 3, 2, true);
}

// Depth 0 holds whole pictures and depth 1 the overlays, which is how place and remove read in
// these lists.
const Scene kScenes[] = {
    {"one opaque frame", OpaqueFrame, "bitmap shape place0 show end"},
    {"three equal frames", ThreeEqual, "bitmap shape place0 show show show end"},
    {"a square moving over transparency", Moving,
     "bitmap shape place0 show bitmap shape place0r show bitmap shape place0r show end"},
    {"a small change, then a frame with less", OverlayThenFull,
     "bitmap shape place0 show bitmap shape place1 show bitmap shape remove1 place0r show end"},
    {"nothing visible", NothingVisible, "bitmap shape place0 show end"},
    {"partly transparent pixels", HalfTransparent, nullptr},
};

TEST(SwfExport, EveryFramePlaysAsTheAnimationShowsIt) {
    for (const Scene& scene : kScenes) {
        for (bool lossless : {true, false}) {
            SCOPED_TRACE(std::string(scene.name) + (lossless ? " lossless" : " jpeg"));
            CAnimation a;
            scene.build(a);
            CSwfMovie movie;
            ASSERT_TRUE(BuildSwfMovie(a, SwfExportOptions{lossless, 90, 15}, movie, nullptr));
            // The movie is parsed on its own first, so a broken header or tag is reported as such
            // and not as a wrong picture later.
            const SwfMovieInfo info = WalkSwf(movie.Data());
            ASSERT_TRUE(info.ok) << info.error;
            EXPECT_EQ(info.fileLength, movie.Size());
            EXPECT_EQ(info.frameCount, a.GetFrameCount());
            EXPECT_EQ(info.rate, 15);
            if (lossless && scene.losslessTags) {
                EXPECT_EQ(TagWords(movie.Data()), scene.losslessTags);
            }
            const SwfPlayback pb = PlaySwf(movie.Data());
            // A playback is ok only if it has as many frames as the header says. With the header's
            // count compared above, that is what lets the loop index pb.frames by the animation's
            // frame number.
            ASSERT_TRUE(pb.ok) << pb.error;
            EXPECT_EQ(pb.width, a.m_nWidth);
            EXPECT_EQ(pb.height, a.m_nHeight);
            for (int i = 0; i < a.GetFrameCount(); ++i) {
                const std::vector<uint8_t> expected = FrameOverWhite(a, i);
                if (lossless) {
                    EXPECT_EQ(pb.frames[size_t(i)], expected) << "frame " << i;
                } else {
                    // JPEG loses detail, so closeness is asked for instead of equality.
                    EXPECT_GT(Psnr(pb.frames[size_t(i)], expected), 30) << "frame " << i;
                }
            }
        }
    }
}

TEST(SwfExport, PicturesAreCroppedToTheirOpaqueArea) {
    CAnimation a;
    Moving(a);
    std::vector<SwfFrameElement> e;
    ASSERT_TRUE(BuildSwfElements(a, e, nullptr));
    ASSERT_TRUE(CropSwfElements(a, e, nullptr));
    ASSERT_EQ(e.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Of the 30 x 20 stage just the 4 x 4 square remains, and x and y keep where it belongs.
        EXPECT_EQ(e[size_t(i)].x, 1 + 4 * i);
        EXPECT_EQ(e[size_t(i)].y, 2);
        EXPECT_EQ(DibWidth(e[size_t(i)].image.get()), 4);
        EXPECT_EQ(DibHeight(e[size_t(i)].image.get()), 4);
    }
    // An opaque frame has no mask and stays whole; a frame with nothing opaque becomes a white
    // stage without a mask.
    CAnimation opaque, empty;
    OpaqueFrame(opaque);
    NothingVisible(empty);
    for (CAnimation* anim : {&opaque, &empty}) {
        ASSERT_TRUE(BuildSwfElements(*anim, e, nullptr));
        ASSERT_TRUE(CropSwfElements(*anim, e, nullptr));
        EXPECT_EQ(DibWidth(e[0].image.get()), anim->m_nWidth);
        EXPECT_EQ(DibHeight(e[0].image.get()), anim->m_nHeight);
        EXPECT_EQ(e[0].mask, nullptr);
        const COLORREF corner = anim == &opaque ? RGB(0, 0, 0) : RGB(255, 255, 255);
        EXPECT_EQ(GetPixelRGB(e[0].image.get(), 0, 0), corner);
    }
}

// Stores only pictures as large as the stage, so every estimate of a cut piece fails.
class WholePicturesOnly final : public CSwfWriter {
public:
    bool WriteBitmap(CSwfMovie& movie, const Image* image, const Image* mask,
                     int id) const override {
        // The stage of OverlayThenFull is 40 wide, so its whole frames pass while the 3-pixel dot
        // is refused.
        if (DibWidth(image) < 40) return false;
        return inner_.WriteBitmap(movie, image, mask, id);
    }
    int DuplicateIdStep() const override { return 1; }

private:
    CSwfLosslessWriter inner_;
};

TEST(SwfExport, APieceWhoseSizeCannotBeEstimatedNeverWins) {
    CAnimation a;
    OverlayThenFull(a);
    std::vector<SwfFrameElement> e;
    ASSERT_TRUE(BuildSwfElements(a, e, nullptr));
    ASSERT_TRUE(CropSwfElements(a, e, nullptr));
    MarkSwfDuplicates(e, nullptr);
    // A failed estimate must not count as a size of zero, or the piece that cannot be stored would
    // look cheapest and replace the whole frame.
    SplitSwfElements(e, WholePicturesOnly(), nullptr);
    EXPECT_TRUE(e[1].full);
    EXPECT_EQ(DibWidth(e[1].image.get()), 40);
    // With a writer that can store pieces, the same frame becomes a small overlay.
    SplitSwfElements(e, CSwfLosslessWriter(), nullptr);
    // The same elements can be split again without being rebuilt because the first call left frame
    // 1 whole. What differs from frame 0 is just the dot at x 10, 3 pixels wide.
    EXPECT_FALSE(e[1].full);
    EXPECT_EQ(e[1].x, 10);
    EXPECT_EQ(DibWidth(e[1].image.get()), 3);
}

// Keeps the text of each progress stage in order and the last position reported.
struct TextLog : CProgressCallback {
    std::vector<std::string> texts;
    int last = -1;
    void Begin(const std::string& text, int, int) override { texts.push_back(text); }
    void SetPos(int p) override { last = p; }
};

TEST(SwfExport, SaveWritesTheMovieOrLeavesTheTargetAlone) {
    ScratchDir dir;
    CAnimation a;
    OverlayThenFull(a);
    // Every message becomes its own number, so the expected texts do not depend on wording. The
    // provider stays in force until it is reset after the save.
    SetMessageTextProvider([](int id) { return std::to_string(id); });
    TextLog log;
    const auto path = dir / "movie.swf";
    ASSERT_TRUE(a.SaveSwf(path, true, 90, 10, &log));
    SetMessageTextProvider(nullptr);
    // The comparison fixes the order of the stages too, and the ids do not rise with it.
    EXPECT_EQ(log.texts, (std::vector<std::string>{"61520", "61522", "61516", "61518"}));
    EXPECT_EQ(log.last, 100);
    CSwfMovie movie;
    // Building the movie again with the same settings must give the bytes on disk, so the export
    // has to be repeatable.
    ASSERT_TRUE(BuildSwfMovie(a, SwfExportOptions{true, 90, 10}, movie, nullptr));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(onDisk, movie.Data());

    // A movie that cannot be made keeps the old file as it was and leaves nothing beside it.
    CAnimation empty;
    // An animation without frames cannot become a movie, and the target already exists from the
    // save above.
    EXPECT_FALSE(empty.SaveSwf(path, true, 90, 10, nullptr));
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(again)), {}), onDisk);
    EXPECT_FALSE(a.SaveSwf(dir / "missing" / "movie.swf", true, 90, 10, nullptr));
    // One entry means movie.swf alone: a temporary file left by a save would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace animotra::test

namespace animotra::test {
namespace {

TEST(SwfExport, AnIndependentParserReadsEveryTag) {
    if (!std::filesystem::exists("/usr/lib/python3/dist-packages/yaswfp"))
        GTEST_SKIP() << "python3-yaswfp is not installed";
    ScratchDir dir;
    CAnimation a;
    OverlayThenFull(a);
    // A stage wider than 15-bit fields hold, with a frame whose edges pass one edge's reach.
    a.m_nWidth = 3400, a.m_nHeight = 30;
    // The stage is 3400 * 20 = 68000 twips wide. An edge holds at most 17 signed bits, a reach of
    // 65535, so the long sides of this strip need more than one edge.
    RefPtr<CFrameObject> wide = GradientObject(3400, 5);
    Place(*NewFrame(a), wide.get(), 0, 20, true);
    for (bool lossless : {true, false}) {
        const auto path = dir / (lossless ? "lossless.swf" : "jpeg.swf");
        ASSERT_TRUE(a.SaveSwf(path, lossless, 80, 7, nullptr));
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
        const SwfMovieInfo m = WalkSwf(d);
        ASSERT_TRUE(m.ok) << m.error;
        int status = 0;
        const std::string out = test::Run(
            "/usr/bin/python3 " + std::string(ANIMOTRA_TEST_TOOLS) + "/swf_tags.py " + Quote(path),
            &status);
        ASSERT_EQ(status, 0) << out;
        std::istringstream lines(out);
        std::string line;
        std::getline(lines, line);
        // The stage is 68000 by 30 * 20 = 600 twips. The rate is an 8.8 fixed-point number, 7 *
        // 256 = 1792, and the last field counts the three frames of the scene plus the wide one.
        EXPECT_EQ(line, "header FWS 4 " + std::to_string(d.size()) + " 0 68000 0 600 1792 4");
        size_t tag = 0;
        int shapes = 0;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string kind, name, how;
            words >> kind;
            // Shape lines come on top of the tag lines and must not advance tag, or the two lists
            // would drift apart.
            if (kind == "shape") {
                int id = 0, closed = 0;
                words >> id >> closed;
                EXPECT_EQ(closed, 1) << line;
                ++shapes;
                continue;
            }
            words >> name >> how;
            ASSERT_LT(tag, m.tags.size());
            EXPECT_NE(how, "failed") << line;
            if (how == "raw") {
                size_t length = 0;
                words >> length;
                // Both readers have to agree on where a tag ends, not merely on how many there
                // are.
                EXPECT_EQ(length, m.tags[tag].length) << line;
            }
            ++tag;
        }
        // The parser leaves out the end tag.
        EXPECT_EQ(tag + 1, m.tags.size());
        // One shape for each frame: the gradient, the dot, the corner and the wide strip.
        EXPECT_EQ(shapes, 4);
    }
}

}  // namespace
}  // namespace animotra::test
