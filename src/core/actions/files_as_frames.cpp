/*
 * Loads each file into a scratch animation and moves its frames and objects into the document. The
 * frames already there get hidden placements of the new objects, and the new frames get hidden
 * placements of the old ones, so that each frame keeps a placement for each object in the
 * document's order. One action recorded before the first file covers them all and is pushed only
 * if some file loaded.
 */
#include "actions/files_as_frames.h"

#include "actions/frame_actions.h"
#include "actions/undo_names.h"
#include "base/resource_ids.h"
#include "files/anim_open.h"
#include "model/frame_object.h"
#include "model/name_counters.h"

namespace animotra {
namespace {

// Without a placement to copy, a default one is made. The object is set in both cases, so the
// result belongs to the object passed in.
RefPtr<CObjectInstance> HiddenCopy(const CObjectInstance* of, CFrameObject* object) {
    RefPtr<CObjectInstance> copy(of ? new CObjectInstance(*of) : new CObjectInstance);
    copy->SetObject(object);
    copy->m_bVisible = false;
    return copy;
}

}  // namespace

bool AddFramesFromFiles(CAnimotraDoc& doc, const std::vector<std::filesystem::path>& names,
                        bool images) {
    IDocWindows* windows = doc.Windows();
    auto action =
        std::make_unique<CInsertFramesAction>(doc, images ? kInsertImageFiles : kInsertAviFile);
    action->RecordState();
    RefPtr<CAnimFrame> current(doc.m_session.currentFrame.get());
    int at = current ? doc.GetFrameIndex(current.get()) + 1 : doc.GetFrameCount();
    // A current frame outside the document gives -1 + 1 = 0; the new frames then go to the end, as
    // with no current frame.
    if (at <= 0) at = doc.GetFrameCount();
    bool loaded = false;
    for (const std::filesystem::path& name : names) {
        CAnimation scratch;
        LoadFlags flags;
        if (!doc.LoadIntoScratch(scratch, name, flags)) {
            if (windows)
                windows->ShowMessageWithReason(IDS_CANNOT_OPEN_FILE, name.filename().string(),
                                               OpenFailureReason(name, flags));
            continue;
        }
        doc.ReportOpenWarning(flags, name.filename().string());
        loaded = true;
        // The loop below finds the file's objects through its first frame alone, so objects of the
        // other frames must be placed there too.
        if (!flags.loadedFromProject && !flags.psdLayersImported)
            scratch.SpreadObjectsToAllFrames();
        // Done again for each file that loads, so after several files the selection holds the last
        // one's objects.
        doc.m_selectedObjects.ReleaseAll();
        if (doc.m_session.trackerTarget) {
            doc.m_session.trackerTarget.reset();
            if (windows && windows->HasView(DocView::EditPicture)) windows->AttachTracker(nullptr);
        }
        // The file's objects join the document; the frames already there show them hidden.
        for (CObjectInstance* placement : scratch.Frames().front()->m_instances) {
            CFrameObject* object = placement->GetObject();
            if (!object || doc.m_objects.Contains(object)) continue;
            object->m_strName = doc.Counters().NextObjectName();
            doc.m_objects.AddTail(object);
            doc.m_selectedObjects.AddTail(object);
            // This file's frames are not in the document yet, but those of earlier files are and
            // get the hidden placements too.
            for (CAnimFrame* frame : doc.Frames())
                frame->m_instances.AddTail(HiddenCopy(placement, object).get());
        }
        // Each of the file's frames in the document's object order: its own placements, and
        // hidden copies of the current frame's for the objects it lacks.
        doc.m_session.selectedFrames.ReleaseAll();
        for (CAnimFrame* frame : scratch.Frames()) {
            CObjectInstanceList stack;
            // With A and B in the document and C from the file, the stack becomes hidden A, hidden
            // B, then C as the file placed it.
            for (CFrameObject* object : doc.m_objects) {
                const int own = frame->m_instances.FindByObject(object);
                if (own >= 0) {
                    stack.AddTail(frame->m_instances.GetAt(own));
                    continue;
                }
                // An object of this file missing from this frame is found here as well, since the
                // loop above gave the current frame a placement of it.
                const int shown = current ? current->m_instances.FindByObject(object) : -1;
                stack.AddTail(
                    HiddenCopy(shown >= 0 ? current->m_instances.GetAt(shown) : nullptr, object)
                        .get());
            }
            frame->m_instances.CopyFrom(stack);
            // The index runs on across files: after current frame 2, a file of three frames takes
            // 3 to 5 and the next starts at 6.
            doc.InsertFrame(at++, frame);
            doc.m_session.selectedFrames.AddTail(frame);
        }
    }
    // Every change above follows a successful load, so the recorded action can simply be dropped.
    if (!loaded) return false;
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag();
    CAnimFrame* last = doc.m_session.selectedFrames.GetTail();
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, last);
    doc.UpdateAllPages(nullptr, HINT_FRAMES_CHANGED, last);
    return true;
}

}  // namespace animotra
