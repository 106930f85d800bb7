// Opening picture files into an animation: the extension table, frames per image, GIF frames
// made full pictures (checked against Pillow's composited frames), PSD layers and the PSD
// question, first-image previews and importing several files.
#include "files/anim_open.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "../imageio/io_test_util.h"
#include "base/settings.h"
#include "model/animation.h"
#include "model/name_counters.h"
#include "model/project_file.h"

namespace animotra {
namespace {

using test::ScratchDir;

class RecordingUi final : public IOpenFileUi {
public:
    void AskPsdImport(int& fashion, bool& showNextTime) override {
        ++psdQuestions;
        askedFashion = fashion;
        fashion = answerFashion;
        showNextTime = answerShowNext;
    }
    void ShowError(int id, const std::string& arg) override { errors.push_back({id, arg}); }
    bool AskYesNo(int id, const std::string& arg) override {
        questions.push_back({id, arg});
        return answerYes;
    }
    int psdQuestions = 0, askedFashion = -1, answerFashion = 0;
    bool answerShowNext = true, answerYes = true;
    std::vector<std::pair<int, std::string>> errors, questions;
};

struct Env {
    CSettings settings;
    CNameCounters counters;
    RecordingUi ui;
    COpenFileEnv Get(uint64_t budget = uint64_t(1) << 30) {
        return COpenFileEnv{&settings, &counters, &ui, budget};
    }
};

// One frame as shown: the visible and hidden placements alike composed by copying their
// pixels onto a transparent canvas, as R,G,B,A from the top with transparent pixels zeroed.
std::vector<uint8_t> FramePixels(const CAnimFrame* frame, int w, int h) {
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    for (const CObjectInstance* p : frame->m_instances) {
        const Image* img = p->GetObject()->GetImage();
        for (int y = 0; y < DibHeight(img); ++y)
            for (int x = 0; x < DibWidth(img); ++x) {
                int cx = p->m_nLeft + x, cy = p->m_nTop + y;
                if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
                uint8_t c[4];
                DibPixelBGRA(img, x, y, c);
                if (c[3] == 0) continue;
                uint8_t* d = &out[(size_t(cy) * w + cx) * 4];
                d[0] = c[2], d[1] = c[1], d[2] = c[0], d[3] = c[3];
            }
    }
    return out;
}

// Every frame of a GIF composited by Pillow, one hex line each.
std::vector<std::vector<uint8_t>> PillowFrames(const ScratchDir& dir,
                                               const std::filesystem::path& file) {
    std::string out = test::Python(dir, R"(
import sys
from PIL import Image, ImageSequence
for frame in ImageSequence.Iterator(Image.open(sys.argv[1])):
    px = frame.convert('RGBA').tobytes()
    print(bytes(0 if px[j - j % 4 + 3] == 0 else px[j] for j in range(len(px))).hex())
)",
                                   test::Quote(file));
    std::vector<std::vector<uint8_t>> frames;
    std::istringstream in(out);
    std::string hex;
    while (in >> hex) {
        std::vector<uint8_t> v;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            v.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        frames.push_back(std::move(v));
    }
    return frames;
}

struct GifFrame {
    int left, top, w, h, disposal, seed;
};

// A GIF of 16-colour frames whose last index is transparent on a pattern of the seed.
void WriteGif(const std::filesystem::path& path, int w, int h,
              const std::vector<GifFrame>& frames) {
    COrvImageInfoPack pack;
    COrvGifExportData ex;
    pack.format = kFormatGIF;
    pack.width = w, pack.height = h;
    pack.gifExportData = &ex;
    pack.path = path;
    for (size_t i = 0; i < frames.size(); ++i) {
        const GifFrame& f = frames[i];
        COrvSubImageBlock* b = i ? pack.AppendBlock(std::make_unique<COrvSubImageBlock>()) : &pack;
        b->left = f.left, b->top = f.top;
        b->graphicCtrlFlags = uint8_t(f.disposal << 2);
        b->delay = 7 + int(i);
        b->transparentIndex = 15;
        b->image = test::MakeIndexed(f.w, f.h, 16,
                                     [&](int x, int y) { return (x + 2 * y + f.seed) % 15; });
        b->mask = NewMask(f.w, f.h);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.seed && (x * 3 + y + f.seed) % 4 == 0) SetMaskBit(b->mask.get(), x, y);
    }
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
}

TEST(OpenFile, ExtensionTable) {
    struct Case {
        const char* path;
        bool ok;
        ImageIOFormat format;
        int option;
    } cases[] = {
        {"a/b.JPEG", true, kFormatJPEG, 0}, {"pic.jpg", true, kFormatJPEG, 0},
        {"x.Gif", true, kFormatGIF, 3},     {"c.cur", true, kFormatCUR, 3},
        {"c.ani", true, kFormatANI, 3},     {"i.ico", true, kFormatICO, 3},
        {"p.dib", true, kFormatBMP, 0},     {"t.tif", true, kFormatTIFF, 0},
        {"t.TGA", true, kFormatTGA, 0},     {"p.pcx", true, kFormatPCX, 0},
        {"m.emf", true, kFormatEMF, 0},     {"v.avi", false, kFormatNone, 0},
        {"p.amt", false, kFormatNone, 0},   {"dir.png/file", false, kFormatNone, 0},
        {"noext", false, kFormatNone, 0},   {"x.png.bak", false, kFormatNone, 0},
    };
    for (const Case& c : cases) {
        ImageIOFormat f = kFormatNone;
        int option = -1;
        EXPECT_EQ(ImageFormatForPath(c.path, f, option), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(f, c.format) << c.path;
            EXPECT_EQ(option, c.option) << c.path;
        }
    }
    // A readable picture under an unknown extension is not opened at all.
    ScratchDir dir;
    COrvImageInfoPack png;
    png.format = kFormatPNG;
    png.image = test::MakeTrueColor(4, 4, 24, [](int, int) { return 0x123456u; });
    png.path = dir / "pic.xyz";
    ASSERT_EQ(SaveImage(&png, nullptr), ORV_OK);
    Env env;
    CAnimation anim;
    LoadFlags flags;
    EXPECT_FALSE(anim.OpenFile(png.path, nullptr, flags, env.Get()));
    std::filesystem::rename(png.path, dir / "pic.PNG");
    EXPECT_TRUE(anim.OpenFile(dir / "pic.PNG", nullptr, flags, env.Get()));
    EXPECT_EQ(anim.GetFrameCount(), 1);
    EXPECT_EQ(anim.m_nWidth, 4);
}

// Disposal 1 keeps the picture, 2 clears the frame's rectangle, 3 returns to the picture
// before the frame; every coalesced frame must look as Pillow composes it.
TEST(OpenFile, GifFramesBecomeFullPicturesAsPillowComposesThem) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<GifFrame> frames;
    } cases[] = {
        {"leave", {{0, 0, 30, 20, 1, 0}, {5, 5, 10, 10, 1, 3}}},
        {"background", {{0, 0, 30, 20, 2, 0}, {0, 0, 30, 20, 1, 2}}},
        {"background_partial", {{0, 0, 30, 20, 1, 0}, {4, 3, 12, 9, 2, 1}, {10, 6, 15, 10, 1, 2}}},
        {"previous", {{0, 0, 30, 20, 1, 0}, {5, 5, 10, 10, 3, 3}, {12, 2, 8, 12, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = dir / (std::string(c.name) + ".gif");
        WriteGif(path, 30, 20, c.frames);
        Env env;
        CAnimation anim;
        LoadFlags flags;
        ASSERT_TRUE(anim.OpenFile(path, nullptr, flags, env.Get()));
        ASSERT_EQ(anim.GetFrameCount(), int(c.frames.size()));
        EXPECT_EQ(anim.m_objects.GetCount(), int(c.frames.size()));
        EXPECT_EQ(anim.m_nGifVersion, 2);
        auto pillow = PillowFrames(dir, path);
        ASSERT_EQ(pillow.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const CAnimFrame* f = anim.GetFrame(int(i));
            EXPECT_EQ(f->GetDisposalMethod(), c.frames[i].disposal);
            EXPECT_EQ(f->m_nDelay, 7 + i);
            ASSERT_EQ(f->m_instances.GetCount(), 1);
            // The frame's object is the one at its index of the object list.
            EXPECT_EQ(f->GetFirstInstance()->GetObject(), anim.m_objects.GetAt(int(i)));
            EXPECT_EQ(FramePixels(f, 30, 20), pillow[i]) << "frame " << i;
        }
    }
    // The loop block comes along: the writer's default is forever, 3 repeats three times.
    COrvImageInfoPack loop;
    ASSERT_TRUE([&] {
        loop.format = kFormatGIF;
        loop.path = dir / "leave.gif";
        return LoadImageA(&loop, nullptr) == ORV_OK;
    }());
    COrvGifExportData ex;
    ex.loopCount = 3;
    loop.gifExportData = &ex;
    loop.path = dir / "thrice.gif";
    ASSERT_EQ(SaveImage(&loop, nullptr), ORV_OK);
    for (auto [name, forever, repeats] :
         {std::tuple{"leave.gif", true, 1}, {"thrice.gif", false, 3}}) {
        Env env;
        CAnimation anim;
        LoadFlags flags;
        ASSERT_TRUE(anim.OpenFile(dir / name, nullptr, flags, env.Get()));
        EXPECT_EQ(anim.m_bLoopForever, forever) << name;
        EXPECT_EQ(anim.m_nRepeatCount, repeats) << name;
    }
    // With disposal 2 before a frame covering the canvas, that frame stands alone: its
    // transparent pixels stay transparent.
    Env env;
    CAnimation anim;
    LoadFlags flags;
    ASSERT_TRUE(anim.OpenFile(dir / "background.gif", nullptr, flags, env.Get()));
    const Image* second = anim.GetFrame(1)->GetFirstInstance()->GetObject()->GetImage();
    uint8_t c[4];
    DibPixelBGRA(second, 2, 0, c);  // (2 * 3 + 0 + 2) % 4 == 0: transparent in frame 1
    EXPECT_EQ(c[3], 0);
}

TEST(OpenFile, CoalescingRefusesWhatWouldNotFitTheBudget) {
    ScratchDir dir;
    auto path = dir / "big.gif";
    WriteGif(path, 30, 20, {{0, 0, 30, 20, 1, 0}, {5, 5, 10, 10, 1, 3}, {1, 1, 4, 4, 1, 2}});
    Env env;
    CAnimation anim;
    LoadFlags flags;
    // Three full pictures of 30 x 20 need 7200 bytes; the decoded frames fit either budget.
    COrvImageInfoPack pack;
    pack.format = kFormatGIF;
    pack.path = path;
    pack.memoryBudget = 30 * 20 * 4 * 3 - 1;
    ASSERT_EQ(LoadImageA(&pack, nullptr), ORV_OK);
    EXPECT_FALSE(anim.OpenFile(path, nullptr, flags, env.Get(30 * 20 * 4 * 3 - 1)));
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(anim.m_objects.GetCount(), 0);
    EXPECT_TRUE(anim.OpenFile(path, nullptr, flags, env.Get(30 * 20 * 4 * 3)));
}

TEST(OpenFile, MultiImageFilesGiveOneFramePerImage) {
    ScratchDir dir;
    Env env;
    env.settings.DefaultDelay = 33;
    // Three icon images: three frames of the default delay, converted to 32 bits with the
    // AND mask as alpha.
    COrvImageInfoPack ico;
    ico.format = kFormatICO;
    ico.path = dir / "three.ico";
    for (int i = 0; i < 3; ++i) {
        COrvSubImageBlock* b = i ? ico.AppendBlock(std::make_unique<COrvSubImageBlock>()) : &ico;
        b->image = test::MakeIndexed(8 + 8 * i, 8 + 8 * i, 16, [](int x, int y) { return x + y; });
        b->mask = NewMask(8 + 8 * i, 8 + 8 * i);
        SetMaskBit(b->mask.get(), 1, 0);
    }
    ASSERT_EQ(SaveImage(&ico, nullptr), ORV_OK);
    CAnimation anim;
    LoadFlags flags;
    ASSERT_TRUE(anim.OpenFile(ico.path, nullptr, flags, env.Get()));
    ASSERT_EQ(anim.GetFrameCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(anim.GetFrame(i)->m_nDelay, 33);
        const Image* img = anim.GetFrame(i)->GetFirstInstance()->GetObject()->GetImage();
        EXPECT_EQ(img->biBitCount, 32);
        EXPECT_EQ(DibWidth(img), 8 + 8 * i);
        EXPECT_EQ(test::PixelARGB(img, 1, 0) >> 24, 0u);
        EXPECT_EQ(test::PixelARGB(img, 0, 0) >> 24, 255u);
    }
    EXPECT_EQ(anim.m_nWidth, 24);  // the largest image

    // An animated cursor keeps each image's delay; the hot spot does not move the picture.
    COrvImageInfoPack ani;
    ani.format = kFormatANI;
    ani.path = dir / "two.ani";
    ani.image = test::MakeIndexed(16, 16, 2, [](int x, int) { return x & 1; });
    ani.delay = 10;
    ani.left = 4, ani.top = 6;
    auto second = std::make_unique<COrvSubImageBlock>();
    second->image = test::MakeIndexed(16, 16, 2, [](int, int y) { return y & 1; });
    second->delay = 50;
    ani.AppendBlock(std::move(second));
    ASSERT_EQ(SaveImage(&ani, nullptr), ORV_OK);
    ASSERT_TRUE(anim.OpenFile(ani.path, nullptr, flags, env.Get()));
    ASSERT_EQ(anim.GetFrameCount(), 2);
    EXPECT_EQ(anim.GetFrame(0)->m_nDelay, 10);
    EXPECT_EQ(anim.GetFrame(1)->m_nDelay, 50);
    EXPECT_EQ(anim.GetFrame(0)->GetFirstInstance()->m_nLeft, 0);
    EXPECT_EQ(anim.GetFrame(0)->GetFirstInstance()->m_nTop, 0);
}

void WritePsd(const std::filesystem::path& path, int layers) {
    COrvImageInfoPack psd;
    psd.format = kFormatPSD;
    psd.path = path;
    psd.image = test::MakeTrueColor(20, 12, 24, [](int x, int y) { return uint32_t(x * 9 + y); });
    for (int i = 0; i < layers; ++i) {
        auto b = std::make_unique<COrvPsdSubImgBlock>();
        b->image = test::MakeTrueColor(
            6 + i, 5, 32, [i](int x, int) { return 0xFF000000u | uint32_t(40 * i + x); });
        b->name = "L" + std::to_string(i);
        b->left = i == 0 ? -3 : 4 * i, b->top = 2;
        b->visible = i != 1;
        b->transparency = uint8_t(i * 50);
        psd.AppendBlock(std::move(b));
    }
    ASSERT_EQ(SaveImage(&psd, nullptr), ORV_OK);
}

TEST(OpenFile, PsdLayersAndTheQuestion) {
    ScratchDir dir;
    WritePsd(dir / "one.psd", 1);
    WritePsd(dir / "three.psd", 3);
    {
        // One layer: no question, the merged picture as one frame.
        Env env;
        CAnimation anim;
        LoadFlags flags;
        ASSERT_TRUE(anim.OpenFile(dir / "one.psd", nullptr, flags, env.Get()));
        EXPECT_EQ(env.ui.psdQuestions, 0);
        EXPECT_FALSE(flags.psdLayersImported);
        ASSERT_EQ(anim.GetFrameCount(), 1);
        EXPECT_EQ(anim.m_objects.GetCount(), 1);
        EXPECT_EQ(DibWidth(anim.m_objects.GetAt(0)->GetImage()), 20);
    }
    {
        // Several layers, the question switched off and the stored choice "layers": one frame
        // of three layer objects, first layer first, with their places, transparency and
        // visibility; no merged object besides.
        Env env;
        env.settings.ShowPSDOpenFashionTip = 0;
        env.settings.PSDOpenFashion = 0;
        CAnimation anim;
        LoadFlags flags;
        ASSERT_TRUE(anim.OpenFile(dir / "three.psd", nullptr, flags, env.Get()));
        EXPECT_EQ(env.ui.psdQuestions, 0);
        EXPECT_TRUE(flags.psdLayersImported);
        ASSERT_EQ(anim.GetFrameCount(), 1);
        ASSERT_EQ(anim.m_objects.GetCount(), 3);
        const CAnimFrame* f = anim.GetFrame(0);
        ASSERT_EQ(f->m_instances.GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const CObjectInstance* p = f->m_instances.GetAt(i);
            EXPECT_EQ(p->GetObject(), anim.m_objects.GetAt(i));
            EXPECT_EQ(DibWidth(p->GetObject()->GetImage()), 6 + i);
            EXPECT_EQ(p->m_nLeft, i == 0 ? -3 : 4 * i);
            EXPECT_EQ(p->m_nTop, 2);
            EXPECT_EQ(p->m_bVisible, i != 1);
            EXPECT_EQ(p->m_nTransparency, i * 50);
        }
        EXPECT_EQ(anim.m_nWidth, 20);
        EXPECT_EQ(anim.m_nHeight, 12);
    }
    {
        // The question shown: it starts from the settings, its answer is stored back, and
        // "one layer" gives the merged picture.
        Env env;
        env.settings.ShowPSDOpenFashionTip = 1;
        env.settings.PSDOpenFashion = 0;
        env.ui.answerFashion = 1;
        env.ui.answerShowNext = false;
        CAnimation anim;
        LoadFlags flags;
        ASSERT_TRUE(anim.OpenFile(dir / "three.psd", nullptr, flags, env.Get()));
        EXPECT_EQ(env.ui.psdQuestions, 1);
        EXPECT_EQ(env.ui.askedFashion, 0);
        EXPECT_EQ(env.settings.PSDOpenFashion, 1);
        EXPECT_EQ(env.settings.ShowPSDOpenFashionTip, 0);
        EXPECT_FALSE(flags.psdLayersImported);
        EXPECT_EQ(anim.m_objects.GetCount(), 1);
    }
}

TEST(OpenFile, FirstImageOnlyForPreviews) {
    ScratchDir dir;
    auto path = dir / "anim.gif";
    WriteGif(path, 30, 20, {{2, 3, 11, 7, 1, 1}, {0, 0, 30, 20, 1, 2}});
    CAnimation anim;
    ASSERT_TRUE(anim.OpenPreviewImage(path));
    ASSERT_EQ(anim.GetFrameCount(), 1);
    ASSERT_EQ(anim.m_objects.GetCount(), 1);
    const Image* img = anim.m_objects.GetAt(0)->GetImage();
    EXPECT_EQ(img->biBitCount, 8);  // the preview shows the native depth
    EXPECT_EQ(anim.m_nWidth, 11);   // of the first image, not the canvas
    EXPECT_EQ(anim.m_nHeight, 7);
    EXPECT_EQ(anim.GetFrame(0)->m_nDelay, 7);
    EXPECT_EQ(anim.GetFrame(0)->GetFirstInstance()->m_nLeft, 0);
    EXPECT_FALSE(anim.OpenPreviewImage(dir / "missing.gif"));
    EXPECT_EQ(anim.GetFrameCount(), 0);
}

TEST(ImportFiles, FailuresAskWhetherToGoOn) {
    ScratchDir dir;
    auto a = dir / "a.gif", c = dir / "c.gif";
    WriteGif(a, 30, 20, {{0, 0, 30, 20, 1, 0}, {5, 5, 10, 10, 1, 3}});
    WriteGif(c, 40, 10, {{0, 0, 40, 10, 1, 1}});
    auto bad = dir / "b.png";
    test::WriteAll(bad, {1, 2, 3});
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Env env;
        env.ui.answerYes = yes;
        CAnimation anim;
        EXPECT_TRUE(anim.ImportFiles({a, bad, c}, nullptr, env.Get()));
        ASSERT_EQ(env.ui.questions.size(), 1u);
        EXPECT_EQ(env.ui.questions[0].first, IDS_IMPORT_FAILED_GO_ON);
        EXPECT_EQ(env.ui.questions[0].second, "b.png");
        EXPECT_TRUE(env.ui.errors.empty());
        EXPECT_EQ(anim.GetFrameCount(), yes ? 3 : 2);
        EXPECT_EQ(anim.m_objects.GetCount(), yes ? 3 : 2);
        EXPECT_EQ(anim.m_nWidth, yes ? 40 : 30);
        EXPECT_EQ(anim.m_nHeight, 20);
        // One placement of every object in every frame, k-th showing k-th; each frame shows
        // its own picture only.
        EXPECT_EQ(CheckCentralRule(anim), "");
        for (int i = 0; i < anim.GetFrameCount(); ++i) {
            const CAnimFrame* f = anim.GetFrame(i);
            EXPECT_EQ(f->CountVisibleInstances(), 1);
            EXPECT_EQ(f->GetTopVisibleInstance()->GetObject(), anim.m_objects.GetAt(i));
        }
        // Fresh names, counted on over the files.
        EXPECT_EQ(anim.m_objects.GetAt(0)->GetName(), "Obj - 1");
        EXPECT_EQ(anim.m_objects.GetTail()->GetName(), yes ? "Obj - 3" : "Obj - 2");
    }
    // A failing last file is reported as an error, without a question.
    Env env;
    CAnimation anim;
    EXPECT_TRUE(anim.ImportFiles({a, bad}, nullptr, env.Get()));
    EXPECT_TRUE(env.ui.questions.empty());
    ASSERT_EQ(env.ui.errors.size(), 1u);
    EXPECT_EQ(env.ui.errors[0].first, IDS_CANNOT_OPEN_FILE);
    EXPECT_FALSE(anim.ImportFiles({bad}, nullptr, env.Get()));
}

}  // namespace
}  // namespace animotra
