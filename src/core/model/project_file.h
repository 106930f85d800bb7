// The program's own project file (".amt"): the canvas, the shared objects with their shapes and
// shadow settings, and every frame with its placements. Written as version "2003"; versions
// "1000" and "2000" to "2003" are read. Every count, size and offset is checked against the
// bytes there are, so a damaged file is refused and the animation is left empty.
#pragma once

#include <cstdint>

namespace animotra {

constexpr uint32_t kProjectHeaderSize = 36;
constexpr uint32_t kProjectEntrySize2000 = 64;
constexpr uint32_t kProjectEntrySize2001 = 84;
constexpr uint32_t kProjectEntrySize2003 = 88;  // also 2002
constexpr uint32_t kProjectFrameRecordSize = 16;
constexpr uint32_t kProjectPlacementSize = 12;
constexpr uint32_t kProjectNameSize = 48;

// What the last load found out about the file.
struct LoadFlags {
    bool loadedFromProject = false;  // names and placements are kept as stored
    bool psdLayersImported = false;  // layers already share one object order
};

}  // namespace animotra
