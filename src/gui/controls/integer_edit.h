// Numeric edit fields: CIntegerEdit takes signed numbers in a range and reports every accepted
// new value at once; CNumberEdit takes digits only. The key rules are the models' in
// integer_edit_model.h; the widgets feed them keys, pastes and their own changes and show the
// result.
#pragma once

#include <QLineEdit>
#include <cstdint>

#include "gui/controls/integer_edit_model.h"

namespace animotra::gui {

class CNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    int ControlId() const { return m_nId; }
    void SetRange(int minimum, int maximum);
    int Minimum() const { return m_rModel.m_nMin; }
    int Maximum() const { return m_rModel.m_nMax; }
    // Inserts text as the clipboard's paste would, through the typing rules.
    void PasteText(const QString& text);

signals:
    // Every accepted new value, as the user types it; never for a value the program sets.
    void valueChanged(int value);

protected:
    // The model is a member of the derived class, so it is connected from that constructor.
    CNumericEdit(QWidget* parent, int id, NumericEditModel& model);
    void ConnectModel();
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void Load();
    void Show();
    // The values reported from here on belong to a new edit of the field: what the user typed
    // since the field took the keys, or since Enter, undoes in one step.
    void EndEdit() { m_nEdit = 0; }

private:
    // The edit changed its own text (cut, its own undo).
    void Changed(const EditText& before);

    int m_nId;
    NumericEditModel& m_rModel;
    uint64_t m_nEdit = 0;  // the field edit under way; 0 before its first value
};

class CIntegerEdit : public CNumericEdit {
    Q_OBJECT
public:
    explicit CIntegerEdit(QWidget* parent = nullptr, int id = 0);
    // Shows the value without a range check; emits nothing.
    void SetValue(int value);
    int Value() const { return m_model.Value(); }
    // A spin step: the value moved by delta within the range, shown and reported as typed.
    void StepBy(int delta);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    IntegerEditModel m_model;
};

// Up and down arrows beside an integer edit, stepping it by one. They are enabled exactly
// while the edit is, whoever enables or disables it.
class CSpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButtons(CIntegerEdit* buddy, QWidget* parent = nullptr);
    CIntegerEdit* Buddy() const { return m_pBuddy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CIntegerEdit* m_pBuddy;
};

class CNumberEdit : public CNumericEdit {
    Q_OBJECT
public:
    explicit CNumberEdit(QWidget* parent = nullptr, int id = 0);

private:
    NumberEditModel m_model;
};

}  // namespace animotra::gui
