// Small utilities shared by many windows and writers: number parsing for edit fields,
// temporary file names, the program's folder, byte order and palette tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "raster/dib.h"

namespace animotra {

// Parses the text of a number field. Digits accumulate in decimal; at the first position a
// '+' or ',' is skipped and a '-' makes the number negative; later a ',' (thousands separator)
// is skipped. Any other character, or a value outside int32, stops the parse with false. The
// value read so far, with its sign, is stored on every return; an empty text is 0 and true.
bool ParseInteger(std::string_view text, int& value);

// Reserves and returns the first free name folder/tempN.extension (N = 0, 1, ...): the file is
// created empty with O_EXCL, so no other process can take the same name between the test and
// the use. Empty when the folder cannot hold it. Pass PrivateTempDir() as the folder.
std::string MakeTempFileName(const std::filesystem::path& folder, std::string_view extension);

// This process's own temporary folder (mode 0700, made with mkdtemp under $TMPDIR or /tmp on
// first use, removed with its contents at exit). Empty when it could not be made.
const std::filesystem::path& PrivateTempDir();

// The folder of the running program file; the whole path when it has no folder part.
std::string GetModuleDirectory();

constexpr uint16_t SwapBytes16(uint16_t v) {
    return uint16_t((v >> 8) | (v << 8));
}

// True for an 8-bit picture whose palette entry i is grey level i for every entry.
bool DibIsGrayPalette(const Image* img);

}  // namespace animotra
