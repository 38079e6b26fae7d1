/* Posts to the window titled TITLE the message that Windows sends it when this session is locked or unlocked, or
 * when the machine is about to suspend or has resumed. Wine sends no session changes itself (its
 * WTSRegisterSessionNotification does nothing). Or sends it, as Windows does when the user logs off, the question
 * whether the session may end (queryend: prints the window's answer, 1 for yes) and then that it ends
 * (endsession) or does not after all (endcancelled):
 *
 *   session_message TITLE lock|unlock|suspend|resume|queryend|endsession|endcancelled
 *
 * Exits 0 once the message is posted or answered, 1 when there is no such window or the message failed, 2 on
 * wrong arguments. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* After windows.h, whose definitions it needs. */
#include <wtsapi32.h>

int main(int argc, char** argv)
{
    static const struct
    {
        const char* name;
        UINT message;
        WPARAM wParam;
    } kinds[] = {
        {"lock", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK},
        {"unlock", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK},
        {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND},
        {"resume", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND},
        {"queryend", WM_QUERYENDSESSION, 0},
        {"endsession", WM_ENDSESSION, TRUE},
        {"endcancelled", WM_ENDSESSION, FALSE},
    };
    if (argc != 3) {
        return 2;
    }
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        if (strcmp(argv[2], kinds[i].name) == 0) {
            HWND window = FindWindowA(NULL, argv[1]);
            if (!window) {
                fprintf(stderr, "session_message: no window titled %s\n", argv[1]);
                return 1;
            }
            if (kinds[i].message == WM_QUERYENDSESSION || kinds[i].message == WM_ENDSESSION) {
                /* Sent, as Windows sends them, with the logoff flag; Windows gives a window 5 s to answer. */
                DWORD_PTR answer = 0;
                if (!SendMessageTimeoutA(window, kinds[i].message, kinds[i].wParam, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                         5000, &answer)) {
                    fprintf(stderr, "session_message: sending failed with error %lu\n", GetLastError());
                    return 1;
                }
                if (kinds[i].message == WM_QUERYENDSESSION) {
                    printf("%d\n", (int)answer);
                }
                return 0;
            }
            return PostMessageA(window, kinds[i].message, kinds[i].wParam, 0) ? 0 : 1;
        }
    }
    return 2;
}
