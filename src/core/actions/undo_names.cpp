/*
 * Turns a numeric kind into the menu names of an undoable edit by indexing constant tables, one
 * for each family of edits. The lookup functions pass their table to Pick, which returns a pointer
 * to a row, or null when the kind has none. A row's position is its kind, so rows must keep the
 * order of the enums in the header. The rows have static storage: callers may keep the pointer and
 * must not free it. Image processes have bare texts instead of rows and do their own range check.
 */
#include "actions/undo_names.h"

#include <iterator>

namespace animotra {

namespace {

// N comes from the array argument, so a table can grow without a count to update. With the three
// rows of kFrameList, kind 2 gives "Duplicate Frame" and kind 3 gives null.
template <size_t N>
const UndoNames* Pick(const UndoNames (&table)[N], int kind) {
    // The range tests come before the table is indexed. The last test turns an empty placeholder
    // row into the same null as an unknown kind.
    if (kind < 0 || size_t(kind) >= N || !table[kind].built) return nullptr;
    return &table[kind];
}

// Adjacent literals are joined at compile time, so the argument must be a string literal: "Fade"
// gives "Undo Fade", "Redo Fade", "Undo Fade".
#define UNDO_NAMES(text) \
    { "Undo " text, "Redo " text, "Undo " text }

const UndoNames kFrameList[] = {
    UNDO_NAMES("Add Frame"),
    UNDO_NAMES("Delete Frame"),
    UNDO_NAMES("Duplicate Frame"),
};

const UndoNames kMoveFrame[] = {
    UNDO_NAMES("Move To First Frame"),
    UNDO_NAMES("Move To Last Frame"),
    UNDO_NAMES("Move To Previous Frame"),
    UNDO_NAMES("Move To Next Frame"),
};

// Effect ids index this table directly, so the commands sit among them: 21 is the "Diamonds Wipe"
// effect, 25 the "Diamonds" command. Rows whose three names do not pair up are written out.
const UndoNames kInsertFrames[] = {
    UNDO_NAMES("Add banner text"),
    UNDO_NAMES("Fade"),
    UNDO_NAMES("Move Slider"),
    UNDO_NAMES("Gate-3D"),
    UNDO_NAMES("Random Wipe"),
    UNDO_NAMES("Clock Wipe"),
    UNDO_NAMES("Star Wipe"),
    UNDO_NAMES("Solenoid-Wipe"),
    UNDO_NAMES("Mosaic"),
    UNDO_NAMES("Direction-Sense-Mosaic"),
    {"Undo Spin3D", "Redo Spin", "Undo Spin3D"},
    UNDO_NAMES("Progressive-Film"),
    UNDO_NAMES("Iris Wipe"),
    UNDO_NAMES("Bars Slide"),
    {"Undo Multi-Bar-Slide", "Redo Multi-Bar-Slide", "&Undo Multi-Bar-Slide"},
    UNDO_NAMES("Smooth-Slide"),
    UNDO_NAMES("Smooth-Spread"),
    UNDO_NAMES("Narrow Bars"),
    UNDO_NAMES("Lines Wipe"),
    UNDO_NAMES("Arcs Wipe"),
    UNDO_NAMES("Circles Wipe"),
    UNDO_NAMES("Diamonds Wipe"),
    UNDO_NAMES("Thawing"),
    UNDO_NAMES("Side Roll"),
    UNDO_NAMES("Row Spread"),
    UNDO_NAMES("Diamonds"),
    UNDO_NAMES("Ripple"),
    UNDO_NAMES("Add image file(s)"),
    UNDO_NAMES("Add AVI file"),
    UNDO_NAMES("Blinds"),
    UNDO_NAMES("Rotate Rectangle"),
};

// The empty row 4 holds a place. Without it the later rows would move up by one, and kAddText (8)
// would be named "Add Symbol".
const UndoNames kObjectList[] = {
    UNDO_NAMES("New Object"),
    UNDO_NAMES("Duplicate Object(s)"),
    UNDO_NAMES("Delete Object(s)"),
    UNDO_NAMES("Combine as Single Object"),
    {nullptr, nullptr, nullptr},  // making a frame a single object names itself
    UNDO_NAMES("Paste"),
    UNDO_NAMES("Delete"),
    UNDO_NAMES("Cut"),
    UNDO_NAMES("Add Text"),
    {"Undo Add  Symbol", "Redo Add Symbol", "Undo Add Symbol"},
    UNDO_NAMES("Paint Rectangle"),
    UNDO_NAMES("Paint Ellipse"),
    UNDO_NAMES("Paint Polygon"),
};

const UndoNames kArrangeObjects[] = {
    UNDO_NAMES("move to front"),
    UNDO_NAMES("move to back"),
    UNDO_NAMES("move forward"),
    UNDO_NAMES("move backward"),
};

const UndoNames kImageChange[] = {
    UNDO_NAMES("trim Object(s)"),
    UNDO_NAMES("paint line"),
    UNDO_NAMES("flood"),
    UNDO_NAMES("Crop Selection"),
};

const UndoNames kSelection[] = {
    UNDO_NAMES("Rectangular Selection"),
    UNDO_NAMES("Elliptic Selection"),
    UNDO_NAMES("Lasso Selection"),
    UNDO_NAMES("Magic Wand Selection"),
    UNDO_NAMES("Select All"),
    UNDO_NAMES("Unselect All"),
    UNDO_NAMES("Invert"),
};

#undef UNDO_NAMES

const char* const kImageProcess[] = {
    "Negative",
    "Gray",
    "Mirror horizontally",
    "Mirror vertically",
    "Adjust Brightness",
    "Adjust Contrast",
    "Adjust red/green/blue",
    "Adjust Hue/Saturation",
    "Blur",
    "Gaussian Blur",
    "Sharpness",
    "Emboss",
    "Sunspot",
};

}  // namespace

const UndoNames* FrameListNames(int kind) {
    return Pick(kFrameList, kind);
}
const UndoNames* MoveFrameNames(int kind) {
    return Pick(kMoveFrame, kind);
}
const UndoNames* InsertFramesNames(int kind) {
    return Pick(kInsertFrames, kind);
}
const UndoNames* ObjectListNames(int kind) {
    return Pick(kObjectList, kind);
}
const UndoNames* ArrangeObjectsNames(int kind) {
    return Pick(kArrangeObjects, kind);
}
const UndoNames* ImageChangeNames(int kind) {
    return Pick(kImageChange, kind);
}
const UndoNames* SelectionNames(int kind) {
    return Pick(kSelection, kind);
}
// Kind 12 gives "Sunspot", 13 gives null.
const char* ImageProcessText(int kind) {
    if (kind < 0 || size_t(kind) >= std::size(kImageProcess)) return nullptr;
    return kImageProcess[kind];
}

}  // namespace animotra
