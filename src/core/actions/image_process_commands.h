// Pixel processes applied to the objects of the shown frame: the eight one-click image commands
// and the ten adjustments, which are edited with a before-and-after preview first. Both choose
// their targets the same way: the selected visible objects of the shown frame, or every visible
// one when none is selected; an object that is not an image is converted only when the user
// agrees. Either records one image-process action for all the objects it changed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/object_commands.h"
#include "document/animotra_doc.h"
#include "raster/pixel_process.h"
#include "raster/selection.h"

namespace animotra {

// A one-click command: its undo kind, the verb of its conversion question and its process.
struct CQuickImageProcess {
    int command;
    int undoKind;
    const char* verb;
    bool insideSelection;  // false: always the whole image (the mirrors)
    std::unique_ptr<COrvPixelProcess> (*make)();
};
// The descriptor of a one-click command, or null.
const CQuickImageProcess* QuickImageProcessFor(int command);
const std::vector<CQuickImageProcess>& QuickImageProcesses();

// Runs the command on the shown frame's targets; selection (may be null) is the canvas's pixel
// selection. Messages 61544 (no visible object) and 61545 (nothing processed); false when
// nothing was recorded.
bool ApplyPixelProcessToSelection(CAnimotraDoc& doc, const CQuickImageProcess& process,
                                  const COrvObjSelection* selection);
// Processes one placement's object; the command that undoes it, or none when its image could
// not be copied (the object is then left as it was).
std::unique_ptr<CSwapImageCommand> ApplyPixelProcessToObject(CObjectInstance& instance,
                                                             CAnimotraDoc& doc,
                                                             const CQuickImageProcess& process,
                                                             const COrvObjSelection* selection);

// The settings of an adjustment as its bar holds them: up to three slider values and the
// channel checks (red 1, green 2, blue 4).
struct AdjustmentValues {
    int value[3] = {0, 0, 0};
    int channels = CHANNEL_RGB;
};

struct AdjustmentSlider {
    const char* label;
    int min, max, initial;
};

// One adjustment: its command, window title, verb, undo kind, sliders and whether it has the
// channel checks.
struct AdjustmentDef {
    int command;
    const char* title;
    const char* verb;
    int undoKind;
    std::vector<AdjustmentSlider> sliders;
    bool channels;
    const char* groupTitle;  // the filters' group box; null for the others
};
const std::vector<AdjustmentDef>& Adjustments();
const AdjustmentDef* AdjustmentFor(int command);
AdjustmentValues InitialValues(const AdjustmentDef& def);
// Whether OK has anything to apply.
bool AdjustmentIsChanged(const AdjustmentDef& def, const AdjustmentValues& values);
std::unique_ptr<COrvPixelProcess> MakeAdjustmentProcess(const AdjustmentDef& def,
                                                        const AdjustmentValues& values);
// The processed copy of an image placed at origin, inside the selection when it has a region;
// null when the copy or the process fails. Touches nothing shared, so it may run on any thread.
ImagePtr ProcessAdjustmentImage(const AdjustmentDef& def, const AdjustmentValues& values,
                                const Image* source, Point origin,
                                const COrvObjSelection* selection, CProgressCallback* progress);

// An adjustment from its command to the closing of its window: the targets it chose, the
// selection it saved and the preview objects drawn in place of the targets.
class CAdjustmentSession {
public:
    CAdjustmentSession(CAnimotraDoc& doc, std::string verb);
    ~CAdjustmentSession();
    CAdjustmentSession(const CAdjustmentSession&) = delete;
    CAdjustmentSession& operator=(const CAdjustmentSession&) = delete;

    // Chooses the targets and asks about objects that are not images; they become the
    // document's selection. False (message 61544 when the frame shows nothing) with the
    // selection as it was when nothing was chosen.
    bool CollectTargetObjects();
    // CollectTargetObjects (message 61545 when it fails), the canvas selection kept, then the
    // window made by createWindow; when that fails the selection is put back. False when
    // nothing opened.
    bool Open(const std::function<bool()>& createWindow);

    // The placements of the shown frame whose objects are targets, bottom to top.
    std::vector<CObjectInstance*> Targets() const;
    const COrvObjSelection& Selection() const { return m_selection; }
    // The preview of a target; a null image drops an earlier preview, so OK leaves the object.
    void SetPreview(CFrameObject* source, ImagePtr image);
    const CFrameObject* Preview(const CFrameObject* source) const;
    const std::map<const CFrameObject*, const CFrameObject*>& PreviewMap() const { return m_map; }
    // OK: when changed, every visible target with a preview takes its preview's image in one
    // action of the undo kind. True when an action was recorded.
    bool Apply(int undoKind, bool changed);
    // The window closed: the saved selection comes back and the previews are let go.
    void Close();

private:
    CAnimotraDoc& m_doc;
    std::string m_verb;
    CFrameObjectList m_savedSelection;
    bool m_saved = false;
    bool m_closed = false;
    std::map<const CFrameObject*, const CFrameObject*> m_map;
    std::vector<std::pair<RefPtr<CFrameObject>, RefPtr<CFrameObject>>> m_previews;
    COrvObjSelection m_selection;
};

}  // namespace animotra
