// Fixture animations for the GIF optimiser, shared by its replay test and the GIF benchmark.
// Every builder takes a whole-number scale: 1 gives the small animations the tests use, larger
// scales give the same scenes with every size and position multiplied (the benchmark uses
// about 320 pixels across so that times mean something). Colours are computed from the
// scaled-down coordinates, so gradients stay smooth and in range at any scale.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "../model/model_fixtures.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "raster/dib.h"

namespace animotra::test {

inline ImagePtr Picture(int w, int h, const std::function<uint32_t(int, int)>& bgra) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = bgra(x, y);
            std::memcpy(DibPixel32(img.get(), x, y), &v, 4);
        }
    return img;
}

inline uint32_t Bgra(int r, int g, int b, int a = 255) {
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

inline CFrameObject* AddObject(CAnimation& anim, ImagePtr img) {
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
inline CAnimFrame* AddFrame(CAnimation& anim, uint16_t delay,
                            const std::vector<Placement>& places) {
    CAnimFrame* f = NewFrame(anim, delay);
    int k = 0;
    for (CFrameObject* o : anim.m_objects) {
        const Placement& p = places[size_t(k++)];
        Place(*f, o, p.left, p.top, p.visible, p.transparency);
    }
    return f;
}

inline void InitAnimation(CAnimation& anim, int w, int h) {
    anim.m_nWidth = w;
    anim.m_nHeight = h;
    anim.m_clrBackground = 0xFFFFFF;
}

inline void SpriteOnTransparency(CAnimation& a, int s) {
    InitAnimation(a, 40 * s, 30 * s);
    AddObject(a, Picture(8 * s, 8 * s, [s](int x, int y) {
                  const int X = x / s, Y = y / s;
                  return (X + Y) % 5 == 0 ? Bgra(0, 0, 0, 0) : Bgra(200, 40 * (X % 4), 30 * Y);
              }));
    for (int i = 0; i < 7; ++i) AddFrame(a, 8, {{true, (3 + 4 * i) * s, (2 + 3 * i) * s}});
}

inline void FadeBetweenPhotos(CAnimation& a, int s) {
    InitAnimation(a, 48 * s, 32 * s);
    std::mt19937 rng(11);
    AddObject(a, Picture(48 * s, 32 * s, [&](int x, int y) {
                  return Bgra(x * 5 / s, y * 7 / s, (x * y / (s * s)) % 256 ^ int(rng() % 16));
              }));
    AddObject(a, Picture(48 * s, 32 * s, [&](int x, int y) {
                  return Bgra(255 - x * 4 / s, (x + y) * 3 / s % 256, 128 + int(rng() % 64));
              }));
    for (int i = 0; i <= 5; ++i)
        AddFrame(a, 10, {{true, 0, 0}, {true, 0, 0, uint8_t(255 - i * 51)}});
}

inline void ScreenRecording(CAnimation& a, int s) {
    InitAnimation(a, 64 * s, 48 * s);
    AddObject(a, Picture(64 * s, 48 * s, [s](int x, int y) {
                  return (y / s % 12 < 2) ? Bgra(40, 40, 90) : Bgra(230, 230, 225 + (x % 3));
              }));
    AddObject(a, Picture(5 * s, 3 * s, [](int, int) { return Bgra(0, 0, 0); }));  // caret
    AddObject(
        a, Picture(12 * s, 6 * s, [s](int x, int) { return Bgra(x / s * 20, 90, 0); }));  // popup
    for (int i = 0; i < 8; ++i)
        AddFrame(a, 5,
                 {{true, 0, 0}, {i % 2 == 0, (6 + 6 * i) * s, 20 * s}, {i >= 4, 40 * s, 30 * s}});
}

inline void TextBanner(CAnimation& a, int s) {
    InitAnimation(a, 60 * s, 16 * s);
    AddObject(a, Picture(60 * s, 16 * s, [](int, int) { return Bgra(20, 20, 120); }));
    AddObject(a, Picture(30 * s, 8 * s, [s](int x, int y) {
                  return ((x / s / 3 + y / s / 2) % 3 == 0) ? Bgra(255, 230, 0) : Bgra(0, 0, 0, 0);
              }));
    for (int i = 0; i < 8; ++i) AddFrame(a, 6, {{true, 0, 0}, {true, (60 - 10 * i) * s, 4 * s}});
}

inline void StillOpaque(CAnimation& a, int s) {
    InitAnimation(a, 20 * s, 20 * s);
    AddObject(
        a, Picture(20 * s, 20 * s, [s](int x, int y) { return Bgra(x * 12 / s, y * 12 / s, 77); }));
    AddFrame(a, 0, {{true, 0, 0}});
}

inline void StillTransparent(CAnimation& a, int s) {
    InitAnimation(a, 20 * s, 20 * s);
    AddObject(a, Picture(10 * s, 10 * s,
                         [s](int x, int y) { return Bgra(x * 20 / s, 100, y * 20 / s); }));
    AddFrame(a, 0, {{true, 5 * s, 3 * s}});
}

inline void RepeatingFrames(CAnimation& a, int s) {
    InitAnimation(a, 24 * s, 24 * s);
    AddObject(
        a, Picture(24 * s, 24 * s, [s](int x, int y) { return Bgra(x * 10 / s, y * 10 / s, 0); }));
    AddObject(a, Picture(6 * s, 6 * s, [](int, int) { return Bgra(255, 255, 255); }));
    AddFrame(a, 10, {{true, 0, 0}, {false, 0, 0}});
    AddFrame(a, 20, {{true, 0, 0}, {false, 0, 0}});
    AddFrame(a, 30, {{true, 0, 0}, {false, 0, 0}});
    AddFrame(a, 10, {{true, 0, 0}, {true, 9 * s, 9 * s}});
    AddFrame(a, 10, {{true, 0, 0}, {false, 9 * s, 9 * s}});
}

inline void Interlaced(CAnimation& a, int s) {
    InitAnimation(a, 30 * s, 23 * s);
    AddObject(a, Picture(30 * s, 23 * s,
                         [s](int x, int y) { return Bgra(x * 8 / s, 255 - y * 10 / s, 40); }));
    AddObject(a, Picture(7 * s, 3 * s, [](int, int) { return Bgra(0, 0, 255); }));
    for (int i = 0; i < 4; ++i) {
        CAnimFrame* f = AddFrame(a, 10, {{true, 0, 0}, {true, (2 + 6 * i) * s, (3 + 5 * i) * s}});
        f->m_nIDFlags |= 0x40;
    }
}

// Disappearing content forces restore-to-background or whole frames.
inline void Vanishing(CAnimation& a, int s) {
    InitAnimation(a, 32 * s, 32 * s);
    AddObject(a, Picture(10 * s, 10 * s, [](int, int) { return Bgra(255, 0, 0); }));
    AddObject(a, Picture(10 * s, 10 * s, [](int, int) { return Bgra(0, 255, 0); }));
    AddFrame(a, 10, {{true, 2 * s, 2 * s}, {false, 0, 0}});
    AddFrame(a, 10, {{false, 2 * s, 2 * s}, {true, 20 * s, 20 * s}});
    AddFrame(a, 10, {{true, 2 * s, 2 * s}, {false, 20 * s, 20 * s}});
    AddFrame(a, 10, {{false, 2 * s, 2 * s}, {false, 20 * s, 20 * s}});  // nothing at all
    AddFrame(a, 10, {{true, 2 * s, 2 * s}, {true, 20 * s, 20 * s}});
}

struct GifFixture {
    const char* name;
    void (*build)(CAnimation&, int scale);
    bool oldBrowser;
};
inline void PrintTo(const GifFixture& f, std::ostream* os) {
    *os << f.name;
}

inline constexpr GifFixture kGifFixtures[] = {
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

}  // namespace animotra::test
