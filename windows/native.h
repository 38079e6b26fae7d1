#pragma once

#include "settings/disk_sync.h"

#include <cstdint>
#include <string>

// The operating system's own calls, one implementation per system (native_posix.cpp, native_win32.cpp).

// Makes sure that standard input, output and error are open, on the null device where they were closed (as
// some launchers and wrappers leave them): otherwise the first file or connection the program opens takes
// their number, and a line meant for standard error would go into it, the window system's connection
// included. Called first thing in main(), before anything opens a file.
void openStandardStreams() noexcept;

// Holds back everything written to standard error, by C libraries too, from its creation until stop(): for the
// moment the toolkit connects to the display, when a library may print its complaint before the program can
// say what went wrong. Where the system has no way to do that, nothing is held back.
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

// Closes the ways in which another program, or a crash, could read the password out of this process: no core
// dump, no debugger attach or memory reading by the same user, freed heap blocks overwritten (glibc), and
// no DLL planted in the working directory (Windows). Called once, first thing in main(). A step that fails
// is reported on standard error and the program goes on without it.
void hardenProcess() noexcept;

// Makes the settings files durable with the system's flush calls, and reads them with its open calls.
class NativeDiskSync : public DiskSync
{
public:
    void SyncFile(const std::filesystem::path& file) override;
    void SyncDirectory(const std::filesystem::path& directory) override;
    std::optional<std::string> readHead(const std::filesystem::path& file, std::size_t limit) override;

#ifdef _WIN32
    // With the wide name: msvcrt.dll's fopen() knows no "x" mode and takes narrow names in the ANSI code page.
    std::FILE* createFile(const std::filesystem::path& file) override;
    // Written through to the disk, and over a read-only file too, as a rename on Linux is.
    void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
#else
protected:
    // fsync(); a test replaces it to make a flush fail.
    virtual int flushToDisk(int descriptor);
#endif
};

#ifdef _WIN32
// SetWindowPos into the topmost band (HWND_TOPMOST) or out of it (HWND_NOTOPMOST), keeping the window's
// position and size. The result is not looked at: there is nothing the caller could do about a failure.
void setWindowPosTopMost(std::uintptr_t windowHandle, bool on);

// ShellExecuteA "OPEN" of a file or link with no parameters, shown normally. The result is not looked at.
void shellOpen(std::uintptr_t parentWindow, const char* file, const char* directory);
#endif
