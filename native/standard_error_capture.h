#pragma once

#include <string>

// Holds back everything written to standard error, by C libraries too, from its creation until stop(): for the
// moment the toolkit connects to the display, when a library may print its complaint before the program can
// say what went wrong. Where the system has no way to do that, nothing is held back. One implementation per
// system (standard_error_capture_posix.cpp, standard_error_capture_win32.cpp).
class StandardErrorCapture
{
public:
    StandardErrorCapture() noexcept;
    // Writes what was held back, unless stop() took it.
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Standard error writes where it did before; returns what was held back (and writes none of it).
    std::string stop() noexcept;

private:
    int m_saved = -1;
    int m_held = -1;
};
