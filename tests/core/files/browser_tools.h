// Running pages in headless Chromium from the tests: where the npm test tools are, writing the
// expected pictures, and asking Pillow how close a screenshot comes to one.
#pragma once

#include <unistd.h>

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

// The best PSNR of the expected picture against any of the pictures, each cut at (x, y); -1
// when the tool failed.
inline double BestMatch(const std::filesystem::path& expected,
                        const std::vector<std::string>& pictures, int x = 0, int y = 0) {
    std::string cmd = "/usr/bin/python3 " + std::string(ANIMOTRA_TEST_TOOLS) +
                      "/best_match.py --at " + std::to_string(x) + " " + std::to_string(y) + " " +
                      Quote(expected);
    for (const std::string& p : pictures) cmd += " " + Quote(p);
    int status = 0;
    const std::string out = Run(cmd, &status);
    if (status != 0) return -1;
    return std::atof(out.c_str());
}

// Chromium's own screenshot of a page (file or URL) in a window of the given size. Small
// windows cut the page off well above their bottom edge: ask for a few hundred pixels.
inline bool ChromiumScreenshot(const std::string& url, int w, int h,
                               const std::filesystem::path& png,
                               const std::filesystem::path& profile) {
    std::string cmd = Quote(ChromiumPath()) +
                      " --headless --disable-gpu --disable-quic --no-first-run"
                      " --disable-background-networking --disable-component-update --disable-sync"
                      " --hide-scrollbars --user-data-dir=" +
                      Quote(profile) + " --window-size=" + std::to_string(w) + "," +
                      std::to_string(h) + " --screenshot=" + Quote(png);
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) cmd += " --no-sandbox";
    int status = 0;
    Run(cmd + " " + Quote(url), &status);
    return status == 0 && std::filesystem::exists(png);
}

// The lines a command printed.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace animotra::test
