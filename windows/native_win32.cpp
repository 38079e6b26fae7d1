#include "keypad/secret_text.h"
#include "windows/native.h"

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

// After windows.h, whose definitions they need.
#include <aclapi.h>
#include <shellapi.h>

namespace {

void reportFailure(const char* what, DWORD error) noexcept
{
    std::fprintf(stderr, "glyphward: %s (error %lu)\n", what, static_cast<unsigned long>(error));
}

// Replaces the process's DACL with one that lets only the current user query, wait for and end it: no other
// program, not even one of the same user, may open it to read or write its memory, inject a thread or
// duplicate its handles. An administrator can still take ownership; nothing stops one.
DWORD restrictProcessAccess() noexcept
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return ::GetLastError();
    }
    DWORD length = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &length);
    // DWORDs, for the alignment the structures need.
    std::vector<DWORD> userBuffer(length / sizeof(DWORD) + 1);
    const BOOL gotUser = ::GetTokenInformation(token, TokenUser, userBuffer.data(),
                                               static_cast<DWORD>(userBuffer.size() * sizeof(DWORD)), &length);
    const DWORD tokenError = ::GetLastError();
    ::CloseHandle(token);
    if (!gotUser) {
        return tokenError;
    }
    PSID user = reinterpret_cast<TOKEN_USER*>(userBuffer.data())->User.Sid;

    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(user);
    std::vector<DWORD> aclBuffer(aclSize / sizeof(DWORD) + 1);
    auto* acl = reinterpret_cast<PACL>(aclBuffer.data());
    if (!::InitializeAcl(acl, static_cast<DWORD>(aclBuffer.size() * sizeof(DWORD)), ACL_REVISION) ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                               user)) {
        return ::GetLastError();
    }
    // Protected, so that no inheritable entry of the parent's comes back in.
    return ::SetSecurityInfo(::GetCurrentProcess(), SE_KERNEL_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                             nullptr);
}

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

std::FILE* NativeDiskSync::createFile(const std::filesystem::path& file)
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

void NativeDiskSync::replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Written through: there is no directory to flush afterwards.
    constexpr DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (::MoveFileExW(from.c_str(), to.c_str(), flags)) {
        return;
    }
    DWORD error = ::GetLastError();
    // MoveFileEx refuses to replace a read-only file. Ours is read-only mostly because it was copied from a CD
    // or an archive that kept the attribute; the user has just chosen the new value, and on Linux, where only
    // the directory's permission counts, the rename replaces it. So it is replaced here too; should that still
    // fail, the file is left read-only as it was.
    if (error == ERROR_ACCESS_DENIED && setReadOnly(to, false)) {
        if (::MoveFileExW(from.c_str(), to.c_str(), flags)) {
            return;
        }
        error = ::GetLastError();
        setReadOnly(to, true);
    }
    throw std::system_error(static_cast<int>(error), std::system_category(), "replace the file");
}

void NativeDiskSync::SyncFile(const std::filesystem::path& file)
{
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "open for flush");
    }
    const BOOL flushed = ::FlushFileBuffers(handle);
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (!flushed) {
        throw std::system_error(static_cast<int>(error), std::system_category(), "flush to disk");
    }
}

void NativeDiskSync::SyncDirectory(const std::filesystem::path&)
{
    // replaceFile() wrote the rename through; there is no directory handle to flush.
}

std::optional<std::string> NativeDiskSync::readHead(const std::filesystem::path& file, std::size_t limit)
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

void setWindowPosTopMost(std::uintptr_t windowHandle, bool on)
{
    ::SetWindowPos(reinterpret_cast<HWND>(windowHandle), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE);
}

void shellOpen(std::uintptr_t parentWindow, const char* file, const char* directory)
{
    // SW_SHOWNORMAL rather than 0 (SW_HIDE), which would hide the mail program's window.
    ::ShellExecuteA(reinterpret_cast<HWND>(parentWindow), "OPEN", file, "", directory, SW_SHOWNORMAL);
}

namespace {
// The password's buffers stay out of the page file while the working set allows; a refused lock changes
// nothing.
void lockPages(const void* data, std::size_t size) noexcept
{
    ::VirtualLock(const_cast<void*>(data), size);
}

void unlockPages(const void* data, std::size_t size) noexcept
{
    ::VirtualUnlock(const_cast<void*>(data), size);
}
} // namespace

// A GUI program has no standard error of its own to hold back.
StandardErrorCapture::StandardErrorCapture() noexcept {}

StandardErrorCapture::~StandardErrorCapture() = default;

std::string StandardErrorCapture::stop() noexcept
{
    return {};
}

// A GUI program's standard handles are none unless it was started with some; the C runtime copes with that.
void openStandardStreams() noexcept {}

void hardenProcess() noexcept
{
    SecretText::setMemoryLock({&lockPages, &unlockPages});

    // DLLs are loaded from System32 and the program's own directory only, never from the working directory
    // or PATH, where another program could have planted one.
    if (!::SetDllDirectoryW(L"")) {
        reportFailure("cannot take the working directory out of the DLL search", ::GetLastError());
    }
    if (!::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR)) {
        reportFailure("cannot restrict the DLL search", ::GetLastError());
    }
    const DWORD aclError = restrictProcessAccess();
    if (aclError != ERROR_SUCCESS) {
        reportFailure("cannot restrict access to the process", aclError);
    }
}
