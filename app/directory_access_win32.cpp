#include "app/directory_access.h"

#include <QDir>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Closes a handle when it goes out of scope.
struct HandleCloser
{
    HANDLE handle;
    ~HandleCloser()
    {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
    }
};

// A network drive's security descriptor names the server's accounts, which this user's token may not hold:
// there the server's answer to the open is the one that counts.
bool isOnNetworkDrive(const std::wstring& path)
{
    std::vector<wchar_t> volume(path.size() + 2);
    return ::GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size())) &&
           ::GetDriveTypeW(volume.data()) == DRIVE_REMOTE;
}

// The directory's security descriptor against this process's token. Windows' own open already did this; Wine
// opens a directory whatever its descriptor says (Wine 8), but derives the descriptor from the Unix permissions,
// so a folder that its Unix user may not write is found here.
bool securityDescriptorAllowsAdding(const std::wstring& path)
{
    constexpr SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD length = 0;
    ::GetFileSecurityW(path.c_str(), parts, nullptr, 0, &length);
    // DWORDs, for the alignment the descriptor needs.
    std::vector<DWORD> descriptor(length / sizeof(DWORD) + 1);
    if (!::GetFileSecurityW(path.c_str(), parts, descriptor.data(),
                            static_cast<DWORD>(descriptor.size() * sizeof(DWORD)), &length)) {
        return false;
    }
    HANDLE processToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &processToken)) {
        return false;
    }
    const HandleCloser closeProcessToken{processToken};
    // AccessCheck takes an impersonation token only.
    HANDLE token = nullptr;
    if (!::DuplicateToken(processToken, SecurityIdentification, &token)) {
        return false;
    }
    const HandleCloser closeToken{token};
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesLength = sizeof(privileges);
    DWORD granted = 0;
    BOOL allowed = FALSE;
    return ::AccessCheck(descriptor.data(), token, FILE_ADD_FILE, &mapping, &privileges, &privilegesLength, &granted,
                         &allowed) &&
           allowed;
}

} // namespace

// Not QFileInfo: Qt 6.4 calls every directory writable here, unless told to read access control lists. What stops
// a user writing is the folder's access control list or a read-only volume; a directory's read-only attribute
// does not (Explorer uses it to mark a customized folder).
bool mayCreateFilesIn(const QString& directory)
{
    const std::wstring path = QDir::toNativeSeparators(directory).toStdWString();
    // Opened with the right to add a file, so that the system checks the access control list and, on a network
    // drive, the share's own permissions.
    const HANDLE handle =
        ::CreateFileW(path.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const HandleCloser closeHandle{handle};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    // A write-protected stick or a read-only medium: not every file system refuses the open for it.
    DWORD volumeFlags = 0;
    if (::GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr, 0) &&
        (volumeFlags & FILE_READ_ONLY_VOLUME)) {
        return false;
    }
    return isOnNetworkDrive(path) || securityDescriptorAllowsAdding(path);
}
