// Files added to the animation as frames: the frames list's Add Frames commands and files
// dropped on the window. One undoable edit for all the files.
#pragma once

#include <filesystem>
#include <vector>

#include "document/animotra_doc.h"

namespace animotra {

// Loads each file in order through the document's opener and inserts its frames after the
// current frame (after the frames of the files before it). Its objects join the document,
// named by the object counter and selected, hidden in every other frame; the new frames hold
// hidden placements of the objects they lack and become the selected frames. A file that
// cannot be read is reported with its reason and skipped. images tells image files (true)
// from a video (false) for the undo name. False, with nothing changed and no undo step, when
// no file could be read.
bool AddFramesFromFiles(CAnimotraDoc& doc, const std::vector<std::filesystem::path>& names,
                        bool images);

}  // namespace animotra
