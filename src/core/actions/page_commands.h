// The edits of the Animation and Frame pages: each compares the new value with the model's,
// pushes one undo action when it differs, marks the document modified and stores the value.
// True when something changed.
#pragma once

#include <string>

#include "document/animotra_doc.h"

namespace animotra {

// The loop setting: forever, or the repeat count.
bool SetAnimationLoop(CAnimotraDoc& doc, bool loopForever);
bool SetAnimationRepeatCount(CAnimotraDoc& doc, int32_t count);
bool SetAnimationComment(CAnimotraDoc& doc, const std::string& comment);

// A frame the page may edit: one that is still in the animation.
bool IsEditableFrame(const CAnimotraDoc& doc, const CAnimFrame* frame);
// The frame's row in the frames list is repainted.
bool SetFrameDelay(CAnimotraDoc& doc, CAnimFrame* frame, uint16_t delay);
// Inverts the interlace flag; the Optimize page, when it shows, estimates the size again.
bool ToggleFrameInterlace(CAnimotraDoc& doc, CAnimFrame* frame);

}  // namespace animotra
