#include "undo/undo_manager.h"

#include "base/settings.h"

namespace animotra {

CUndoManager::CUndoManager() : CUndoManager([] { return int(AppSettings().UndoMaxTimes); }) {}

CUndoManager::CUndoManager(std::function<int()> maxTimes) : m_maxTimes(std::move(maxTimes)) {}

CUndoManager::~CUndoManager() {
    Clear();
}

void CUndoManager::PushAction(std::unique_ptr<CUndoAction> action) {
    if (!action) return;
    const uint64_t edit = CFieldEditScope::Current();
    m_redo.clear();
    // Never across a save: the step before it must still lead back to the saved state.
    if (edit != 0 && !m_undo.empty() && !AtSavedPosition()) {
        const CUndoAction& newest = *m_undo.back();
        if (newest.FieldEdit() == edit && newest.GetName() == action->GetName() &&
            newest.EditedTarget() == action->EditedTarget())
            return;
    }
    const int maxTimes = m_maxTimes ? m_maxTimes() : 26;
    // One action at most is dropped per push, so a lowered limit keeps the list's length.
    if (maxTimes >= 0 && m_undo.size() > size_t(maxTimes)) {
        m_nDropped = m_undo.front()->Sequence();
        m_undo.pop_front();
    }
    action->SetPushed(edit, m_nNext++);
    m_undo.push_back(std::move(action));
}

void CUndoManager::Undo() {
    if (m_undo.empty()) return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    // The move happens first: an action's Undo may look at the lists (its menu text). An
    // action that failed changed nothing and goes back, so the lists keep matching the model.
    if (!m_redo.back()->Undo()) {
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
    }
}

void CUndoManager::Redo() {
    if (m_redo.empty()) return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    if (!m_undo.back()->Redo()) {
        m_redo.push_back(std::move(m_undo.back()));
        m_undo.pop_back();
    }
}

CUndoAction* CUndoManager::GetUndoAction() const {
    return m_undo.empty() ? nullptr : m_undo.back().get();
}

CUndoAction* CUndoManager::GetRedoAction() const {
    return m_redo.empty() ? nullptr : m_redo.back().get();
}

void CUndoManager::Clear() {
    while (!m_undo.empty()) m_undo.pop_front();
    while (!m_redo.empty()) m_redo.pop_front();
    // An emptied history starts a new one: nothing of the old can be reached again.
    m_nDropped = m_nNext++;
    m_nSaved = kNowhere;
}

namespace {
thread_local uint64_t t_fieldEdit = 0;
}  // namespace

CFieldEditScope::CFieldEditScope(uint64_t edit) : m_nPrevious(t_fieldEdit) {
    t_fieldEdit = edit;
}

CFieldEditScope::~CFieldEditScope() {
    t_fieldEdit = m_nPrevious;
}

uint64_t CFieldEditScope::Current() {
    return t_fieldEdit;
}

uint64_t CFieldEditScope::NewEdit() {
    static uint64_t next = 0;
    return ++next;
}

namespace {
EditMenuItemState MenuState(const CUndoAction* action, int workspaceMode, const char* cant) {
    if (!action) return {cant, false};
    return {action->GetName(), workspaceMode == 0};
}
}  // namespace

EditMenuItemState UndoMenuState(const CUndoManager& manager, int workspaceMode) {
    return MenuState(manager.GetUndoAction(), workspaceMode, "Can't &Undo\nCan't &Undo");
}

EditMenuItemState RedoMenuState(const CUndoManager& manager, int workspaceMode) {
    return MenuState(manager.GetRedoAction(), workspaceMode, "Can't &Redo\nCan't &Redo");
}

}  // namespace animotra
