#pragma once

#include <functional>

class QWidget;

// Calls LEFT, on the window thread, whenever the user has left the desk: the session was locked, the screen saver
// came on, or the machine is about to sleep. Watching begins without waiting for any other program, so that a
// slow or missing bus or service never holds up the keypad; what the system does not offer is not heard of. It
// lasts as long as WINDOW, which must have been shown (Windows tells a window, not a process, of a lock).
void watchUserLeaving(QWidget* window, std::function<void()> left);
