#include "undo/undo_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace animotra {
namespace {

// Renames itself the way the real actions do and records what ran and what was deleted.
struct NamedAction : CUndoAction {
    NamedAction(std::string text, std::vector<std::string>* log) : text(std::move(text)), log(log) {
        SetName("Undo " + this->text);
    }
    ~NamedAction() override { log->push_back("delete " + text); }
    bool Undo() override {
        log->push_back("undo " + text);
        if (fail) return false;
        SetName("Redo " + text);
        return true;
    }
    bool Redo() override {
        log->push_back("redo " + text);
        if (fail) return false;
        SetName("Undo " + text);
        return true;
    }
    std::string text;
    bool fail = false;
    std::vector<std::string>* log;
};

struct UndoManagerTest : ::testing::Test {
    int maxTimes = 26;
    std::vector<std::string> log;
    CUndoManager manager{[this] { return maxTimes; }};
    void Push(const std::string& text) {
        manager.PushAction(std::make_unique<NamedAction>(text, &log));
    }
};

TEST_F(UndoManagerTest, KeepsTheLimitPlusOneNewestActions) {
    for (int i = 0; i < 30; ++i) Push(std::to_string(i));
    ASSERT_EQ(manager.UndoCount(), 27u);
    EXPECT_EQ(manager.UndoList().front()->GetName(), "Undo 3");
    EXPECT_EQ(manager.GetUndoAction()->GetName(), "Undo 29");
    EXPECT_EQ(log, (std::vector<std::string>{"delete 0", "delete 1", "delete 2"}));

    maxTimes = 1;
    CUndoManager small{[this] { return maxTimes; }};
    for (int i = 0; i < 5; ++i) small.PushAction(std::make_unique<NamedAction>("s", &log));
    EXPECT_EQ(small.UndoCount(), 2u);
}

TEST_F(UndoManagerTest, LoweredLimitDropsOnePerPush) {
    for (int i = 0; i < 10; ++i) Push(std::to_string(i));
    maxTimes = 3;
    Push("a");
    EXPECT_EQ(manager.UndoCount(), 10u);
    EXPECT_EQ(manager.UndoList().front()->GetName(), "Undo 1");
}

TEST_F(UndoManagerTest, UndoUndoRedoMovesBetweenListsBeforeRunning) {
    Push("first");
    Push("second");
    manager.Undo();
    manager.Undo();
    manager.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo second", "undo first", "redo first"}));
    EXPECT_EQ(manager.GetUndoAction()->GetName(), "Undo first");
    EXPECT_EQ(manager.GetRedoAction()->GetName(), "Redo second");
    EXPECT_EQ(RedoMenuState(manager, 0), (EditMenuItemState{"Redo second", true}));
}

TEST_F(UndoManagerTest, PushEmptiesTheRedoListSoNoStaleSnapshotIsReapplied) {
    Push("first");
    manager.Undo();
    ASSERT_EQ(manager.RedoCount(), 1u);
    Push("second");
    EXPECT_EQ(manager.RedoCount(), 0u);
    EXPECT_EQ(log.back(), "delete first");
    EXPECT_EQ(RedoMenuState(manager, 0), (EditMenuItemState{"Can't &Redo\nCan't &Redo", false}));
}

TEST_F(UndoManagerTest, UndoAndRedoOnEmptyListsDoNothing) {
    manager.Undo();
    manager.Redo();
    EXPECT_TRUE(log.empty());
    Push("only");
    manager.Redo();  // nothing undone yet
    EXPECT_EQ(manager.UndoCount(), 1u);
    EXPECT_TRUE(manager.GetRedoAction() == nullptr);
}

TEST_F(UndoManagerTest, ClearDeletesBothListsOldestFirst) {
    Push("a");
    Push("b");
    Push("c");
    manager.Undo();
    log.clear();
    manager.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b", "delete c"}));
    EXPECT_EQ(manager.UndoCount() + manager.RedoCount(), 0u);
}

// An action whose work failed changed nothing, so it must stay where the model says it is:
// otherwise the next Undo would run an older action over a state it does not fit.
TEST_F(UndoManagerTest, AFailedUndoOrRedoPutsTheActionBack) {
    Push("a");
    auto b = std::make_unique<NamedAction>("b", &log);
    NamedAction* raw = b.get();
    manager.PushAction(std::move(b));
    raw->fail = true;
    manager.Undo();
    EXPECT_EQ(manager.UndoCount(), 2u);
    EXPECT_EQ(manager.RedoCount(), 0u);
    EXPECT_EQ(manager.GetUndoAction(), raw);
    EXPECT_EQ(raw->GetName(), "Undo b");
    raw->fail = false;
    manager.Undo();
    raw->fail = true;
    manager.Redo();
    EXPECT_EQ(manager.RedoCount(), 1u);
    EXPECT_EQ(manager.GetRedoAction(), raw);
    EXPECT_EQ(manager.GetUndoAction()->GetName(), "Undo a");
}

TEST_F(UndoManagerTest, MenuStateFollowsListAndWorkspaceMode) {
    struct Case {
        int mode;
        bool hasAction;
        EditMenuItemState undo;
    };
    const Case cases[] = {
        {0, false, {"Can't &Undo\nCan't &Undo", false}},
        {2, false, {"Can't &Undo\nCan't &Undo", false}},
        {0, true, {"Undo Add Frame", true}},
        {1, true, {"Undo Add Frame", false}},
        {2, true, {"Undo Add Frame", false}},
        {3, true, {"Undo Add Frame", false}},
    };
    for (const Case& c : cases) {
        CUndoManager m{[] { return 26; }};
        if (c.hasAction) m.PushAction(std::make_unique<NamedAction>("Add Frame", &log));
        EXPECT_EQ(UndoMenuState(m, c.mode), c.undo) << c.mode << " " << c.hasAction;
    }
}

}  // namespace
}  // namespace animotra
