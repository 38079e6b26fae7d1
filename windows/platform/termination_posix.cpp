/*
 * Turns SIGTERM, SIGHUP and SIGINT into closing the window from its event loop. The handler only
 * sets a flag, writes a byte to a socket pair that a notifier owned by the window drains before
 * closing it, and wakes the watchdog. claimShutDown settles which side saves the settings.
 */
#include "native/shutdown_watchdog.h"
#include "windows/platform/termination.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// End 0 is written by the handler, end 1 read on the window thread.
int g_signalSocket[2] = {-1, -1};
std::atomic<bool> g_terminationRequested{false};
std::atomic<ShutdownWatchdog*> g_watchdog{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<ShutdownWatchdog*>::is_always_lock_free, "read from a signal handler");

void onSignal(int)
{
    // Only async-signal-safe work here: the event loop picks the byte up, the watchdog its own.
    const int savedErrno = errno;
    g_terminationRequested.store(true, std::memory_order_relaxed);
    const char byte = 1;
    // The socket is non-blocking, so a full buffer fails this write instead of blocking the
    // handler.
    [[maybe_unused]] const auto written = ::write(g_signalSocket[0], &byte, 1);
    if (ShutdownWatchdog* watchdog = g_watchdog.load()) {
        watchdog->signalled();
    }
    errno = savedErrno;
}

[[noreturn]] void endAfterLastResort()
{
    static const char message[] = "glyphward: the keypad did not close within 2 s of the request to end; its "
                                  "settings were saved and it ends now\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}
} // namespace

void closeOnTermination(QWidget* window, std::function<void()> lastResort)
{
    // Without the socket pair nothing is installed, and the signals keep their current action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSocket) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window = QPointer<QWidget>(window)] {
        char bytes[16];
        // Drains all waiting bytes, so signals that came together close the window once.
        while (::read(g_signalSocket[1], bytes, sizeof bytes) > 0) {
        }
        // QPointer reads null once the window has been destroyed.
        if (window) {
            window->close();
        }
    });
    // Lives until the process ends, never destroyed: a signal may come at any moment, also while the process
    // exits. Its thread sleeps until then.
    static auto* const watchdog = new ShutdownWatchdog(kTerminationGrace, std::move(lastResort), endAfterLastResort);
    g_watchdog.store(watchdog);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested()
{
    return g_terminationRequested.load(std::memory_order_relaxed);
}

bool claimShutDown()
{
    ShutdownWatchdog* watchdog = g_watchdog.load();
    // Without a watchdog, the window thread's shut-down always saves.
    return !watchdog || watchdog->claim();
}
