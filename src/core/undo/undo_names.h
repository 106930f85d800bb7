// The Edit-menu names of the actions whose name depends on a kind. Each kind has the name the
// action bears when built, the one its Undo gives it and the one its Redo gives it back; they
// are kept as three literals because a few kinds do not pair up ("Undo Spin3D" is redone as
// "Redo Spin"). A kind outside a table has no names: the action's name stays as it is.
#pragma once

namespace animotra {

struct UndoNames {
    const char* built;      // in the undo list after the edit
    const char* afterUndo;  // in the redo list
    const char* afterRedo;  // back in the undo list
};

// Add (0), delete (1) and duplicate (2) frames.
const UndoNames* FrameListNames(int kind);
// Move a frame to the first (0), last (1), previous (2) or next (3) place.
const UndoNames* MoveFrameNames(int kind);
// Frames or objects inserted from elsewhere: banner text (0), transition effects (1-24, 29,
// 30), the diamonds and ripple commands (25, 26), image files and video added (27, 28).
const UndoNames* InsertFramesNames(int kind);
// Objects created, duplicated, deleted, combined, pasted or painted (0-12; 4 has none).
const UndoNames* ObjectListNames(int kind);
// Stacking order: to front (0), to back (1), forward (2), backward (3).
const UndoNames* ArrangeObjectsNames(int kind);
// Image edits of several objects: trim (0), pencil line (1), flood (2), crop (3).
const UndoNames* ImageChangeNames(int kind);
// Pixel selections: rectangle, ellipse, lasso, magic wand, all, none, invert (0-6).
const UndoNames* SelectionNames(int kind);
// Pixel processes (0-12); the action's name is "Undo " or "Redo " and this text. Null outside.
const char* ImageProcessText(int kind);

}  // namespace animotra
