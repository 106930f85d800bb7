// Exporting frames to picture files: the formats a frame can be written in, the file names an
// export writes (the extension forced to the format's, a zero-padded number per frame).
#pragma once

#include <filesystem>
#include <string>

#include "imageio/image_io.h"

namespace animotra {

// One picture format of the frame export. `code` is the value of the CurrentFilter setting.
struct FrameExportFormat {
    int code;
    int commandId;
    ImageIOFormat format;
    const char* extension;     // the format's own, lower case with the dot
    const char* alsoAccepted;  // a second spelling kept as typed, or null
    int sizeLimitMessage;      // 0: any canvas size
    int fixedOption;           // the option word, where the dialog does not choose it
};

// The format of a CurrentFilter code (1 GIF .. 11 ANI); null for any other.
const FrameExportFormat* FindFrameExportFormat(int code);

// Where the numbered files of an export go: base + number + extension.
struct ExportNames {
    std::filesystem::path base;
    std::string extension;
};

// Splits the last component at its last '.' (the extension lower-cased, the rest of the path
// kept as typed) and forces the format's extension: none becomes the format's, an accepted one
// stays, any other is kept as part of the base and the format's follows.
ExportNames ForceExportExtension(const std::filesystem::path& path,
                                 const FrameExportFormat& format);

// Decimal digits of count, plus one.
int ExportNumberWidth(int count);
// base + k left-padded with '0' to width + extension.
std::filesystem::path NumberedExportPath(const ExportNames& names, int k, int width);

}  // namespace animotra
