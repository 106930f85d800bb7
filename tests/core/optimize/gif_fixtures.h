// Fixture animations for the GIF optimiser, shared by its replay test and the GIF benchmark.
// Every builder takes a whole-number scale: 1 gives the small animations the tests use, larger
// scales give the same scenes with every size and position multiplied (the benchmark uses
// about 320 pixels across so that times mean something). Colours are computed from the
// scaled-down coordinates, so gradients stay smooth and in range at any scale.
#pragma once

#include <algorithm>
#include <cmath>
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

// ---- animations of one full picture per frame, as importing a recording leaves them ----

// One frame per picture, each showing its own picture whole at the top-left corner and
// holding a hidden placement of every other one.
inline void AddPictureFrames(CAnimation& a, const std::vector<uint16_t>& delays,
                             std::vector<ImagePtr> pictures) {
    std::vector<CFrameObject*> objects;
    for (ImagePtr& p : pictures) objects.push_back(AddObject(a, std::move(p)));
    for (size_t i = 0; i < objects.size(); ++i) {
        CAnimFrame* f = NewFrame(a, delays[i]);
        for (size_t k = 0; k < objects.size(); ++k) Place(*f, objects[k], 0, 0, k == i);
    }
}

// Anti-aliased glyph shapes: per glyph and pixel three coverages 0..255 (red, green and blue
// sampled a third of a pixel apart, as sub-pixel text rendering does).
struct GlyphSet {
    int w = 0, h = 0;
    std::vector<std::vector<uint8_t>> glyphs;

    GlyphSet(int width, int height, int count) : w(width), h(height) {
        std::mt19937 rng(5);
        for (int g = 0; g < count; ++g) {
            // Two or three strokes per glyph: bars, slants and bowls in a unit cell.
            struct Stroke {
                int kind;
                double a, b;
            };
            std::vector<Stroke> strokes;
            const int n = 2 + int(rng() % 2);
            for (int s = 0; s < n; ++s)
                strokes.push_back(
                    {int(rng() % 4), 0.2 + (rng() % 60) / 100.0, 0.2 + (rng() % 60) / 100.0});
            auto inside = [&](double u, double v) {
                for (const Stroke& s : strokes) {
                    const double t = 0.09;
                    if (s.kind == 0 && std::abs(u - s.a) < t && v > 0.15) return true;
                    if (s.kind == 1 && std::abs(v - s.b) < t * 0.8 && u > 0.1 && u < 0.9)
                        return true;
                    if (s.kind == 2 && std::abs((u - 0.5) - (v - 0.5) * (s.a - 0.5) * 2) < t &&
                        v > 0.15)
                        return true;
                    if (s.kind == 3) {
                        const double d = std::hypot(u - 0.5, (v - 0.62) * 1.3);
                        if (std::abs(d - 0.28) < t) return true;
                    }
                }
                return false;
            };
            std::vector<uint8_t> cov(size_t(w) * h * 3);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int ch = 0; ch < 3; ++ch) {
                        int hits = 0;
                        for (int sy = 0; sy < 4; ++sy)
                            for (int sx = 0; sx < 4; ++sx)
                                hits += inside((x + (ch - 1) / 3.0 + (sx + 0.5) / 4) / w,
                                               (y + (sy + 0.5) / 4) / h);
                        cov[(size_t(y) * w + x) * 3 + ch] = uint8_t(hits * 255 / 16);
                    }
            glyphs.push_back(std::move(cov));
        }
    }

    // Draws glyph g with its top-left corner at (x, y) of a 32-bit picture in colour ink.
    void Draw(Image* img, int g, int x0, int y0, uint32_t inkBgra) const {
        const std::vector<uint8_t>& cov = glyphs[size_t(g) % glyphs.size()];
        const int ink[3] = {int((inkBgra >> 16) & 255), int((inkBgra >> 8) & 255),
                            int(inkBgra & 255)};
        for (int y = 0; y < h; ++y) {
            if (y0 + y < 0 || y0 + y >= DibHeight(img)) continue;
            for (int x = 0; x < w; ++x) {
                if (x0 + x < 0 || x0 + x >= DibWidth(img)) continue;
                uint8_t* p = DibPixel32(img, x0 + x, y0 + y);
                for (int ch = 0; ch < 3; ++ch) {
                    const int c = cov[(size_t(y) * w + x) * 3 + ch];
                    uint8_t& v = p[2 - ch];  // B, G, R in memory
                    v = uint8_t((v * (255 - c) + ink[ch] * c + 127) / 255);
                }
            }
        }
    }
};

// A desktop window recorded while someone types: a dark title bar, a toolbar of shaded icons,
// a light sidebar with a list, a white page of anti-aliased text that grows by a few
// characters a frame and scrolls when the typing reaches the bottom (and once up and back by
// hand), a blinking caret, a mouse pointer that moves now and then, and a menu with a soft
// shadow that opens for a while. Every frame is a whole picture of its own.
inline void ScreenRecordingFrames(CAnimation& a, int w, int h, int frames) {
    InitAnimation(a, w, h);
    const int line = std::max(6, h / 45);  // line height
    const int gw = std::max(3, line / 2), gh = std::max(4, line * 3 / 4);
    const GlyphSet font(gw, gh, 40);
    const int title = line * 2, toolbar = line * 2, side = w / 6, scrollW = std::max(3, w / 90);
    const int pageX = side + line, pageY = title + toolbar + line / 2;
    const int pageW = w - scrollW - pageX - line, pageH = h - pageY;
    const int cols = std::max(8, pageW / gw), visible = std::max(2, pageH / line);
    const int typedPerFrame = 3;
    // The text: words of 2 to 9 glyphs; the first lines were there before the recording.
    std::mt19937 rng(17);
    const int startLines = visible - 3;
    const int totalLines = startLines + frames * typedPerFrame / cols + 3;
    std::vector<std::vector<int>> text{size_t(totalLines)};  // glyph per column, -1 space
    for (auto& row : text) {
        row.assign(size_t(cols), -1);
        int c = 0;
        while (c < cols - 2) {
            const int len = 2 + int(rng() % 8);
            for (int k = 0; k < len && c < cols; ++k) row[size_t(c++)] = int(rng() % 40);
            ++c;
        }
    }
    auto bgra = [](int r, int g, int b) { return Bgra(r, g, b); };
    auto fill = [](Image* img, int x0, int y0, int x1, int y1, uint32_t v) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, DibWidth(img)), y1 = std::min(y1, DibHeight(img));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) std::memcpy(DibPixel32(img, x, y), &v, 4);
    };
    // The parts that never change, drawn once.
    ImagePtr chrome = DibCreate(w, h, 32, 0);
    fill(chrome.get(), 0, 0, w, h, bgra(255, 255, 255));
    fill(chrome.get(), 0, 0, w, title, bgra(43, 43, 48));
    for (int k = 0; k < 24; ++k)
        font.Draw(chrome.get(), k * 7, line + k * gw, (title - gh) / 2, bgra(232, 232, 232));
    fill(chrome.get(), 0, title, w, title + toolbar, bgra(250, 250, 250));
    for (int i = 0; i < 10; ++i) {  // icons: shaded discs of different hues
        const int cx = line + i * toolbar * 3 / 2 + toolbar / 2, cy = title + toolbar / 2;
        const int rad = toolbar * 3 / 8;
        for (int y = cy - rad; y <= cy + rad; ++y)
            for (int x = cx - rad; x <= cx + rad; ++x) {
                const double d = std::hypot(x - cx, y - cy) / rad;
                if (d > 1 || x < 0 || x >= w) continue;
                const double shade =
                    1.0 - 0.5 * std::hypot(x - cx + rad / 3.0, y - cy + rad / 3.0) / rad;
                const int r = int(std::clamp((40 + i * 21 % 200) * (0.5 + shade), 0.0, 255.0));
                const int g = int(std::clamp((200 - i * 17 % 150) * (0.5 + shade), 0.0, 255.0));
                const int b = int(std::clamp((90 + i * 37 % 160) * (0.5 + shade), 0.0, 255.0));
                const uint32_t v = bgra(r, g, b);
                std::memcpy(DibPixel32(chrome.get(), x, y), &v, 4);
            }
    }
    fill(chrome.get(), 0, title + toolbar, side, h, bgra(242, 242, 242));
    fill(chrome.get(), side, title + toolbar, side + 1, h, bgra(218, 218, 218));
    fill(chrome.get(), w - scrollW, title + toolbar, w, h, bgra(240, 240, 240));

    std::vector<ImagePtr> pictures;
    std::mt19937 moves(23);
    int mouseX = w / 2, mouseY = h / 2, targetX = mouseX, targetY = mouseY;
    for (int f = 0; f < frames; ++f) {
        ImagePtr img = DibCopy(chrome.get());
        // The sidebar's list with one selected row that changes with each menu.
        const int selected = 2 + (f / 120) % 5;
        for (int item = 0; item < (h - pageY) / line; ++item) {
            const int y = pageY + item * line;
            if (item == selected) fill(img.get(), 0, y, side, y + line, bgra(204, 228, 247));
            for (int k = 0; k < 6 + item * 5 % 9 && (k + 2) * gw < side; ++k)
                font.Draw(img.get(), item * 11 + k, line + k * gw, y + (line - gh) / 2,
                          bgra(70, 70, 70));
        }
        // The page: typing position, and the first line shown (follows the typing, except
        // for a scroll up and back down by hand in the second third).
        const int typed = f * typedPerFrame;
        const int curLine = startLines + typed / cols, curCol = typed % cols;
        int first = std::max(0, curLine - visible + 2);
        const int third = frames / 3;
        if (f >= third && f < third + 40) {
            const int t = f - third;
            first = std::max(0, first - std::min(t, 40 - t) / 2);
        }
        for (int l = 0; l < visible; ++l) {
            const int tl = first + l;
            if (tl > curLine) break;
            const int upto = tl == curLine ? curCol : cols;
            for (int c = 0; c < upto; ++c) {
                const int g = text[size_t(tl)][size_t(c)];
                if (g >= 0)
                    font.Draw(img.get(), g, pageX + c * gw, pageY + l * line, bgra(28, 28, 28));
            }
        }
        if ((f / 8) % 2 == 0 && curLine >= first && curLine < first + visible)
            fill(img.get(), pageX + curCol * gw, pageY + (curLine - first) * line,
                 pageX + curCol * gw + 1, pageY + (curLine - first + 1) * line, bgra(0, 0, 0));
        // The scroll bar's thumb.
        const int track = h - title - toolbar, thumb = std::max(line, track * visible / totalLines);
        const int thumbY =
            title + toolbar + (track - thumb) * first / std::max(1, totalLines - visible);
        fill(img.get(), w - scrollW + 1, thumbY, w - 1, thumbY + thumb, bgra(192, 192, 192));
        // A menu with a soft shadow, open for 20 frames of every 120.
        if (f % 120 >= 60 && f % 120 < 80) {
            const int mx = side + w / 8, my = title + toolbar, mw = w / 5, mh = line * 9;
            const int blur = std::max(2, line / 2);
            for (int y = my; y < my + mh + blur * 2; ++y)
                for (int x = mx; x < mx + mw + blur * 2; ++x) {
                    if (x >= w || y >= h) continue;
                    const int dx = std::max({0, mx + blur - x, x - (mx + mw + blur)});
                    const int dy = std::max({0, my + blur - y, y - (my + mh + blur)});
                    const double d = std::hypot(dx, dy) / blur;
                    if (d >= 1) continue;
                    uint8_t* p = DibPixel32(img.get(), x, y);
                    const double k = 1 - 0.35 * (1 - d);
                    for (int ch = 0; ch < 3; ++ch) p[ch] = uint8_t(p[ch] * k);
                }
            fill(img.get(), mx, my, mx + mw, my + mh, bgra(252, 252, 252));
            for (int item = 0; item < 8; ++item)
                for (int k = 0; k < 5 + item % 4; ++k)
                    font.Draw(img.get(), item * 3 + k, mx + line + k * gw,
                              my + item * line + line / 2, bgra(40, 40, 40));
        }
        // The mouse pointer: it rests, then moves to a new place over a dozen frames.
        if (f % 30 == 0) {
            targetX = int(moves() % uint32_t(w - line));
            targetY = int(moves() % uint32_t(h - line));
        }
        if (f % 30 < 12) {
            mouseX += (targetX - mouseX) / (12 - f % 30);
            mouseY += (targetY - mouseY) / (12 - f % 30);
        }
        for (int y = 0; y < line; ++y)
            for (int x = 0; x <= y * 2 / 3; ++x) {
                const bool edge = x == 0 || x == y * 2 / 3 || y == line - 1;
                fill(img.get(), mouseX + x, mouseY + y, mouseX + x + 1, mouseY + y + 1,
                     edge ? bgra(255, 255, 255) : bgra(0, 0, 0));
            }
        pictures.push_back(std::move(img));
    }
    const std::vector<uint16_t> delays(pictures.size(), 10);
    AddPictureFrames(a, delays, std::move(pictures));
}

// Two photographs (smooth light, textures and grain) and a cross-fade from one to the other:
// every frame has colours of its own, over a million in all at 320 by 240 and 20 frames.
inline void PhotoCrossFadeFrames(CAnimation& a, int w, int h, int frames) {
    InitAnimation(a, w, h);
    auto photo = [&](uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> phase(0, 6.283);
        const double p[6] = {phase(rng), phase(rng), phase(rng),
                             phase(rng), phase(rng), phase(rng)};
        std::vector<double> px(size_t(w) * h * 3);
        std::normal_distribution<double> grain(0, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double u = double(x) / w, v = double(y) / h;
                const double light =
                    0.55 + 0.35 * std::sin(u * 2.1 + p[0]) * std::cos(v * 1.7 + p[1]);
                const double texture = 0.08 * std::sin(u * 41 + 9 * std::sin(v * 7 + p[2])) +
                                       0.05 * std::sin((u + v) * 97 + p[3]);
                for (int ch = 0; ch < 3; ++ch) {
                    const double hue =
                        0.6 + 0.4 * std::sin(u * (2 + ch) + v * (3 - ch) + p[4 + ch % 2]);
                    px[(size_t(y) * w + x) * 3 + size_t(ch)] =
                        std::clamp(255 * light * hue + 255 * texture + grain(rng), 0.0, 255.0);
                }
            }
        return px;
    };
    const std::vector<double> from = photo(101), to = photo(202);
    std::vector<ImagePtr> pictures;
    for (int f = 0; f < frames; ++f) {
        const double t = frames > 1 ? double(f) / (frames - 1) : 0;
        ImagePtr img = DibCreate(w, h, 32, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (size_t(y) * w + x) * 3;
                uint8_t* p = DibPixel32(img.get(), x, y);
                for (int ch = 0; ch < 3; ++ch)
                    p[2 - ch] = uint8_t(
                        std::lround(from[i + size_t(ch)] * (1 - t) + to[i + size_t(ch)] * t));
                p[3] = 255;
            }
        pictures.push_back(std::move(img));
    }
    const std::vector<uint16_t> delays(pictures.size(), 10);
    AddPictureFrames(a, delays, std::move(pictures));
}

inline void RecordingOfTyping(CAnimation& a, int s) {
    ScreenRecordingFrames(a, 128 * s, 72 * s, 16);
}

inline void PhotoCrossFade(CAnimation& a, int s) {
    PhotoCrossFadeFrames(a, 32 * s, 24 * s, 20);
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
    {"recording", RecordingOfTyping, true},
    {"photo_fade", PhotoCrossFade, true},
};

}  // namespace animotra::test
