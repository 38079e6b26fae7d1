#pragma once

#include <cstdint>

// The Win32 calls of the window layer, without the toolkit: only Windows sources include this.

// SetWindowPos into the topmost band (HWND_TOPMOST) or out of it (HWND_NOTOPMOST), keeping the window's
// position and size. The result is not looked at: there is nothing the caller could do about a failure.
void setWindowPosTopMost(std::uintptr_t windowHandle, bool on);

// SetWindowDisplayAffinity of a top-level window: whether screen captures may show it. False when the system
// refused the value (GetLastError tells why).
bool setWindowDisplayAffinity(std::uintptr_t windowHandle, std::uint32_t affinity);

// ShellExecuteA "OPEN" of a file or link with no parameters, shown normally. The result is not looked at.
void shellOpen(std::uintptr_t parentWindow, const char* file, const char* directory);
