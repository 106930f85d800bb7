// Helpers of the codec tests: a private scratch folder, running the independent tools, and
// building small palette and true-colour pictures.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "imageio/codec_util.h"
#include "imageio/image_io.h"
#include "raster/dib.h"

namespace animotra::test {

class ScratchDir {
public:
    ScratchDir() {
        std::string t = (std::filesystem::temp_directory_path() / "animotra-io-XXXXXX").string();
        if (mkdtemp(t.data())) path_ = t;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a shell command line; returns its standard output, and its exit status in *status.
inline std::string Run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    std::FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    if (status) *status = st;
    return out;
}

inline std::string Quote(const std::filesystem::path& p) {
    std::string s = "'";
    for (char c : p.string()) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

// Runs a Python script under Debian's interpreter (which has Pillow), isolated from the
// current folder and the user's site packages.
inline std::string Python(const ScratchDir& dir, const std::string& script,
                          const std::string& args = "", int* status = nullptr) {
    auto file = dir / "script.py";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    return Run("/usr/bin/python3 -I " + Quote(file) + " " + args, status);
}

// An 8-bit picture with a palette of `colors` distinct entries and indices from f(x, y).
template <typename F>
ImagePtr MakeIndexed(int w, int h, int colors, F f) {
    ImagePtr img = DibCreate(w, h, 8, colors);
    RGBQUAD* pal = DibPalette(img.get());
    for (int i = 0; i < colors; ++i)
        pal[i] = {uint8_t(i * 37 + 11), uint8_t(i * 91 + 3), uint8_t(255 - i * 53), 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) DibRow(img.get(), y)[x] = uint8_t(f(x, y) % colors);
    return img;
}

template <typename F>
ImagePtr MakeTrueColor(int w, int h, int bits, F f) {
    ImagePtr img = DibCreate(w, h, bits, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = f(x, y);  // 0xAARRGGBB
            uint8_t* p = DibRow(img.get(), y) + x * (bits / 8);
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
            if (bits == 32) p[3] = uint8_t(c >> 24);
        }
    return img;
}

// What a viewer shows of a block, as R,G,B,A rows from the top; transparent pixels all zero.
inline std::vector<uint8_t> Shown(const COrvSubImageBlock& b) {
    const Image* img = b.GetImage();
    std::vector<uint8_t> out;
    for (int y = 0; y < DibHeight(img); ++y)
        for (int x = 0; x < DibWidth(img); ++x) {
            uint8_t p[4];
            DibPixelBGRA(img, x, y, p);
            if (b.GetMask() && MaskBit(b.GetMask(), x, y)) p[3] = 0;
            if (p[3] == 0) p[0] = p[1] = p[2] = 0;
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    return out;
}

inline int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 999;
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
    return d;
}

inline uint32_t PixelARGB(const Image* img, int x, int y) {
    uint8_t p[4];
    DibPixelBGRA(img, x, y, p);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::vector<uint8_t> v;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return v;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
    std::fclose(f);
    return v;
}

inline void WriteAll(const std::filesystem::path& p, const std::vector<uint8_t>& v) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(v.data(), 1, v.size(), f);
    std::fclose(f);
}

}  // namespace animotra::test
