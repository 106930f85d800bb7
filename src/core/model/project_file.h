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

// The memory one open may take unless the caller says otherwise.
constexpr uint64_t kDefaultOpenBudget = uint64_t(3) << 30;

// What the last load found out about the file.
struct LoadFlags {
    bool loadedFromProject = false;  // names and placements are kept as stored
    bool psdLayersImported = false;  // layers already share one object order
    // In: what drawing the file's objects may take in all, estimated before the first is drawn.
    uint64_t memoryBudget = kDefaultOpenBudget;
    // Out: why a load failed, as a message id (0 for a file that is simply damaged).
    int failureReason = 0;
    // Out: a message for a load that succeeded without all of the file (0 for none), with
    // the file's name; and the line under it that says why (0 for none), naming a number.
    int warning = 0;
    int warningReason = 0;
    int warningNumber = 0;
};

class CShape;
class CFrameObject;
struct RenderCost;

// A new empty shape for an object kind that has one (1 to 6); null for any other kind.
CShape* NewShapeOfKind(uint32_t kind);
// What drawing an object's picture (its shape's render, or the picture it holds) and, with
// hasShadow, its shadow will take.
RenderCost ObjectCost(const CFrameObject& object, bool hasShadow);

}  // namespace animotra
