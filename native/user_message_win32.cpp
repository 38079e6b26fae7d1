#include "native/user_message.h"

#include <windows.h>

namespace {

std::wstring utf16(const std::string& text)
{
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Writes TEXT to HANDLE: as characters to a console, as UTF-8 bytes to a file or a pipe.
bool writeTo(HANDLE handle, const std::string& text)
{
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wide = utf16(text);
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
    }
    DWORD written = 0;
    return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
           written == text.size();
}

} // namespace

MessageOutlets systemMessageOutlets()
{
    MessageOutlets outlets;
    // Redirected to a file or a pipe, or inherited from a console program that started us.
    outlets.writeStream = [](const std::string& text, bool error) {
        HANDLE handle = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) == FILE_TYPE_UNKNOWN) {
            return false;
        }
        return writeTo(handle, text);
    };
    // A program for the graphical subsystem started from cmd or PowerShell gets no console of its own; it may
    // write into the one it was started from (after the prompt, as the shell does not wait for it).
    // Wine attaches such a program to the console it was started from already, and then AttachConsole refuses
    // (access denied, as for any process that has a console): the console is written to all the same.
    outlets.writeParentConsole = [](const std::string& text, bool) {
        const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
        if (!attached && ::GetLastError() != ERROR_ACCESS_DENIED) {
            return false;
        }
        HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        const bool written = console != INVALID_HANDLE_VALUE && writeTo(console, "\n" + text);
        if (console != INVALID_HANDLE_VALUE) {
            ::CloseHandle(console);
        }
        if (attached) {
            ::FreeConsole();
        }
        return written;
    };
    outlets.showMessageBox = [](const std::string& text, bool error) {
        // A box has its own margins: the line ends that end the text would only add empty space.
        std::string shown = text;
        while (!shown.empty() && shown.back() == '\n') {
            shown.pop_back();
        }
        ::MessageBoxW(nullptr, utf16(shown).c_str(), L"Glyphward OSK",
                      MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
    };
    return outlets;
}
