// The Edit-menu names of the actions whose name depends on a kind. Each kind has the name the
// action bears when built, the one its Undo gives it and the one its Redo gives it back; they
// are kept as three literals because a few kinds do not pair up ("Undo Spin3D" is redone as
// "Redo Spin"). A kind outside a table has no names: the action's name stays as it is.
#pragma once

namespace animotra {

// The kinds that builders pass, by what they record.
enum FrameListKind : int { kAddFrame = 0, kDeleteFrame = 1, kDuplicateFrame = 2 };
enum MoveFrameKind : int {
    kMoveToFirst = 0,
    kMoveToLast = 1,
    kMoveToPrevious = 2,
    kMoveToNext = 3
};
// Effects pass their own effect id (1-24, 29, 30).
enum InsertFramesKind : int {
    kInsertBanner = 0,
    kInsertDiamonds = 25,
    kInsertRipple = 26,
    kInsertImageFiles = 27,
    kInsertAviFile = 28,
};
enum ObjectListKind : int {
    kNewObject = 0,
    kDuplicateObjects = 1,
    kDeleteObjects = 2,
    kCombineObjects = 3,
    kMakeFrameSingleObject = 4,
    kPasteObjects = 5,
    kAddText = 8,
    kAddSymbol = 9,
    kPaintRectangle = 10,
    kPaintEllipse = 11,
    kPaintPolygon = 12,
};
enum ArrangeKind : int { kBringToFront = 0, kSendToBack = 1, kBringForward = 2, kSendBackward = 3 };
enum ImageChangeKind : int {
    kTrimObjects = 0,
    kPaintLine = 1,
    kFloodImage = 2,
    kCropSelection = 3
};
// The adjustment bars' and one-click commands' undo kinds.
enum ImageProcessKind : int {
    kProcessNegative = 0,
    kProcessGray = 1,
    kProcessMirrorHorizontally = 2,
    kProcessMirrorVertically = 3,
    kProcessBrightness = 4,
    kProcessContrast = 5,
    kProcessRedGreenBlue = 6,
    kProcessHueSaturation = 7,
    kProcessBlur = 8,
    kProcessGaussianBlur = 9,
    kProcessSharpness = 10,
    kProcessEmboss = 11,
    kProcessSunspot = 12,
};
enum SelectionKind : int {
    kRectangleSelection = 0,
    kEllipseSelection = 1,
    kLassoSelection = 2,
    kMagicWandSelection = 3,
    kSelectAll = 4,
    kSelectNone = 5,
    kInvertSelection = 6,
};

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
