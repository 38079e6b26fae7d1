/* Posts to the window titled TITLE the message that Windows sends it when this session is locked or unlocked, or
 * when the machine is about to suspend or has resumed. Wine sends no session changes itself (its
 * WTSRegisterSessionNotification does nothing). Or sends, as Windows does when the user logs off, to every
 * top-level window of the program that owns that window, all at once, the question whether the session may end
 * (queryend: prints the program's answer, 1 for yes from every window) and then that it ends (endsession) or
 * does not after all (endcancelled):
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

/* The windows of one program and their answers, as they come. */
struct Sending
{
    DWORD process;
    HWND windows[64];
    int count;
    int answered;
    int allYes;
};

static BOOL CALLBACK collect(HWND window, LPARAM lParam)
{
    struct Sending* sending = (struct Sending*)lParam;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == sending->process && sending->count < 64) {
        sending->windows[sending->count++] = window;
    }
    return TRUE;
}

static void CALLBACK answered(HWND window, UINT message, ULONG_PTR data, LRESULT answer)
{
    struct Sending* sending = (struct Sending*)data;
    (void)window;
    (void)message;
    sending->answered++;
    if (!answer) {
        sending->allYes = 0;
    }
}

/* Sent with the logoff flag to every top-level window of the program that owns WINDOW, without waiting for one
 * before the next (a window whose thread is busy answers late); Windows gives them 5 s. */
static int sendToProgram(HWND window, UINT message, WPARAM wParam)
{
    struct Sending sending = {0, {0}, 0, 0, 1};
    GetWindowThreadProcessId(window, &sending.process);
    EnumWindows(collect, (LPARAM)&sending);
    for (int i = 0; i < sending.count; ++i) {
        if (!SendMessageCallbackA(sending.windows[i], message, wParam, ENDSESSION_LOGOFF, answered,
                                  (ULONG_PTR)&sending)) {
            fprintf(stderr, "session_message: sending failed with error %lu\n", GetLastError());
            return 1;
        }
    }
    /* The answers come as this thread takes its messages. */
    const DWORD deadline = GetTickCount() + 5000;
    while (sending.answered < sending.count && (LONG)(deadline - GetTickCount()) > 0) {
        MSG pending;
        while (PeekMessageA(&pending, NULL, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&pending);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
    }
    if (sending.answered < sending.count) {
        fprintf(stderr, "session_message: %d of %d windows answered within 5 s\n", sending.answered, sending.count);
        return 1;
    }
    if (message == WM_QUERYENDSESSION) {
        printf("%d\n", sending.allYes);
    }
    return 0;
}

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
                return sendToProgram(window, kinds[i].message, kinds[i].wParam);
            }
            return PostMessageA(window, kinds[i].message, kinds[i].wParam, 0) ? 0 : 1;
        }
    }
    return 2;
}
