/*
 * Helpers that do not call each other: number parsing, temporary files, the program's folder and a
 * palette test. They report failure through false or an empty result. The only state kept is the
 * private temporary folder, made on the first PrivateTempDir call and meant to be passed to
 * MakeTempFileName.
 */
#include "raster/raster_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace animotra {

bool ParseInteger(std::string_view text, int& value) {
    bool negative = false;
    int64_t magnitude = 0;
    // A negative number may reach one further than a positive one.
    const int64_t limit = int64_t(INT_MAX) + 1;
    auto store = [&] { value = int(negative ? -magnitude : magnitude); };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            int64_t next = magnitude * 10 + (c - '0');
            // Tested before the digit is accepted, so "2147483648" fails with 214748364 stored,
            // while "-2147483648" passes as INT_MIN.
            if (next > (negative ? limit : int64_t(INT_MAX))) {
                store();
                return false;
            }
            magnitude = next;
        } else if (c == ',') {
            continue;
        } else if (i == 0 && c == '+') {
            continue;
        } else if (i == 0 && c == '-') {
            negative = true;
        } else {
            store();
            return false;
        }
    }
    store();
    return true;
}

std::string MakeTempFileName(const std::filesystem::path& folder, std::string_view extension) {
    if (folder.empty()) return {};
    // The count is bounded so a folder we cannot write to, or one full of our names, ends.
    for (int n = 0; n < 100000; ++n) {
        std::filesystem::path name =
            folder / ("temp" + std::to_string(n) + "." + std::string(extension));
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name.string();
        }
        // Only a taken name is worth another number; any other error would most likely repeat for
        // each one.
        if (errno != EEXIST) return {};
    }
    return {};
}

namespace {

struct PrivateDir {
    std::filesystem::path path;
    pid_t owner = 0;

    PrivateDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/animotra-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, NUL-terminated copy.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) {
            path = buf.data();
            owner = ::getpid();
        }
    }
    ~PrivateDir() {
        // A forked child must not remove the folder its parent still uses.
        if (path.empty() || ::getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& PrivateTempDir() {
    // A function-local static: the constructor runs once, even with several threads calling, and
    // the destructor runs at normal exit.
    static PrivateDir dir;
    return dir.path;
}

std::string GetModuleDirectory() {
    std::error_code ec;
    std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return {};
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return exe;
    return exe.substr(0, slash);
}

bool DibIsGrayPalette(const Image* img) {
    if (!DibIsSane(img) || img->biBitCount != 8) return false;
    const RGBQUAD* pal = DibPalette(img);
    uint32_t n = DibPaletteEntries(img);
    for (uint32_t i = 0; i < n; ++i) {
        // All three channels must equal the index, so pixel values can be used directly as grey
        // levels.
        if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i) return false;
    }
    return true;
}

}  // namespace animotra
