// The base of every recorded edit. An action remembers the part of the model its edit is about
// to change; Undo puts that state back, Redo applies the edit again. Its name is the whole
// Edit-menu text it shows in its current list ("Undo Add Frame", then "Redo Add Frame").
#pragma once

#include <string>

namespace animotra {

class CUndoAction {
public:
    CUndoAction() = default;
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;
    virtual ~CUndoAction() = default;

    // True when the action ran. An action whose work failed (a shape that renders to nothing)
    // leaves the model as it was and returns false, so the manager can keep it where it was.
    virtual bool Undo() { return true; }
    virtual bool Redo() { return true; }

    std::string GetName() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }

protected:
    std::string m_strName;
};

}  // namespace animotra
