// A GIF opened, given a new delay on one frame and saved again shows the same pixels in every
// frame (both files decoded by Pillow, which replays the disposal methods), and the Optimize
// page's estimate is the saved file's size. The source files are written here, frame by frame,
// with local colour tables, restore-to-previous, transparency and interlacing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_open.h"
#include "document/save_commands.h"
#include "optimize/optimize_run.h"
#include "save_test_fixture.h"

namespace animotra {
namespace {

using test::SaveTest;
using test::ScratchDir;

// One image block of a source file: its place, flags, local colour table and indices.
struct SourceFrame {
    int left, top, width, height;
    int disposal;  // 1 leave in place, 2 restore to background, 3 restore to previous
    int transparentIndex;
    std::vector<RGBQUAD> table;
    std::function<int(int, int)> index;  // table index of (x, y), or the transparent index
    bool interlaced = false;
};

// Colours that no other frame's own colours repeat: frame f, entry i.
RGBQUAD OwnColor(int f, int i) {
    return RGBQUAD{uint8_t((f * 53 + i / 2) & 255), uint8_t((i * 5) & 255), uint8_t(i), 0};
}
std::vector<RGBQUAD> OwnTable(int f, int n) {
    std::vector<RGBQUAD> t;
    for (int i = 0; i < n; ++i) t.push_back(OwnColor(f + 1, i));
    return t;
}
// Colours every frame shares, followed by colours of the frame's own.
std::vector<RGBQUAD> SharedAndOwn(int f, int shared, int own) {
    std::vector<RGBQUAD> t;
    for (int i = 0; i < shared; ++i) t.push_back(RGBQUAD{uint8_t(i * 2), 200, uint8_t(255 - i), 0});
    for (int i = 0; i < own; ++i) t.push_back(OwnColor(f + 1, i));
    return t;
}

void WriteSource(const std::filesystem::path& path, int w, int h,
                 const std::vector<SourceFrame>& frames) {
    COrvImageInfoPack pack;
    COrvGifExportData gifData;
    gifData.globalPalette = 0;
    pack.format = kFormatGIF;
    pack.path = path;
    pack.width = w;
    pack.height = h;
    pack.gifExportData = &gifData;
    for (size_t k = 0; k < frames.size(); ++k) {
        const SourceFrame& f = frames[k];
        COrvSubImageBlock* b = &pack;
        if (k > 0) b = pack.AppendBlock(std::make_unique<COrvSubImageBlock>());
        const int entries = int(f.table.size()) + (f.transparentIndex >= 0 ? 1 : 0);
        b->image = DibCreate(f.width, f.height, 8, entries);
        std::memcpy(DibPalette(b->image.get()), f.table.data(), f.table.size() * 4);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) DibRow(b->image.get(), y)[x] = uint8_t(f.index(x, y));
        b->left = f.left;
        b->top = f.top;
        b->graphicCtrlFlags = uint8_t(f.disposal << 2);
        b->imageDescFlags = f.interlaced ? 0x40 : 0;
        b->transparentIndex = f.transparentIndex;
        b->delay = 8 + int(k);
    }
    pack.frameCount = int(frames.size());
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
}

struct Shown {
    int w = 0, h = 0;
    std::vector<int> delaysMs;
    std::vector<std::vector<uint8_t>> frames;  // RGBA, transparent pixels zeroed
};

Shown DecodeWithPillow(const ScratchDir& dir, const std::filesystem::path& gif) {
    Shown s;
    const auto raw = dir / "frames.raw";
    int status = 0;
    test::Run("/usr/bin/python3 -I " + std::string(ANIMOTRA_TEST_TOOLS) + "/gif_frames.py " +
                  test::Quote(gif) + " " + test::Quote(raw),
              &status);
    if (status != 0) return s;
    std::ifstream in(raw, std::ios::binary);
    uint32_t n = 0, w = 0, h = 0;
    in.read(reinterpret_cast<char*>(&n), 4).read(reinterpret_cast<char*>(&w), 4);
    in.read(reinterpret_cast<char*>(&h), 4);
    s.w = int(w), s.h = int(h);
    for (uint32_t i = 0; i < n && in; ++i) {
        uint32_t ms = 0;
        in.read(reinterpret_cast<char*>(&ms), 4);
        std::vector<uint8_t> px(size_t(w) * h * 4);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        for (size_t k = 0; k < px.size(); k += 4)
            if (px[k + 3] == 0) px[k] = px[k + 1] = px[k + 2] = 0;
        s.delaysMs.push_back(int(ms));
        s.frames.push_back(std::move(px));
    }
    return s;
}

// The colour-table flags of a GIF file: whether it has a global table, and how many of its
// images carry a local one.
struct Tables {
    bool global = false;
    int local = 0;
    int images = 0;
};
Tables ReadTables(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    Tables t;
    if (d.size() < 13) return t;
    auto skipSubBlocks = [&](size_t& p) {
        while (p < d.size() && d[p]) p += d[p] + 1;
        ++p;
    };
    t.global = d[10] & 0x80;
    size_t p = 13 + (t.global ? 3u << ((d[10] & 7) + 1) : 0);
    while (p < d.size() && d[p] != 0x3B) {
        if (d[p] == 0x21) {
            p += 2;
            skipSubBlocks(p);
        } else if (d[p] == 0x2C && p + 10 < d.size()) {
            const uint8_t packed = d[p + 9];
            ++t.images;
            p += 10;
            if (packed & 0x80) {
                ++t.local;
                p += 3u << ((packed & 7) + 1);
            }
            ++p;  // minimum code size
            skipSubBlocks(p);
        } else {
            break;
        }
    }
    return t;
}

struct ResaveCase {
    const char* name;
    int width, height;
    std::function<std::vector<SourceFrame>()> frames;
    bool globalPalette;  // the save's choice
    // The frame whose piece cannot fit one table: it keeps its transparency, not its colours.
    int reducedFrame = -1;
};
void PrintTo(const ResaveCase& c, std::ostream* os) {
    *os << c.name;
}

const ResaveCase kCases[] = {
    // A band of each frame's own colours moves over a backdrop whose colours every frame
    // shares: 400 colours in all, each changed piece within one table.
    {"LocalTables", 48, 40,
     [] {
         std::vector<SourceFrame> v;
         for (int f = 0; f < 5; ++f)
             v.push_back({0, 0, 48, 40, 1, -1, SharedAndOwn(f, 100, 60), [f](int x, int y) {
                              return (y / 4 == f * 2) ? 100 + (x + y) % 60 : (x * 3 + y) % 100;
                          }});
         return v;
     },
     false},
    // A backdrop, then sprites of their own colours, each restored to the backdrop.
    {"RestoreToPrevious", 48, 40,
     [] {
         std::vector<SourceFrame> v;
         v.push_back({0, 0, 48, 40, 1, -1, SharedAndOwn(0, 100, 0),
                      [](int x, int y) { return (x + 2 * y) % 100; }});
         for (int f = 1; f < 6; ++f)
             v.push_back({f * 6, f * 4, 12, 10, 3, -1, OwnTable(f, 80),
                          [f](int x, int y) { return (x * 7 + y + f) % 80; }});
         return v;
     },
     false},
    // Pieces with transparent holes on a canvas they do not cover, some cleared to the
    // background after they show.
    {"Transparency", 48, 40,
     [] {
         const int place[5][4] = {
             {4, 4, 30, 24}, {10, 8, 30, 24}, {2, 12, 20, 20}, {20, 2, 24, 30}, {0, 0, 10, 10}};
         std::vector<SourceFrame> v;
         for (int f = 0; f < 5; ++f)
             v.push_back({place[f][0], place[f][1], place[f][2], place[f][3], f % 2 ? 1 : 2, 90,
                          OwnTable(f, 90), [f](int x, int y) {
                              return (x + y + f) % 7 == 0 ? 90 : (x * 5 + y * 3) % 90;
                          }});
         return v;
     },
     false},
    // Interlaced frames, one of them fewer rows high than the interlace passes reach.
    {"Interlaced", 48, 40,
     [] {
         std::vector<SourceFrame> v;
         for (int f = 0; f < 4; ++f) {
             SourceFrame s{0, 0, 48, 40, 1, -1, SharedAndOwn(f, 120, 100), [f](int x, int y) {
                               return (x / 6 == f) ? 120 + (x + 3 * y) % 100 : (x + y * 7) % 120;
                           }};
             s.interlaced = true;
             v.push_back(s);
         }
         SourceFrame low{
             5, 30, 30, 3, 1, -1, OwnTable(9, 50), [](int x, int y) { return (x + y) % 50; }};
         low.interlaced = true;
         v.push_back(low);
         return v;
     },
     false},
    // Frame 2 shows a block of 200 colours beside backdrop colours, where frame 1 was cleared
    // to the background: only a whole picture of frame 2 reaches it, and that holds more
    // colours than a table. The frames around it keep their pixels.
    {"OneFrameOverflows", 48, 40,
     [] {
         std::vector<RGBQUAD> backdropAndOwn = OwnTable(0, 100);
         for (const RGBQUAD& q : OwnTable(1, 100)) backdropAndOwn.push_back(q);
         const auto backdrop = [](int x, int y) { return (x * 3 + y * 7) % 100; };
         std::vector<SourceFrame> v;
         v.push_back({0, 0, 48, 40, 1, -1, OwnTable(0, 100), backdrop});
         // The lower half of this block repeats the backdrop, so the piece the save writes
         // for it is only the upper half, and clearing that piece does not clear the block.
         v.push_back({0, 0, 24, 40, 2, 200, backdropAndOwn, [backdrop](int x, int y) {
                          return y < 20 ? 100 + (x + y * 3) % 100 : backdrop(x, y);
                      }});
         v.push_back({24, 20, 24, 20, 1, -1, OwnTable(2, 200),
                      [](int x, int y) { return (x * 7 + y * 3) % 200; }});
         v.push_back(
             {0, 0, 48, 40, 1, -1, OwnTable(3, 100), [](int x, int y) { return (x + y) % 100; }});
         return v;
     },
     false, 2},
    // Frames within one table of colours are saved with one global table.
    {"SharedPalette", 40, 30,
     [] {
         std::vector<SourceFrame> v;
         v.push_back({0, 0, 40, 30, 1, -1, SharedAndOwn(0, 200, 0),
                      [](int x, int y) { return (x + y) % 200; }});
         for (int f = 1; f < 4; ++f)
             v.push_back({f * 3, f * 2, 24, 18, 1, -1, SharedAndOwn(0, 200, 0),
                          [f](int x, int y) { return (x * y + f * 11) % 200; }});
         return v;
     },
     true},
};

class GifResave : public SaveTest, public testing::WithParamInterface<ResaveCase> {};

TEST_P(GifResave, EveryShownFrameKeepsItsPixelsAndTheEstimateIsTheFileSize) {
    const ResaveCase& c = GetParam();
    const auto source = dir / "source.gif";
    WriteSource(source, c.width, c.height, c.frames());
    const Shown before = DecodeWithPillow(dir, source);
    ASSERT_FALSE(before.frames.empty());

    doc.SetFileOpener(MakeFileOpener(COpenFileEnv{&settings, &counters}));
    ASSERT_TRUE(doc.OnOpenDocument(source));
    ASSERT_EQ(doc.GetFrameCount(), int(before.frames.size()));
    doc.GetFrame(1)->m_nDelay = uint16_t(doc.GetFrame(1)->m_nDelay + 7);

    CGifBuildOptions options;
    options.globalPalette = c.globalPalette;
    auto run = RunOptimizer(SnapshotAnimation(doc), options);
    ASSERT_TRUE(run->ok);
    const auto resaved = dir / "resaved.gif";
    ASSERT_TRUE(OnSaveAsGif(doc, GifSaveChoice{resaved, c.globalPalette}));
    EXPECT_EQ(run->size, std::filesystem::file_size(resaved));

    const Shown after = DecodeWithPillow(dir, resaved);
    ASSERT_EQ(after.w, before.w);
    ASSERT_EQ(after.h, before.h);
    ASSERT_EQ(after.frames.size(), before.frames.size());
    for (size_t i = 0; i < before.frames.size(); ++i) {
        const bool reduced = int(i) == c.reducedFrame;
        size_t differ = 0;
        for (size_t k = 0; k < before.frames[i].size(); k += 4)
            differ += reduced ? (before.frames[i][k + 3] != after.frames[i][k + 3])
                              : std::memcmp(&before.frames[i][k], &after.frames[i][k], 4) != 0;
        EXPECT_EQ(differ, 0u) << "frame " << i;
        EXPECT_EQ(after.delaysMs[i], before.delaysMs[i] + (i == 1 ? 70 : 0)) << "frame " << i;
    }
    const Tables tables = ReadTables(resaved);
    EXPECT_EQ(tables.global, c.globalPalette);
    if (c.globalPalette) {
        EXPECT_EQ(tables.local, 0);
    } else {
        EXPECT_EQ(tables.local, tables.images);
    }
}

// Sprites each restored to the backdrop: without the old-browser limit the save restores them
// too, writing only each sprite, where leaving them in place must also repaint the last one.
TEST_F(SaveTest, RestoringToPreviousIsChosenWhereItWritesFewerBytes) {
    const ResaveCase& c = kCases[1];
    ASSERT_STREQ(c.name, "RestoreToPrevious");
    const auto source = dir / "source.gif";
    WriteSource(source, c.width, c.height, c.frames());
    const Shown shown = DecodeWithPillow(dir, source);
    doc.SetFileOpener(MakeFileOpener(COpenFileEnv{&settings, &counters}));
    ASSERT_TRUE(doc.OnOpenDocument(source));
    uint64_t bytes[2] = {};
    for (bool oldBrowser : {true, false}) {
        SCOPED_TRACE(oldBrowser);
        doc.m_bOldBrowser = oldBrowser;
        const auto path = dir / (oldBrowser ? "old.gif" : "new.gif");
        ASSERT_TRUE(OnSaveAsGif(doc, GifSaveChoice{path, false}));
        bytes[oldBrowser] = std::filesystem::file_size(path);
        int previous = 0;
        for (int i = 0; i + 1 < doc.GetFrameCount(); ++i)
            previous += doc.GetFrame(i)->GetDisposalMethod() == kDisposalRestorePrevious;
        EXPECT_EQ(previous, oldBrowser ? 0 : doc.GetFrameCount() - 2);
        const Shown again = DecodeWithPillow(dir, path);
        EXPECT_EQ(again.frames, shown.frames);
    }
    EXPECT_LT(bytes[0], bytes[1]);
    // No larger than the file as it was written.
    EXPECT_LE(bytes[0], std::filesystem::file_size(source));
}

INSTANTIATE_TEST_SUITE_P(Sources, GifResave, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace animotra
