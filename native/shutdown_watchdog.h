#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// The last resort of a process that was asked to end: once told (signalled(), which a signal handler may call),
// it gives the window thread GRACE to end the process the normal way, which saves the settings. If the process
// is still there by then (the window thread stuck in work that its event loop cannot interrupt), it runs SAVE,
// unless the window thread has begun its own shut-down (claim()), and then END, which must not return. SAVE and
// END run on a thread of its own: they may use only what is safe from any thread.
class ShutdownWatchdog
{
public:
    ShutdownWatchdog(std::chrono::milliseconds grace, std::function<void()> save, std::function<void()> end);
    // Stops the watch (in tests; in the program it lasts until the process ends).
    ~ShutdownWatchdog();
    ShutdownWatchdog(const ShutdownWatchdog&) = delete;
    ShutdownWatchdog& operator=(const ShutdownWatchdog&) = delete;

    // Async-signal-safe.
    void signalled() noexcept;
    // The window thread's shut-down begins: true when it is the one to save the settings, false when the last
    // resort is saving them already and the process is about to end.
    bool claim() noexcept;

private:
    void watch();

    std::chrono::milliseconds m_grace;
    std::function<void()> m_save;
    std::function<void()> m_end;
    int m_pipe[2] = {-1, -1};
    std::atomic<bool> m_claimed{false};
    std::thread m_thread;
};
