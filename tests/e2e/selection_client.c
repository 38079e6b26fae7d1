// A same-user X client that asks the owner of XdndSelection for the drag's data the way a hostile or careless
// program could, for the end-to-end tests of the keypad's drag server.
//
//   selection_client ask [--requestor self|root|WID] [--property NAME] [--target NAME] [--wait MS] [--out FILE]
//       One request; prints "data N" (N bytes arrived, written to FILE), "refused" (the answer named no
//       property) or "silent" (no answer within MS milliseconds, 2000 by default).
//   selection_client snoop --seconds S [--every MS] [--out FILE]
//       Asks every MS milliseconds (50 by default) for S seconds; prints "answers A data D", and writes the
//       last data that arrived to FILE.
//   selection_client vanish
//       Asks from a window of its own and destroys that window at once, before any answer can come.
//   selection_client forge [--requestor WID]
//       Sends the owner a SelectionRequest of its own making (SendEvent), naming WID, by default a window that
//       no longer exists, as requestor.
//   selection_client flood --seconds S
//       Asks as fast as it can for S seconds, taking what comes back now and then without reading the data;
//       prints "sent N answers A data D" (D answers that named a property: data written for it).
//   selection_client grab [--wait MS]
//       Tries to grab the pointer until it succeeds, for at most MS milliseconds (2000 by default): prints how
//       long another client's grab (a drag's) still held it, and exits 1 when it never became free.
//
// Exits 0 whatever the answers were; 1 when it cannot run.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Window window;
static Atom selection;

static void die(const char* what)
{
    fprintf(stderr, "selection_client: %s\n", what);
    exit(1);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void sleepMs(int milliseconds)
{
    struct timespec t = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static void writeOut(const char* path, const unsigned char* data, unsigned long size)
{
    if (!path) {
        return;
    }
    FILE* f = fopen(path, "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) {
        die("cannot write the output file");
    }
}

static int ignoreErrors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

// Reads the answer property of a SelectionNotify; returns the number of bytes, -1 when refused.
static long takeAnswer(const XSelectionEvent* notify, const char* outPath)
{
    if (notify->property == None) {
        return -1;
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(display, notify->requestor, notify->property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success) {
        return -1;
    }
    long bytes = (long)count * (format == 32 ? (long)sizeof(long) : format / 8);
    if (data && count > 0) {
        writeOut(outPath, data, (unsigned long)bytes);
    }
    XFree(data);
    return bytes;
}

// Waits up to MS milliseconds for the answer to a request made for `requestor`.
static int waitAnswer(Window requestor, int ms, const char* outPath, long* bytes)
{
    const double deadline = now() + ms / 1000.0;
    while (now() < deadline) {
        XEvent event;
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == requestor) {
                *bytes = takeAnswer(&event.xselection, outPath);
                return 1;
            }
        }
        sleepMs(5);
    }
    return 0;
}

static Window parseWindow(const char* value)
{
    if (!strcmp(value, "self")) {
        return window;
    }
    if (!strcmp(value, "root")) {
        return DefaultRootWindow(display);
    }
    return (Window)strtoul(value, NULL, 0);
}

// A window id that belonged to this client and no longer exists.
static Window deadWindow(void)
{
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    return gone;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        die("usage: selection_client ask|snoop|vanish|forge|flood [OPTION VALUE]...");
    }
    const char* mode = argv[1];
    const char *requestorName = "self", *propertyName = "GLYPHWARD_TEST_SNOOPED", *targetName = "UTF8_STRING";
    const char* outPath = NULL;
    int waitMs = 2000, everyMs = 50;
    double seconds = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        const char *name = argv[i], *value = argv[i + 1];
        if (!strcmp(name, "--requestor")) {
            requestorName = value;
        } else if (!strcmp(name, "--property")) {
            propertyName = value;
        } else if (!strcmp(name, "--target")) {
            targetName = value;
        } else if (!strcmp(name, "--wait")) {
            waitMs = atoi(value);
        } else if (!strcmp(name, "--every")) {
            everyMs = atoi(value);
        } else if (!strcmp(name, "--seconds")) {
            seconds = atof(value);
        } else if (!strcmp(name, "--out")) {
            outPath = value;
        } else {
            die("unknown option");
        }
    }
    display = XOpenDisplay(NULL);
    if (!display) {
        die("cannot open the display");
    }
    XSetErrorHandler(ignoreErrors);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    selection = XInternAtom(display, "XdndSelection", False);
    const Atom property = XInternAtom(display, propertyName, False);
    const Atom target = XInternAtom(display, targetName, False);

    if (!strcmp(mode, "ask")) {
        // An answer to a request made for another client's window goes to that client: only "silent" is seen
        // here then, and the test looks at the window's property instead.
        const Window requestor = parseWindow(requestorName);
        XConvertSelection(display, selection, target, property, requestor, CurrentTime);
        XFlush(display);
        long bytes = 0;
        if (!waitAnswer(requestor, waitMs, outPath, &bytes)) {
            puts("silent");
        } else if (bytes < 0) {
            puts("refused");
        } else {
            printf("data %ld\n", bytes);
        }
    } else if (!strcmp(mode, "snoop")) {
        unsigned long answers = 0, data = 0;
        const double end = now() + seconds;
        while (now() < end) {
            XConvertSelection(display, selection, target, property, window, CurrentTime);
            XFlush(display);
            long bytes = 0;
            if (waitAnswer(window, everyMs, outPath, &bytes)) {
                ++answers;
                data += bytes > 0;
            }
            sleepMs(everyMs);
        }
        printf("answers %lu data %lu\n", answers, data);
    } else if (!strcmp(mode, "vanish")) {
        Window brief = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display, selection, target, property, brief, CurrentTime);
        XDestroyWindow(display, brief);
        XSync(display, False);
        puts("vanished");
    } else if (!strcmp(mode, "forge")) {
        const Window owner = XGetSelectionOwner(display, selection);
        if (owner == None) {
            puts("no owner");
            return 0;
        }
        XEvent event;
        memset(&event, 0, sizeof event);
        event.xselectionrequest.type = SelectionRequest;
        event.xselectionrequest.owner = owner;
        event.xselectionrequest.requestor = strcmp(requestorName, "self") ? parseWindow(requestorName) : deadWindow();
        event.xselectionrequest.selection = selection;
        event.xselectionrequest.target = target;
        event.xselectionrequest.property = property;
        event.xselectionrequest.time = CurrentTime;
        XSendEvent(display, owner, False, NoEventMask, &event);
        XSync(display, False);
        puts("forged");
    } else if (!strcmp(mode, "flood")) {
        unsigned long sent = 0, answers = 0, data = 0;
        const double end = now() + seconds;
        while (now() < end) {
            for (int i = 0; i < 1000; ++i) {
                XConvertSelection(display, selection, target, property, window, CurrentTime);
            }
            sent += 1000;
            XFlush(display);
            // Answers are counted, never read: reading them would slow the flood down.
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionNotify) {
                    ++answers;
                    data += event.xselection.property != None;
                }
            }
        }
        printf("sent %lu answers %lu data %lu\n", sent, answers, data);
    } else if (!strcmp(mode, "grab")) {
        const double start = now();
        const double deadline = start + waitMs / 1000.0;
        for (;;) {
            if (XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                             CurrentTime) == GrabSuccess) {
                XUngrabPointer(display, CurrentTime);
                printf("free after %.0f ms\n", (now() - start) * 1000);
                break;
            }
            if (now() > deadline) {
                printf("still grabbed after %.0f ms\n", (now() - start) * 1000);
                return 1;
            }
            sleepMs(10);
        }
    } else {
        die("unknown mode");
    }
    XCloseDisplay(display);
    return 0;
}
