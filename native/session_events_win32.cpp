/*
 * Wraps the WTS session-notification calls and reads a window message to tell whether the user
 * left: only a lock of this session or a suspend counts.
 */
#include "native/session_events_win32.h"

#include <windows.h>

// After windows.h, whose definitions it needs.
#include <wtsapi32.h>

bool registerSessionChanges(std::uintptr_t windowHandle)
{
    return ::WTSRegisterSessionNotification(reinterpret_cast<HWND>(windowHandle), NOTIFY_FOR_THIS_SESSION) != FALSE;
}

void unregisterSessionChanges(std::uintptr_t windowHandle)
{
    ::WTSUnRegisterSessionNotification(reinterpret_cast<HWND>(windowHandle));
}

bool meansUserLeft(const void* windowMessage)
{
    const auto& message = *static_cast<const MSG*>(windowMessage);
    switch (message.message) {
    case WM_WTSSESSION_CHANGE:
        // Any other session change, such as an unlock, a logon or a logoff, counts as the user
        // staying.
        return message.wParam == WTS_SESSION_LOCK;
    case WM_POWERBROADCAST:
        return message.wParam == PBT_APMSUSPEND;
    default:
        return false;
    }
}
