/*
 * Copies an animation, builds the GIF from the copy, encodes it into memory and gathers the facts
 * a view needs to show it. The result owns the snapshot because the list's entries hold bare
 * pointers to its frames. Its ok flag starts false and is set at the very end, so an early return
 * tells of failure or cancellation without a separate error.
 */
#include "optimize/optimize_run.h"

#include <map>

#include "base/byte_stream.h"
#include "imageio/image_io.h"
#include "optimize/optimize_view_logic.h"

namespace animotra {

std::unique_ptr<CAnimation> SnapshotAnimation(const CAnimation& a) {
    auto copy = std::make_unique<CAnimation>();
    copy->m_nWidth = a.m_nWidth;
    copy->m_nHeight = a.m_nHeight;
    copy->m_nSourceTransparentIndex = a.m_nSourceTransparentIndex;
    copy->m_clrBackground = a.m_clrBackground;
    copy->m_nGifVersion = a.m_nGifVersion;
    copy->m_bLoopForever = a.m_bLoopForever;
    copy->m_nRepeatCount = a.m_nRepeatCount;
    copy->m_strComment = a.m_strComment;
    copy->m_nColorCount = a.m_nColorCount;
    copy->m_nDitherMethod = a.m_nDitherMethod;
    copy->m_nDitherAmount = a.m_nDitherAmount;
    copy->m_clrMatte = a.m_clrMatte;
    copy->m_bOldBrowser = a.m_bOldBrowser;
    // Maps each original object to its copy, so an object placed in three frames is copied once
    // and the three placements still share it.
    std::map<const CFrameObject*, CFrameObject*> objects;
    const auto objectCopy = [&](const CFrameObject* object) -> CFrameObject* {
        auto found = objects.find(object);
        if (found != objects.end()) return found->second;
        CFrameObject* c = object->SnapshotCopy();
        copy->m_objects.AddTail(c);
        objects[object] = c;
        return c;
    };
    for (const CAnimFrame* frame : a.Frames()) {
        RefPtr<CAnimFrame> f(new CAnimFrame(frame->m_nDelay));
        f->m_nGCFlags = frame->m_nGCFlags;
        f->m_nTransparentIndex = frame->m_nTransparentIndex;
        f->m_nSpare = frame->m_nSpare;
        f->m_nIDFlags = frame->m_nIDFlags;
        for (const CObjectInstance* inst : frame->m_instances) {
            const CFrameObject* object = inst->GetObject();
            if (!inst->m_bVisible || !object) continue;
            CFrameObject* c = objectCopy(object);
            if (!!object->GetImage() != !!c->GetImage() || object->HasShadow() != c->HasShadow())
                return nullptr;
            // The copied placement must be turned to the copied object, or the run would still
            // reach into the document's.
            auto* p = new CObjectInstance(*inst);
            p->SetObject(c);
            f->m_instances.AddTail(p);
        }
        copy->AddFrame(f.get());
    }
    return copy;
}

std::unique_ptr<COptimizeRunResult> RunOptimizer(std::unique_ptr<CAnimation> snapshot,
                                                 const CGifBuildOptions& options) {
    auto r = std::make_unique<COptimizeRunResult>();
    r->snapshot = std::move(snapshot);
    if (!r->snapshot) return r;
    const CAnimation& a = *r->snapshot;
    COptimizedFrameList& list = r->list;
    if (!list.BuildGif(a, nullptr, options)) return r;

    COrvImageInfoPack pack;
    COrvGifExportData gifData;
    pack.format = kFormatGIF;
    // The pack only borrows here: the list stays in the result with its bitmaps, and it outlives
    // the local pack.
    list.FillGifExportData(a, pack, gifData, false);
    gifData.globalPalette = options.globalPalette ? 1 : 0;
    MemorySink bytes;
    if (SaveImageToSink(&pack, bytes, nullptr) != ORV_OK) return r;
    if (options.cancelled && options.cancelled()) return r;
    // The size is read before the buffer is moved out.
    r->size = bytes.Tell();
    r->gif = std::make_shared<const std::vector<uint8_t>>(std::move(bytes.Data()));

    std::vector<uint8_t> flags;
    for (const COptimizedFrame& e : list.entries) {
        // Merged frames have no entry: if frame 1 was joined to frame 0, three frames give 0 and
        // 2.
        r->entryFrames.push_back(a.GetFrameIndex(e.frame));
        flags.push_back(e.frame ? e.frame->m_nGCFlags : 0);
    }
    r->drawLists = BuildDrawLists(flags);
    // One value per frame, while the draw lists have one per entry.
    for (const CAnimFrame* f : a.Frames()) r->disposals.push_back(f->GetDisposalMethod());
    r->ok = true;
    return r;
}

}  // namespace animotra
