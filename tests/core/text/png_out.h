// Writes a 32-bit Image as a PNG for a person to look at.
#pragma once

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "raster/dib.h"

namespace animotra::testing {

// The format is checked before the file is opened, so a refused image does not truncate an
// existing file.
inline bool WritePng(const Image* img, const std::filesystem::path& path) {
    if (!Is32Bit(img)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back here with a nonzero value. The body is then skipped
    // with ok still false, and the cleanup below runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        int w = DibWidth(img), h = DibHeight(img);
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(w) * 4);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = DibRow(img, y);
            for (int x = 0; x < w; ++x) {
                // Swaps blue and red, since PNG stores red first.
                row[size_t(x) * 4 + 0] = src[x * 4 + 2];
                row[size_t(x) * 4 + 1] = src[x * 4 + 1];
                row[size_t(x) * 4 + 2] = src[x * 4 + 0];
                row[size_t(x) * 4 + 3] = src[x * 4 + 3];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    // Also reached when either create call failed; libpng accepts null pointers here.
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed even after a failure, and an error in its
    // final flush counts too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace animotra::testing
