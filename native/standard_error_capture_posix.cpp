/*
 * Points standard error at an anonymous in-memory file, so stop() can restore the saved descriptor
 * and read back up to 65536 bytes written meanwhile.
 */
#include "native/read_posix.h"
#include "native/standard_error_capture.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

StandardErrorCapture::StandardErrorCapture() noexcept
{
    // Flushed first, so output buffered earlier still reaches the real standard error.
    std::fflush(stderr);
    m_held = ::memfd_create("glyphward-stderr", MFD_CLOEXEC);
    // The copy gets a number of 3 or above, so it never takes the place of a standard stream.
    m_saved = m_held >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    // A failed step is undone through stop(), which then gives back nothing.
    if (m_saved < 0 || ::dup2(m_held, STDERR_FILENO) < 0) {
        stop();
    }
}

StandardErrorCapture::~StandardErrorCapture()
{
    const std::string held = stop();
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, held.data(), held.size());
}

std::string StandardErrorCapture::stop() noexcept
{
    std::string held;
    if (m_saved >= 0) {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        if (::lseek(m_held, 0, SEEK_SET) == 0) {
            held = readUpTo(m_held, 1 << 16).value_or(std::string());
        }
    }
    if (m_held >= 0) {
        ::close(m_held);
        m_held = -1;
    }
    return held;
}
