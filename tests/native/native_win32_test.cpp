#include "mail_stand_in_win32.h"
#include "native/process.h"
#include "native/session_events_win32.h"
#include "native/window_system_win32.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

// After windows.h, whose definitions they need.
#include <aclapi.h>
#include <shlwapi.h>
#include <wtsapi32.h>

namespace fs = std::filesystem;

namespace {

// The helper programs and the DLL that the build puts beside this test program.
fs::path besideThisProgram(const wchar_t* name)
{
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return fs::path(self).parent_path() / name;
}

// --- setWindowPosTopMost -------------------------------------------------------------------------------------

LRESULT CALLBACK plainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A shown top-level window of plain Win32, destroyed afterwards.
class PlainWindow
{
public:
    explicit PlainWindow(HWND owner = nullptr)
    {
        static const bool registered = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = &plainWindowProcedure;
            description.hInstance = ::GetModuleHandleW(nullptr);
            description.lpszClassName = L"GlyphwardNativeTestWindow";
            return ::RegisterClassW(&description) != 0;
        }();
        (void)registered;
        m_handle = ::CreateWindowExW(0, L"GlyphwardNativeTestWindow", L"native test", WS_OVERLAPPEDWINDOW, 100, 100,
                                     300, 200, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (m_handle) {
            ::ShowWindow(m_handle, SW_SHOWNORMAL);
            pumpMessages();
        }
    }
    ~PlainWindow()
    {
        if (m_handle) {
            ::DestroyWindow(m_handle);
        }
    }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    HWND handle() const { return m_handle; }
    std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(m_handle); }

    bool isTopMost() const { return (::GetWindowLongPtrW(m_handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    RECT rect() const
    {
        RECT r{};
        ::GetWindowRect(m_handle, &r);
        return r;
    }

    static void pumpMessages()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

private:
    HWND m_handle = nullptr;
};

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SetWindowPosTopMost, MovesAWindowIntoTheTopmostBandAndOutWhereItIs)
{
    PlainWindow window;
    ASSERT_NE(window.handle(), nullptr) << "CreateWindowExW failed with error " << ::GetLastError();
    ASSERT_FALSE(window.isTopMost());
    const RECT placed = window.rect();

    for (bool on : {true, true, false, true, false, false}) {
        SCOPED_TRACE(on ? "into the band" : "out of it");
        setWindowPosTopMost(window.id(), on);
        PlainWindow::pumpMessages();
        EXPECT_EQ(window.isTopMost(), on);
        EXPECT_TRUE(sameRect(window.rect(), placed)) << "neither moved nor resized";
        EXPECT_TRUE(::IsWindowVisible(window.handle()));
    }
}

// Whether SetWindowPos into the topmost band takes an owner that has an owned window along, as Windows
// documents. Wine 8 marks the owned window topmost and leaves the owner out, and HWND_NOTOPMOST then changes
// neither.
bool ownersGoIntoTheTopmostBand()
{
    PlainWindow owner;
    PlainWindow owned(owner.handle());
    ::SetWindowPos(owner.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PlainWindow::pumpMessages();
    return owner.isTopMost();
}

// A keypad with a viewer open: the viewer, owned by the keypad, goes into the band and out of it with it.
TEST(SetWindowPosTopMost, TakesTheWindowsItOwnsAlong)
{
    if (!ownersGoIntoTheTopmostBand()) {
        // Our side of the rule, the keypad taking the band back only once its viewer is gone, is checked
        // wherever the widget tests run: HelpMenuTest.AViewerTakesTheTopmostBandWhileOpenAndGivesItBack.
        GTEST_SKIP() << "SetWindowPos(HWND_TOPMOST) leaves a window that owns another out of the topmost band here "
                        "(Wine 8 marks only the owned one)";
    }
    PlainWindow owner;
    PlainWindow owned(owner.handle());
    ASSERT_NE(owned.handle(), nullptr);
    ASSERT_EQ(::GetWindow(owned.handle(), GW_OWNER), owner.handle());

    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "into the band" : "out of it");
        setWindowPosTopMost(owner.id(), on);
        PlainWindow::pumpMessages();
        EXPECT_EQ(owner.isTopMost(), on);
        EXPECT_EQ(owned.isTopMost(), on);
    }
}

// --- setWindowDisplayAffinity --------------------------------------------------------------------------------

// What the call reports is what the window then has; a window that is gone is refused.
TEST(SetWindowDisplayAffinity, ReportsWhetherTheWindowTookTheValue)
{
    std::uintptr_t gone = 0;
    {
        const PlainWindow closed;
        gone = closed.id();
    }
    EXPECT_FALSE(setWindowDisplayAffinity(gone, WDA_MONITOR));

    PlainWindow window;
    ASSERT_NE(window.handle(), nullptr) << "CreateWindowExW failed with error " << ::GetLastError();
    if (!setWindowDisplayAffinity(window.id(), WDA_MONITOR)) {
        const DWORD error = ::GetLastError();
        DWORD read = 0xffff;
        const bool readable = ::GetWindowDisplayAffinity(window.handle(), &read);
        GTEST_SKIP() << "SetWindowDisplayAffinity refuses even WDA_MONITOR here (error " << error
                     << "), and GetWindowDisplayAffinity " << (readable ? "reads " + std::to_string(read) : "fails")
                     << ": Wine 8 implements neither";
    }
    for (DWORD affinity : {WDA_EXCLUDEFROMCAPTURE, WDA_NONE, WDA_MONITOR}) {
        SCOPED_TRACE(affinity);
        // WDA_EXCLUDEFROMCAPTURE is refused before Windows 10 version 2004.
        const bool taken = setWindowDisplayAffinity(window.id(), affinity);
        DWORD read = 0xffff;
        ASSERT_TRUE(::GetWindowDisplayAffinity(window.handle(), &read)) << "error " << ::GetLastError();
        if (taken) {
            EXPECT_EQ(read, affinity);
        } else {
            EXPECT_EQ(affinity, static_cast<DWORD>(WDA_EXCLUDEFROMCAPTURE));
        }
    }
}

// --- registerSessionChanges, meansUserLeft -------------------------------------------------------------------

TEST(SessionChanges, AreSentToARegisteredWindow)
{
    PlainWindow window;
    ASSERT_NE(window.handle(), nullptr) << "CreateWindowExW failed with error " << ::GetLastError();
    EXPECT_TRUE(registerSessionChanges(window.id())) << "error " << ::GetLastError();
    unregisterSessionChanges(window.id());
}

TEST(MeansUserLeft, ALockOfThisSessionOrTheComingSuspendAndNothingElse)
{
    const struct
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool left;
    } cases[] = {
        {"the session locked", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, true},
        {"the session unlocked", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, false},
        {"the console connected", WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, false},
        {"a log-on", WM_WTSSESSION_CHANGE, WTS_SESSION_LOGON, false},
        {"the coming suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, true},
        {"the resume", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, false},
        {"the automatic resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, false},
        {"a change of power source", WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, false},
        {"another message with the lock's number", WM_USER, WTS_SESSION_LOCK, false},
        {"another message with the suspend's number", WM_SETTINGCHANGE, PBT_APMSUSPEND, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MSG message{};
        message.message = c.message;
        message.wParam = c.wParam;
        EXPECT_EQ(meansUserLeft(&message), c.left);
    }
}

// --- hardenProcess -------------------------------------------------------------------------------------------

// hardenProcess() changes the whole process, once: the tests of it share one call, and what it reported.
bool g_hardened = false;

const std::string& hardenOnce()
{
    static const std::string report = [] {
        ::testing::internal::CaptureStderr();
        hardenProcess();
        g_hardened = true;
        return ::testing::internal::GetCapturedStderr();
    }();
    return report;
}

// Makes `directory` the working directory while it lives.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const fs::path& directory) : m_previous(fs::current_path())
    {
        fs::current_path(directory);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path m_previous;
};

// Whether LoadLibrary finds the DLL by its bare name; it is unloaded again, so that the next look searches anew
// rather than finding the loaded module by its name.
bool loadsByName(const wchar_t* name, DWORD& error)
{
    HMODULE module = ::LoadLibraryW(name);
    error = ::GetLastError();
    if (!module) {
        return false;
    }
    const bool ours = ::GetProcAddress(module, "glyphwardProbe") != nullptr;
    ::FreeLibrary(module);
    return ours;
}

// A DLL planted in the working directory or in a directory on PATH is found before, and not after; the
// program's own directory and System32 still are.
TEST(HardenProcess, TheDllSearchLeavesOutTheWorkingDirectoryAndPath)
{
    if (g_hardened) {
        GTEST_SKIP() << "the process was hardened by an earlier test: run this one first, or alone";
    }
    const fs::path probe = besideThisProgram(L"native_probe_dll.dll");
    ASSERT_TRUE(fs::exists(probe)) << probe.string();
    TempDir working;
    TempDir onPath;
    ASSERT_NE(working.path().parent_path(), probe.parent_path());
    fs::copy_file(probe, working / "glyphward_in_working_directory.dll");
    fs::copy_file(probe, onPath / "glyphward_on_path.dll");
    const WorkingDirectory inWorking(working.path());
    std::wstring path(32767, L'\0');
    path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    path = onPath.path().wstring() + L";" + path;
    ASSERT_TRUE(::SetEnvironmentVariableW(L"PATH", path.c_str()));

    struct Case
    {
        const wchar_t* name;
        bool foundAfter;
    };
    const Case cases[] = {
        {L"glyphward_in_working_directory.dll", false},
        {L"glyphward_on_path.dll", false},
        {L"native_probe_dll.dll", true}, // beside the program
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        ASSERT_TRUE(loadsByName(c.name, error))
            << fs::path(c.name).string() << " is not found even before, error " << error << ": the test proves nothing";
    }

    const std::string& report = hardenOnce();
    EXPECT_EQ(report.find("DLL search"), std::string::npos) << report;

    for (const Case& c : cases) {
        SCOPED_TRACE(fs::path(c.name).string());
        DWORD error = 0;
        EXPECT_EQ(loadsByName(c.name, error), c.foundAfter) << "error " << error;
        if (!c.foundAfter) {
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        }
    }
    ASSERT_EQ(::GetModuleHandleW(L"winmm.dll"), nullptr) << "loaded already: finding it would prove nothing";
    HMODULE system = ::LoadLibraryW(L"winmm.dll");
    EXPECT_NE(system, nullptr) << "System32, error " << ::GetLastError();
    if (system) {
        ::FreeLibrary(system);
    }
}

// The current user's SID, in a buffer of DWORDs for its alignment.
std::vector<DWORD> currentUser()
{
    HANDLE token = nullptr;
    std::vector<DWORD> buffer(256);
    DWORD length = 0;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    const BOOL got = ::GetTokenInformation(token, TokenUser, buffer.data(),
                                           static_cast<DWORD>(buffer.size() * sizeof(DWORD)), &length);
    ::CloseHandle(token);
    return got ? buffer : std::vector<DWORD>{};
}

// The process's DACL as the system has it, freed afterwards.
class ProcessDacl
{
public:
    ProcessDacl()
    {
        m_error = ::GetSecurityInfo(::GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &m_dacl, nullptr, &m_descriptor);
    }
    ~ProcessDacl() { ::LocalFree(m_descriptor); }
    ProcessDacl(const ProcessDacl&) = delete;
    ProcessDacl& operator=(const ProcessDacl&) = delete;

    DWORD error() const { return m_error; }
    const ACL* dacl() const { return m_dacl; }
    bool isProtected() const { return (control(m_descriptor) & SE_DACL_PROTECTED) != 0; }

    static SECURITY_DESCRIPTOR_CONTROL control(PSECURITY_DESCRIPTOR descriptor)
    {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ::GetSecurityDescriptorControl(descriptor, &control, &revision);
        return control;
    }

private:
    DWORD m_error = ERROR_SUCCESS;
    PACL m_dacl = nullptr;
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
};

// Other programs of the same user may query, wait for and end the keypad's process, and nothing more: no
// reading or writing of its memory, no threads, no duplicated handles.
TEST(HardenProcess, OnlyTheUserMayQueryWaitForOrEndTheProcess)
{
    const std::string& report = hardenOnce();
    EXPECT_EQ(report.find("access to the process"), std::string::npos) << report;

    const ProcessDacl read;
    ASSERT_EQ(read.error(), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(read.dacl(), nullptr) << "no DACL lets everyone in";
    ASSERT_EQ(read.dacl()->AceCount, 1);
    void* entry = nullptr;
    ASSERT_TRUE(::GetAce(const_cast<ACL*>(read.dacl()), 0, &entry));
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Mask,
              static_cast<ACCESS_MASK>(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE));
    std::vector<DWORD> user = currentUser();
    ASSERT_FALSE(user.empty());
    EXPECT_TRUE(::EqualSid(&const_cast<ACCESS_ALLOWED_ACE*>(allowed)->SidStart,
                           reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));

    // What another program of the user's gets when it asks, as this one does by the process's id.
    const struct
    {
        const char* what;
        DWORD access;
        bool granted;
    } requests[] = {
        {"query", PROCESS_QUERY_LIMITED_INFORMATION, true},
        {"wait", SYNCHRONIZE, true},
        {"end", PROCESS_TERMINATE, true},
        {"read memory", PROCESS_VM_READ, false},
        {"write memory", PROCESS_VM_WRITE | PROCESS_VM_OPERATION, false},
        {"start a thread", PROCESS_CREATE_THREAD, false},
        {"duplicate handles", PROCESS_DUP_HANDLE, false},
        {"full query", PROCESS_QUERY_INFORMATION, false},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.what);
        HANDLE process = ::OpenProcess(request.access, FALSE, ::GetCurrentProcessId());
        const DWORD error = ::GetLastError();
        EXPECT_EQ(process != nullptr, request.granted) << "error " << error;
        if (process) {
            ::CloseHandle(process);
        } else {
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        }
    }
}

// Whether SetSecurityInfo keeps a kernel object's DACL protected when asked to, as Windows does. Wine 8 sets
// the entries but drops SE_DACL_PROTECTED (SetKernelObjectSecurity keeps it there).
bool setSecurityInfoProtectsDacls()
{
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ACL empty;
    ::InitializeAcl(&empty, sizeof empty, ACL_REVISION);
    bool kept = false;
    if (::SetSecurityInfo(event, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, &empty, nullptr) == ERROR_SUCCESS) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::GetSecurityInfo(event, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                              &descriptor) == ERROR_SUCCESS) {
            kept = (ProcessDacl::control(descriptor) & SE_DACL_PROTECTED) != 0;
            ::LocalFree(descriptor);
        }
    }
    ::CloseHandle(event);
    return kept;
}

TEST(HardenProcess, TheProcessDaclTakesNoInheritedEntries)
{
    hardenOnce();
    if (!setSecurityInfoProtectsDacls()) {
        GTEST_SKIP() << "SetSecurityInfo does not keep SE_DACL_PROTECTED on a kernel object here (Wine 8 drops "
                        "PROTECTED_DACL_SECURITY_INFORMATION)";
    }
    const ProcessDacl read;
    ASSERT_EQ(read.error(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(read.isProtected());
}

// --- shellOpen -----------------------------------------------------------------------------------------------

// The link reaches the registered mail program whole: its blank, its question mark, its at sign. A stand-in
// takes the mail program's place, and nothing is opened unless it is what the shell would start, so that
// neither a mail program nor a browser ever comes up.
TEST(ShellOpen, HandsAMailLinkWholeToTheRegisteredMailProgram)
{
    const char* link = "mailto:support@glyphward.example?subject=Glyphward User";
    TempDir dir;
    const MailStandIn standIn(besideThisProgram(L"mail_stand_in.exe"), dir / "received.txt");
    ASSERT_TRUE(standIn.isWhatTheShellStarts())
        << "the shell would not start the stand-in (a mail program the user chose in Windows's settings wins)";

    shellOpen(0, link, nullptr);

    const std::optional<std::string> received = standIn.waitForLink(std::chrono::seconds(30));
    ASSERT_TRUE(received) << "the stand-in was not started within 30 s";
    EXPECT_EQ(*received, link);
}

} // namespace
