// A pointer for the end-to-end tests under KDE's compositor (KWin), through its fake-input protocol: input that
// KWin itself sees, unlike XTEST on Xwayland, so that a drag can cross from an X window to a Wayland one. KWin
// offers the protocol only when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
//
// Reads one command a line on standard input and answers each with "ok" (or "error: ...") on standard output,
// once KWin has handled it:
//     move X Y      pointer to X Y on the screen
//     down | up     left button
// The first "ok" comes unasked, once the pointer is ready.

#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fakeInput;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    // Absolute motion came with version 3.
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3) {
        fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
    }
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        printf("error: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        printf("error: the compositor offers no fake input (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 unset?)\n");
        return 1;
    }
    // Every request is ignored until this one.
    org_kde_kwin_fake_input_authenticate(fakeInput, "glyphward tests", "end-to-end tests");
    if (wl_display_roundtrip(display) < 0) {
        printf("error: the connection to the compositor failed\n");
        return 1;
    }
    printf("ok\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        int x, y;
        char extra;
        if (sscanf(line, "move %d %d %c", &x, &y, &extra) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(x), wl_fixed_from_int(y));
        } else if (strcmp(line, "down\n") == 0 || strcmp(line, "up\n") == 0) {
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT,
                                           line[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                          : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            printf("error: unknown command %s", line);
            fflush(stdout);
            continue;
        }
        // Answered only after KWin has handled the request.
        if (wl_display_roundtrip(display) < 0) {
            printf("error: the connection to the compositor failed\n");
            return 1;
        }
        printf("ok\n");
        fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
