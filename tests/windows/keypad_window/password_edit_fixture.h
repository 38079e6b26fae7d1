#pragma once

#include "keypad/password_field.h"
#include "windows/drag/drag_payload.h"
#include "windows/keypad_window/password_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// What the tests of the password field share: sending it keys and mouse events, and a field whose drags are
// answered as a chosen target would.

inline std::string textOf(const PasswordEdit& field)
{
    return std::string(field.GetText().view());
}

inline bool sendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

inline void sendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& widget, QPoint at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

inline void moveTo(QWidget& widget, QPoint at)
{
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

inline void release(QWidget& widget, QPoint at)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Shows the window and waits until it is the active one, as the window manager would make it.
inline bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QElapsedTimer clock;
    clock.start();
    while (QApplication::activeWindow() != &window && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return QApplication::activeWindow() == &window;
}

// Answers drags as a chosen target would, and keeps the payload to look at it afterwards.
class DragProbe : public PasswordEdit
{
public:
    using PasswordEdit::PasswordEdit;

    Qt::DropAction answer = Qt::MoveAction;
    // Whether the target asks for the text during the drag.
    bool reads = true;
    // Typed characters refused (each would beep).
    int refused = 0;
    int drags = 0;
    QByteArray bytesDuringDrag;
    // The array as the payload handed it out, sharing its buffer.
    QByteArray shared;
    std::unique_ptr<QMimeData> payload;

protected:
    void refuseCharacter() override { ++refused; }

    Qt::DropAction runDrag(QMimeData* data) override
    {
        ++drags;
        payload.reset(data);
        if (!reads) {
            return answer;
        }
        shared = data->data(QStringLiteral("text/plain"));
        // A copy of the bytes, not of the reference: the payload overwrites what it handed out.
        bytesDuringDrag = QByteArray(shared.constData(), shared.size());
        return answer;
    }
};

class PasswordEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        field.resize(field.sizeHint());
        QObject::connect(&field, &PasswordEdit::changed, [this] { ++changes; });
        QObject::connect(&field, &PasswordEdit::clicked, [this] { ++clicks; });
        QObject::connect(&field, &PasswordEdit::dragCompleted, [this](int effect) { effects.push_back(effect); });
    }

    void setUp(const char* text, std::size_t selStart, std::size_t selLength)
    {
        field.SetText(SecretText(text));
        field.SetSelStart(selStart);
        field.SetSelLength(selLength);
        changes = 0;
    }

    QPoint centre() const { return {field.width() / 2, field.height() / 2}; }

    DragProbe field;
    int changes = 0;
    int clicks = 0;
    std::vector<int> effects;
};
