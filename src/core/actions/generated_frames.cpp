/*
 * Renders the pictures of a ripple or diamond transition and turns finished pictures into objects
 * and frames of the document. Rendering does not touch the document, so a failed run yields an
 * empty list that InsertGeneratedFrames refuses before changing anything. Insertion first places
 * the new objects in the existing frames and only then builds the new frames from the current one.
 */
#include "actions/generated_frames.h"

#include <memory>

#include "actions/frame_actions.h"
#include "base/message_text.h"
#include "base/progress.h"
#include "base/resource_ids.h"
#include "base/settings.h"
#include "effects/ripple_effect.h"
#include "model/name_counters.h"

namespace animotra {

ImagePtr RenderFillImage(const CAnimFrame& frame, int width, int height, COLORREF fill) {
    // A zero or negative size becomes one pixel.
    ImagePtr img = CreateSolidDIB(std::max(1, width), std::max(1, height), fill, 255);
    if (img) frame.Draw(img.get(), {0, 0}, 1);
    return img;
}

namespace {

// Runs make(k) for k = 1..count with the status-bar progress; empty when one fails.
template <class Make>
std::vector<ImagePtr> MakeFrames(int count, CProgressCallback* progress, Make make) {
    std::vector<ImagePtr> images;
    if (progress) progress->Begin(MessageText(IDS_CREATING_FRAMES), 100, 0);
    for (int k = 1; k <= count; ++k) {
        ImagePtr img = make(k);
        if (!img) {
            // A partial run is worthless to the caller, so the pictures already made are dropped;
            // End is still reached below.
            images.clear();
            break;
        }
        images.push_back(std::move(img));
        // Three pictures report 33, 66 and 100.
        PumpProgressMessage(progress, 100 * k / count);
    }
    if (progress) progress->End();
    return images;
}

}  // namespace

std::vector<ImagePtr> MakeRippleFrames(const Image* fill, int count, CProgressCallback* progress) {
    CRippleEffect ripple;
    // When this fails, the first picture comes out null and the result is empty, with the start
    // and end calls still paired.
    const bool ready = ripple.InitializeParams(fill);
    ripple.StartToRipple();
    std::vector<ImagePtr> images =
        MakeFrames(count, progress, [&](int) { return ready ? ripple.NextToRipple() : nullptr; });
    ripple.EndToRipple();
    return images;
}

std::vector<ImagePtr> MakeDiamondFrames(const Image* target, const Image* source, COLORREF color,
                                        bool useColor, int count, CProgressCallback* progress) {
    return MakeFrames(count, progress, [&](int k) {
        // Dividing by count + 1 leaves out both ends: four pictures stand at 20, 40, 60 and 80
        // percent.
        return DiamondEffectDIB(target, source, color, useColor, 100 * k / (count + 1));
    });
}

bool InsertGeneratedFrames(CAnimotraDoc& doc, std::vector<ImagePtr> images, int kind) {
    CAnimFrame* current = doc.m_session.selectedFrames.GetTail();
    if (!current) current = doc.m_session.currentFrame.get();
    const int at = current ? doc.GetFrameIndex(current) : -1;
    if (images.empty() || at < 0) return false;
    // Holds the current frame while the selection, which may be what led to it, is released below.
    RefPtr<CAnimFrame> keep(current);
    auto action = std::make_unique<CInsertFramesAction>(doc, kind);
    // Has to come before the objects, placements and selection change.
    action->RecordState();

    doc.m_selectedObjects.ReleaseAll();
    std::vector<CFrameObject*> made;
    for (ImagePtr& img : images) {
        RefPtr<CFrameObject> object(new CFrameObject);
        object->SetImage(std::move(img));
        object->m_strName = doc.Counters().NextObjectName();
        doc.m_selectedObjects.AddTail(object.get());
        doc.m_objects.AddTail(object.get());
        // Keeps the rule that a frame has a placement for each object. The current frame gets them
        // too, which the copying loop below depends on.
        for (CAnimFrame* frame : doc.Frames()) {
            RefPtr<CObjectInstance> inst(new CObjectInstance);
            inst->SetObject(object.get());
            frame->m_instances.AddTail(inst.get());
        }
        made.push_back(object.get());
    }
    doc.m_session.selectedFrames.ReleaseAll();
    for (size_t k = 0; k < made.size(); ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(doc.Settings().DefaultDelay)));
        for (CObjectInstance* inst : current->m_instances) {
            RefPtr<CObjectInstance> copy(new CObjectInstance(*inst));
            // Hides the copied placements except the one of this frame's own picture, which
            // current already contains.
            copy->m_bVisible = inst->GetObject() == made[k];
            frame->m_instances.AddTail(copy.get());
        }
        // With the current frame at 2, three pictures land at 3, 4 and 5.
        doc.InsertFrame(at + 1 + int(k), frame.get());
        doc.m_session.selectedFrames.AddTail(frame.get());
    }
    doc.SetModifiedFlag();
    doc.m_undoManager.PushAction(std::move(action));
    CAnimFrame* last = doc.m_session.selectedFrames.GetTail();
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, last);
    doc.UpdateAllPages(nullptr, HINT_FRAMES_CHANGED, last);
    return true;
}

}  // namespace animotra
