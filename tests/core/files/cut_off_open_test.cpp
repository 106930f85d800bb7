// Files that break off part way: a multi-image picture keeps the images before the break and
// says where it broke, a video keeps its own frame rate for the frames it holds, and a file
// without one whole image is refused as damaged. Fixtures are written whole and then cut;
// Pillow and ffprobe read the same cut files for the expected frames and delays.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "../imageio/io_test_util.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "files/anim_open.h"
#include "imageio/image_io.h"
#include "model/animation.h"
#include "model/project_file.h"

namespace animotra {
namespace {

using test::ScratchDir;

constexpr int kW = 40, kH = 30;

// Distinct pictures per frame, so a frame shown out of place is seen.
ImagePtr FramePicture(int seed) {
    return test::MakeIndexed(kW, kH, 64, [&](int x, int y) { return x * 7 + y * 3 + seed * 11; });
}

std::vector<uint8_t> Written(COrvImageInfoPack& pack) {
    MemorySink sink;
    EXPECT_EQ(SaveImageToSink(&pack, sink, nullptr), ORV_OK);
    return sink.Data();
}

void AddFrames(COrvImageInfoPack& pack, const std::vector<int>& delays) {
    for (size_t i = 0; i < delays.size(); ++i) {
        COrvSubImageBlock* b = i ? pack.AppendBlock(std::make_unique<COrvSubImageBlock>()) : &pack;
        b->image = FramePicture(int(i));
        b->delay = delays[i];
        b->graphicCtrlFlags = 1 << 2;  // left in place
    }
}

// Where each image of a GIF stream begins (its descriptor) and where its data ends.
std::vector<std::pair<size_t, size_t>> GifImageSpans(const std::vector<uint8_t>& b) {
    std::vector<std::pair<size_t, size_t>> spans;
    size_t p = 13;
    if (b[10] & 0x80) p += size_t(3) << ((b[10] & 7) + 1);
    const auto subBlocks = [&] {
        while (p < b.size() && b[p]) p += b[p] + 1u;
        ++p;
    };
    while (p < b.size() && b[p] != 0x3B) {
        if (b[p] == 0x21) {
            p += 2;
            subBlocks();
            continue;
        }
        const size_t start = p;
        const uint8_t flags = b[p + 9];
        p += 10;
        if (flags & 0x80) p += size_t(3) << ((flags & 7) + 1);
        ++p;  // the LZW code size
        subBlocks();
        spans.push_back({start, p});
    }
    return spans;
}

// Offsets of the chunks with this four-character code in a RIFF stream.
std::vector<size_t> ChunkOffsets(const std::vector<uint8_t>& b, const char* code) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], code, 4) == 0) at.push_back(i);
    return at;
}

struct Opened {
    bool ok = false;
    std::vector<int> delays;
    LoadFlags flags;
    CAnimation anim;
};

void Open(const std::filesystem::path& path, Opened& out) {
    COpenFileEnv env;
    out.ok = out.anim.OpenFile(path, nullptr, out.flags, env);
    for (CAnimFrame* f : out.anim.Frames()) out.delays.push_back(f->m_nDelay);
}

// Frames that Pillow decodes whole from the file, as their delays in hundredths.
std::string PillowDelays(const ScratchDir& dir, const std::filesystem::path& file) {
    return test::Python(dir, R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
out = []
try:
    while True:
        im.seek(len(out))
        im.load()
        out.append(str(im.info.get('duration', 0) // 10))
except Exception:
    pass
print(' '.join(out))
)",
                        test::Quote(file));
}

std::string Joined(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

TEST(CutOffFiles, MultiImagePicturesKeepTheImagesBeforeTheCut) {
    ScratchDir dir;
    const std::vector<int> delays = {10, 20, 30, 40, 50};
    COrvGifExportData ex;
    ex.paletteSize = 64;
    COrvImageInfoPack gif;
    gif.format = kFormatGIF;
    gif.width = kW, gif.height = kH;
    gif.gifExportData = &ex;
    AddFrames(gif, delays);
    const std::vector<uint8_t> gifBytes = Written(gif);
    const auto spans = GifImageSpans(gifBytes);
    ASSERT_EQ(spans.size(), 5u);

    COrvImageInfoPack ani;
    ani.format = kFormatANI;
    AddFrames(ani, {5, 10, 25, 50});
    const std::vector<uint8_t> aniBytes = Written(ani);
    const auto icons = ChunkOffsets(aniBytes, "icon");
    ASSERT_EQ(icons.size(), 4u);

    COrvImageInfoPack ico;
    ico.format = kFormatICO;
    AddFrames(ico, {0, 0, 0});
    const std::vector<uint8_t> icoBytes = Written(ico);
    const auto icoImage = [&](int i) {
        size_t e = 6 + 16 * size_t(i);
        uint32_t size = 0, offset = 0;
        std::memcpy(&size, &icoBytes[e + 8], 4);
        std::memcpy(&offset, &icoBytes[e + 12], 4);
        return std::make_pair(size_t(offset), size_t(offset + size));
    };
    const int dflt = CSettings().DefaultDelay;

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        size_t length;
        std::vector<int> delays;  // empty: refused
        int cutAfter;             // 0: opened whole, no warning
        bool pillow;              // Pillow reads the same file
    } cases[] = {
        {"whole.gif", &gifBytes, gifBytes.size(), delays, 0, true},
        {"in_frame_4.gif",
         &gifBytes,
         (spans[3].first + spans[3].second) / 2,
         {10, 20, 30},
         3,
         true},
        {"in_descriptor_5.gif", &gifBytes, spans[4].first + 5, {10, 20, 30, 40}, 4, true},
        {"in_control_block_2.gif", &gifBytes, spans[0].second + 4, {10}, 1, true},
        {"in_frame_1.gif", &gifBytes, (spans[0].first + spans[0].second) / 2, {}, 0, false},
        {"whole.ani", &aniBytes, aniBytes.size(), {5, 10, 25, 50}, 0, false},
        {"in_icon_3.ani", &aniBytes, icons[2] + 100, {5, 10}, 2, false},
        {"in_icon_1.ani", &aniBytes, icons[0] + 100, {}, 0, false},
        {"before_icons.ani", &aniBytes, 40, {}, 0, false},
        {"in_image_3.ico",
         &icoBytes,
         (icoImage(2).first + icoImage(2).second) / 2,
         {dflt, dflt},
         2,
         false},
        {"in_image_1.ico", &icoBytes, icoImage(0).first + 50, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        test::WriteAll(path,
                       std::vector<uint8_t>(c.bytes->begin(), c.bytes->begin() + long(c.length)));
        Opened o;
        Open(path, o);
        if (c.delays.empty()) {
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(o.anim.GetFrameCount(), 0);
            EXPECT_EQ(o.flags.failureReason, IDS_OPEN_REASON_DAMAGED);
            continue;
        }
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.delays, c.delays);
        if (c.pillow) {
            EXPECT_EQ(PillowDelays(dir, path), Joined(c.delays) + "\n");
        }
        EXPECT_EQ(o.flags.warning, c.cutAfter ? IDS_FILE_PARTLY_READ : 0);
        EXPECT_EQ(o.flags.warningReason, c.cutAfter ? IDS_OPEN_REASON_CUT_OFF : 0);
        EXPECT_EQ(o.flags.warningNumber, c.cutAfter);
        // The frames kept are the file's first ones, in order.
        for (int i = 0; i < o.anim.GetFrameCount(); ++i) {
            const Image* shown = o.anim.GetFrame(i)->GetFirstInstance()->GetObject()->GetImage();
            const ImagePtr want = FramePicture(i);
            ASSERT_EQ(DibWidth(shown), kW);
            ASSERT_EQ(DibHeight(shown), kH);
            bool same = true;
            for (int y = 0; y < kH && same; ++y)
                for (int x = 0; x < kW && same; ++x)
                    same = (test::PixelARGB(shown, x, y) & 0xFFFFFF) ==
                           (test::PixelARGB(want.get(), x, y) & 0xFFFFFF);
            EXPECT_TRUE(same) << "frame " << i;
        }
    }
}

// A video that ends early keeps the rate of its stream: the frames it holds play as fast as
// they were recorded, and the open says where the file ended.
TEST(CutOffFiles, VideoKeepsItsOwnRate) {
    ScratchDir dir;
    const auto whole = dir / "clip.avi";
    int st = 0;
    std::string msg = test::Run(
        "/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 50 "
        "-c:v rawvideo -pix_fmt bgr24 " +
            test::Quote(whole),
        &st);
    ASSERT_EQ(st, 0) << msg;
    std::vector<uint8_t> bytes = test::ReadAll(whole);
    ASSERT_GT(bytes.size(), 90000u);
    bytes.resize(90000);
    const auto cut = dir / "cut.avi";
    test::WriteAll(cut, bytes);
    const auto probe = [&](const std::filesystem::path& p) {
        return test::Run(
            "/usr/bin/ffprobe -v quiet -count_frames -select_streams v:0 -show_entries "
            "stream=r_frame_rate,nb_read_frames -of csv=p=0 " +
            test::Quote(p));
    };

    struct Case {
        std::filesystem::path path;
        bool warned;
    } cases[] = {
        {whole, false},
        {cut, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        std::istringstream theirs(probe(c.path));
        std::string rate;
        int frames = 0;
        std::getline(theirs, rate, ',');
        theirs >> frames;
        ASSERT_EQ(rate, "25/1");
        ASSERT_EQ(frames < 50, c.warned) << frames;
        ASSERT_GT(frames, 2);
        Opened o;
        Open(c.path, o);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.anim.GetFrameCount(), frames);
        EXPECT_EQ(o.delays, std::vector<int>(size_t(frames), 4));
        EXPECT_EQ(o.flags.warning, c.warned ? IDS_FILE_PARTLY_READ : 0);
        EXPECT_EQ(o.flags.warningReason, c.warned ? IDS_OPEN_REASON_VIDEO_ENDED : 0);
        EXPECT_EQ(o.flags.warningNumber, c.warned ? frames : 0);
    }
}

}  // namespace
}  // namespace animotra
