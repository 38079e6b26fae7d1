// A pointer for the end-to-end tests under a wlroots compositor (sway), through the zwlr_virtual_pointer_v1
// protocol: input that the compositor itself sees, so that a drag can leave an X window for a Wayland one, and
// motion while a button is held (sway's own `seat cursor` commands send none then).
//
// Reads one command a line on standard input and answers each with "ok" (or "error: ...") on standard output,
// once the compositor has handled it:
//     move X Y      pointer to X Y in the output layout (absolute)
//     down | up     left button
// Prints "ok" first once the pointer exists. The compositor's one output gives the extent of absolute motion.

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#define LEFT_BUTTON 0x110 // BTN_LEFT

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct wl_seat* seat;
static struct wl_output* output;
static int outputWidth, outputHeight;

static void die(const char* what)
{
    fprintf(stderr, "virtual_pointer: %s\n", what);
    exit(1);
}

static void outputGeometry(void* data, struct wl_output* o, int32_t x, int32_t y, int32_t physicalWidth,
                           int32_t physicalHeight, int32_t subpixel, const char* make, const char* model,
                           int32_t transform)
{
    (void)data, (void)o, (void)x, (void)y, (void)physicalWidth, (void)physicalHeight, (void)subpixel, (void)make,
        (void)model, (void)transform;
}

static void outputMode(void* data, struct wl_output* o, uint32_t flags, int32_t width, int32_t height, int32_t refresh)
{
    (void)data, (void)o, (void)refresh;
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        outputWidth = width;
        outputHeight = height;
    }
}

static void outputDone(void* data, struct wl_output* o)
{
    (void)data, (void)o;
}

static void outputScale(void* data, struct wl_output* o, int32_t factor)
{
    (void)data, (void)o, (void)factor;
}

// Bound at version 1: the later events (name, description) never come.
static const struct wl_output_listener outputListener = {
    .geometry = outputGeometry, .mode = outputMode, .done = outputDone, .scale = outputScale};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data, (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, wl_output_interface.name) == 0 && !output) {
        output = wl_registry_bind(registry, name, &wl_output_interface, 1);
        wl_output_add_listener(output, &outputListener, NULL);
    }
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = {.global = global, .global_remove = globalRemove};

static uint32_t nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        die("cannot connect to the Wayland display");
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    // The globals, then the output's mode.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        die("the compositor closed the connection");
    }
    if (!manager) {
        die("the compositor offers no zwlr_virtual_pointer_manager_v1");
    }
    if (outputWidth <= 0 || outputHeight <= 0) {
        die("the compositor told no output's size");
    }
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    if (wl_display_roundtrip(display) < 0) {
        die("the compositor refused the virtual pointer");
    }
    printf("ok\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char command[16] = "";
        int x, y;
        sscanf(line, "%15s", command);
        if (strcmp(command, "move") == 0 && sscanf(line, "%*s %d %d", &x, &y) == 2 && x >= 0 && y >= 0 &&
            x < outputWidth && y < outputHeight) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), (uint32_t)x, (uint32_t)y, (uint32_t)outputWidth,
                                                    (uint32_t)outputHeight);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (strcmp(command, "down") == 0 || strcmp(command, "up") == 0) {
            zwlr_virtual_pointer_v1_button(pointer, nowMs(), LEFT_BUTTON,
                                           command[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                             : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else {
            printf("error: cannot read: %s", line);
            fflush(stdout);
            continue;
        }
        // Answered once the compositor has handled the request.
        if (wl_display_roundtrip(display) < 0) {
            die("the compositor closed the connection");
        }
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
