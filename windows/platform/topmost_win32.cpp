/*
 * Passes the native handle to setWindowPosTopMost; winId() creates it if absent.
 */
#include "native/window_system_win32.h"
#include "windows/platform/topmost.h"

#include <QWidget>

void SetTopMost(QWidget* window, bool on)
{
    setWindowPosTopMost(static_cast<std::uintptr_t>(window->winId()), on);
}
