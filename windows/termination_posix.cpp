#include "windows/shutdown_watchdog.h"
#include "windows/termination.h"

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
// What the watch thread reads from its pipe.
constexpr char kSignalled = 1;
constexpr char kStop = 0;

// Waits up to GRACE for a byte on FD; returns it, or -1 when the time is up.
int waitForByte(int fd, std::chrono::milliseconds grace)
{
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        const int ready =
            ::poll(&watched, 1, grace.count() < 0 ? -1 : static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return -1;
        }
        char byte;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 1) {
            return byte;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return kStop; // the pipe is broken: nothing more will come
    }
}
} // namespace

ShutdownWatchdog::ShutdownWatchdog(std::chrono::milliseconds grace, std::function<void()> save,
                                   std::function<void()> end)
    : m_grace(grace), m_save(std::move(save)), m_end(std::move(end))
{
    if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    // The signal handler must never block on a full pipe.
    ::fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
    m_thread = std::thread([this] { watch(); });
}

ShutdownWatchdog::~ShutdownWatchdog()
{
    if (m_thread.joinable()) {
        const char byte = kStop;
        [[maybe_unused]] const auto written = ::write(m_pipe[1], &byte, 1);
        m_thread.join();
    }
    for (const int fd : m_pipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void ShutdownWatchdog::signalled() noexcept
{
    const char byte = kSignalled;
    [[maybe_unused]] const auto written = ::write(m_pipe[1], &byte, 1);
}

bool ShutdownWatchdog::claim() noexcept
{
    return !m_claimed.exchange(true);
}

void ShutdownWatchdog::watch()
{
    if (waitForByte(m_pipe[0], std::chrono::milliseconds(-1)) != kSignalled) {
        return;
    }
    // The window thread has its time to close the window and save; a second signal changes nothing.
    const auto deadline = std::chrono::steady_clock::now() + m_grace;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (waitForByte(m_pipe[0], left) == kStop) {
            return;
        }
    }
    if (claim()) {
        m_save();
    } else if (waitForByte(m_pipe[0], m_grace) == kStop) {
        // Shut-down began on the window thread; it has the same time again to finish saving.
        return;
    }
    m_end();
}

namespace {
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
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSocket) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window = QPointer<QWidget>(window)] {
        char bytes[16];
        while (::read(g_signalSocket[1], bytes, sizeof bytes) > 0) {
        }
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
    return !watchdog || watchdog->claim();
}
