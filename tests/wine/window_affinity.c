// Finds the window that Wine draws as the X window XID (as xdotool prints it) and prints its handle and what
// GetWindowDisplayAffinity reads for it, both in hexadecimal: "HWND AFFINITY", AFFINITY "-" when the call fails.
// Exits 1 when no top-level window is drawn as XID.
//
//   window_affinity XID
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

struct Search
{
    ULONG_PTR xid;
    HWND found;
};

// Wine's X11 driver keeps each top-level window's X window in this property.
static BOOL CALLBACK visit(HWND window, LPARAM parameter)
{
    struct Search* search = (struct Search*)parameter;
    if ((ULONG_PTR)GetPropW(window, L"__wine_x11_whole_window") == search->xid) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: window_affinity XID\n");
        return 2;
    }
    struct Search search = {(ULONG_PTR)strtoull(argv[1], NULL, 0), NULL};
    EnumWindows(visit, (LPARAM)&search);
    if (!search.found) {
        fprintf(stderr, "window_affinity: no window is drawn as X window %s\n", argv[1]);
        return 1;
    }
    DWORD affinity = 0;
    if (GetWindowDisplayAffinity(search.found, &affinity)) {
        printf("%llx %lx\n", (unsigned long long)(ULONG_PTR)search.found, (unsigned long)affinity);
    } else {
        printf("%llx -\n", (unsigned long long)(ULONG_PTR)search.found);
    }
    return 0;
}
