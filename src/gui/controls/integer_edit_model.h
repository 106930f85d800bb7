// The key-by-key rules of the two numeric edits, without a window: the widget hands over its
// text and selection before each edit and shows what the model leaves. Positions are character
// indices; the caret is at the selection's end.
#pragma once

#include <climits>
#include <functional>
#include <string>

namespace animotra::gui {

struct EditText {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
    int Caret() const { return selEnd; }
    bool HasSelection() const { return selStart != selEnd; }
    // The selection replaced by s, the caret after it.
    void ReplaceSelection(const std::string& s);
};

// What both edits do with keys, pastes and changes the edit made itself.
class NumericEditModel {
public:
    virtual ~NumericEditModel() = default;
    int m_nMin = 0;
    int m_nMax = 0;
    std::function<void()> onBeep;
    std::function<void(int)> onValueChanged;

    const EditText& State() const { return m_edit; }
    void SetState(EditText state) { m_edit = std::move(state); }

    // One typed character ('\b' for Backspace). Refused characters only beep.
    virtual void TypeChar(char c) = 0;
    // Text from the clipboard goes through the same filter as typing: a text with a character
    // that could not be typed there is refused as a whole.
    virtual void Paste(const std::string& text) = 0;
    // The Delete key: the selection, or the character right of the caret, goes.
    virtual void DeleteKey() = 0;
    // The edit changed its text itself (cut, its own undo) from before to after.
    virtual void Edited(const EditText& before, const EditText& after) = 0;

protected:
    void Beep() {
        if (onBeep) onBeep();
    }
    EditText m_edit;
};

// Signed whole numbers in a range; every new number in it is reported at once. A number beyond
// an end of the range becomes that end with a beep: at once when more digits cannot bring it
// back (above a positive maximum, below a negative minimum, a minus where the range has no
// negatives), else when the edit ends (Commit).
class IntegerEditModel : public NumericEditModel {
public:
    IntegerEditModel() {
        m_nMin = INT_MIN + 1;
        m_nMax = INT_MAX;
    }
    int Value() const { return m_nValue; }

    // Stores the value without a range check and shows it; reports nothing.
    void SetValue(int value);
    void TypeChar(char c) override;
    void Paste(const std::string& text) override;
    void DeleteKey() override;
    void Edited(const EditText&, const EditText& after) override {
        m_edit = after;
        TextUpdated();
    }
    // The text changed by other means: normalise and validate it.
    void TextUpdated();
    // Leaving the control: as Commit.
    void FocusOut();
    // The edit ends (Enter, or the focus leaves): a text without digits shows the value again,
    // a number still short of the range becomes its minimum.
    void Commit();

private:
    // Takes the value, reporting a change; limited: the range's end in place of what was
    // typed, shown with a beep.
    void Apply(int value, bool limited);
    bool SignAllowed(char sign) const;
    bool OnlySigns() const;
    void Normalise();
    void Validate();

    int m_nValue = 0;
};

// Digits only, checked against the range after every change; the edit's value is whatever it
// shows, so there is no stored value to put back: a refused change restores the text before it.
class NumberEditModel : public NumericEditModel {
public:
    // A digit or '\b'; any other character is refused with a beep.
    void TypeChar(char c) override;
    // Digits only; anything else refuses the whole paste.
    void Paste(const std::string& text) override;
    // The Delete key and the edit's own changes are checked like typing.
    void DeleteKey() override;
    void Edited(const EditText& before, const EditText& after) override {
        m_edit = before;
        Change([&after](EditText& e) { e = after; });
    }

private:
    // Runs one change and keeps it only when the new text is empty or a number in range.
    void Change(const std::function<void(EditText&)>& edit);
};

}  // namespace animotra::gui
