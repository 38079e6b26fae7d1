/*
 * Specifies by example how the password field answers keys, the mouse, direct calls and the keypad
 * logic, and what it lets out through painting, accessibility, input methods and the clipboard.
 * Most tests use the fixture's field: setUp puts in a text and a selection, sendKey and sendMouse
 * deliver events, and textOf reads the text back. sendKey returns whether the field took the key,
 * and the fixture's changes counter is compared to the change notifications expected. Key tests
 * run case tables, and each row calls setUp afresh so no text or selection carries over from the
 * row before.
 */
#include "windows/keypad_window/password_edit_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using PasswordEditKeys = PasswordEditTest;

// Each row gives a starting text and selection, one key with its modifiers and typed text, then
// the text, caret and change count expected. Example: "abc" with "b" selected (start 1, length 1)
// and x typed becomes "axc" with the caret at 2 and one change. Typing b over the selected b gives
// an equal text and so no change.
TEST_F(PasswordEditKeys, EditingKeysActOnTheSelectionOrNextToTheCaret)
{
    struct Case
    {
        const char* text;
        std::size_t selStart;
        std::size_t selLength;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString typed;
        const char* result;
        // Where the caret must end; every row also expects the selection to be empty afterwards.
        std::size_t caret;
        // Zero whenever the text comes out equal, as when a key is refused, ignored, or deletes at
        // an end.
        int changes;
        // Refused audibly: a character the keypad cannot take.
        int refused = 0;
    };
    // Shift only changes the letter typed; the accented letter and the pound sign are refused with
    // a signal, while Tab and Alt+letter are ignored silently. Backspace and Delete remove a
    // selection if there is one, else the character before or after the caret, and nothing at the
    // start or end. Keypad Delete acts as Delete.
    const Case cases[] = {
        {"abc", 1, 1, Qt::Key_X, Qt::NoModifier, "x", "axc", 2, 1},
        {"abc", 0, 3, Qt::Key_Z, Qt::ShiftModifier, "Z", "Z", 1, 1},
        {"abc", 3, 0, Qt::Key_Space, Qt::NoModifier, " ", "abc ", 4, 1},
        {"abc", 1, 1, Qt::Key_B, Qt::NoModifier, "b", "abc", 2, 0},
        {"abc", 3, 0, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xc3\xa9"), "abc", 3, 0, 1},
        {"abc", 1, 0, Qt::Key_sterling, Qt::ShiftModifier, QString::fromUtf8("\xc2\xa3"), "abc", 1, 0, 1},
        {"abc", 3, 0, Qt::Key_Tab, Qt::NoModifier, "\t", "abc", 3, 0},
        {"abc", 3, 0, Qt::Key_X, Qt::AltModifier, "x", "abc", 3, 0},
        {"abc", 1, 1, Qt::Key_Backspace, Qt::NoModifier, "", "ac", 1, 1},
        {"abc", 2, 0, Qt::Key_Backspace, Qt::NoModifier, "", "ac", 1, 1},
        {"abc", 0, 0, Qt::Key_Backspace, Qt::NoModifier, "", "abc", 0, 0},
        {"abc", 1, 2, Qt::Key_Delete, Qt::NoModifier, "", "a", 1, 1},
        {"abc", 1, 0, Qt::Key_Delete, Qt::NoModifier, "", "ac", 1, 1},
        {"abc", 3, 0, Qt::Key_Delete, Qt::NoModifier, "", "abc", 3, 0},
        {"abc", 0, 1, Qt::Key_Delete, Qt::KeypadModifier, "", "bc", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.key) + " at " + std::to_string(c.selStart));
        setUp(c.text, c.selStart, c.selLength);
        // Cleared after setUp so the count covers only this row's key.
        field.refused = 0;

        sendKey(field, c.key, c.modifiers, c.typed);

        EXPECT_EQ(textOf(field), c.result);
        EXPECT_EQ(field.selStart(), c.caret);
        EXPECT_EQ(field.selLength(), 0u);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(field.refused, c.refused);
    }
}

// All rows start from "abcd", with a selection written as start+length. Without Shift, Left and
// Right collapse a selection to its left or right end, so 1+2 gives 1 or 3. With Shift the anchor
// stays where the selection began and only the caret moves: 1+2 with Shift+Left moves the caret
// from 3 to 2, giving 1+1. From 2, Shift+Left then Shift+End puts the caret at 1, then 4, giving
// 2+2.
TEST_F(PasswordEditKeys, MovementKeysPlaceTheCaretAndShiftKeepsTheOtherEndOfTheSelection)
{
    using Key = std::pair<int, Qt::KeyboardModifiers>;
    struct Case
    {
        std::size_t selStart;
        std::size_t selLength;
        std::vector<Key> keys;
        std::size_t resultStart;
        std::size_t resultLength;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        {2, 0, {{Qt::Key_Home, none}}, 0, 0},
        {1, 0, {{Qt::Key_End, none}}, 4, 0},
        {2, 0, {{Qt::Key_Left, none}}, 1, 0},
        {0, 0, {{Qt::Key_Left, none}}, 0, 0},
        {4, 0, {{Qt::Key_Right, none}}, 4, 0},
        {1, 2, {{Qt::Key_Left, none}}, 1, 0},
        {1, 2, {{Qt::Key_Right, none}}, 3, 0},
        {2, 0, {{Qt::Key_Left, shift}, {Qt::Key_Left, shift}}, 0, 2},
        {2, 0, {{Qt::Key_Right, shift}}, 2, 1},
        {1, 2, {{Qt::Key_Left, shift}}, 1, 1},
        {1, 2, {{Qt::Key_Home, shift}}, 0, 1},
        {2, 0, {{Qt::Key_Left, shift}, {Qt::Key_End, shift}}, 2, 2},
        {1, 2, {{Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}}, 1, 3},
        {2, 0, {{Qt::Key_A, Qt::ControlModifier}}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.selStart) + "+" + std::to_string(c.selLength) + " first key " +
                     std::to_string(c.keys.front().first));
        setUp("abcd", c.selStart, c.selLength);

        for (const auto& [key, modifiers] : c.keys) {
            // Every movement key has to be taken by the field rather than passed on.
            EXPECT_TRUE(sendKey(field, key, modifiers));
        }

        EXPECT_EQ(field.selStart(), c.resultStart);
        EXPECT_EQ(field.selLength(), c.resultLength);
        EXPECT_EQ(textOf(field), "abcd");
        // Moving the caret never changes the text, so no change may be raised.
        EXPECT_EQ(changes, 0);
    }
}

// Keys the field leaves unaccepted, so a parent can act on them; none of them alters the text or
// the selection.
TEST_F(PasswordEditKeys, KeysTheFieldDoesNotUseGoOnToItsParent)
{
    setUp("abc", 1, 1);
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_F1, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier},     {Qt::Key_Z, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        EXPECT_FALSE(sendKey(field, key, modifiers)) << "key " << key;
    }
    EXPECT_EQ(textOf(field), "abc");
    EXPECT_EQ(field.selStart(), 1u);
    EXPECT_EQ(field.selLength(), 1u);
}

// The clipboard holds a known text, and after each key it must still hold exactly that. Copy, cut
// and paste in any form therefore neither put the secret on it nor bring the sentinel into the
// field. Each key is still accepted, so it does not reach a parent either. Shift+Delete removes
// the selected "ret" and leaves "sec".
TEST_F(PasswordEditKeys, ClipboardKeysNeitherReadNorWriteTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("sentinel"));
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString typed;
        const char* result;
    };
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, "\x03", "secret"}, {Qt::Key_X, Qt::ControlModifier, "\x18", "secret"},
        {Qt::Key_V, Qt::ControlModifier, "\x16", "secret"}, {Qt::Key_Insert, Qt::ControlModifier, "", "secret"},
        {Qt::Key_Insert, Qt::ShiftModifier, "", "secret"},  {Qt::Key_Copy, Qt::NoModifier, "", "secret"},
        {Qt::Key_Cut, Qt::NoModifier, "", "secret"},        {Qt::Key_Paste, Qt::NoModifier, "", "secret"},
        {Qt::Key_Delete, Qt::ShiftModifier, "\x7f", "sec"}, // deletes, does not cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        setUp("secret", 3, 3);

        EXPECT_TRUE(sendKey(field, c.key, c.modifiers, c.typed));

        EXPECT_EQ(textOf(field), c.result);
        EXPECT_EQ(clipboard->text(), QStringLiteral("sentinel"));
    }

    // The X11 way of pasting the primary selection.
    setUp("secret", 0, 0);
    // A full middle-button press and release at the field's centre; the release reports no buttons
    // still held.
    sendMouse(field, QEvent::MouseButtonPress, centre(), Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(field, QEvent::MouseButtonRelease, centre(), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(textOf(field), "secret");
    // The middle click must not count as a click either.
    EXPECT_EQ(clicks, 0);
}

using PasswordEditFieldView = PasswordEditTest;

// The first SetText differs from the field's starting text, so it counts one change. Setting the
// same text again raises none but still resets the selection to 0+0. Two different texts follow,
// "abd" and then empty, which makes 3 in all.
TEST_F(PasswordEditFieldView, SetTextRaisesChangeOnlyForADifferentTextAndClearsTheSelection)
{
    field.SetText(SecretText("abc"));
    EXPECT_EQ(changes, 1);

    field.SetSelStart(1);
    field.SetSelLength(2);
    field.SetText(SecretText("abc"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field.selStart(), 0u);
    EXPECT_EQ(field.selLength(), 0u);

    field.SetText(SecretText("abd"));
    field.SetText(SecretText());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(textOf(field), "");
}

// Positions past the end are clamped: start 5 in "abc" becomes 3, and length 10 from 1 becomes 2.
// Setting the start to 2 afterwards leaves length 0 rather than 1, so a new start drops the
// selection.
TEST_F(PasswordEditFieldView, SelectionIsClippedAtTheEndOfTheText)
{
    setUp("abc", 5, 0);
    EXPECT_EQ(field.selStart(), 3u);

    field.SetSelStart(1);
    field.SetSelLength(10);
    EXPECT_EQ(field.selStart(), 1u);
    EXPECT_EQ(field.selLength(), 2u);

    field.SetSelStart(2);
    EXPECT_EQ(field.selStart(), 2u);
    EXPECT_EQ(field.selLength(), 0u);
}

// SendKeystroke only queues the key: the text stays unchanged until processEvents runs the loop.
// Backspace at 3 removes c, then Delete at 0 removes a, which makes two changes.
TEST_F(PasswordEditFieldView, KeystrokesAreHandledByTheEventLoopAfterTheCaller)
{
    setUp("abc", 3, 0);

    field.SendKeystroke(Keystroke::Backspace);
    EXPECT_EQ(textOf(field), "abc");
    QCoreApplication::processEvents();
    EXPECT_EQ(textOf(field), "ab");

    field.SetSelStart(0);
    field.SendKeystroke(Keystroke::Delete);
    EXPECT_EQ(textOf(field), "ab");
    QCoreApplication::processEvents();
    EXPECT_EQ(textOf(field), "b");
    EXPECT_EQ(changes, 2);
}

// Built without the fixture: a window with a button placed before the field. A SetFocus made
// before the window is shown does nothing and is not remembered, so showing it focuses the first
// control, the button. Once the window is shown, SetFocus works.
TEST(PasswordEditFocus, FocusRequestBeforeShowIsDroppedAndTheFirstControlGetsTheFocus)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("A"), &window);
    auto* field = new PasswordEdit(&window);
    button->setGeometry(0, 0, 40, 25);
    field->setGeometry(50, 0, 153, 25);

    field->SetFocus();
    EXPECT_EQ(window.focusWidget(), nullptr);

    ASSERT_TRUE(showActive(window));
    EXPECT_TRUE(button->hasFocus());

    field->SetFocus();
    EXPECT_TRUE(field->hasFocus());
}

// Wires a PasswordField to the widget's changed, clicked and dragCompleted signals and checks that
// both directions work. Three appended glyphs leave "abc" focused and wholly selected (0+3). Back
// then leaves "ab" with 2 selected, and typing x over that gives "x" selected again. A press
// followed by a move of the start-drag distance begins a drag, and the probe must have seen "x"
// during it.
TEST(PasswordEditLogic, KeypadLogicDrivesTheFieldThroughItsEvents)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("A"), &window);
    auto* field = new DragProbe(&window);
    button->setGeometry(0, 0, 40, 25);
    field->setGeometry(50, 0, 153, 25);
    PasswordField logic(*field);
    QObject::connect(field, &PasswordEdit::changed, [&logic] { logic.Changed(); });
    QObject::connect(field, &PasswordEdit::clicked, [&logic] { logic.Clicked(); });
    QObject::connect(field, &PasswordEdit::dragCompleted, [&logic](int effect) { logic.DragCompleted(effect); });
    ASSERT_TRUE(showActive(window));

    for (const char glyph : std::string("abc")) {
        logic.AppendGlyph(glyph);
    }
    EXPECT_EQ(textOf(*field), "abc");
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selStart(), 0u);
    EXPECT_EQ(field->selLength(), 3u);

    logic.Back();
    // Keystrokes sent to the field wait for the event loop, so it is run before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(textOf(*field), "ab");
    EXPECT_EQ(field->selLength(), 2u);

    // Typing replaces the whole selection, and the logic selects the result again.
    sendKey(*field, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(textOf(*field), "x");
    EXPECT_EQ(field->selLength(), 1u);

    const QPoint centre(field->width() / 2, field->height() / 2);
    press(*field, centre);
    // Exactly the system's start-drag distance to the right of the press, the least move that
    // starts a drag.
    moveTo(*field, centre + QPoint(QApplication::startDragDistance(), 0));
    EXPECT_EQ(field->bytesDuringDrag, "x");
    EXPECT_EQ(textOf(*field), "") << "a move empties the field";
}

using PasswordEditPrivacy = PasswordEditTest;

// Renders fresh fields that have equal selections. Two different four-character texts must give
// identical images and a five-character text a different one, so the pixels show only the length.
TEST_F(PasswordEditPrivacy, PaintedMaskDependsOnlyOnTheLength)
{
    const auto render = [](const char* text) {
        PasswordEdit other;
        other.resize(other.sizeHint());
        other.SetText(SecretText(text));
        other.SetSelStart(1);
        other.SetSelLength(2);
        QImage image(other.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        other.render(&image);
        return image;
    };

    EXPECT_EQ(render("abcd"), render("W!z9"));
    EXPECT_NE(render("abcd"), render("abcde"));
}

// Asks for each kind of accessible text; none may contain the password. Value is one mask
// character per character, seven for "hunter2", Name stays the accessible name that was set, and
// the state marks a password edit.
TEST_F(PasswordEditPrivacy, AssistiveTechnologySeesTheMaskOnly)
{
    field.setAccessibleName(QStringLiteral("Password"));
    field.SetText(SecretText("hunter2"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(accessible, nullptr);

    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description,
                                      QAccessible::Help, QAccessible::Accelerator}) {
        EXPECT_FALSE(accessible->text(t).contains(QStringLiteral("hunter2"))) << "text kind " << t;
    }
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("#######"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Password"));
    EXPECT_TRUE(accessible->state().passwordEdit);
    // A screen reader can count the characters and read the mask, and change nothing.
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 7);
    EXPECT_EQ(text->text(0, 7), QStringLiteral("#######"));
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("#######"));
    // A client's selection and caret requests are made, and afterwards the reported cursor must
    // agree with the field's own caret; no editable-text interface is offered at all.
    text->setSelection(0, 0, 7);
    text->setCursorPosition(3);
    EXPECT_EQ(text->cursorPosition(), static_cast<int>(field.caretPosition()));
    EXPECT_EQ(accessible->editableTextInterface(), nullptr);
}

// Input methods are disabled, and every listed query returns an invalid value, so they receive no
// surrounding text, selection, caret or length. The field does not accept drops.
TEST_F(PasswordEditPrivacy, InputMethodsLearnNothingAndDropsAreRefused)
{
    setUp("hunter2", 2, 3);

    EXPECT_FALSE(field.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(field.acceptDrops());
    // Queried through a QWidget reference, the way Qt itself calls it.
    const QWidget& widget = field;
    for (const Qt::InputMethodQuery query :
         {Qt::ImEnabled, Qt::ImSurroundingText, Qt::ImCurrentSelection, Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor,
          Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImMaximumTextLength}) {
        EXPECT_FALSE(widget.inputMethodQuery(query).isValid()) << "query " << query;
    }
}

} // namespace

// Text in a heap buffer shared with the key event is zeroed once used, so the typed string reads
// back as a single null character. This test sits outside the anonymous namespace but uses the
// same fixture.
TEST_F(PasswordEditPrivacy, TypedCharacterIsOverwrittenInTheKeyEventItCameIn)
{
    setUp("", 0, 0);
    // Allocated, as the window system's text is; the event shares its buffer.
    const QString typed = QString::fromLatin1("q");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, typed);
    QApplication::sendEvent(&field, &key);
    EXPECT_EQ(textOf(field), "q");
    EXPECT_EQ(typed, QString(1, QChar(0)));

    // A literal lives in read-only memory and is left alone.
    QKeyEvent literal(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
    QApplication::sendEvent(&field, &literal);
    EXPECT_EQ(textOf(field), "qw");
}
