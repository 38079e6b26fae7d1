// Stands in for the mail program that a mailto link opens: registered by the tests as the link's handler as
//   "mail_stand_in.exe" "OUTPUT" "%1"
// it writes the link it was given, in UTF-8, to OUTPUT, complete or not at all.
#include <string>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count != 3) {
        return 2;
    }
    const std::wstring output = arguments[1];
    const std::wstring partial = output + L".partial";
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, arguments[2], -1, nullptr, 0, nullptr, nullptr);
    std::string link(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, arguments[2], -1, link.data(), size, nullptr, nullptr);
    link.pop_back(); // the terminating NUL

    HANDLE file =
        ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, link.data(), static_cast<DWORD>(link.size()), &written, nullptr);
    ::CloseHandle(file);
    ::LocalFree(arguments);
    return wrote && written == link.size() && ::MoveFileExW(partial.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : 1;
}
