/*
 * Key policy for the password field: it recognises clipboard keys, admits only printable ASCII
 * text, and overwrites an event's text in place.
 */
#include "windows/keypad_window/field_keys.h"

#include "keypad/secret_text.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QString>
#include <algorithm>

bool isClipboardKey(const QKeyEvent* event, Qt::KeyboardModifiers modifiers)
{
    const int key = event->key();
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        return true;
    }
    if (key == Qt::Key_Copy || key == Qt::Key_Cut || key == Qt::Key_Paste) {
        return true;
    }
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V)) {
        return true;
    }
    // Shift+Insert and Ctrl+Insert are the older paste and copy keys. The modifiers must match
    // exactly, so Ctrl+Shift+Insert is not taken here.
    return key == Qt::Key_Insert && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier);
}

bool isPrintableAscii(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

void wipeEventText(const QString& text)
{
    // The length in bytes is the size times sizeof(QChar), two bytes for each character.
    if (text.capacity() > 0) {
        wipeMemory(const_cast<QChar*>(text.constData()), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
}
