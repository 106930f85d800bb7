// One linear undo history per document: the actions still to undo (oldest first) and the
// actions undone (most recently undone last). The manager owns every action in both lists.
#pragma once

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

private:
    std::function<int()> m_maxTimes;
    std::deque<std::unique_ptr<CUndoAction>> m_undo;
    std::deque<std::unique_ptr<CUndoAction>> m_redo;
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
