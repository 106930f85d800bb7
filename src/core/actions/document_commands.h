// The document's own commands of the Object and Frames menus: one delay for many frames, a new
// canvas size, a resize of the whole animation, and image or video files added as objects.
// The dialogs' answers come in as plain values. Each records one undo action, marks the
// document modified and announces the change.
#pragma once

#include <filesystem>
#include <vector>

#include "document/animotra_doc.h"

namespace animotra {

// Every frame (allFrames) or the frames list's selected frames take the delay; the delay also
// becomes DefaultDelay, held to that setting's range. False, with no action, when every frame
// concerned had that delay already.
bool MakeSameDelay(CAnimotraDoc& doc, int delay, bool allFrames);
// The delay DefaultDelay may store for a chosen one.
int DefaultDelayFor(int delay);

// Where the old picture goes on a canvas of the new size: by the ResizingReference setting,
// the stored offsets, else the anchor ReferencePos (0 top left ... 8 bottom right, row by row)
// with halves truncated toward zero.
Point CanvasContentOffset(const CSettings& settings, int oldWidth, int oldHeight, int newWidth,
                          int newHeight);
// The canvas takes the size and every placement moves by the offset. False, with no action,
// for an unchanged or unusable size.
bool ResizeCanvas(CAnimotraDoc& doc, int width, int height, Point offset);
// Every object scales by the ratio of the sizes and every placement's position with it. False,
// with no action, for an unchanged or unusable size, or while the canvas has no size to scale
// from.
bool ResizeAnimation(CAnimotraDoc& doc, int width, int height);

// The pictures (images true) or videos of the files become objects of every frame, shown in
// the current frame only, and the selection. A file that cannot be read is told and skipped;
// false, with no action, when none could be read.
bool AddObjectsFromFiles(CAnimotraDoc& doc, const std::vector<std::filesystem::path>& names,
                         bool images);

}  // namespace animotra
