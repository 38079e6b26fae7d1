#pragma once

#include <cstdint>

// What Windows tells a window when the user leaves the desk, without the toolkit: only Windows sources include
// this.

// Asks Windows to send the window this session's changes (WM_WTSSESSION_CHANGE), until it is unregistered.
// False when Windows refused.
bool registerSessionChanges(std::uintptr_t windowHandle);
void unregisterSessionChanges(std::uintptr_t windowHandle);

// Whether a window message (a MSG, as the toolkit's native event filters are handed it) says that the user has
// left: this session was locked, or the machine is about to suspend.
bool meansUserLeft(const void* windowMessage);
