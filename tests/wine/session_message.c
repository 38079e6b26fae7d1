/* Posts to the window titled TITLE the message that Windows sends it when this session is locked or unlocked, or
 * when the machine is about to suspend or has resumed. Wine sends no session changes itself (its
 * WTSRegisterSessionNotification does nothing):
 *
 *   session_message TITLE lock|unlock|suspend|resume
 *
 * Exits 0 once the message is posted, 1 when there is no such window or the post failed, 2 on wrong arguments. */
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
    };
    if (argc != 3) {
        return 2;
    }
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        if (strcmp(argv[2], kinds[i].name) == 0) {
            HWND window = FindWindowA(NULL, argv[1]);
            return window && PostMessageA(window, kinds[i].message, kinds[i].wParam, 0) ? 0 : 1;
        }
    }
    return 2;
}
