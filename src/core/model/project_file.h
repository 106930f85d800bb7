// The program's own project file (".amt"): the canvas, the shared objects with their shapes and
// shadow settings, and every frame with its placements. Written as version "2003"; versions
// "1000" and "2000" to "2003" are read. Every count, size and offset is checked against the
// bytes there are, so a damaged file is refused and the animation is left empty.
#pragma once

#include <cstdint>
#include <vector>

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
    // In: what the file's pictures may take in all, estimated before the first is drawn; 0 for
    // the machine's budget (MemoryBudget).
    uint64_t memoryBudget = 0;
    // In: read and check every record by the rules of an open, but decode no plain picture
    // and draw nothing (the save's check of what it wrote).
    bool checkOnly = false;
    // Out: why a load failed, as a message id (0 for a file that is simply damaged).
    int failureReason = 0;
    // Out: a message for a load that succeeded without all of the file (0 for none), with
    // the file's name; and the line under it that says why (0 for none), naming a number.
    int warning = 0;
    int warningReason = 0;
    int warningNumber = 0;
};

// 0 when the project file's bytes open as this program's reader opens them (memory aside);
// else the message saying why they would not.
int CheckProjectBytes(const std::vector<uint8_t>& bytes);

class CShape;
class CFrameObject;
struct RenderCost;

// A new empty shape for an object kind that has one (1 to 6); null for any other kind.
CShape* NewShapeOfKind(uint32_t kind);
// What the pictures a record itself holds take once read: a plain image's picture, or the
// source picture of a transformable image's shape.
RenderCost ReadPictureCost(const CFrameObject& object);
// What drawing an object's shape (if any) and then, with hasShadow, its shadow will take.
RenderCost DrawCost(const CFrameObject& object, bool hasShadow);
// Both: what one object read from a record takes in all.
RenderCost ObjectCost(const CFrameObject& object, bool hasShadow);

}  // namespace animotra
