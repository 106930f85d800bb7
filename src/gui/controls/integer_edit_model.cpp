#include "gui/controls/integer_edit_model.h"

#include <algorithm>

#include "raster/raster_util.h"

namespace animotra::gui {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// Backspace as the edit does it: the selection, or the character left of the caret.
void Backspace(EditText& e) {
    if (!e.HasSelection()) {
        if (e.selEnd == 0) return;
        e.selStart = e.selEnd - 1;
    }
    e.ReplaceSelection({});
}

void Delete(EditText& e) {
    if (!e.HasSelection()) {
        if (e.selEnd >= int(e.text.size())) return;
        e.selEnd = e.selStart + 1;
    }
    e.ReplaceSelection({});
}

}  // namespace

void EditText::ReplaceSelection(const std::string& s) {
    const int a = std::clamp(std::min(selStart, selEnd), 0, int(text.size()));
    const int b = std::clamp(std::max(selStart, selEnd), 0, int(text.size()));
    text.replace(size_t(a), size_t(b - a), s);
    selStart = selEnd = a + int(s.size());
}

void IntegerEditModel::SetValue(int value) {
    m_nValue = value;
    m_edit.text = std::to_string(value);
    m_edit.selStart = m_edit.selEnd = 0;
}

bool IntegerEditModel::SignAllowed(char sign) const {
    // A minus is taken even where the range has no negative numbers: what the user typed then
    // lies below the range and becomes its minimum, never the same number without its sign.
    const bool allowed = sign == '-' || m_nMax > 0;
    if (!allowed) return false;
    if (m_edit.text.empty()) return true;
    return std::min(m_edit.selStart, m_edit.selEnd) == 0 && !IsSign(m_edit.text[0]);
}

void IntegerEditModel::TypeChar(char c) {
    if (c == '\b') {
        Backspace(m_edit);
    } else if (IsDigit(c) || (IsSign(c) && SignAllowed(c))) {
        m_edit.ReplaceSelection(std::string(1, c));
    } else {
        Beep();
        return;
    }
    TextUpdated();
}

void IntegerEditModel::Paste(const std::string& text) {
    if (text.empty()) return;
    EditText after = m_edit;
    after.ReplaceSelection(text);
    // Digits only, but for one sign the range allows that leads the whole new text.
    const bool signFirst = IsSign(text[0]) && std::min(m_edit.selStart, m_edit.selEnd) == 0;
    const bool rangeAllows = text[0] == '-' || m_nMax > 0;
    bool ok = std::all_of(text.begin() + (signFirst ? 1 : 0), text.end(), IsDigit);
    if (signFirst) ok = ok && rangeAllows && !(after.text.size() > 1 && IsSign(after.text[1]));
    if (!ok) {
        Beep();
        return;
    }
    m_edit = std::move(after);
    TextUpdated();
}

void IntegerEditModel::DeleteKey() {
    Delete(m_edit);
    TextUpdated();
}

void IntegerEditModel::TextUpdated() {
    Normalise();
    Validate();
}

bool IntegerEditModel::OnlySigns() const {
    return std::all_of(m_edit.text.begin(), m_edit.text.end(), IsSign);
}

void IntegerEditModel::FocusOut() {
    Commit();
}

void IntegerEditModel::Commit() {
    if (OnlySigns()) {
        SetValue(m_nValue);
        return;
    }
    // A number still below the range (typing had not reached it) is taken as the minimum.
    int value = 0;
    if (ParseInteger(m_edit.text, value) && value < m_nMin) Apply(m_nMin, true);
}

void IntegerEditModel::Apply(int value, bool limited) {
    if (limited) {
        m_edit.text = std::to_string(value);
        m_edit.selStart = m_edit.selEnd = int(m_edit.text.size());
        Beep();
    }
    if (value == m_nValue) return;
    m_nValue = value;
    if (onValueChanged) onValueChanged(value);
}

void IntegerEditModel::Normalise() {
    std::string& t = m_edit.text;
    if (t.size() <= 1) return;
    std::string sign;
    std::string rest = t;
    if (IsSign(rest[0])) {
        sign = rest.substr(0, 1);
        rest.erase(0, 1);
    }
    const size_t first = rest.find_first_of("123456789");
    bool changed = false;
    if (first == std::string::npos) {
        changed = true;  // nothing but zeros (or nothing) is zero
        rest = "0";
    } else if (first > 0) {
        changed = true;
        rest.erase(0, first);
    }
    if (!changed) return;
    t = sign + rest;
    m_edit.selStart = m_edit.selEnd = 0;
}

void IntegerEditModel::Validate() {
    if (OnlySigns()) return;
    int value = 0;
    // Only digits and a leading sign get this far, so a failed parse is a number beyond the
    // 32-bit range, on the side of its sign: never read as 0.
    if (!ParseInteger(m_edit.text, value)) {
        Apply(m_edit.text[0] == '-' ? m_nMin : m_nMax, true);
        return;
    }
    // More digits only take a number further from zero: one beyond the range's end on its
    // side of zero cannot come back, and the range's end is what the user gets.
    if (value > m_nMax && value > 0) {
        Apply(m_nMax, true);
        return;
    }
    if (value < m_nMin && value < 0) {
        Apply(m_nMin, true);
        return;
    }
    // Short of the range (1 on the way to 15 in 10..100): taken when the edit ends.
    if (value < m_nMin || value > m_nMax) return;
    Apply(value, false);
}

void NumberEditModel::Change(const std::function<void(EditText&)>& edit) {
    const EditText before = m_edit;
    edit(m_edit);
    if (!m_edit.text.empty()) {
        int value = 0;
        if (!ParseInteger(m_edit.text, value) || value < m_nMin || value > m_nMax) {
            m_edit = before;
            Beep();
            return;
        }
        if (m_edit.text != before.text && onValueChanged) onValueChanged(value);
    }
}

void NumberEditModel::TypeChar(char c) {
    if (c == '\b') {
        Change(Backspace);
    } else if (IsDigit(c)) {
        Change([c](EditText& e) { e.ReplaceSelection(std::string(1, c)); });
    } else {
        Beep();
    }
}

void NumberEditModel::Paste(const std::string& text) {
    if (text.empty()) return;
    if (!std::all_of(text.begin(), text.end(), IsDigit)) {
        Beep();
        return;
    }
    Change([&text](EditText& e) { e.ReplaceSelection(text); });
}

void NumberEditModel::DeleteKey() {
    Change(Delete);
}

}  // namespace animotra::gui
