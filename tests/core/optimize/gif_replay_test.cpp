// Writes fixture animations as GIF files through the optimiser, decodes them with an independent
// decoder (Pillow, which replays the disposal methods) and compares every displayed frame with
// the quantised full frame the optimiser started from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../model/model_fixtures.h"
#include "io/image_io.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "optimize/frame_pieces.h"
#include "optimize/gif_export.h"
#include "optimize/optimized_frame_list.h"

namespace animotra {
namespace {

namespace fs = std::filesystem;
using test::NewFrame;
using test::Place;

// ---- fixture building ----

ImagePtr Picture(int w, int h, const std::function<uint32_t(int, int)>& bgra) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = bgra(x, y);
            std::memcpy(DibPixel32(img.get(), x, y), &v, 4);
        }
    return img;
}

uint32_t Bgra(int r, int g, int b, int a = 255) {
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

CFrameObject* AddObject(CAnimation& anim, ImagePtr img) {
    auto* o = new CFrameObject(0);
    o->SetImage(std::move(img));
    anim.AddObject(o, false);
    return o;
}

struct Placement {
    bool visible;
    int left, top;
    uint8_t transparency = 0;
};

// Adds a frame with one placement per object, in object order.
CAnimFrame* AddFrame(CAnimation& anim, uint16_t delay, const std::vector<Placement>& places) {
    CAnimFrame* f = NewFrame(anim, delay);
    int k = 0;
    for (CFrameObject* o : anim.m_objects) {
        const Placement& p = places[size_t(k++)];
        Place(*f, o, p.left, p.top, p.visible, p.transparency);
    }
    return f;
}

void InitAnimation(CAnimation& anim, int w, int h) {
    anim.m_nWidth = w;
    anim.m_nHeight = h;
    anim.m_clrBackground = 0xFFFFFF;
}

using Builder = std::function<void(CAnimation&)>;

void SpriteOnTransparency(CAnimation& a) {
    InitAnimation(a, 40, 30);
    AddObject(a, Picture(8, 8, [](int x, int y) {
                  return (x + y) % 5 == 0 ? Bgra(0, 0, 0, 0) : Bgra(200, 40 * (x % 4), 30 * y);
              }));
    for (int i = 0; i < 7; ++i) AddFrame(a, 8, {{true, 3 + 4 * i, 2 + 3 * i}});
}

void FadeBetweenPhotos(CAnimation& a) {
    InitAnimation(a, 48, 32);
    std::mt19937 rng(11);
    AddObject(a, Picture(48, 32, [&](int x, int y) {
                  return Bgra(x * 5, y * 7, (x * y) % 256 ^ int(rng() % 16));
              }));
    AddObject(a, Picture(48, 32, [&](int x, int y) {
                  return Bgra(255 - x * 4, (x + y) * 3 % 256, 128 + int(rng() % 64));
              }));
    for (int i = 0; i <= 5; ++i)
        AddFrame(a, 10, {{true, 0, 0}, {true, 0, 0, uint8_t(255 - i * 51)}});
}

void ScreenRecording(CAnimation& a) {
    InitAnimation(a, 64, 48);
    AddObject(a, Picture(64, 48, [](int x, int y) {
                  return (y % 12 < 2) ? Bgra(40, 40, 90) : Bgra(230, 230, 225 + (x % 3));
              }));
    AddObject(a, Picture(5, 3, [](int, int) { return Bgra(0, 0, 0); }));           // caret
    AddObject(a, Picture(12, 6, [](int x, int) { return Bgra(x * 20, 90, 0); }));  // popup
    for (int i = 0; i < 8; ++i)
        AddFrame(a, 5, {{true, 0, 0}, {i % 2 == 0, 6 + 6 * i, 20}, {i >= 4, 40, 30}});
}

void TextBanner(CAnimation& a) {
    InitAnimation(a, 60, 16);
    AddObject(a, Picture(60, 16, [](int, int) { return Bgra(20, 20, 120); }));
    AddObject(a, Picture(30, 8, [](int x, int y) {
                  return ((x / 3 + y / 2) % 3 == 0) ? Bgra(255, 230, 0) : Bgra(0, 0, 0, 0);
              }));
    for (int i = 0; i < 8; ++i) AddFrame(a, 6, {{true, 0, 0}, {true, 60 - 10 * i, 4}});
}

void StillOpaque(CAnimation& a) {
    InitAnimation(a, 20, 20);
    AddObject(a, Picture(20, 20, [](int x, int y) { return Bgra(x * 12, y * 12, 77); }));
    AddFrame(a, 0, {{true, 0, 0}});
}

void StillTransparent(CAnimation& a) {
    InitAnimation(a, 20, 20);
    AddObject(a, Picture(10, 10, [](int x, int y) { return Bgra(x * 20, 100, y * 20); }));
    AddFrame(a, 0, {{true, 5, 3}});
}

void RepeatingFrames(CAnimation& a) {
    InitAnimation(a, 24, 24);
    AddObject(a, Picture(24, 24, [](int x, int y) { return Bgra(x * 10, y * 10, 0); }));
    AddObject(a, Picture(6, 6, [](int, int) { return Bgra(255, 255, 255); }));
    AddFrame(a, 10, {{true, 0, 0}, {false, 0, 0}});
    AddFrame(a, 20, {{true, 0, 0}, {false, 0, 0}});
    AddFrame(a, 30, {{true, 0, 0}, {false, 0, 0}});
    AddFrame(a, 10, {{true, 0, 0}, {true, 9, 9}});
    AddFrame(a, 10, {{true, 0, 0}, {false, 9, 9}});
}

void Interlaced(CAnimation& a) {
    InitAnimation(a, 30, 23);
    AddObject(a, Picture(30, 23, [](int x, int y) { return Bgra(x * 8, 255 - y * 10, 40); }));
    AddObject(a, Picture(7, 3, [](int, int) { return Bgra(0, 0, 255); }));
    for (int i = 0; i < 4; ++i) {
        CAnimFrame* f = AddFrame(a, 10, {{true, 0, 0}, {true, 2 + 6 * i, 3 + 5 * i}});
        f->m_nIDFlags |= 0x40;
    }
}

// Disappearing content forces restore-to-background or whole frames.
void Vanishing(CAnimation& a) {
    InitAnimation(a, 32, 32);
    AddObject(a, Picture(10, 10, [](int, int) { return Bgra(255, 0, 0); }));
    AddObject(a, Picture(10, 10, [](int, int) { return Bgra(0, 255, 0); }));
    AddFrame(a, 10, {{true, 2, 2}, {false, 0, 0}});
    AddFrame(a, 10, {{false, 2, 2}, {true, 20, 20}});
    AddFrame(a, 10, {{true, 2, 2}, {false, 20, 20}});
    AddFrame(a, 10, {{false, 2, 2}, {false, 20, 20}});  // nothing at all
    AddFrame(a, 10, {{true, 2, 2}, {true, 20, 20}});
}

struct Fixture {
    const char* name;
    Builder build;
    bool oldBrowser;
};
void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.name;
}

const Fixture kFixtures[] = {
    {"sprite", SpriteOnTransparency, false},
    {"fade", FadeBetweenPhotos, false},
    {"screen", ScreenRecording, false},
    {"banner", TextBanner, false},
    {"still_opaque", StillOpaque, false},
    {"still_transparent", StillTransparent, false},
    {"repeating", RepeatingFrames, false},
    {"interlaced", Interlaced, false},
    {"vanishing", Vanishing, false},
    {"vanishing_old_browser", Vanishing, true},
    {"screen_old_browser", ScreenRecording, true},
};

// ---- expected and decoded frames ----

using Canvas = std::vector<uint32_t>;  // RGBA as R | G<<8 | B<<16 | A<<24, 0 for transparent

Canvas ShowEntry(const COptimizedFrame& e, int w, int h) {
    Canvas c(size_t(w * h), 0);
    const RGBQUAD* pal = DibPalette(e.image.get());
    for (int y = 0; y < DibHeight(e.image.get()); ++y)
        for (int x = 0; x < DibWidth(e.image.get()); ++x) {
            if (MaskIsTransparent(e.mask.get(), x, y)) continue;
            const RGBQUAD q = pal[FramePixelValue(e.image.get(), x, y)];
            c[size_t((e.top + y) * w + e.left + x)] =
                q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16 | 0xFF000000u;
        }
    return c;
}

struct Decoded {
    int w = 0, h = 0;
    std::vector<int> delaysMs;
    std::vector<Canvas> frames;
};

Decoded DecodeWithPillow(const fs::path& gif, const fs::path& raw) {
    std::string cmd = "/usr/bin/python3 " + std::string(ANIMOTRA_TEST_TOOLS) + "/gif_frames.py '" +
                      gif.string() + "' '" + raw.string() + "'";
    Decoded d;
    if (std::system(cmd.c_str()) != 0) return d;
    std::ifstream in(raw, std::ios::binary);
    uint32_t n = 0, w = 0, h = 0;
    in.read(reinterpret_cast<char*>(&n), 4).read(reinterpret_cast<char*>(&w), 4);
    in.read(reinterpret_cast<char*>(&h), 4);
    d.w = int(w);
    d.h = int(h);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t ms = 0;
        in.read(reinterpret_cast<char*>(&ms), 4);
        std::vector<uint8_t> px(size_t(w) * h * 4);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        Canvas c(size_t(w) * h);
        for (size_t k = 0; k < c.size(); ++k) {
            uint32_t a = px[k * 4 + 3];
            c[k] = a == 0 ? 0 : (px[k * 4] | px[k * 4 + 1] << 8 | px[k * 4 + 2] << 16 | a << 24);
        }
        d.delaysMs.push_back(int(ms));
        d.frames.push_back(std::move(c));
    }
    return d;
}

class GifReplay : public testing::TestWithParam<Fixture> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("animotra-replay-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(GifReplay, DisplayedFramesEqualTheQuantisedFrames) {
    const Fixture& fx = GetParam();
    CAnimation anim;
    fx.build(anim);
    anim.m_bOldBrowser = fx.oldBrowser;
    ASSERT_EQ(CheckCentralRule(anim), "");
    const int w = anim.m_nWidth, h = anim.m_nHeight;
    const uint8_t lastFlagsBefore = anim.GetFrame(anim.GetFrameCount() - 1)->m_nGCFlags;

    // What the optimiser starts from: every frame composed, reduced, identical runs merged.
    COptimizedFrameList expected;
    ASSERT_TRUE(expected.Build(anim, nullptr));
    ASSERT_TRUE(
        expected.Quantize(anim.m_nColorCount, anim.m_nDitherMethod, anim.m_nDitherAmount, nullptr));
    if (expected.entries.size() > 1) expected.MergeDuplicates(nullptr);

    COrvImageInfoPack pack;
    COrvGifExportData gifData;
    pack.format = kFormatGIF;
    pack.path = dir_ / "out.gif";
    ASSERT_TRUE(BuildGifExportData(anim, pack, gifData, nullptr));
    const uint64_t estimate = CCalcuGifModule::CalcuGifImgLength(&pack, nullptr);
    ASSERT_EQ(SaveImage(&pack, nullptr), ORV_OK);
    EXPECT_EQ(estimate, fs::file_size(pack.path)) << "the size estimate is the file's size";

    Decoded d = DecodeWithPillow(pack.path, dir_ / "frames.raw");
    ASSERT_EQ(d.w, w);
    ASSERT_EQ(d.h, h);
    ASSERT_EQ(d.frames.size(), expected.entries.size());
    for (size_t i = 0; i < d.frames.size(); ++i) {
        Canvas want = ShowEntry(expected.entries[i], w, h);
        size_t bad = 0;
        for (size_t k = 0; k < want.size(); ++k) bad += want[k] != d.frames[i][k];
        EXPECT_EQ(bad, 0u) << "frame " << i << " differs in " << bad << " pixels";
        EXPECT_EQ(d.delaysMs[i], expected.entries[i].delay * 10) << "frame " << i;
    }

    // Methods written into the document: 1..3 on all but the last, which keeps its own.
    for (int i = 0; i + 1 < anim.GetFrameCount() && expected.entries.size() > 1; ++i) {
        int m = anim.GetFrame(i)->GetDisposalMethod();
        EXPECT_TRUE(m >= 1 && m <= 3) << i;
        if (fx.oldBrowser) {
            EXPECT_NE(m, 3) << i;
        }
    }
    EXPECT_EQ(anim.GetFrame(anim.GetFrameCount() - 1)->m_nGCFlags, lastFlagsBefore);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GifReplay, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace animotra
