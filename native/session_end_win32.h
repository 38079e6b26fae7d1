#pragma once

#include <functional>
#include <memory>

// Hears Windows end the session, on a thread and a hidden window of its own. Windows asks every top-level window
// whether the session may end (WM_QUERYENDSESSION) and then tells each whether it does (WM_ENDSESSION); a window
// whose thread is busy hears neither until its thread is free, and the keypad's windows all belong to the window
// thread. This window hears them at once: ASKED is called when Windows asks (this window answers yes; the
// keypad's own windows give the program's answer), DECIDED(true) when the session ends, DECIDED(false) when its
// end was called off. Both run on the watch's thread.
class SessionEndWatch
{
public:
    SessionEndWatch(std::function<void()> asked, std::function<void(bool ends)> decided);
    // Closes the window and ends the thread.
    ~SessionEndWatch();
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

    // Whether the window exists; false when Windows refused it, and then nothing is heard.
    bool listening() const;

    // What the window and its thread share, defined with them.
    struct State;

private:
    std::unique_ptr<State> m_state;
};
