/* A native Windows drop target for the keypad's drag, written against the Win32 and OLE API as Windows programs
 * are:
 *
 *   ole_target --mode MODE --title TITLE --out FILE --hover FILE --at X,Y --timeout SECONDS
 *
 * MODE richedit: a rich edit control (riched20, as WordPad uses), which is a drop target by itself; what it
 * holds once its text changes goes into FILE. Where the control is no drop target, it says so on standard
 * output.
 * MODE prefer-copy: a plain IDropTarget that takes a copy when the source allows one, else a move (as browsers
 * and password managers do). MODE key-state: one that follows the keys held (Ctrl a copy, else a move where
 * allowed), as Explorer does. MODE copy-only: one that takes copies only. These write the text dropped
 * (CF_UNICODETEXT, as UTF-8) into FILE.
 *
 * The window lies at X,Y; FILE (--hover) is made once the pointer is over it, and the program ends after
 * SECONDS. Exits 2 on wrong arguments. */
#define COBJMACROS
#include <ole2.h>
#include <richedit.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum Mode
{
    RichEdit,
    PreferCopy,
    KeyState,
    CopyOnly
};

static enum Mode g_mode;
static const char* g_out;
static const char* g_hover;
static HWND g_window;
static HWND g_edit;

static void writeFile(const char* path, const wchar_t* text)
{
    FILE* file = fopen(path, "wb");
    if (!file) {
        return;
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    if (size > 1) {
        char* bytes = malloc((size_t)size);
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, NULL, NULL);
        fwrite(bytes, 1, (size_t)size - 1, file);
        free(bytes);
    }
    fclose(file);
}

/* --- a plain IDropTarget ------------------------------------------------------------------------------------- */

static DWORD chooseEffect(DWORD keys, DWORD allowed)
{
    switch (g_mode) {
    case PreferCopy:
        return (allowed & DROPEFFECT_COPY)   ? DROPEFFECT_COPY
               : (allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE
                                             : DROPEFFECT_NONE;
    case KeyState:
        if ((keys & MK_CONTROL) && (allowed & DROPEFFECT_COPY)) {
            return DROPEFFECT_COPY;
        }
        return (allowed & DROPEFFECT_MOVE)   ? DROPEFFECT_MOVE
               : (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY
                                             : DROPEFFECT_NONE;
    case CopyOnly:
        return allowed & DROPEFFECT_COPY;
    default:
        return DROPEFFECT_NONE;
    }
}

static HRESULT STDMETHODCALLTYPE queryInterface(IDropTarget* self, REFIID iid, void** object)
{
    if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IDropTarget)) {
        *object = self;
        return S_OK;
    }
    *object = NULL;
    return E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE addRef(IDropTarget* self)
{
    (void)self;
    return 1;
}
static ULONG STDMETHODCALLTYPE release(IDropTarget* self)
{
    (void)self;
    return 1;
}
static HRESULT STDMETHODCALLTYPE dragEnter(IDropTarget* self, IDataObject* data, DWORD keys, POINTL at, DWORD* effect)
{
    (void)self, (void)data, (void)at;
    *effect = chooseEffect(keys, *effect);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE dragOver(IDropTarget* self, DWORD keys, POINTL at, DWORD* effect)
{
    (void)self, (void)at;
    *effect = chooseEffect(keys, *effect);
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE dragLeave(IDropTarget* self)
{
    (void)self;
    return S_OK;
}
static HRESULT STDMETHODCALLTYPE drop(IDropTarget* self, IDataObject* data, DWORD keys, POINTL at, DWORD* effect)
{
    (void)self, (void)at;
    *effect = chooseEffect(keys, *effect);
    if (*effect == DROPEFFECT_NONE) {
        return S_OK;
    }
    FORMATETC format = {CF_UNICODETEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    if (FAILED(IDataObject_GetData(data, &format, &medium))) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const wchar_t* text = GlobalLock(medium.hGlobal);
    if (text) {
        writeFile(g_out, text);
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return S_OK;
}

static IDropTargetVtbl g_targetFunctions = {queryInterface, addRef, release, dragEnter, dragOver, dragLeave, drop};
static IDropTarget g_target = {&g_targetFunctions};

/* --- the window ------------------------------------------------------------------------------------------------- */

static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if ((HWND)lParam == g_edit && HIWORD(wParam) == EN_CHANGE) {
            wchar_t text[256];
            GetWindowTextW(g_edit, text, 256);
            writeFile(g_out, text);
        }
        return 0;
    case WM_TIMER:
        if (wParam == 1) {
            /* The pointer over the window, during a drag as at any time. */
            POINT at;
            RECT area;
            GetCursorPos(&at);
            GetWindowRect(window, &area);
            if (PtInRect(&area, at)) {
                FILE* hover = fopen(g_hover, "wb");
                if (hover) {
                    fclose(hover);
                }
            }
        } else {
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int main(int argc, char** argv)
{
    const char* title = NULL;
    const char* mode = NULL;
    int x = 0, y = 0, seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--mode")) {
            mode = argv[i + 1];
        } else if (!strcmp(argv[i], "--title")) {
            title = argv[i + 1];
        } else if (!strcmp(argv[i], "--out")) {
            g_out = argv[i + 1];
        } else if (!strcmp(argv[i], "--hover")) {
            g_hover = argv[i + 1];
        } else if (!strcmp(argv[i], "--at")) {
            sscanf(argv[i + 1], "%d,%d", &x, &y);
        } else if (!strcmp(argv[i], "--timeout")) {
            seconds = atoi(argv[i + 1]);
        } else {
            return 2;
        }
    }
    if (!title || !mode || !g_out || !g_hover) {
        return 2;
    }
    if (!strcmp(mode, "richedit")) {
        g_mode = RichEdit;
    } else if (!strcmp(mode, "prefer-copy")) {
        g_mode = PreferCopy;
    } else if (!strcmp(mode, "key-state")) {
        g_mode = KeyState;
    } else if (!strcmp(mode, "copy-only")) {
        g_mode = CopyOnly;
    } else {
        return 2;
    }
    if (FAILED(OleInitialize(NULL))) {
        return 1;
    }
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"GlyphwardOleTarget";
    RegisterClassW(&windowClass);
    g_window = CreateWindowExA(0, "GlyphwardOleTarget", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 320, 120, NULL,
                               NULL, windowClass.hInstance, NULL);
    if (!g_window) {
        return 1;
    }
    if (g_mode == RichEdit) {
        LoadLibraryW(L"riched20.dll");
        RECT area;
        GetClientRect(g_window, &area);
        g_edit = CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, area.right,
                                 area.bottom, g_window, NULL, windowClass.hInstance, NULL);
        if (!g_edit) {
            return 1;
        }
        SendMessageW(g_edit, EM_SETEVENTMASK, 0, ENM_CHANGE);
        /* Windows's rich edit control registers itself as a drop target; where registering it succeeds here,
         * it had not (Wine 8's does not), and the control takes no drops. */
        if (RegisterDragDrop(g_edit, &g_target) == S_OK) {
            RevokeDragDrop(g_edit);
            printf("the rich edit control is not a drop target here\n");
            fflush(stdout);
        }
    } else if (FAILED(RegisterDragDrop(g_window, &g_target))) {
        return 1;
    }
    SetTimer(g_window, 1, 50, NULL);
    SetTimer(g_window, 2, (UINT)seconds * 1000, NULL);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_mode != RichEdit) {
        RevokeDragDrop(g_window);
    }
    OleUninitialize();
    return 0;
}
