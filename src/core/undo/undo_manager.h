// One linear undo history per document: the actions still to undo (oldest first) and the
// actions undone (most recently undone last). The manager owns every action in both lists.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "base/resource_ids.h"
#include "undo/undo_action.h"

namespace animotra {

class CUndoManager {
public:
    // The history limit is read at every push; by default from the application's
    // UndoMaxTimes setting.
    CUndoManager();
    explicit CUndoManager(std::function<int()> maxTimes);
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;
    virtual ~CUndoManager();

    // Takes ownership of a newly built action whose name is already its Undo text. When the
    // undo list holds more than the limit, its oldest action is dropped first (so the list keeps
    // at most limit + 1 actions). The redo list is emptied: after a new edit, the undone actions
    // hold snapshots that no longer fit the model, and redoing one would corrupt it.
    // An action pushed within the same field edit (CFieldEditScope) as the newest one, with its
    // name and target, is dropped instead: the newest already holds the state from before the
    // edit began, so the whole edit undoes in one step.
    void PushAction(std::unique_ptr<CUndoAction> action);
    // Run the newest action of the undo (redo) list after moving it to the other list; an action
    // that reports failure is moved back. Nothing happens when the list is empty.
    void Undo();
    void Redo();

    CUndoAction* GetUndoAction() const;
    CUndoAction* GetRedoAction() const;
    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    // The undo list from oldest to newest (for inspection by tests and the history view).
    const std::deque<std::unique_ptr<CUndoAction>>& UndoList() const { return m_undo; }

    // Deletes every action of both lists.
    void Clear();

    // The document now matches what was saved (or opened): the history's position is noted, so
    // undoing or redoing back to it gives the saved state again.
    void MarkSaved() { m_nSaved = Position(); }
    // A change no action records: no position of the history is the saved state any more.
    void ForgetSaved() { m_nSaved = kNowhere; }
    // Whether the history stands where it stood at the last MarkSaved.
    bool AtSavedPosition() const { return m_nSaved == Position(); }

private:
    static constexpr uint64_t kNowhere = UINT64_MAX;
    // The newest action still to undo, by number; with none, the newest one dropped from the
    // oldest end (0 when none was), so a history that lost its oldest actions never reads as
    // the state from before them.
    uint64_t Position() const { return m_undo.empty() ? m_nDropped : m_undo.back()->Sequence(); }

    std::function<int()> m_maxTimes;
    std::deque<std::unique_ptr<CUndoAction>> m_undo;
    std::deque<std::unique_ptr<CUndoAction>> m_redo;
    uint64_t m_nNext = 1;
    uint64_t m_nDropped = 0;
    uint64_t m_nSaved = 0;
};

// One edit of one field of a window, from when the field takes the keys until it lets them go
// (or the user confirms with Enter): the window opens a scope around each value it applies, and
// the undo manager keeps the actions of one edit of one object as one step.
class CFieldEditScope {
public:
    explicit CFieldEditScope(uint64_t edit);
    ~CFieldEditScope();
    CFieldEditScope(const CFieldEditScope&) = delete;
    CFieldEditScope& operator=(const CFieldEditScope&) = delete;

    // The edit of the innermost open scope; 0 outside any.
    static uint64_t Current();
    // A number for a new edit, never 0 and never given before.
    static uint64_t NewEdit();

private:
    uint64_t m_nPrevious;
};

// What the Edit menu shows for Undo or Redo. The text keeps the menu's "\n" between the item
// text and its tooltip where the framework's own "Can't" texts carry one.
struct EditMenuItemState {
    std::string text;
    bool enabled = false;
    friend bool operator==(const EditMenuItemState&, const EditMenuItemState&) = default;
};

// The Undo item: the newest undo action's name, enabled only on the Edit page (workspace
// mode 0); "Can't &Undo\nCan't &Undo" and disabled with nothing to undo.
EditMenuItemState UndoMenuState(const CUndoManager& manager, int workspaceMode);
EditMenuItemState RedoMenuState(const CUndoManager& manager, int workspaceMode);

}  // namespace animotra
