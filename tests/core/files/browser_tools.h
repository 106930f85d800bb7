// Running pages in headless Chromium from the tests: where the npm test tools are, writing the
// expected pictures, and asking Pillow how close a screenshot comes to one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../imageio/io_test_util.h"

namespace animotra::test {

// The folder scripts/test installs the Flash player and the browser driver into.
inline std::filesystem::path BrowserToolsDir() {
    if (const char* env = std::getenv("ANIMOTRA_BROWSER_TOOLS")) return env;
    return ANIMOTRA_BROWSER_TOOLS_DEFAULT;
}

inline std::string ChromiumPath() {
    std::string out = Run("command -v chromium");
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Why the browser tests cannot run here, or empty when they can.
inline std::string BrowserMissing(bool needNpmTools) {
    if (ChromiumPath().empty()) return "chromium is not installed";
    if (needNpmTools &&
        !std::filesystem::exists(BrowserToolsDir() / "node_modules/@ruffle-rs/ruffle/ruffle.js"))
        return "the Flash player test tools are not installed (scripts/test installs them)";
    return {};
}

// Rows of R, G, B from the top as a binary PPM file.
inline bool WritePpm(const std::filesystem::path& path, const std::vector<uint8_t>& rgb, int w,
                     int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

// The best PSNR of the expected picture against any of the pictures; -1 when the tool failed.
inline double BestMatch(const std::filesystem::path& expected,
                        const std::vector<std::string>& pictures) {
    std::string cmd = "/usr/bin/python3 " + std::string(ANIMOTRA_TEST_TOOLS) + "/best_match.py " +
                      Quote(expected);
    for (const std::string& p : pictures) cmd += " " + Quote(p);
    int status = 0;
    const std::string out = Run(cmd, &status);
    if (status != 0) return -1;
    return std::atof(out.c_str());
}

// The lines a command printed.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace animotra::test
