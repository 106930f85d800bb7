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

// A value action of one target, as a field of a window pushes it.
struct TargetAction : NamedAction {
    TargetAction(std::string text, const void* target, std::vector<std::string>* log)
        : NamedAction(std::move(text), log), target(target) {}
    const void* EditedTarget() const override { return target; }
    const void* target;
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

// The actions of one field edit on one target are one step, which holds the state from before
// the edit; anything else between them, or a save, keeps them apart.
TEST_F(UndoManagerTest, OneFieldEditOfOneTargetIsOneStep) {
    int a = 0, b = 0;
    const uint64_t first = CFieldEditScope::NewEdit(), second = CFieldEditScope::NewEdit();
    const auto push = [&](uint64_t edit, const char* text, const void* target) {
        const CFieldEditScope scope(edit);
        manager.PushAction(std::make_unique<TargetAction>(text, target, &log));
    };
    push(first, "x", &a);
    push(first, "x", &a);  // dropped: the first holds the value from before
    push(first, "x", &a);
    EXPECT_EQ(manager.UndoCount(), 1u);
    push(first, "x", &b);   // another object
    push(first, "y", &b);   // another field
    push(second, "y", &b);  // another edit
    EXPECT_EQ(manager.UndoCount(), 4u);
    Push("y");  // outside any edit: never merged
    Push("y");
    EXPECT_EQ(manager.UndoCount(), 6u);
    EXPECT_EQ(CFieldEditScope::Current(), 0u);
    push(second, "z", &a);
    manager.MarkSaved();
    push(second, "z", &a);  // the step before the save must still lead back to it
    EXPECT_EQ(manager.UndoCount(), 8u);
    EXPECT_EQ(log, (std::vector<std::string>{"delete x", "delete x"}));
}

TEST_F(UndoManagerTest, TheSavedPositionIsFoundAgainByUndoAndRedo) {
    Push("a");
    manager.MarkSaved();
    Push("b");
    EXPECT_FALSE(manager.AtSavedPosition());
    manager.Undo();
    EXPECT_TRUE(manager.AtSavedPosition());
    manager.Undo();
    EXPECT_FALSE(manager.AtSavedPosition());
    manager.Redo();
    EXPECT_TRUE(manager.AtSavedPosition());
    manager.ForgetSaved();  // a change no action recorded
    EXPECT_FALSE(manager.AtSavedPosition());

    // Saved with an empty history whose oldest steps are dropped later: undoing all that is
    // left does not reach the saved state.
    maxTimes = 1;
    CUndoManager small{[this] { return maxTimes; }};
    small.MarkSaved();
    EXPECT_TRUE(small.AtSavedPosition());
    for (int i = 0; i < 4; ++i) small.PushAction(std::make_unique<NamedAction>("s", &log));
    while (small.UndoCount() > 0) small.Undo();
    EXPECT_FALSE(small.AtSavedPosition());
    // A cleared history is a new one.
    small.MarkSaved();
    small.Clear();
    EXPECT_FALSE(small.AtSavedPosition());
}

}  // namespace
}  // namespace animotra
