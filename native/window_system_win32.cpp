#include "native/window_system_win32.h"

#include <windows.h>

// After windows.h, whose definitions it needs.
#include <shellapi.h>

void setWindowPosTopMost(std::uintptr_t windowHandle, bool on)
{
    ::SetWindowPos(reinterpret_cast<HWND>(windowHandle), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE);
}

bool setWindowDisplayAffinity(std::uintptr_t windowHandle, std::uint32_t affinity)
{
    return ::SetWindowDisplayAffinity(reinterpret_cast<HWND>(windowHandle), affinity) != FALSE;
}

void shellOpen(std::uintptr_t parentWindow, const char* file, const char* directory)
{
    // SW_SHOWNORMAL rather than 0 (SW_HIDE), which would hide the mail program's window.
    ::ShellExecuteA(reinterpret_cast<HWND>(parentWindow), "OPEN", file, "", directory, SW_SHOWNORMAL);
}
