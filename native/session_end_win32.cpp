#include "native/session_end_win32.h"

#include <future>
#include <thread>
#include <windows.h>

struct SessionEndWatch::State
{
    std::function<void()> asked;
    std::function<void(bool)> decided;
    HWND window = nullptr;
    std::thread thread;
};

namespace {

const wchar_t kClassName[] = L"GlyphwardSessionEnd";

LRESULT CALLBACK watchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<SessionEndWatch::State*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_QUERYENDSESSION:
        if (state && state->asked) {
            state->asked();
        }
        return TRUE;
    case WM_ENDSESSION:
        if (state && state->decided) {
            state->decided(wParam != FALSE);
        }
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void run(SessionEndWatch::State* state, std::promise<HWND> created)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = watchProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    // Registered once per process; a second watch finds the class there.
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        created.set_value(nullptr);
        return;
    }
    // A top-level window that is never shown, so that Windows asks it too: a message-only window (HWND_MESSAGE)
    // is left out of what Windows sends to all windows. A tool window has no button on the task bar.
    HWND window =
        ::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, state);
    created.set_value(window);
    if (!window) {
        return;
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace

SessionEndWatch::SessionEndWatch(std::function<void()> asked, std::function<void(bool ends)> decided)
    : m_state(std::make_unique<State>())
{
    m_state->asked = std::move(asked);
    m_state->decided = std::move(decided);
    std::promise<HWND> created;
    std::future<HWND> window = created.get_future();
    m_state->thread = std::thread(run, m_state.get(), std::move(created));
    m_state->window = window.get();
}

SessionEndWatch::~SessionEndWatch()
{
    if (m_state->window) {
        // The watch's own loop hands it to the window, whose end then ends the loop.
        ::PostMessageW(m_state->window, WM_CLOSE, 0, 0);
    }
    m_state->thread.join();
}

bool SessionEndWatch::listening() const
{
    return m_state->window != nullptr;
}
