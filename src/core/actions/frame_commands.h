// The document's commands on the frame sequence, as the frames list runs them: add, duplicate,
// delete, reverse and move the selected frames. Each records one undo action, marks the
// document modified and announces the change; questions (delete, reverse which frames) are
// asked by the caller, whose answers come in as arguments.
#pragma once

#include <vector>

#include "document/animotra_doc.h"

namespace animotra {

enum class FrameMove { ToFirst = 0, ToLast = 1, Backward = 2, Forward = 3 };

// Enabling rules (the Edit page is the caller's part).
bool HasSelectedFrames(const CAnimotraDoc& doc);
bool CanReverseFrames(const CAnimotraDoc& doc);
// Whether Reverse asks to reverse the selected frames or all: only with two or more selected
// (with fewer, all frames are reversed without a question).
bool ReverseAsksWhichFrames(const CAnimotraDoc& doc);
bool CanMoveSelectedFrames(const CAnimotraDoc& doc, FrameMove move);

// A new frame after the current one (at the end without a current frame), with a hidden copy of
// every placement of the current frame; it becomes the only selected frame.
CAnimFrame* AddNewFrame(CAnimotraDoc& doc);
// A copy of every selected frame, inserted after the highest selected frame in the order of the
// frames they copy; the copies become the selection in the order their frames were selected.
// False, with nothing changed and the out-of-memory message shown, when a copy fails.
bool DuplicateSelectedFrames(CAnimotraDoc& doc);
// Removes the selected frames; the frame that followed the last removed one (or the last frame)
// becomes the selection. Removing every frame leaves one transparent frame of the canvas size.
void DeleteSelectedFrames(CAnimotraDoc& doc);
// All frames, or only the selected ones among themselves.
void ReverseFrameOrder(CAnimotraDoc& doc, bool selectedOnly);
void MoveSelectedFrames(CAnimotraDoc& doc, FrameMove move);
// The selected frames, in their order, moved before the frame that is at dropIndex now
// (dropIndex = count: to the end); the unselected frames keep their order. False, with no
// action, when the order would not change.
bool MoveSelectedFramesTo(CAnimotraDoc& doc, int dropIndex);

// Order helpers, on the frame array alone (no action, no update).
// Swaps selected frames from both ends inward; unselected frames keep their places.
void ReverseSelectedFrames(CAnimation& animation, const CAnimFrameList& selection);
// The unselected frames in order; each selected frame, in frame order, inserted at its index
// minus (towardStart) or plus the offset, held to the order's ends.
void MoveSelectedFrames(CAnimation& animation, const CAnimFrameList& selection, int offset,
                        bool towardStart);
// Replaces the frame array with the same frames in a new order.
void SetFrameOrder(CAnimation& animation, const std::vector<CAnimFrame*>& order);

}  // namespace animotra
