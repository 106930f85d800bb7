/*
 * Applies edits that concern the whole document: one delay for many frames, a new canvas size with
 * or without scaling the content, and objects loaded from files. Each command checks its input,
 * records the old state in an undo action, makes the change, pushes the action and refreshes the
 * windows. Both resize commands share MovePlacements and FinishResize, and the new size is stored
 * last because the old one is needed until then.
 */
#include "actions/document_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "actions/frame_actions.h"
#include "actions/object_commands.h"
#include "actions/undo_support.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "document/refresh.h"
#include "files/anim_open.h"
#include "model/name_counters.h"
#include "model/project_file.h"

namespace animotra {
namespace {

void Push(CAnimotraDoc& doc, std::unique_ptr<CUndoAction> action) {
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag(true);
}

bool UsableSize(int width, int height) {
    // Both sides must lie between 1 and kMaxImageSide; the resize commands refuse anything else
    // before changing the document.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// Records every placement's position and moves it to where place puts it.
template <class Place>
void MovePlacements(CAnimotraDoc& doc, CResizeCanvasAction& action, Place place) {
    for (CAnimFrame* frame : doc.Frames())
        for (CObjectInstance* inst : frame->m_instances) {
            // Recorded before the move, for undo. The tracker is attached again once all
            // placements are in their new positions.
            action.AddItem(inst, inst->m_nLeft, inst->m_nTop);
            const Point to = place(Point{inst->m_nLeft, inst->m_nTop});
            inst->m_nLeft = to.x;
            inst->m_nTop = to.y;
        }
    ReattachTransformTracker(doc);
}

void FinishResize(CAnimotraDoc& doc, int width, int height) {
    doc.m_nWidth = width;
    doc.m_nHeight = height;
    UpdateViewsAndPages(doc, nullptr, HINT_FRAMES_CHANGED, doc.m_session.currentFrame.get());
}

}  // namespace

int DefaultDelayFor(int delay) {
    const SettingRow* row = FindSetting("DefaultDelay");
    // Limits the value to the setting's own range, or passes it through when no such row exists.
    return row ? std::clamp(delay, row->lo, row->hi) : delay;
}

bool MakeSameDelay(CAnimotraDoc& doc, int delay, bool allFrames) {
    // Clamped first, so the comparison below and the 16-bit store use the same value; 40000
    // becomes 32767.
    delay = std::clamp(delay, 0, 32767);
    // Remembered as the default even when every frame already has this delay and the function
    // returns false.
    doc.Settings().DefaultDelay = DefaultDelayFor(delay);
    auto action = std::make_unique<CMakeSameDelayAction>(doc);
    std::vector<CAnimFrame*> frames;
    if (allFrames)
        frames = doc.Frames();
    else
        for (CAnimFrame* f : doc.m_session.selectedFrames) frames.push_back(f);
    bool changed = false;
    for (CAnimFrame* f : frames) {
        if (f->m_nDelay == delay) continue;
        action->AddItem(f, f->m_nDelay);
        f->m_nDelay = uint16_t(delay);
        changed = true;
    }
    if (!changed) return false;
    Push(doc, std::move(action));
    InvalidateIfShown(doc, DocView::FramesList);
    if (IDocWindows* w = doc.Windows())
        for (CAnimFrame* f : frames) w->ReloadFramePage(f);
    return true;
}

Point CanvasContentOffset(const CSettings& settings, int oldWidth, int oldHeight, int newWidth,
                          int newHeight) {
    if (settings.ResizingReference) return {settings.HorzOffset, settings.VertOffset};
    const int dw = newWidth - oldWidth, dh = newHeight - oldHeight;
    // The nine anchors are numbered row by row. Growing from 100 by 100 to 160 by 120, anchor 0
    // gives (0, 0), anchor 4 gives (30, 10) and anchor 8 gives (60, 20). Shrinking gives negative
    // offsets.
    const int anchor = std::clamp(int(settings.ReferencePos), 0, 8);
    // Column 0 keeps the left edge, 1 centres, 2 keeps the right edge; rows likewise.
    const int column = anchor % 3, row = anchor / 3;
    return {column == 0 ? 0 : column == 1 ? dw / 2 : dw, row == 0 ? 0 : row == 1 ? dh / 2 : dh};
}

bool ResizeCanvas(CAnimotraDoc& doc, int width, int height, Point offset) {
    if (!UsableSize(width, height)) return false;
    // An unchanged size is refused even when an offset is given.
    if (width == doc.m_nWidth && height == doc.m_nHeight) return false;
    auto action = std::make_unique<CResizeCanvasAction>(doc);
    action->width = doc.m_nWidth;
    action->height = doc.m_nHeight;
    // With a zero offset no placement moves, so the action holds only the old size.
    if (offset.x != 0 || offset.y != 0)
        MovePlacements(doc, *action, [offset](Point p) {
            return Point{p.x + offset.x, p.y + offset.y};
        });
    Push(doc, std::move(action));
    FinishResize(doc, width, height);
    return true;
}

bool ResizeAnimation(CAnimotraDoc& doc, int width, int height) {
    if (!UsableSize(width, height)) return false;
    if (width == doc.m_nWidth && height == doc.m_nHeight) return false;
    // A canvas without a size gives no ratio to scale by.
    if (doc.m_nWidth <= 0 || doc.m_nHeight <= 0) return false;
    const double sx = double(width) / doc.m_nWidth, sy = double(height) / doc.m_nHeight;
    auto action = std::make_unique<CResizeAnimationAction>(doc);
    action->width = doc.m_nWidth;
    action->height = doc.m_nHeight;
    // Objects are shared by the frames, so each is scaled once from the object list, while
    // positions are scaled for each placement.
    for (CFrameObject* object : doc.m_objects) action->AddCommand(ScaleObject(object, doc, sx, sy));
    MovePlacements(doc, *action, [sx, sy](Point p) {
        // Adding a half and taking the floor rounds to the nearest pixel on both sides of zero:
        // 2.5 becomes 3 and -2.5 becomes -2. A plain cast would pull values towards zero.
        return Point{int(std::floor(p.x * sx + 0.5)), int(std::floor(p.y * sy + 0.5))};
    });
    Push(doc, std::move(action));
    FinishResize(doc, width, height);
    return true;
}

bool AddObjectsFromFiles(CAnimotraDoc& doc, const std::vector<std::filesystem::path>& names,
                         bool images) {
    auto action = std::make_unique<CInsertFramesAction>(doc, images ? 27 : 28);
    // The state is recorded before the first file is tried. If none loads, the action is dropped
    // unpushed.
    action->RecordState();
    CAnimFrame* current = doc.m_session.currentFrame.get();
    bool loaded = false;
    for (const std::filesystem::path& name : names) {
        CAnimation scratch;
        LoadFlags flags;
        if (!doc.LoadIntoScratch(scratch, name, flags)) {
            if (doc.Windows())
                doc.Windows()->ShowMessageWithReason(IDS_CANNOT_OPEN_FILE, name.string(),
                                                     OpenFailureReason(name, flags));
            // A file that fails is reported and passed over; the remaining ones are still loaded.
            continue;
        }
        doc.ReportOpenWarning(flags, name.filename().string());
        // The selection gives way only to objects that really come.
        if (!loaded) {
            doc.m_selectedObjects.ReleaseAll();
            doc.m_session.trackerTarget.reset();
            if (doc.Windows() && doc.Windows()->HasView(DocView::EditPicture))
                doc.Windows()->AttachTracker(nullptr);
        }
        loaded = true;
        // The loop below reads only the first frame of the loaded animation, so the objects must
        // be spread before it runs.
        if (!flags.loadedFromProject && !flags.psdLayersImported)
            scratch.SpreadObjectsToAllFrames();
        for (CObjectInstance* placement : scratch.GetFrame(0)->m_instances) {
            CFrameObject* object = placement->GetObject();
            if (!object) continue;
            // The name comes from the document's counters, replacing the one the object was loaded
            // with.
            object->SetName(doc.Counters().NextObjectName());
            doc.m_objects.AddTail(object);
            doc.m_selectedObjects.AddTail(object);
            for (CAnimFrame* frame : doc.Frames()) {
                RefPtr<CObjectInstance> copy(new CObjectInstance(*placement));
                // In the current frame the copy keeps the visibility it was loaded with; in the
                // other frames it is hidden.
                if (frame != current) copy->m_bVisible = false;
                frame->m_instances.AddTail(copy.get());
            }
        }
    }
    if (!loaded) return false;
    Push(doc, std::move(action));
    doc.UpdateAllViews(nullptr, HINT_FRAME_OBJECTS_CHANGED, current);
    return true;
}

}  // namespace animotra
