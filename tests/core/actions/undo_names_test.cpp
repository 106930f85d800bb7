/*
 * Pins the exact wording of the undo and redo menu entries by comparing each lookup function with
 * a literal table. Rows come from Plain when the three names follow one pattern and are appended
 * by hand when they don't. ExpectTable then looks up every row by kind and probes kinds that must
 * have no entry. The image process texts are checked separately at the end, because that lookup
 * returns a single string instead of three names.
 */
#include "actions/undo_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animotra {
namespace {

// One expected entry. The kind is stored instead of being implied by position, so a table can have
// gaps and rows can be appended out of order. afterUndo is the name once the action has been
// undone, which is why it normally starts with "Redo".
struct Row {
    int kind;
    std::string built, afterUndo, afterRedo;
};

// The kinds of a table in order, each with its three names as the menu shows them.
void ExpectTable(const char* table, const UndoNames* (*lookup)(int), const std::vector<Row>& rows,
                 std::vector<int> outside) {
    for (const Row& r : rows) {
        const UndoNames* n = lookup(r.kind);
        // The checks below dereference the pointer, so a missing kind has to stop here. ASSERT
        // leaves only this helper: the remaining rows of this table are skipped, but the calling
        // test goes on to its next table.
        ASSERT_NE(n, nullptr) << table << " " << r.kind;
        EXPECT_EQ(n->built, r.built) << table << " " << r.kind;
        EXPECT_EQ(n->afterUndo, r.afterUndo) << table << " " << r.kind;
        EXPECT_EQ(n->afterRedo, r.afterRedo) << table << " " << r.kind;
    }
    // These are the values next to both ends of a table and any hole inside it. For the object
    // list they are -1, 4 and 13, since its rows cover 0 to 3 and 5 to 12.
    for (int k : outside) EXPECT_EQ(lookup(k), nullptr) << table << " " << k;
}

// Expands one text into the regular three names: {0, "Add Frame"} gives "Undo Add Frame", "Redo
// Add Frame" and "Undo Add Frame". It fits only kinds whose text is identical in all three states.
std::vector<Row> Plain(std::vector<std::pair<int, std::string>> texts) {
    std::vector<Row> rows;
    for (auto& [k, t] : texts) rows.push_back({k, "Undo " + t, "Redo " + t, "Undo " + t});
    return rows;
}

TEST(UndoNames, EveryKindTableLetterForLetter) {
    ExpectTable("frame list", FrameListNames,
                Plain({{0, "Add Frame"}, {1, "Delete Frame"}, {2, "Duplicate Frame"}}), {-1, 3});
    ExpectTable("move frame", MoveFrameNames,
                Plain({{0, "Move To First Frame"},
                       {1, "Move To Last Frame"},
                       {2, "Move To Previous Frame"},
                       {3, "Move To Next Frame"}}),
                {-1, 4});
    std::vector<Row> insert = Plain({{0, "Add banner text"},
                                     {1, "Fade"},
                                     {2, "Move Slider"},
                                     {3, "Gate-3D"},
                                     {4, "Random Wipe"},
                                     {5, "Clock Wipe"},
                                     {6, "Star Wipe"},
                                     {7, "Solenoid-Wipe"},
                                     {8, "Mosaic"},
                                     {9, "Direction-Sense-Mosaic"},
                                     {11, "Progressive-Film"},
                                     {12, "Iris Wipe"},
                                     {13, "Bars Slide"},
                                     {15, "Smooth-Slide"},
                                     {16, "Smooth-Spread"},
                                     {17, "Narrow Bars"},
                                     {18, "Lines Wipe"},
                                     {19, "Arcs Wipe"},
                                     {20, "Circles Wipe"},
                                     {21, "Diamonds Wipe"},
                                     {22, "Thawing"},
                                     {23, "Side Roll"},
                                     {24, "Row Spread"},
                                     {25, "Diamonds"},
                                     {26, "Ripple"},
                                     {27, "Add image file(s)"},
                                     {28, "Add AVI file"},
                                     {29, "Blinds"},
                                     {30, "Rotate Rectangle"}});
    // Plain can't express this kind: the text is Spin3D when built and after redo, but Spin after
    // undo. Appending it last is harmless because rows are looked up by kind.
    insert.push_back({10, "Undo Spin3D", "Redo Spin", "Undo Spin3D"});
    // The ampersand belongs only to the name after redo; the name when built has none.
    insert.push_back({14, "Undo Multi-Bar-Slide", "Redo Multi-Bar-Slide", "&Undo Multi-Bar-Slide"});
    ExpectTable("insert frames", InsertFramesNames, insert, {-1, 31});

    std::vector<Row> objects = Plain({{0, "New Object"},
                                      {1, "Duplicate Object(s)"},
                                      {2, "Delete Object(s)"},
                                      {3, "Combine as Single Object"},
                                      {5, "Paste"},
                                      {6, "Delete"},
                                      {7, "Cut"},
                                      {8, "Add Text"},
                                      {10, "Paint Rectangle"},
                                      {11, "Paint Ellipse"},
                                      {12, "Paint Polygon"}});
    // Only the name when built has two spaces before "Symbol", so tidying the spacing here would
    // change what is checked.
    objects.push_back({9, "Undo Add  Symbol", "Redo Add Symbol", "Undo Add Symbol"});
    ExpectTable("object list", ObjectListNames, objects, {-1, 4, 13});

    ExpectTable(
        "arrange", ArrangeObjectsNames,
        Plain(
            {{0, "move to front"}, {1, "move to back"}, {2, "move forward"}, {3, "move backward"}}),
        {-1, 4});
    ExpectTable(
        "image change", ImageChangeNames,
        Plain({{0, "trim Object(s)"}, {1, "paint line"}, {2, "flood"}, {3, "Crop Selection"}}),
        {-1, 4});
    ExpectTable("selection", SelectionNames,
                Plain({{0, "Rectangular Selection"},
                       {1, "Elliptic Selection"},
                       {2, "Lasso Selection"},
                       {3, "Magic Wand Selection"},
                       {4, "Select All"},
                       {5, "Unselect All"},
                       {6, "Invert"}}),
                {-1, 7});

    // The position in this array is the kind passed to the lookup, so the order matters.
    const char* process[] = {"Negative",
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
                             "Sunspot"};
    // The bound equals the number of texts above. A new text needs a new array entry, a higher
    // bound here and a higher value in the null check that now uses 13.
    for (int k = 0; k < 13; ++k) EXPECT_STREQ(ImageProcessText(k), process[k]) << k;
    EXPECT_EQ(ImageProcessText(-1), nullptr);
    EXPECT_EQ(ImageProcessText(13), nullptr);
}

}  // namespace
}  // namespace animotra
