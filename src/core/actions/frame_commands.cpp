/*
 * Adds, copies, deletes, reverses and moves frames of the document, working from the edit
 * session's selection. That selection is kept in the order of selecting, so the commands first
 * turn it into sorted indices or walk the frames from the start. The undo action is created before
 * the frame array is touched, because it has to describe the sequence as it was; views and pages
 * are told last, when array and selection agree. Moves and partial reverses work out a complete
 * new order first and hand it to SetFrameOrder.
 */
#include "actions/frame_commands.h"

#include <algorithm>
#include <memory>
#include <new>

#include "actions/frame_actions.h"
#include "actions/undo_support.h"
#include "base/resource_ids.h"
#include "base/settings.h"

namespace animotra {

namespace {

// Null when the document runs without windows; an update sent with null leaves no observer out.
IDocObserver* Canvas(CAnimotraDoc& doc) {
    return doc.Windows() ? doc.Windows()->CanvasObserver() : nullptr;
}

// Selected frame indices in frame order.
std::vector<int> SelectedIndices(const CAnimation& animation, const CAnimFrameList& selection) {
    std::vector<int> indices;
    // A frame that is selected but no longer in the animation has a negative index and is dropped,
    // so callers can use the results as indices without checking.
    for (CAnimFrame* f : selection)
        if (int i = animation.GetFrameIndex(f); i >= 0) indices.push_back(i);
    // Selecting order and repeats disappear here: frames 4, 1, 4 give {1, 4}. Callers rely on
    // front() being the lowest index and back() the highest.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// Takes the action over, so whatever it has to record must be recorded before this call.
void Push(CAnimotraDoc& doc, std::unique_ptr<CUndoAction> action) {
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag(true);
}

// A null frame leaves the selection empty.
void SelectOnly(CAnimotraDoc& doc, CAnimFrame* frame) {
    doc.m_session.selectedFrames.ReleaseAll();
    if (frame) doc.m_session.selectedFrames.AddTail(frame);
}

// After a move or a reverse the canvas keeps its frame: it is not told.
void AnnounceNewOrder(CAnimotraDoc& doc) {
    UpdateViewsAndPages(doc, Canvas(doc), HINT_FRAMES_CHANGED, doc.m_session.currentFrame.get());
}

}  // namespace

bool HasSelectedFrames(const CAnimotraDoc& doc) {
    return !SelectedIndices(doc, doc.m_session.selectedFrames).empty();
}

bool CanReverseFrames(const CAnimotraDoc& doc) {
    return doc.GetFrameCount() >= 2;
}

bool ReverseAsksWhichFrames(const CAnimotraDoc& doc) {
    return SelectedIndices(doc, doc.m_session.selectedFrames).size() >= 2;
}

// Only the selected frame nearest the target end is tested, because the selection shifts as a
// whole. With frames 0 and 2 of five selected, Backward and ToFirst are refused although frame 2
// has room, while Forward is allowed.
bool CanMoveSelectedFrames(const CAnimotraDoc& doc, FrameMove move) {
    const std::vector<int> selected = SelectedIndices(doc, doc.m_session.selectedFrames);
    if (selected.empty()) return false;
    const bool towardStart = move == FrameMove::ToFirst || move == FrameMove::Backward;
    return towardStart ? selected.front() != 0 : selected.back() != doc.GetFrameCount() - 1;
}

// The order must name each present frame once: a frame left out of it is no longer in the
// animation afterwards.
void SetFrameOrder(CAnimation& animation, const std::vector<CAnimFrame*>& order) {
    // Holds the frames while the array is emptied; the order has bare pointers, which would not
    // keep a removed frame alive.
    CAnimFrameList keep;
    for (CAnimFrame* f : animation.Frames()) keep.AddTail(f);
    while (animation.GetFrameCount() > 0) animation.RemoveFrameAt(animation.GetFrameCount() - 1);
    for (CAnimFrame* f : order) animation.AddFrame(f);
}

void ReverseSelectedFrames(CAnimation& animation, const CAnimFrameList& selection) {
    std::vector<CAnimFrame*> order = animation.Frames();
    // Looks at the order while it is being changed, which works because swapped positions lie
    // outside lo..hi and are not read again.
    const auto selected = [&](int i) { return selection.Contains(order[size_t(i)]); };
    int lo = 0, hi = int(order.size()) - 1;
    // For A B C D E with A, C and D selected, A and D swap, then both ends meet at C: D B C A E.
    // An empty animation starts with hi = -1 and leaves at once.
    for (;;) {
        while (lo < hi && !selected(lo)) ++lo;
        while (lo < hi && !selected(hi)) --hi;
        if (lo >= hi) break;
        std::swap(order[size_t(lo)], order[size_t(hi)]);
        ++lo;
        --hi;
    }
    SetFrameOrder(animation, order);
}

void MoveSelectedFrames(CAnimation& animation, const CAnimFrameList& selection, int offset,
                        bool towardStart) {
    std::vector<CAnimFrame*> order, moving;
    std::vector<int> from;
    for (int i = 0; i < animation.GetFrameCount(); ++i) {
        CAnimFrame* f = animation.GetFrame(i);
        if (selection.Contains(f)) {
            moving.push_back(f);
            from.push_back(i);
        } else {
            order.push_back(f);
        }
    }
    // Ascending insertion makes each target index final, as later frames go behind it. For A B C D
    // E with B and D selected and offset 1 toward the start, the rest is A C E; B goes in at 0 and
    // D at 2, giving B A D C E.
    for (size_t k = 0; k < moving.size(); ++k) {
        const int to = towardStart ? from[k] - offset : from[k] + offset;
        // The offset should fit the room at the chosen end, as the document command below ensures;
        // the clamp then changes nothing.
        const int at = std::clamp(to, 0, int(order.size()));
        order.insert(order.begin() + at, moving[k]);
    }
    SetFrameOrder(animation, order);
}

CAnimFrame* AddNewFrame(CAnimotraDoc& doc) {
    CAnimFrame* current = doc.m_session.currentFrame.get();
    const int at = current ? doc.GetFrameIndex(current) : -1;
    // A current frame that has left the document counts as no current frame, so its placements are
    // not copied.
    if (at < 0) current = nullptr;
    RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(doc.Settings().DefaultDelay)));
    // Every frame holds one placement of every object: the new one gets them all, hidden.
    if (current) {
        for (CObjectInstance* inst : current->m_instances) {
            RefPtr<CObjectInstance> copy(new CObjectInstance(*inst));
            copy->m_bVisible = false;
            frame->m_instances.AddTail(copy.get());
        }
    } else {
        for (CFrameObject* object : doc.m_objects) {
            RefPtr<CObjectInstance> hidden(new CObjectInstance);
            hidden->SetObject(object);
            frame->m_instances.AddTail(hidden.get());
        }
    }
    auto action = std::make_unique<CFrameListAction>(doc, 0);
    // Recorded before InsertFrame, so the kept sequence does not contain the new frame.
    action->RecordFrames();
    Push(doc, std::move(action));
    // With the current frame at index 2 the new one goes in at 3.
    doc.InsertFrame(at < 0 ? doc.GetFrameCount() : at + 1, frame.get());
    SelectOnly(doc, frame.get());
    UpdateViewsAndPages(doc, nullptr, HINT_FRAMES_CHANGED, frame.get());
    return frame.get();
}

bool DuplicateSelectedFrames(CAnimotraDoc& doc) {
    struct Copy {
        int source;  // index of the frame copied
        RefPtr<CAnimFrame> frame;
    };
    std::vector<Copy> copies;  // in selection order
    // The copies are all made before the document is touched, so running out of memory here needs
    // no rollback.
    try {
        for (CAnimFrame* f : doc.m_session.selectedFrames) {
            const int index = doc.GetFrameIndex(f);
            if (index < 0) continue;
            copies.push_back({index, RefPtr<CAnimFrame>(f->Clone())});
        }
    } catch (const std::bad_alloc&) {
        copies.clear();
        if (doc.Windows()) doc.Windows()->ShowMessage(IDS_OUT_OF_MEMORY, "");
        return false;
    }
    if (copies.empty()) return false;
    // Pointers into copies stay valid because that vector no longer grows.
    std::vector<const Copy*> byIndex;
    for (const Copy& c : copies) byIndex.push_back(&c);
    std::stable_sort(byIndex.begin(), byIndex.end(),
                     [](const Copy* a, const Copy* b) { return a->source < b->source; });
    auto action = std::make_unique<CFrameListAction>(doc, 2);
    action->RecordFrames();
    Push(doc, std::move(action));
    doc.m_session.selectedFrames.ReleaseAll();
    // With D then B selected in A B C D, insertion starts at 4 and gives A B C D B' D'. The
    // selection becomes D', B', so B', the copy of the frame selected last, is the one announced.
    int at = byIndex.back()->source + 1;
    for (const Copy* c : byIndex) doc.InsertFrame(at++, c->frame.get());
    for (const Copy& c : copies) doc.m_session.selectedFrames.AddTail(c.frame.get());
    UpdateViewsAndPages(doc, nullptr, HINT_FRAMES_CHANGED, doc.m_session.selectedFrames.GetTail());
    return true;
}

void DeleteSelectedFrames(CAnimotraDoc& doc) {
    const std::vector<int> selected = SelectedIndices(doc, doc.m_session.selectedFrames);
    if (selected.empty()) return;
    auto action = std::make_unique<CFrameListAction>(doc, 1);
    action->RecordFrames();
    // The frame that followed the last removed one lands at this index once the removed frames
    // before it are gone.
    int next = selected.back() + 1 - int(selected.size());
    // Going from the highest index down keeps the remaining indices right. Removing 1 and 3 from
    // six frames gives next = 3 + 1 - 2 = 2, where old frame 4 now stands.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) doc.RemoveFrameAt(*it);
    doc.m_session.selectedFrames.ReleaseAll();
    if (doc.GetFrameCount() == 0) {
        // The document never stays without a frame.
        doc.CreateBlankAnimation(doc.m_nWidth, doc.m_nHeight, true, 0xFFFFFF);
        next = 0;
    }
    // When the last frame was among those removed, next equals the new count and has to step back
    // by one.
    next = std::min(next, doc.GetFrameCount() - 1);
    Push(doc, std::move(action));
    CAnimFrame* shown = doc.GetFrame(next);
    SelectOnly(doc, shown);
    UpdateViewsAndPages(doc, nullptr, HINT_FRAMES_CHANGED, shown);
}

void ReverseFrameOrder(CAnimotraDoc& doc, bool selectedOnly) {
    if (doc.GetFrameCount() < 2) return;
    // Needs no recorded frame list from here: the same reversal done twice restores the order.
    // Pass selectedOnly when ReverseAsksWhichFrames holds; with fewer selected frames the order
    // stays as it is.
    Push(doc, std::make_unique<CReverseFramesAction>(doc, selectedOnly));
    if (selectedOnly)
        ReverseSelectedFrames(doc, doc.m_session.selectedFrames);
    else
        doc.ReverseFrames();
    AnnounceNewOrder(doc);
}

void MoveSelectedFrames(CAnimotraDoc& doc, FrameMove move) {
    // Also guarantees a non-empty selection, which front() and back() below need.
    if (!CanMoveSelectedFrames(doc, move)) return;
    const std::vector<int> selected = SelectedIndices(doc, doc.m_session.selectedFrames);
    int offset = 1;
    bool towardStart = true;
    switch (move) {
        case FrameMove::ToFirst:
            // The gaps inside the selection are kept: frames 2 and 4 of six move by 2 to places 0
            // and 2, rather than becoming neighbours as in MoveSelectedFramesTo.
            offset = selected.front();
            break;
        case FrameMove::ToLast:
            offset = doc.GetFrameCount() - 1 - selected.back();
            towardStart = false;
            break;
        case FrameMove::Backward:
            break;
        case FrameMove::Forward:
            towardStart = false;
            break;
    }
    auto action = std::make_unique<CMoveFrameAction>(doc, int(move));
    action->RecordFrames();
    Push(doc, std::move(action));
    MoveSelectedFrames(doc, doc.m_session.selectedFrames, offset, towardStart);
    AnnounceNewOrder(doc);
}

bool MoveSelectedFramesTo(CAnimotraDoc& doc, int dropIndex) {
    const std::vector<int> selected = SelectedIndices(doc, doc.m_session.selectedFrames);
    if (selected.empty() || dropIndex < 0 || dropIndex > doc.GetFrameCount()) return false;
    std::vector<CAnimFrame*> order, moving;
    int insertAt = 0;
    for (int i = 0; i < doc.GetFrameCount(); ++i) {
        CAnimFrame* f = doc.GetFrame(i);
        if (doc.m_session.selectedFrames.Contains(f)) {
            moving.push_back(f);
        } else {
            order.push_back(f);
            // Turns the drop position into one among the unselected frames. For A B C D E with B
            // and D dragged to 4, only A and C count, so the block goes in at 2: A C B D E.
            if (i < dropIndex) ++insertAt;
        }
    }
    order.insert(order.begin() + insertAt, moving.begin(), moving.end());
    // Catches a block dropped onto its own place, and a selection of all frames, before an action
    // is created.
    if (order == doc.Frames()) return false;
    // The undo text says where the frames went: to an end, or one way or the other.
    FrameMove kind = insertAt <= selected.front() ? FrameMove::Backward : FrameMove::Forward;
    if (insertAt == 0) kind = FrameMove::ToFirst;
    // The order already includes the moved frames, hence the subtraction. This cannot clash with
    // the test for 0: both would hold only with all frames selected, which has returned above.
    if (insertAt == int(order.size() - moving.size())) kind = FrameMove::ToLast;
    auto action = std::make_unique<CMoveFrameAction>(doc, int(kind));
    action->RecordFrames();
    Push(doc, std::move(action));
    SetFrameOrder(doc, order);
    AnnounceNewOrder(doc);
    return true;
}

}  // namespace animotra
