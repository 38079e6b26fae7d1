/*
 * Tests the password field's mouse handling and its dragging out of the selected secret, mostly
 * through the DragProbe fixture, which keeps each drag's payload and answers with a chosen drop
 * action instead of running a real drag. A press on the selection followed by a move of the
 * start-drag distance starts a drag; other moves select, and a release reports a click. The checks
 * cover the effect reported through dragCompleted, the payload's formats, when its bytes are
 * wiped, and the notice left in the field after a drop that did not take the password. Two
 * offscreen tests use a plain PasswordEdit so that a real QDrag runs.
 */
#include "windows/drag/drag_payload.h"
#include "windows/keypad_window/field_notice.h"
#include "windows/keypad_window/password_edit_fixture.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using PasswordEditMouse = PasswordEditTest;

TEST_F(PasswordEditMouse, ClickPlacesTheCaretAtTheNearestCharacterBoundary)
{
    struct Case
    {
        int x;
        std::size_t caret;
    };
    const int width = field.sizeHint().width();
    // With "abcd", a click 3 pixels in lands before a, the middle lands between b and c (caret 2),
    // and 3 pixels from the right edge lands after d.
    const Case cases[] = {{3, 0}, {width / 2, 2}, {width - 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        setUp("abcd", 0, 0);
        // setUp() resets changes but not clicks, so each case resets clicks itself.
        clicks = 0;

        press(field, {c.x, centre().y()});
        release(field, {c.x, centre().y()});

        EXPECT_EQ(field.selStart(), c.caret);
        EXPECT_EQ(field.selLength(), 0u);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(PasswordEditMouse, OnlyAPressOnTheSelectionFollowedByTheDragDistanceStartsADrag)
{
    const int distance = QApplication::startDragDistance();

    // Short of the distance it stays a click.
    setUp("abcd", 0, 4);
    press(field, centre());
    // One pixel short of the start-drag distance, the press stays a click.
    moveTo(field, centre() + QPoint(distance - 1, 0));
    release(field, centre() + QPoint(distance - 1, 0));
    EXPECT_EQ(field.drags, 0);
    EXPECT_EQ(clicks, 1);

    // Away from the selection a long move selects instead.
    setUp("abcd", 0, 1);
    // The selection covers only "a" at the left, so a press at the right edge is off it; dragging
    // left from there selects all four characters instead.
    const QPoint right(field.width() - 3, centre().y());
    press(field, right);
    moveTo(field, {3, centre().y()});
    release(field, {3, centre().y()});
    EXPECT_EQ(field.drags, 0);
    EXPECT_EQ(field.selStart(), 0u);
    EXPECT_EQ(field.selLength(), 4u);
    EXPECT_EQ(clicks, 2);

    setUp("abcd", 0, 4);
    press(field, centre());
    // A vertical move of exactly the distance is enough, and the drag emits no click, so clicks
    // stays at 2.
    moveTo(field, centre() + QPoint(0, distance));
    release(field, centre() + QPoint(0, distance));
    EXPECT_EQ(field.drags, 1);
    EXPECT_EQ(clicks, 2) << "a drag is not a click";
}

using PasswordEditDrag = PasswordEditTest;

TEST_F(PasswordEditDrag, DragCarriesTheSelectedTextAndReportsTheEffectWithoutClearing)
{
    struct Case
    {
        Qt::DropAction answer;
        int effect;
        bool readableAfterwards;
    };
    // A target reads the text after the drag returns, so only a drag that dropped nothing is wiped at once.
    const Case cases[] = {
        {Qt::MoveAction, 2, true},    {Qt::TargetMoveAction, 2, true},
        {Qt::CopyAction, 1, true},    {Qt::LinkAction, 4, true},
        {Qt::IgnoreAction, 0, false}, {static_cast<Qt::DropAction>(Qt::ActionMask), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.answer));
        setUp("abcd", 1, 2);
        effects.clear();
        field.answer = c.answer;

        press(field, centre());
        // runDrag returns synchronously in the probe, so the effect has been emitted by the time
        // moveTo returns.
        moveTo(field, centre() + QPoint(QApplication::startDragDistance(), 0));

        EXPECT_EQ(effects, std::vector<int>{c.effect});
        EXPECT_EQ(field.bytesDuringDrag, "bc");
        ASSERT_TRUE(field.payload);
#ifdef _WIN32
        EXPECT_EQ(field.payload->formats(), (QStringList{"text/plain", "x-kde-passwordManagerHint"}));
#else
        EXPECT_EQ(field.payload->formats(),
                  (QStringList{"text/plain", "text/plain;charset=utf-8", "x-kde-passwordManagerHint"}));
        EXPECT_EQ(field.payload->data("text/plain;charset=utf-8"),
                  c.readableAfterwards ? QByteArray("bc") : QByteArray());
#endif
        EXPECT_EQ(field.payload->data("x-kde-passwordManagerHint"), "secret");
        EXPECT_FALSE(field.payload->hasFormat("text/html"));
        EXPECT_EQ(field.payload->data("text/plain"), c.readableAfterwards ? QByteArray("bc") : QByteArray());
        // What the payload handed out during the drag is overwritten along with it, where Qt would free it as is.
        EXPECT_EQ(field.shared, c.readableAfterwards ? QByteArray("bc") : QByteArray(2, '\0'));
        field.payload.reset();
        EXPECT_EQ(field.shared, QByteArray(2, '\0'));

        // The field keeps its text and emits no change, even for a reported move.
        EXPECT_EQ(textOf(field), "abcd");
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(PasswordEditDrag, MoveEmptiesOnlyOnceTheTextWasHandedOver)
{
    enum class Then
    {
        ReadLate,
        WipeUnread,
        DeleteUnread
    };
    struct Case
    {
        const char* name;
        Then then;
        std::vector<int> effects;
    };
    // On X11 a target asks for the text only after the drop, so the move is settled afterwards: by the first
    // read, or by the payload's end without one (a target that lied about the move).
    const Case cases[] = {
        {"read after the drop", Then::ReadLate, {2}},
        {"never read, payload wiped", Then::WipeUnread, {0}},
        {"never read, payload deleted", Then::DeleteUnread, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp("abcd", 0, 4);
        effects.clear();
        // With reads off the probe never asks for the text, so a move is left unsettled when
        // runDrag returns.
        field.reads = false;

        press(field, centre());
        moveTo(field, centre() + QPoint(QApplication::startDragDistance(), 0));
        EXPECT_TRUE(effects.empty()) << "a move is not settled before the text was asked for";

        auto* payload = static_cast<DragPayload*>(field.payload.get());
        switch (c.then) {
        case Then::ReadLate:
            // The first read settles the move and reports 2; the read through secretCopy after it
            // adds no second effect.
            EXPECT_EQ(payload->data("text/plain"), "abcd");
            // A second read settles nothing again.
            EXPECT_EQ(payload->secretCopy().view(), "abcd");
            break;
        case Then::WipeUnread:
            // Wiping without any read settles the drag as 0, and destroying the payload unread
            // does the same.
            payload->wipe();
            break;
        case Then::DeleteUnread:
            break;
        }
        field.payload.reset();
        EXPECT_EQ(effects, c.effects);
    }
    field.reads = true;
}

TEST_F(PasswordEditDrag, ADropThatLeftThePasswordInTheFieldSaysSoThereAndNothingMore)
{
    struct Case
    {
        const char* name;
        Qt::DropAction answer;
        bool reads;
        // Null means no notice is expected after the drop.
        const QString* notice; // none after a hand-over
    };
    const Case cases[] = {
        {"taken as a move", Qt::MoveAction, true, nullptr},
        {"taken as a copy", Qt::CopyAction, true, &PasswordEdit::copiedNotice()},
        {"refused, or dropped on nothing", Qt::IgnoreAction, false, &PasswordEdit::notTakenNotice()},
        {"a move reported, nothing read", Qt::MoveAction, false, &PasswordEdit::notTakenNotice()},
    };
    // The field is shown so that the notice, a child of it, can become visible at all.
    field.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp("s3cr3t!", 0, 7);
        field.answer = c.answer;
        field.reads = c.reads;
        press(field, centre());
        moveTo(field, centre() + QPoint(QApplication::startDragDistance(), 0));
        // Ending the payload here settles the unread move, which is decided only then, before the
        // notice is checked.
        field.payload.reset();

        FieldNotice* notice = field.notice();
        EXPECT_EQ(notice->isVisible(), c.notice != nullptr);
        if (c.notice) {
            EXPECT_EQ(notice->text(), *c.notice);
            // Gone with the next thing the user does to the field.
            sendKey(field, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            EXPECT_FALSE(notice->isVisible());
        }
    }
    field.reads = true;
    field.answer = Qt::MoveAction;
}

// A server of the drag's data whose drop target finishes the drop as a move when the test says so.
class FinishingServer : public DragServer
{
public:
    // The base server gets no callback; this class keeps it so the test decides when the target
    // finishes. std::exchange empties the member as it calls it once.
    void begin(DragPayload* payload, std::function<void()> finishedMove) override
    {
        DragServer::begin(payload, nullptr);
        m_finishedMove = std::move(finishedMove);
    }
    void finishAsMove() { std::exchange(m_finishedMove, nullptr)(); }

private:
    std::function<void()> m_finishedMove;
};

TEST_F(PasswordEditDrag, ACopyFinishedAsAMoveEmptiesTheFieldUnlessItWasEditedSince)
{
    FinishingServer server;
    field.setDragServer(&server);
    field.show();
    field.answer = Qt::CopyAction;
    for (const bool editedSince : {false, true}) {
        SCOPED_TRACE(editedSince ? "edited since the drop" : "as the drop left it");
        setUp("s3cr3t!", 0, 7);
        effects.clear();
        press(field, centre());
        moveTo(field, centre() + QPoint(QApplication::startDragDistance(), 0));
        // A copy reports 1 and shows the copied notice. Finishing it later as a move adds a 2 only
        // while the field is as the drop left it; one typed key in between stops that.
        EXPECT_EQ(effects, std::vector<int>{1});
        EXPECT_EQ(field.notice()->text(), PasswordEdit::copiedNotice());
        if (editedSince) {
            sendKey(field, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        }
        server.finishAsMove();
        field.payload.reset();
        EXPECT_EQ(effects, (editedSince ? std::vector<int>{1} : std::vector<int>{1, 2}));
    }
    field.answer = Qt::MoveAction;
    field.setDragServer(nullptr);
}

TEST(PasswordEditDragOffscreen, TheChipShowsTheLengthOfTheSelectionUpToADozenAndNoCharacter)
{
    const auto chipOf = [](const char* text) {
        PasswordEdit field;
        field.SetText(SecretText(text));
        field.SetSelLength(std::strlen(text));
        return field.dragChip().toImage();
    };
    const QImage letters = chipOf("abcd");
    EXPECT_FALSE(letters.isNull());
    // Same length, different characters, same image: the chip carries no character.
    EXPECT_EQ(chipOf("W&9~"), letters);
    EXPECT_GT(chipOf("abcde").width(), letters.width());
    // Lengths above twelve all draw alike (13 and 20 match), while 13 and 12 differ.
    EXPECT_EQ(chipOf("abcdefghijklmnopqrst"), chipOf("ABCDEFGHIJKLM"));
    EXPECT_NE(chipOf("abcdefghijklm"), chipOf("abcdefghijkl"));

    // Offscreen, as on Wayland and Windows, the chip is the drag's image, held by its centre.
    QDrag drag(nullptr);
    // showChipWith sets the pixmap as the drag's image and puts the hot spot at its centre.
    showChipWith(drag, QPixmap::fromImage(letters));
    EXPECT_EQ(drag.pixmap().toImage(), letters);
    EXPECT_EQ(drag.hotSpot(), QPoint(letters.width() / 2, letters.height() / 2));
}

TEST(PasswordEditDragOffscreen, RealDragThatDropsNothingLeavesTheText)
{
    PasswordEdit field;
    field.resize(field.sizeHint());
    std::vector<int> effects;
    QObject::connect(&field, &PasswordEdit::dragCompleted, [&effects](int effect) { effects.push_back(effect); });
    field.SetText(SecretText("abcd"));
    field.SetSelLength(4);
    const QPoint centre(field.width() / 2, field.height() / 2);

    press(field, centre);
    // A real drag offscreen drops on nothing, so it reports 0 and the text stays.
    moveTo(field, centre + QPoint(QApplication::startDragDistance(), 0));

    EXPECT_EQ(effects, std::vector<int>{0});
    EXPECT_EQ(textOf(field), "abcd");
}

} // namespace
