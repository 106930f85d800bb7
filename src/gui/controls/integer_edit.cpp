/*
 * Couples line edits to a numeric model that decides what typed, pasted or deleted text becomes.
 * Each operation follows one cycle: Load copies text and selection from the widget into the model,
 * the model acts, and Show writes its state back. A value change reported by the model is emitted
 * inside an undo scope whose id is kept in m_nEdit, so several changes during one visit to the
 * field share it until EndEdit. The spin buttons reach the model through CIntegerEdit::StepBy.
 */
#include "gui/controls/integer_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "undo/undo_manager.h"

namespace animotra::gui {

namespace {

EditText ReadEdit(const QLineEdit& edit) {
    EditText e;
    e.text = edit.text().toStdString();
    if (edit.hasSelectedText()) {
        e.selStart = edit.selectionStart();
        e.selEnd = edit.selectionEnd();
    } else {
        e.selStart = e.selEnd = edit.cursorPosition();
    }
    return e;
}

void WriteEdit(QLineEdit& edit, const EditText& e) {
    // Signals are blocked because this only mirrors the model, and listeners should not take it
    // for user input.
    const QSignalBlocker block(edit);
    const QString text = QString::fromStdString(e.text);
    // Setting the text clears the line edit's own undo history, so it is skipped when nothing
    // differs.
    if (edit.text() != text) edit.setText(text);
    if (e.HasSelection())
        edit.setSelection(e.selStart, e.selEnd - e.selStart);
    else
        edit.setCursorPosition(e.selEnd);
}

// Typed characters outside ASCII become one refused character.
char TypedChar(QChar c) {
    return c.unicode() < 128 ? char(c.unicode()) : '\x7f';
}

// The edit's standard menu with Paste routed through the typing rules; after any other entry
// that changed the text, changed gets the edit as it was when the menu opened.
void ShowMenu(QLineEdit& edit, QContextMenuEvent* event, const std::function<void()>& paste,
              const std::function<void(const EditText&)>& changed) {
    // The caller owns the standard menu; exec blocks until it closes, so the menu outlives its use
    // and is freed on return.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const EditText before = ReadEdit(edit);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // Removes the built-in paste handler; otherwise the text would be inserted a second
            // time, past the model.
            QObject::disconnect(action, nullptr, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, &edit, paste);
        } else {
            // Slots run in the order of connection, so the built-in action has already altered the
            // edit when this compares. Entries such as Copy leave the text alone and report
            // nothing.
            QObject::connect(action, &QAction::triggered, &edit, [&edit, before, changed] {
                if (edit.text().toStdString() != before.text) changed(before);
            });
        }
    }
    menu->exec(event->globalPos());
}

}  // namespace

CNumericEdit::CNumericEdit(QWidget* parent, int id, NumericEditModel& model)
    : QLineEdit(parent), m_nId(id), m_rModel(model) {
    // A drop would insert text without passing through the model.
    setAcceptDrops(false);
}

void CNumericEdit::ConnectModel() {
    m_rModel.onBeep = [] { QApplication::beep(); };
    m_rModel.onValueChanged = [this](int v) {
        // Zero means that no edit is open. The first change takes a new id and later ones reuse
        // it, which lets a run of keystrokes count as one edit.
        if (m_nEdit == 0) m_nEdit = CFieldEditScope::NewEdit();
        // Every action the value leads to is pushed as part of this edit of the field.
        const CFieldEditScope scope(m_nEdit);
        emit valueChanged(v);
    };
}

void CNumericEdit::focusInEvent(QFocusEvent* event) {
    EndEdit();
    QLineEdit::focusInEvent(event);
}

// Stores the bounds only; the value already in the field is not compared with them here.
void CNumericEdit::SetRange(int minimum, int maximum) {
    m_rModel.m_nMin = minimum;
    m_rModel.m_nMax = maximum;
}

// Needed before each model operation, because the caret and selection may have moved in the widget
// since the last one.
void CNumericEdit::Load() {
    m_rModel.SetState(ReadEdit(*this));
}

void CNumericEdit::Show() {
    WriteEdit(*this, m_rModel.State());
}

void CNumericEdit::PasteText(const QString& text) {
    if (isReadOnly()) return;
    Load();
    m_rModel.Paste(text.toStdString());
    Show();
}

// For changes the line edit has already made by itself: the model gets the text before and after,
// and Show then displays whatever it settled on.
void CNumericEdit::Changed(const EditText& before) {
    m_rModel.Edited(before, ReadEdit(*this));
    Show();
}

void CNumericEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) return QLineEdit::keyPressEvent(event);
    // Insert would switch the edit to overtype.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) return;
    Load();
    if (event->matches(QKeySequence::Paste)) {
        PasteText(QApplication::clipboard()->text());
        return;
    }
    // The keypad's Delete counts as the plain key, but Shift+Delete and Ctrl+Delete fall through
    // to the line edit's handling at the end.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & ~Qt::KeypadModifier)) {
        m_rModel.DeleteKey();
        Show();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        m_rModel.TypeChar('\b');
        Show();
        return;
    }
    const QString typed = event->text();
    // Ctrl and Alt combinations are left to the line edit so that shortcuts still work. Text of
    // several characters is fed to the model one by one.
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        typed[0].isPrint()) {
        for (QChar c : typed) m_rModel.TypeChar(TypedChar(c));
        Show();
        return;
    }
    // Moves, cut and the edit's own undo: a changed text is checked like a typed one.
    const EditText before = ReadEdit(*this);
    QLineEdit::keyPressEvent(event);
    if (text().toStdString() != before.text) Changed(before);
}

void CNumericEdit::contextMenuEvent(QContextMenuEvent* event) {
    ShowMenu(
        *this, event, [this] { PasteText(QApplication::clipboard()->text()); },
        [this](const EditText& before) { Changed(before); });
}

CIntegerEdit::CIntegerEdit(QWidget* parent, int id) : CNumericEdit(parent, id, m_model) {
    // Done in the constructor body, when the model is certain to be constructed; the base
    // constructor only receives a reference to it.
    ConnectModel();
    m_model.SetValue(0);
    Show();
}

void CIntegerEdit::SetValue(int value) {
    m_model.SetValue(value);
    Show();
}

void CIntegerEdit::StepBy(int delta) {
    // Added in 64 bits so that a step from the largest int cannot overflow, then clamped: 98 plus
    // 5 with a maximum of 100 gives 100. The minimum must not exceed the maximum. A step that
    // changes nothing, as at a limit, returns without touching the model.
    const long long next = static_cast<long long>(m_model.Value()) + delta;
    const int clamped = int(std::clamp<long long>(next, Minimum(), Maximum()));
    if (clamped == m_model.Value()) return;
    m_model.SetState({std::to_string(clamped), 0, 0});
    m_model.TextUpdated();
    Show();
    // Arrows clicked while the field does not have the keys are steps of their own.
    if (!hasFocus()) EndEdit();
}

void CIntegerEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Load();
        m_model.Commit();
        Show();
        EndEdit();
    }
    // The key is still passed on after the commit, so the line edit also handles Return in its
    // usual way.
    CNumericEdit::keyPressEvent(event);
}

CSpinButtons::CSpinButtons(CIntegerEdit* buddy, QWidget* parent)
    : QWidget(parent), m_pBuddy(buddy) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {1, -1}) {
        auto* b = new QToolButton(this);
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Holding an arrow repeats the click and so the step. The buddy is used at each click and
        // must outlive these buttons.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        connect(b, &QToolButton::clicked, this, [this, delta] { m_pBuddy->StepBy(delta); });
        layout->addWidget(b);
    }
    setEnabled(buddy->isEnabled());
    buddy->installEventFilter(this);
}

bool CSpinButtons::eventFilter(QObject* watched, QEvent* event) {
    // Arrows that look usable beside an edit that is not would promise a change they refuse.
    if (watched == m_pBuddy && event->type() == QEvent::EnabledChange)
        setEnabled(m_pBuddy->isEnabled());
    // The event is only observed, and the edit still receives it.
    return QWidget::eventFilter(watched, event);
}

// The edit is closed after the model has handled the loss of focus, so a value change made at that
// point still belongs to it.
void CIntegerEdit::focusOutEvent(QFocusEvent* event) {
    Load();
    m_model.FocusOut();
    Show();
    EndEdit();
    QLineEdit::focusOutEvent(event);
}

// Sets no value and shows nothing, so unlike the integer edit this field starts out blank.
CNumberEdit::CNumberEdit(QWidget* parent, int id) : CNumericEdit(parent, id, m_model) {
    ConnectModel();
}

}  // namespace animotra::gui
