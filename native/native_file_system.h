#pragma once

#include "settings/file_system.h"

#include <cstdint>

// The settings store's file calls with the operating system's own: flushes that reach the disk, a file created
// only where nothing is, a replace that is one step, and reading that never waits on what is at a name. One
// implementation per system (native_file_system_posix.cpp, native_file_system_win32.cpp), of the same shape.
class NativeFileSystem : public FileSystem
{
public:
    void SyncFile(const std::filesystem::path& file) override;
    void SyncDirectory(const std::filesystem::path& directory) override;
    // Windows: with the wide name, since msvcrt.dll's fopen() knows no "x" mode and takes narrow names in the
    // ANSI code page.
    std::FILE* createFile(const std::filesystem::path& file) override;
    // Windows: written through to the disk, and over a read-only file too, as a rename on Linux is.
    void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::optional<std::string> readHead(const std::filesystem::path& file, std::size_t limit) override;

protected:
    // Flushes an open file or directory (a descriptor on POSIX, a handle on Windows) to the disk: false, with
    // errno (POSIX) or the last error (Windows) set, when that failed. A test replaces it to make a flush fail.
    virtual bool flushToDisk(std::intptr_t file);
};
