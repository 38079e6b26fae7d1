#include "native/shutdown_watchdog.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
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
