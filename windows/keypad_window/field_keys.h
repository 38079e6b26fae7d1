#pragma once

#include <Qt>

class QKeyEvent;
class QString;

// What the password field makes of a typed key: its policy, apart from its editing.

// Copy, cut and paste in every form the platform knows (Ctrl+C, Shift+Insert, the Copy key, ...): the field
// takes them and does nothing, so that the password never goes to the clipboard nor comes from it.
bool isClipboardKey(const QKeyEvent* event, Qt::KeyboardModifiers modifiers);

// Only printable ASCII (0x20..0x7E) is typed into the field. The keypad's glyphs are ASCII, and a character that
// the target may encode differently could make the password fail.
bool isPrintableAscii(const QString& text);

// The event's text is a piece of the password, in a buffer that the window system's event shares and that is
// freed without being overwritten: overwritten here, once the field has taken it. A text without a capacity
// is static data and no secret.
void wipeEventText(const QString& text);
