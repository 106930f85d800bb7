// The canvas's edit commands on the document: the pixel selection (all, none, invert), crop,
// delete and cut of selected objects or pixels, copy, copy merged and paste through the
// program's clipboard records, the arrow-key nudge and the seven align commands. Each records
// one undo action, marks the document modified and announces the change; the questions the
// windows ask come in as callbacks, the clipboard's bytes go out and come in as values.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "document/animotra_doc.h"
#include "model/clipboard_records.h"

namespace animotra {

// Asked for a vector object before its pixels are cut: true converts it to an image object,
// false leaves it alone.
using ConvertQuestion = std::function<bool(const CFrameObject& object)>;

// The text of that question for an object.
std::string ConvertQuestionText(const CFrameObject& object);

// The placements the commands work on: the visible placements of selected objects in the
// current frame, bottom to top.
std::vector<CObjectInstance*> SelectedVisibleInstances(const CAnimotraDoc& doc);
bool HasPixelSelection(const CAnimotraDoc& doc);
// The message a command on the selected objects shows instead of running: 61568 when the
// current frame shows nothing, 61567 when it shows no selected object; 0 when it may run.
int SelectedObjectsGuard(const CAnimotraDoc& doc);

void SelectAllPixels(CAnimotraDoc& doc);
void SelectNoPixels(CAnimotraDoc& doc);
// The canvas minus the old selection; with no selection, the whole canvas.
void InvertPixelSelection(CAnimotraDoc& doc);

// Crops every selected object to the pixel selection. False, with no action, when nothing was
// cropped (the caller tells the user the selection is empty or transparent).
bool CropObjectsToSelection(CAnimotraDoc& doc, const ConvertQuestion& ask);

// What a copy puts on the clipboard: the private records and one picture of them together
// (their union, each at its place) for other programs.
struct ClipboardContent {
    std::vector<uint8_t> objects;
    ImagePtr picture;
};
// The selected objects, cut to the pixel selection; nothing when no record kept a copy.
std::optional<ClipboardContent> CopySelection(const CAnimotraDoc& doc);
// The current frame flattened and cut to the selection; nothing when it renders nothing.
std::optional<ClipboardContent> CopyMerged(const CAnimotraDoc& doc);

enum RemoveKind { kRemoveCut = 0, kRemoveDelete = 1 };
// Objects wholly inside the pixel selection leave the animation, the others lose their
// selected pixels. False, with no action, when nothing changed.
bool RemoveSelectedPixels(CAnimotraDoc& doc, RemoveKind kind, const ConvertQuestion& ask);
// The selected objects shown in the current frame leave the animation.
void RemoveSelectedObjects(CAnimotraDoc& doc, RemoveKind kind);
// The removal Delete and Cut make after their question: the selected pixels when there is a
// pixel selection, else the selected objects. False when pixels were asked for and none went.
bool RemoveSelection(CAnimotraDoc& doc, RemoveKind kind, const ConvertQuestion& ask);

// Copies, then removes what was copied with a cut action. With a pixel selection the vector
// objects partly in it are asked about first, and one the user keeps unconverted is neither
// copied nor cut. Nothing is removed, and nothing given back, when nothing could be taken.
std::optional<ClipboardContent> CutSelection(CAnimotraDoc& doc, const ConvertQuestion& ask);

// The pasted objects enter the object list after the last selected object (or on top), with a
// placement in every frame shown only in the current frame; they become the selected objects,
// in record order. Nothing happens for an empty list.
void PasteObjects(CAnimotraDoc& doc, std::vector<CObjectPasteRecord> records);

// Moves every visible selected placement of the current frame by the offset with one
// "Move Object(s)" action, which is recorded even when nothing is selected.
void NudgeSelectedObjects(CAnimotraDoc& doc, int dx, int dy);

enum class AlignMode { Left, Right, Top, Bottom, CenterHorizontally, CenterVertically, Center };
const char* AlignText(AlignMode mode);
bool CanAlign(const CAnimotraDoc& doc);
// False, with no action, when no placement moved.
bool AlignSelectedObjects(CAnimotraDoc& doc, AlignMode mode);

}  // namespace animotra
