/*
 * Drives TNumEdit through real key, input-method, mouse and focus events under a chosen
 * workstation locale, and checks its text, value, caret and beep signal. Table-driven cases set
 * the starting text and selection, send keys through the type helper and compare the results.
 * WorkstationLocale swaps the default QLocale for one case and restores it afterwards.
 * NumEditFocus builds a shown window with a line edit after the number edit, to test selection on
 * entry and the range check when focus leaves.
 */
#include "framework/NumEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <vector>

using korva::framework::TNumEdit;

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);    // 1.234,5
const QLocale states(QLocale::English, QLocale::UnitedStates); // 1,234.5

// The workstation's number format for the length of a test.
class WorkstationLocale
{
public:
    explicit WorkstationLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~WorkstationLocale() { QLocale::setDefault(previous_); }

private:
    // Members are built before the constructor body runs, so this holds the default locale from
    // before setDefault; the destructor puts it back even when an expectation fails.
    QLocale previous_;
};

// Types keys one by one as the user would; "^x" is Ctrl+X.
void type(QWidget *widget, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A '^' starts a Ctrl chord only when a letter follows it; a trailing '^' is typed as
        // itself.
        if (keys[i] == u'^' && i + 1 < keys.size()) {
            const char letter = keys[++i].toUpper().toLatin1();
            // Qt's letter key codes are contiguous: 'x' becomes 'X', 23 past 'A', so Key_A + 23 is
            // Key_X.
            QTest::keyClick(widget, Qt::Key(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
        } else {
            QTest::keyClick(widget, keys[i].toLatin1());
        }
    }
}

struct KeyCase
{
    const char *name;
    QLocale locale;
    int decimals;
    QString text;
    int selectionStart; // the caret when selectionLength is 0
    int selectionLength;
    QString keys;
    QString expectedText;
    double expectedValue;
    int expectedCaret;
    int expectedBeeps;
};

TEST(NumEditKeys, FilterTypedCharacters)
{
    // In "cut and paste pass", Ctrl+X cuts the selected "12" and leaves ",50" with the caret at 0;
    // the two pastes give "12,50" and then "1212,50" with the caret at 4. In "minus keeps a
    // selection on its digits", the sign goes in front of "12,50" while "2," stays selected, so
    // the 3 replaces it: "-1350", caret 3.
    const std::vector<KeyCase> cases = {
        {"period becomes the comma", brazil, 2, "", 0, 0, "1.5", "1,5", 1.5, 3, 0},
        {"comma becomes the point", states, 2, "", 0, 0, "1,5", "1.5", 1.5, 3, 0},
        {"letters and symbols beep", brazil, 2, "12", 2, 0, "a+ ^a", "12", 12, 2, 4},
        {"minus makes negative", brazil, 2, "12", 1, 0, "-", "-12", -12, 2, 0},
        {"minus twice restores", brazil, 2, "12", 1, 0, "--", "12", 12, 1, 0},
        {"minus leaves zero alone", brazil, 2, "0,00", 4, 0, "-", "0,00", 0, 4, 0},
        {"minus keeps a selection on its digits", brazil, 2, "12,50", 1, 2, "-3", "-1350", -1350, 3,
         0},
        {"minus typed over everything", brazil, 2, "12,50", 0, 5, "-3", "-3", -3, 2, 0},
        {"nothing in front of the sign", brazil, 2, "-12", 0, 0, "5\b", "-12", -12, 0, 2},
        {"minus in front of the sign", brazil, 2, "-12", 0, 0, "-", "12", 12, 0, 0},
        {"separator jumps behind the one there", brazil, 2, "12,50", 1, 0, ",7", "12,75", 12.75, 4,
         0},
        {"separator cuts excess digits", brazil, 2, "12345", 2, 0, ",", "12,34", 12.34, 3, 0},
        {"separator over a selection", brazil, 2, "12345", 1, 1, ".", "1,34", 1.34, 2, 0},
        {"separator typed over everything", brazil, 2, "12,50", 0, 5, ",5", ",5", 0.5, 2, 0},
        {"no separator without decimals", brazil, 0, "12", 2, 0, ".,", "12", 12, 2, 2},
        {"full decimals refuse at the end", brazil, 2, "1,25", 4, 0, "3", "1,25", 1.25, 4, 1},
        {"full decimals replace the last", brazil, 2, "1,25", 3, 0, "7", "1,27", 1.27, 4, 0},
        {"backspace at the end of full decimals", brazil, 2, "1,25", 4, 0, "\b", "1,2", 1.2, 3, 0},
        {"digits before the separator stay free", brazil, 2, "1,25", 1, 0, "99", "199,25", 199.25,
         3, 0},
        {"cut and paste pass", brazil, 2, "12,50", 0, 2, "^x^v^v", "1212,50", 1212.5, 4, 0},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the edit is built, so the edit starts under this case's locale; the old
        // locale is restored at the end of each iteration.
        WorkstationLocale locale(c.locale);
        TNumEdit edit;
        edit.setDecimals(c.decimals);
        edit.setText(c.text);
        if (c.selectionLength > 0)
            edit.setSelection(c.selectionStart, c.selectionLength);
        else
            edit.setCursorPosition(c.selectionStart);
        // The spy is attached after setup, so only beeps from the typed keys are counted.
        QSignalSpy beeps(&edit, &TNumEdit::beeped);

        type(&edit, c.keys);

        EXPECT_EQ(edit.text(), c.expectedText);
        EXPECT_DOUBLE_EQ(edit.Value(), c.expectedValue);
        EXPECT_EQ(edit.cursorPosition(), c.expectedCaret);
        // "letters and symbols beep" counts four beeps: a, +, the space and Ctrl+A. "nothing in
        // front of the sign" counts two: the 5 and the Backspace at position 0.
        EXPECT_EQ(beeps.count(), c.expectedBeeps);
    }
}

// Qt's line edit inserts the character of a key pressed with Alt: AltGr symbols, and letters
// of a mnemonic that no button took. They go through the same filter as any typed key.
TEST(NumEditKeys, CharactersWithAltAreFiltered)
{
    WorkstationLocale locale(brazil);
    TNumEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    QSignalSpy beeps(&edit, &TNumEdit::beeped);

    // Alt+x and Ctrl+Alt+@ each beep, the digit and the separator are inserted, and Alt+Left adds
    // no text, which gives "125," and two beeps.
    QTest::keyClick(&edit, 'x', Qt::AltModifier);
    QTest::keyClick(&edit, '@', Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&edit, '5', Qt::AltModifier);
    QTest::keyClick(&edit, ',', Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&edit, Qt::Key_Left, Qt::AltModifier);

    EXPECT_EQ(edit.text(), QStringLiteral("125,"));
    EXPECT_EQ(beeps.count(), 2);
}

// Characters that are not printable but are text: a direction mark, a joiner, an emoji (a
// surrogate pair) as an input method or a layout sends them. Each is refused with the beep.
TEST(NumEditKeys, FormatCharactersAndSurrogatesAreRefused)
{
    WorkstationLocale locale(brazil);
    TNumEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    QSignalSpy beeps(&edit, &TNumEdit::beeped);

    for (const QString &text : {QStringLiteral("\u200f"), QStringLiteral("\u200d"),
                                QStringLiteral("\u0600"), QString::fromUtf8("\xf0\x9f\x94\xa7")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
    }

    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(beeps.count(), 5);
}

// An input method commits whole strings, and shows text while it is being composed; the line
// edit would take both as they stand.
TEST(NumEditKeys, InputMethodTextIsFiltered)
{
    struct Case
    {
        const char *name;
        QString preedit;
        QString commit;
        QString expectedText;
        int expectedBeeps;
    };
    const std::vector<Case> cases = {
        {"digits and a separator", {}, "3.5", "123,5", 0},
        {"letters and quotes beep", {}, "x'; --", "12", 4},
        {"only the digits of mixed text", {}, "4a5", "1245", 1},
        {"a control character beeps", {}, QStringLiteral("7\n"), "127", 1},
        {"composed text is not shown", "abc", {}, "12", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkstationLocale locale(brazil);
        TNumEdit edit;
        edit.setText(QStringLiteral("12"));
        edit.setCursorPosition(2);
        QSignalSpy beeps(&edit, &TNumEdit::beeped);

        QInputMethodEvent event(c.preedit, {});
        event.setCommitString(c.commit);
        QApplication::sendEvent(&edit, &event);

        EXPECT_EQ(edit.text(), c.expectedText);
        EXPECT_EQ(beeps.count(), c.expectedBeeps);
    }
    EXPECT_EQ(TNumEdit().inputMethodHints() & Qt::ImhFormattedNumbersOnly,
              Qt::ImhFormattedNumbersOnly);
}

TEST(NumEditValue, ReadsDigitsAndTheFirstSeparator)
{
    struct Case
    {
        QLocale locale;
        QString text;
        double value;
    };
    // "1,2,3" reads 1.23 because the later separators are skipped while their digits are kept. A
    // minus counts only in front, so "5-" is 5, and text with no digits reads 0.
    const std::vector<Case> cases = {
        {brazil, "1.234,5", 1234.5},
        {states, "1,234.5", 1234.5},
        {brazil, "-0,5", -0.5},
        {brazil, ",5", 0.5},
        {brazil, "1,2,3", 1.23},
        {brazil, "5-", 5},
        {brazil, "-", 0},
        {brazil, "abc", 0},
        {brazil, "", 0},
        {brazil, "7,", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WorkstationLocale locale(c.locale);
        TNumEdit edit;
        edit.setText(c.text);
        EXPECT_DOUBLE_EQ(edit.Value(), c.value);
    }
}

TEST(NumEditValue, WritesFixedPointAndShowsGroupedWhenIdle)
{
    struct Case
    {
        QLocale locale;
        double value;
        int decimals;
        bool showSeparator;
        QString text;
        QString idle;
    };
    // -0.001 rounds to zero and is shown with no sign. -1234567.891 at no decimals becomes
    // -1234568, and only idleText adds the group separators.
    const std::vector<Case> cases = {
        {brazil, 1234.5, 2, true, "1234,50", "1.234,50"},
        {brazil, 1234.5, 2, false, "1234,50", "1234,50"},
        {states, -1234567.891, 0, true, "-1234568", "-1,234,568"},
        {brazil, 0.125, 3, true, "0,125", "0,125"},
        {brazil, -0.001, 2, true, "0,00", "0,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WorkstationLocale locale(c.locale);
        TNumEdit edit;
        edit.setShowSeparator(c.showSeparator);
        edit.setDecimals(c.decimals);
        edit.setValue(c.value);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.idleText(), c.idle);
    }
}

TEST(NumEditValue, DecimalsRewriteTheText)
{
    WorkstationLocale locale(brazil);
    TNumEdit edit;
    EXPECT_EQ(edit.text(), "0,00");
    edit.setText("3,14159");
    edit.setDecimals(3);
    // Lowering the decimals rounds the text: 3,14159 becomes 3,142 and then 3.
    EXPECT_EQ(edit.text(), "3,142");
    edit.setDecimals(0);
    EXPECT_EQ(edit.text(), "3");
}

// An edit in a shown, active window, with a plain edit after it in the tab order.
class NumEditFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        edit->setObjectName("edValor");
        next = new QLineEdit(&window);
        next->setObjectName("edProximo");
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // Focus only moves inside the active window, so the test stops here if the window never
        // activates.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Declared before the widgets, so the Brazilian locale is in force when they are built.
    // Members are destroyed in reverse order, so it is restored only after the widgets are gone.
    WorkstationLocale locale{brazil};
    QWidget window;
    TNumEdit *edit = nullptr;
    QLineEdit *next = nullptr;
};

TEST_F(NumEditFocus, EntryRewritesAndSelectsAll)
{
    next->setFocus();
    edit->setText("1,5");
    // Shift+Backtab from the next edit goes back to the widget before it in tab order.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "1,50");
    EXPECT_EQ(edit->selectedText(), "1,50");

    // Typing then replaces the whole number.
    type(edit, "7");
    EXPECT_EQ(edit->text(), "7");
}

TEST_F(NumEditFocus, ClickThatEntersSelectsAllAndNextClickPlacesTheCaret)
{
    next->setFocus();
    edit->setValue(25);
    // The click lands 12 pixels inside the right edge. The first click, which brings focus in,
    // selects all; the second, with focus already there, only places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 12, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "25,00");

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 12, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditFocus, LeavingOutOfRangeKeepsTheFocus)
{
    struct Case
    {
        const char *name;
        double value;
        bool handler;
        bool stays;
        int raised;
        int beeps;
    };
    // With the range 1 to 10, 11 is above it and the handler is called once with no beep. 0.5 is
    // below it and there is no handler, so the edit beeps instead. 10 is inside, so focus moves
    // on.
    const std::vector<Case> cases = {
        {"above, with handler", 11, true, true, 1, 0},
        {"below, without handler", 0.5, false, true, 0, 1},
        {"inside", 10, true, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit->setMinValue(1);
        edit->setMaxValue(10);
        int raised = 0;
        // Cleared each round because the lambda captures this iteration's raised counter by
        // reference.
        edit->OnOutOfRange = nullptr;
        if (c.handler)
            edit->OnOutOfRange = [&](TNumEdit &sender) {
                EXPECT_EQ(&sender, edit);
                ++raised;
            };
        edit->setFocus();
        edit->setValue(c.value);
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        // The next edit must not see a focus it never got.
        int nextFocusEvents = 0;
        struct Counter : QObject
        {
            int *count;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
                    ++*count;
                // Returning false lets every event reach the next edit, so the counter only
                // watches.
                return false;
            }
        } counter;
        counter.count = &nextFocusEvents;
        next->installEventFilter(&counter);

        QTest::keyClick(edit, Qt::Key_Tab);
        // Removed before the counter goes out of scope at the end of the iteration.
        next->removeEventFilter(&counter);

        EXPECT_EQ(edit->hasFocus(), c.stays);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(beeps.count(), c.beeps);
        if (c.stays) {
            EXPECT_EQ(edit->selectedText(), edit->text());
            EXPECT_EQ(nextFocusEvents, 0);
        } else {
            EXPECT_TRUE(next->hasFocus());
        }
    }
}

TEST_F(NumEditFocus, WithoutRangeAnyValueLeaves)
{
    edit->setFocus();
    // This test sets no minimum or maximum, so even a large negative value leaves without a beep.
    edit->setValue(-5000);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(beeps.count(), 0);
}

} // namespace
