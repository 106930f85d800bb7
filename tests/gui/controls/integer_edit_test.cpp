/*
 * Checks two rule sets for number fields and the widget built on the first. IntegerEditModel keeps
 * a value beside its text: it lets a number that is still too short stand, and replaces one that
 * has gone out of range with the nearest limit. NumberEditModel instead refuses the change and
 * leaves the text as it was. A shared runner plays coded keys into a new model for each case and
 * records the values sent and the beeps. The last test sends real key events through the widget.
 */
#include "gui/controls/integer_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "../gui_test_app.h"
#include "gui/controls/integer_edit_model.h"

namespace animotra::gui {
namespace {

// Keys of a case: '<' Backspace, '#' Delete, '!' leaving the control, '=' the text updated by
// other means; '[' ... ']' pastes what lies between; any other character is typed.
template <class Model>
void Press(Model& model, const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        if (c == '<') {
            model.TypeChar('\b');
        } else if (c == '#') {
            model.DeleteKey();
        } else if (c == '[') {
            // Each '[' in a case needs its ']'. Without one, end would be npos, and the loop's
            // increment would wrap it to 0 and play the keys again from the start.
            const size_t end = keys.find(']', i);
            model.Paste(keys.substr(i + 1, end - i - 1));
            // Continues at the closing bracket, which the loop's increment then steps over, so the
            // pasted characters are not typed as well.
            i = end;
        } else if constexpr (std::is_same_v<Model, IntegerEditModel>) {
            // The branch is dropped at compile time for the other model, which therefore needs
            // neither FocusOut nor TextUpdated. In its cases '!' and '=' would simply be typed.
            if (c == '!')
                model.FocusOut();
            else if (c == '=')
                model.TextUpdated();
            else
                model.TypeChar(c);
        } else {
            model.TypeChar(c);
        }
    }
}

// The starting text comes with the two ends of its selection, equal for a bare caret. The sent
// values are compared in order, so a repeated or missing report fails the case. endValue is
// checked for IntegerEditModel alone; the NumberEdit cases just put 0 there.
struct Case {
    const char* name;
    int min, max, value;
    EditText start;
    std::string keys;
    std::string text;
    int endValue;
    std::vector<int> sent;
    int beeps;
};

// Runs each case on a fresh model with its range, value and starting text.
template <class Model, size_t N>
void RunCases(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        Model m;
        m.m_nMin = c.min;
        m.m_nMax = c.max;
        // The value goes in before the text because SetState may then show something else: the
        // leading zeros case has the value 0 under the text "007".
        if constexpr (std::is_same_v<Model, IntegerEditModel>) m.SetValue(c.value);
        m.SetState(c.start);
        std::vector<int> sent;
        int beeps = 0;
        // The callbacks are attached after the setup, so the lists hold nothing but what the keys
        // caused.
        m.onBeep = [&] { ++beeps; };
        m.onValueChanged = [&](int v) { sent.push_back(v); };
        Press(m, c.keys);
        EXPECT_EQ(m.State().text, c.text) << c.name;
        if constexpr (std::is_same_v<Model, IntegerEditModel>) {
            EXPECT_EQ(m.Value(), c.endValue) << c.name;
        }
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(beeps, c.beeps) << c.name;
    }
}

// The negative of INT_MAX, so the range is the same size on both sides of zero.
constexpr int kMin = INT_MIN + 1;

// Which side of the range a number misses decides what happens. In 10 to 100 a typed "5" may still
// become 50, so it stays, is not sent and leaves the value at 50; leaving the field then turns it
// into 10 with a beep. In 0 to 255 no further digit can help "300", so it becomes 255 at once,
// after 3 and 30 were sent. Below zero the minimum acts at once in the same way: "-500" ends as
// -100. A number equal to the current value is not sent again, as "+25" over 25 shows.
TEST(IntegerEdit, KeyRules) {
    // clang-format off
    const Case cases[] = {
        {"short of the minimum waits", 10, 100, 50, {"50", 0, 2}, "5", "5", 50, {}, 0},
        {"on the way to the range", 10, 100, 50, {"50", 0, 2}, "15", "15", 15, {15}, 0},
        {"short of the minimum when left", 10, 100, 50, {"50", 0, 2}, "5!", "10", 10, {10}, 1},
        {"past the maximum at once", 0, 255, 0, {"", 0, 0}, "300", "255", 255, {3, 30, 255}, 1},
        {"below a negative minimum at once", -100, 100, 0, {"", 0, 0}, "-500", "-100", -100,
         {-5, -50, -100}, 1},
        {"a minus without negatives is the minimum", 0, 32767, 3, {"3", 0, 0}, "-+", "0", 0, {0},
         2},
        {"a minus typed first", 0, 32767, 20, {"20", 0, 2}, "-5", "0", 0, {0}, 1},
        {"minus at the start", -1000, 1000, 25, {"25", 0, 0}, "-", "-25", -25, {-25}, 0},
        {"plus at the start, same value", -1000, 1000, 25, {"25", 0, 0}, "+", "+25", 25, {}, 0},
        {"plus needs a positive maximum", -10, 0, -5, {"", 0, 0}, "+", "", -5, {}, 1},
        {"no second sign", -1000, 1000, -2, {"-2", 0, 0}, "-", "-2", -2, {}, 1},
        {"sign only at the start", -1000, 1000, 25, {"25", 1, 1}, "-", "25", 25, {}, 1},
        {"emptied and left", 0, 100, 50, {"50", 0, 2}, "<!", "50", 50, {}, 0},
        {"Delete of the only digit", 0, 100, 7, {"7", 0, 0}, "#", "", 7, {}, 0},
        {"Delete at the end", 0, 100, 7, {"7", 1, 1}, "#", "7", 7, {}, 0},
        {"Delete is validated", 0, 100, 15, {"150", 0, 0}, "#", "50", 50, {50}, 0},
        {"every new number is sent", 0, 1000, 0, {"", 0, 0}, "123", "123", 123, {1, 12, 123}, 0},
        {"letters are refused", 0, 1000, 0, {"", 0, 0}, "a ", "", 0, {}, 2},
        {"leading zeros go", 0, 1000, 0, {"007", 3, 3}, "=", "7", 7, {7}, 0},
        {"zeros after a sign", -1000, 1000, 0, {"-00", 3, 3}, "=", "-0", 0, {}, 0},
        {"a sign alone stays", -1000, 1000, 4, {"-", 1, 1}, "=", "-", 4, {}, 0},
        {"paste goes through", 0, 1000, 0, {"", 0, 0}, "[42]", "42", 42, {42}, 0},
        {"paste with a letter", 0, 1000, 3, {"3", 1, 1}, "[4x]", "3", 3, {}, 1},
        {"pasted minus below the range", 0, 1000, 3, {"3", 0, 0}, "[-2]", "0", 0, {0}, 1},
        {"pasted sign at the start", -1000, 1000, 3, {"3", 0, 1}, "[-20]", "-20", -20, {-20}, 0},
        {"overflowing paste", kMin, INT_MAX, 5, {"", 0, 0}, "[4294967296]", "2147483647", INT_MAX,
         {INT_MAX}, 1},
        {"overflowing key", kMin, INT_MAX, INT_MAX, {"2147483647", 10, 10}, "0", "2147483647",
         INT_MAX, {}, 1},
    };
    // clang-format on
    RunCases<IntegerEditModel>(cases);
}

TEST(IntegerEdit, ANumberPastTheMaximumBecomesItWithTheCaretAtItsEnd) {
    IntegerEditModel m;
    m.m_nMin = 0;
    m.m_nMax = 100;
    m.SetValue(50);
    m.SetState({"50", 1, 1});
    m.TypeChar('9');  // 590
    EXPECT_EQ(m.State().text, "100");
    EXPECT_EQ(m.Value(), 100);
    // After an ordinary insertion the caret would stand at 2, behind the 9. Since the whole text
    // was replaced, it goes to the end of "100".
    EXPECT_EQ(m.State().Caret(), 3);
}

// Here a change is taken whole or not at all. Typing "256" into 0 to 255 sends 2 and 25, then the
// 6 beeps and "25" stays. The minimum counts at once too: Backspace on "25" with a minimum of 10
// would leave 2 and is refused. An empty text is allowed but sends nothing. A paste is judged by
// the text it would make, so "000" after "1" fails as 1000, and a sign is refused even where the
// range has negative numbers.
TEST(NumberEdit, KeyRules) {
    // clang-format off
    const Case cases[] = {
        {"2, 5 and 6 in 0-255", 0, 255, 0, {"", 0, 0}, "256", "25", 0, {2, 25}, 1},
        {"letters are refused", 0, 255, 0, {"", 0, 0}, "a", "", 0, {}, 1},
        {"Backspace out of range", 10, 255, 0, {"25", 2, 2}, "<", "25", 0, {}, 1},
        {"Backspace in range", 0, 255, 0, {"25", 2, 2}, "<", "2", 0, {2}, 0},
        {"Backspace to empty", 0, 255, 0, {"2", 1, 1}, "<", "", 0, {}, 0},
        {"Delete in range", 0, 255, 0, {"255", 0, 0}, "#", "55", 0, {55}, 0},
        {"paste in range", 0, 1000, 0, {"", 0, 0}, "[300]", "300", 0, {300}, 0},
        {"paste out of range", 0, 255, 0, {"1", 1, 1}, "[000]", "1", 0, {}, 1},
        {"paste of a sign", -5, 255, 0, {"", 0, 0}, "[-3]", "", 0, {}, 1},
        {"overflowing paste", 0, INT_MAX, 0, {"", 0, 0}, "[4294967296]", "", 0, {}, 1},
    };
    // clang-format on
    RunCases<NumberEditModel>(cases);
}

// The widget feeds real key events through the model and reports by its signal.
TEST(IntegerEdit, WidgetTypesPastesAndRefuses) {
    // Qt needs its application object before the first widget is made.
    test::App();
    CIntegerEdit edit(nullptr, 1186);
    edit.SetRange(-1000, 1000);
    edit.SetValue(25);
    // Attached after the first SetValue, so the single signal expected below can come from the
    // minus key alone.
    QSignalSpy spy(&edit, &CIntegerEdit::valueChanged);
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(edit.text(), "-25");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -25);
    // Insert never switches to overtype; Delete removes what follows the caret.
    edit.setCursorPosition(1);
    // The caret is between the minus and the 2. Insert must change nothing, and Delete then takes
    // the 2, leaving "-5".
    QTest::keyClick(&edit, Qt::Key_Insert);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "-5");
    EXPECT_EQ(edit.Value(), -5);
    edit.selectAll();
    // This is 2 to the power 32, which would become 0 if cut to 32 bits. The expected 1000 shows
    // that it is recognised as too large and held at the maximum.
    QApplication::clipboard()->setText("4294967296");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "1000");
    edit.selectAll();
    // The refused x must leave the selection alone, so that the 9 replaces all of "1000" and is
    // not added to it.
    QTest::keyClicks(&edit, "x9");
    EXPECT_EQ(edit.text(), "9");
    EXPECT_EQ(edit.Value(), 9);
    // Program-set values are not reported.
    const int before = spy.count();
    edit.SetValue(300);
    EXPECT_EQ(spy.count(), before);
}

}  // namespace
}  // namespace animotra::gui
