// The base of every recorded edit. An action remembers the part of the model its edit is about
// to change; Undo puts that state back, Redo applies the edit again. Its name is the whole
// Edit-menu text it shows in its current list ("Undo Add Frame", then "Redo Add Frame").
#pragma once

#include <cstdint>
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

    // The model object whose value the action changes (a placement, a frame), so that two
    // actions of one field edit are known to be of the same object; null when there is none.
    virtual const void* EditedTarget() const { return nullptr; }

    // Set by the undo manager: the field edit the action was pushed in (0: none) and its
    // number in the manager's history.
    uint64_t FieldEdit() const { return m_nFieldEdit; }
    uint64_t Sequence() const { return m_nSequence; }
    void SetPushed(uint64_t fieldEdit, uint64_t sequence) {
        m_nFieldEdit = fieldEdit;
        m_nSequence = sequence;
    }

protected:
    std::string m_strName;

private:
    uint64_t m_nFieldEdit = 0;
    uint64_t m_nSequence = 0;
};

// An action whose Undo and Redo are one exchange of the remembered state with the model's.
// The base runs the exchange, then the refresh, then renames the action for the list it moves
// to; an action says only how to exchange and what to refresh.
class CExchangeAction : public CUndoAction {
public:
    explicit CExchangeAction(std::string text) : m_strText(std::move(text)) {
        SetName("Undo " + m_strText);
    }
    bool Undo() override { return Run("Redo "); }
    bool Redo() override { return Run("Undo "); }
    const std::string& GetText() const { return m_strText; }

protected:
    // Swaps the remembered state with the model's. False when there is nothing to swap with
    // (the target is gone): nothing changed and the action keeps its name.
    virtual bool Exchange() = 0;
    // Tells the windows what the exchange changed.
    virtual void Refresh() {}

    std::string m_strText;

private:
    bool Run(const char* prefix) {
        if (!Exchange()) return false;
        Refresh();
        SetName(prefix + m_strText);
        return true;
    }
};

}  // namespace animotra
