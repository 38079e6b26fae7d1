/* Starts a program as cmd starts one typed at its prompt: from the console of the starting program (a fresh one,
 * made here), with no standard handle passed on, and waits for it, at most 10 s. Then prints the program's exit
 * status and what the console shows, a line each, with the trailing blanks cut:
 *
 *   console_parent PROGRAM [ARGUMENT...]
 *
 * Exits 0 when the program ended in time, 1 when it did not or could not start, 2 on wrong arguments. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* Writes TEXT, UTF-16, as UTF-8 to OUT. */
static void writeUtf8(HANDLE out, const wchar_t* text, int length)
{
    char bytes[4096];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, sizeof bytes, NULL, NULL);
    DWORD written = 0;
    WriteFile(out, bytes, (DWORD)size, &written, NULL);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    /* Where this program's own answer goes (a file, in the tests), before the console takes its place. */
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        fprintf(stderr, "console_parent: no console: error %lu\n", GetLastError());
        return 1;
    }

    char commandLine[4096] = "";
    for (int i = 1; i < argc; ++i) {
        strncat(commandLine, "\"", sizeof commandLine - strlen(commandLine) - 1);
        strncat(commandLine, argv[i], sizeof commandLine - strlen(commandLine) - 1);
        strncat(commandLine, i + 1 < argc ? "\" " : "\"", sizeof commandLine - strlen(commandLine) - 1);
    }
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    /* None of this program's handles: on Windows a program for the graphical subsystem started from cmd has no
     * usable standard handle (Wine would hand it the console's). */
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "console_parent: cannot start %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        fprintf(stderr, "console_parent: %s still runs after 10 s\n", argv[1]);
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    char line[64];
    const int length = snprintf(line, sizeof line, "status %lu\n", status);
    DWORD written = 0;
    WriteFile(out, line, (DWORD)length, &written, NULL);

    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, 0, NULL);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) {
        fprintf(stderr, "console_parent: cannot read the console: error %lu\n", GetLastError());
        return 1;
    }
    wchar_t row[1024];
    const int width = info.dwSize.X < 1024 ? info.dwSize.X : 1024;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        const COORD start = {0, y};
        ReadConsoleOutputCharacterW(console, row, (DWORD)width, start, &read);
        int used = (int)read;
        while (used > 0 && row[used - 1] == L' ') {
            --used;
        }
        writeUtf8(out, row, used);
        WriteFile(out, "\n", 1, &written, NULL);
    }
    return 0;
}
