#include <gtest/gtest.h>

#include "actions/frame_actions.h"
#include "actions/move_actions.h"
#include "actions/object_list_actions.h"
#include "actions/value_actions.h"
#include "undo_fixture.h"

namespace animotra {
namespace {

using Log = std::vector<std::string>;

// What each kind of action tells the windows, the views and the pages when it is undone: the
// windows fake records repaints, refills, the properties bar, the tracker and page reloads;
// the frames view and the page record update hints.
struct RefreshTest : test::UndoFixture {
    struct Seen {
        Log windows;
        std::vector<std::pair<int, int>> views;
        std::vector<int> pages;
    };
    Seen UndoAndWatch() {
        windows.log.clear();
        framesView.updates.clear();
        page.hints.clear();
        doc->OnEditUndo();
        return {windows.log, framesView.updates, page.hints};
    }
};

TEST_F(RefreshTest, EachActionFamilyRefreshesWhatShowsItsState) {
    settings.ShowAllItems = 1;
    doc->m_session.trackerTarget.reset(Inst(0, 3));
    const Log frameViews = {"invalidate frames", "invalidate canvas", "invalidate objects",
                            "transparency"};
    Log objectViews = {"invalidate frames", "invalidate canvas", "invalidate objects", "fill all",
                       "transparency"};

    // A name: the objects list only (the placement is not the bar's).
    std::string name = "x";
    doc->m_undoManager.PushAction(
        std::make_unique<CModifyObjectNameAction>(*doc, Inst(0, 0), &name));
    EXPECT_EQ(UndoAndWatch().windows, Log{"invalidate objects"});

    int locked = 0;
    doc->m_undoManager.PushAction(std::make_unique<CObjectLockAction>(*doc, Inst(0, 0), &locked));
    EXPECT_EQ(UndoAndWatch().windows, Log{"invalidate objects"});

    // A shadow setting: the frame views and the tracker, which follows the picture.
    int32_t offset = 1;
    doc->m_undoManager.PushAction(
        std::make_unique<CShadowOffsetXAction>(*doc, Inst(0, 1), &offset));
    Log shadow = frameViews;
    shadow.push_back("tracker");
    EXPECT_EQ(UndoAndWatch().windows, shadow);

    // Object list: the tracker first, then the bar, then the views with a refill; no hint.
    auto list = std::make_unique<CObjectListAction>(*doc, kNewObject);
    list->RecordObjects(doc->m_objects);
    doc->m_undoManager.PushAction(std::move(list));
    Seen seen = UndoAndWatch();
    Log expected = {"tracker", "bar"};
    expected.insert(expected.end(), objectViews.begin(), objectViews.end());
    EXPECT_EQ(seen.windows, expected);
    EXPECT_TRUE(seen.views.empty());
    EXPECT_TRUE(seen.pages.empty());

    // Image edits: the views, the tracker, the bar.
    auto image = std::make_unique<CImageChangeAction>(*doc, kTrimObjects);
    image->AddCommand(CropObjectByMargins(Obj(0), *doc, 1, 0, 0, 0));
    doc->m_undoManager.PushAction(std::move(image));
    expected = frameViews;
    expected.insert(expected.end(), {"tracker", "bar"});
    EXPECT_EQ(UndoAndWatch().windows, expected);

    // Arrange: the views with a refill only.
    auto arrange = std::make_unique<CArrangeObjectsAction>(*doc, kBringForward);
    arrange->SetObjectOrder(doc->m_objects);
    doc->m_undoManager.PushAction(std::move(arrange));
    EXPECT_EQ(UndoAndWatch().windows, objectViews);

    // Canvas size: every view and page hears the frame list changed, with the current frame.
    auto canvas = std::make_unique<CResizeCanvasAction>(*doc);
    canvas->width = 10;
    canvas->height = 10;
    doc->m_undoManager.PushAction(std::move(canvas));
    seen = UndoAndWatch();
    EXPECT_EQ(seen.views, (std::vector<std::pair<int, int>>{{HINT_FRAMES_CHANGED, 0}}));
    EXPECT_EQ(seen.pages, std::vector<int>{HINT_FRAMES_CHANGED});
    EXPECT_EQ(seen.windows, Log{"canvas hint 1"});

    // Several placements: objects changed in place, no frame, no page.
    auto move = std::make_unique<CMoveObjectsAction>(*doc, "Align Top");
    move->AddItem(Inst(0, 0), 0, 0);
    doc->m_undoManager.PushAction(std::move(move));
    seen = UndoAndWatch();
    EXPECT_EQ(seen.views, (std::vector<std::pair<int, int>>{{HINT_OBJECTS_CHANGED, -1}}));
    EXPECT_TRUE(seen.pages.empty());
    EXPECT_EQ(seen.windows, Log{"canvas hint 3"});
}

}  // namespace
}  // namespace animotra
