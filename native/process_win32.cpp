#include "keypad/secret_text.h"
#include "native/process.h"

#include <cstdio>
#include <vector>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <aclapi.h>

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
