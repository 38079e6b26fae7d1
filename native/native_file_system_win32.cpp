#include "native/native_file_system.h"
#include "native/replace_file_win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

// The errno that the C library would give for a failed CreateFile, for the store's report.
int errnoFor(DWORD error) noexcept
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Sets or clears the read-only attribute of the regular file at `path`, never of a directory or of what a
// link leads to. Returns whether it changed anything.
bool setReadOnly(const std::filesystem::path& path, bool readOnly) noexcept
{
    HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    FILE_BASIC_INFO info{};
    bool changed = false;
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info) &&
        !(info.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        ((info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) != readOnly) {
        info.FileAttributes ^= FILE_ATTRIBUTE_READONLY;
        if (info.FileAttributes == 0) {
            info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        }
        // Zero times leave the file's times as they are.
        info.CreationTime.QuadPart = info.LastAccessTime.QuadPart = 0;
        info.LastWriteTime.QuadPart = info.ChangeTime.QuadPart = 0;
        changed = ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
    }
    ::CloseHandle(handle);
    return changed;
}

} // namespace

std::FILE* NativeFileSystem::createFile(const std::filesystem::path& file)
{
    // CREATE_NEW never opens what is already at the name, a link included.
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFor(::GetLastError());
        return nullptr;
    }
    // The descriptor owns the handle from here on, and the stream the descriptor.
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        const int error = errno;
        ::CloseHandle(handle);
        ::DeleteFileW(file.c_str());
        errno = error;
        return nullptr;
    }
    std::FILE* stream = ::_fdopen(descriptor, "wb");
    if (!stream) {
        const int error = errno;
        ::_close(descriptor);
        ::DeleteFileW(file.c_str());
        errno = error;
    }
    return stream;
}

void replaceFileThrough(const MoveAttempt& move, const std::filesystem::path& from, const std::filesystem::path& to)
{
    DWORD error = move(from, to);
    if (error == 0) {
        return;
    }
    // MoveFileEx refuses to replace a read-only file. Ours is read-only mostly because it was copied from a CD
    // or an archive that kept the attribute; the user has just chosen the new value, and on Linux, where only
    // the directory's permission counts, the rename replaces it. So it is replaced here too; should that still
    // fail, the file is left read-only as it was.
    if (error == ERROR_ACCESS_DENIED && setReadOnly(to, false)) {
        error = move(from, to);
        if (error == 0) {
            return;
        }
        setReadOnly(to, true);
    }
    throw std::system_error(static_cast<int>(error), std::system_category(), "replace the file");
}

std::uint32_t systemMoveAttempt(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : ::GetLastError();
}

void NativeFileSystem::replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    replaceFileThrough(systemMoveAttempt, from, to);
}

void NativeFileSystem::SyncFile(const std::filesystem::path& file)
{
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "open for flush");
    }
    const bool flushed = flushToDisk(reinterpret_cast<std::intptr_t>(handle));
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (!flushed) {
        throw std::system_error(static_cast<int>(error), std::system_category(), "flush to disk");
    }
}

void NativeFileSystem::SyncDirectory(const std::filesystem::path&)
{
    // replaceFile() wrote the rename through; there is no directory handle to flush.
}

std::optional<std::string> NativeFileSystem::readHead(const std::filesystem::path& file, std::size_t limit)
{
    // Opened first, then judged by what was opened: only a file on a disk is read, never a pipe or a device. A
    // directory does not open without FILE_FLAG_BACKUP_SEMANTICS. Others may go on writing, renaming or
    // deleting it meanwhile, as another instance saving its settings does.
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> head;
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
        // The buffer grows with what arrives: the limit may be far more than a file holds.
        std::string bytes;
        std::size_t got = 0;
        bool failed = false;
        while (got < limit) {
            if (got == bytes.size()) {
                bytes.resize(std::min(limit, std::max<std::size_t>(2 * got, 4096)));
            }
            DWORD n = 0;
            if (!::ReadFile(handle, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr)) {
                failed = true;
                break;
            }
            if (n == 0) {
                break;
            }
            got += n;
        }
        if (!failed) {
            bytes.resize(got);
            head = std::move(bytes);
        }
    }
    ::CloseHandle(handle);
    return head;
}

bool NativeFileSystem::flushToDisk(std::intptr_t file)
{
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(file)) != 0;
}
