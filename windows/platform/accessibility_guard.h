#pragma once

// Stands between the accessibility bus and the toolkit's bridge to it, answering there what the bridge would
// crash on: Qt 6.4's reads a second argument of every Properties call, which GetAll does not have, and a
// client that asks for all of an object's properties at once (as zbus-based tools do) ended the keypad, and
// the password being composed with it. Installed once; it takes its place whenever the bridge comes up, now or
// later (when a screen reader is turned on). Does nothing where there is no such bus (Windows).
void guardAccessibilityBridge();
