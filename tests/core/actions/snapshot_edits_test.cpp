// A snapshot of the animation for another thread shares the document's pictures, and no edit of
// a picture (pixel processes, erasing, cropping, their undo and redo, the shadows they rebuild)
// changes what a snapshot taken before it shows.
#include <gtest/gtest.h>

#include <functional>

#include "actions/image_process_commands.h"
#include "actions/object_commands.h"
#include "actions/object_list_actions.h"
#include "actions/undo_names.h"
#include "base/resource_ids.h"
#include "optimize/optimize_run.h"
#include "raster/selection.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using test::Pixels;

// The pixels of every picture and shadow a snapshot shows, frame by frame.
std::vector<std::vector<uint8_t>> Shown(const CAnimation& a) {
    // Each placement adds exactly two entries, an empty one where there is no picture or no
    // shadow, so the entries of two calls line up and a shadow that comes or goes shows as a
    // difference.
    std::vector<std::vector<uint8_t>> out;
    for (const CAnimFrame* f : a.Frames())
        for (const CObjectInstance* i : f->m_instances) {
            const CFrameObject* o = i->GetObject();
            out.push_back(o->GetImage() ? Pixels(o->GetImage()) : std::vector<uint8_t>{});
            out.push_back(o->GetShadowImage() ? Pixels(o->GetShadowImage())
                                              : std::vector<uint8_t>{});
        }
    return out;
}

// Adds the two helpers the table of edits needs: SelectAll for the processes that work on the
// selection, and Record for commands that a test builds by hand.
struct SnapshotEdits : test::UndoFixture {
    void SelectAll() {
        // The fixture already has object 1 selected and the test calls this twice, so the list is
        // emptied first to keep any object from being in it two times.
        doc->m_selectedObjects.ReleaseAll();
        for (CFrameObject* o : doc->m_objects) doc->m_selectedObjects.AddTail(o);
    }
    // Runs a command's change and records it as one undo step.
    void Record(std::unique_ptr<CObjectCommand> command) {
        // A fatal assertion leaves only this helper: with a null command nothing is pushed, and
        // the test goes on to its next check.
        ASSERT_NE(command, nullptr);
        auto action = std::make_unique<CImageProcessAction>(*doc, kProcessGray);
        action->AddCommand(std::move(command));
        doc->m_undoManager.PushAction(std::move(action));
    }
};

TEST_F(SnapshotEdits, TheSnapshotSharesThePicturesAndNoEditChangesThem) {
    // Sharing: every placed object's picture and shadow is the document's very block.
    {
        // The snapshot lives only in this block, so the use count read after it shows whether its
        // destructor gave the picture back.
        const std::unique_ptr<CAnimation> s = SnapshotAnimation(*doc);
        ASSERT_NE(s, nullptr);
        for (int k = 0; k < doc->GetFrameCount(); ++k) {
            // A snapshot leaves hidden placements out, so its index j counts visible ones only. In
            // frame 0 object 3 is hidden, and the four copies stand for objects 0, 1, 2 and 4.
            std::vector<const CFrameObject*> visible;
            for (const CObjectInstance* i : doc->GetFrame(k)->m_instances)
                if (i->m_bVisible) visible.push_back(i->GetObject());
            const auto& copies = s->GetFrame(k)->m_instances;
            ASSERT_EQ(size_t(copies.GetCount()), visible.size());
            for (size_t j = 0; j < visible.size(); ++j) {
                const CFrameObject* copy = copies.GetAt(int(j))->GetObject();
                // The object itself is a copy, while the two pointers below must be equal: only
                // the picture blocks are shared.
                EXPECT_NE(copy, visible[j]);
                EXPECT_EQ(copy->GetImage(), visible[j]->GetImage()) << k << " " << j;
                EXPECT_EQ(copy->GetShadowImage(), visible[j]->GetShadowImage()) << k << " " << j;
            }
        }
        EXPECT_TRUE(Obj(1)->HasShadow());
        // One use is the document's and one the snapshot's. Object 1 is visible in frames 0 and 1,
        // yet the count is 2 and not 3, so the snapshot holds its picture once for all frames.
        EXPECT_EQ(Obj(1)->ImageUseCount(), 2);
        EXPECT_EQ(Obj(1)->ShadowUseCount(), 2);
    }
    EXPECT_EQ(Obj(1)->ImageUseCount(), 1) << "the snapshot let go of what it held";

    COrvObjSelection corner;
    ASSERT_TRUE(corner.CreateRectanleSelection(0, 0, 3, 3, 0));
    // The order matters, as each edit starts from the document the one before left. The last two
    // undos take back the crop and then the erase, so the mirror stays applied at the end.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"gray",
         [&] {
             SelectAll();
             // The fake hands out answers by the number of questions asked so far, so this one
             // serves the first question of the test and a later one gets No.
             windows.answers = {kAnswerYesToAll};
             ASSERT_TRUE(ApplyPixelProcessToSelection(
                 *doc, *QuickImageProcessFor(ID_IMAGE_GRAYSCALE), nullptr));
         }},
        {"undo", [&] { doc->OnEditUndo(); }},
        {"redo", [&] { doc->OnEditRedo(); }},
        {"mirror",
         [&] {
             SelectAll();
             ASSERT_TRUE(ApplyPixelProcessToSelection(
                 *doc, *QuickImageProcessFor(ID_IMAGE_MIRROR_HORIZONTALLY), nullptr));
         }},
        {"erase",
         [&] {
             Record(EraseObjectSelection(Obj(0), *doc, {0, 0}, corner));
         }},
        {"crop", [&] { Record(CropObjectByMargins(Obj(1), *doc, 1, 1, 0, 0)); }},
        {"undo crop", [&] { doc->OnEditUndo(); }},
        {"undo erase", [&] { doc->OnEditUndo(); }},
    };
    // Snapshots stay alive to the end, each beside the pixels it showed when taken, so later edits
    // run while older snapshots still share blocks.
    std::vector<std::pair<std::unique_ptr<CAnimation>, std::vector<std::vector<uint8_t>>>> taken;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        std::unique_ptr<CAnimation> s = SnapshotAnimation(*doc);
        ASSERT_NE(s, nullptr);
        auto shown = Shown(*s);
        const auto before = Shown(*SnapshotAnimation(*doc));
        edit();
        // Without this check an edit that did nothing would pass, since the snapshots would then
        // be unchanged for the wrong reason.
        EXPECT_NE(Shown(*SnapshotAnimation(*doc)), before) << "the edit changed the document";
        taken.emplace_back(std::move(s), std::move(shown));
        // All earlier snapshots are compared again after each edit, not just the newest, so a
        // write into a block that only an old one shares is caught. The eight edits make 1 + 2 +
        // ... + 8 = 36 comparisons.
        for (size_t k = 0; k < taken.size(); ++k)
            EXPECT_EQ(Shown(*taken[k].first), taken[k].second) << "snapshot " << k;
    }
}

}  // namespace
}  // namespace animotra
