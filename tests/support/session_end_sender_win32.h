#pragma once

#include <vector>
#include <windows.h>

// What Windows does when the session ends, in small: MESSAGE sent to every top-level window of this process, from
// the calling thread, each given 5 s to answer as Windows gives it. Returns the answers, -1 for a window that
// did not answer in time.
inline std::vector<LRESULT> sendToEveryWindowOfThisProcess(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<HWND> windows;
    ::EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (process == ::GetCurrentProcessId()) {
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<LRESULT> answers;
    for (HWND window : windows) {
        DWORD_PTR answer = 0;
        answers.push_back(::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000, &answer)
                              ? static_cast<LRESULT>(answer)
                              : -1);
    }
    return answers;
}
