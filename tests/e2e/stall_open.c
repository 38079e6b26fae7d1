// Preloaded into the keypad by an end-to-end test: the thread that opens the file named by
// GLYPHWARD_TEST_STALL_OPEN never comes back from the open, as a window thread stuck in work that its event
// loop cannot interrupt would not. Every other open goes through.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void stallIfAsked(const char* path)
{
    const char* stall = getenv("GLYPHWARD_TEST_STALL_OPEN");
    if (!stall || !path || strcmp(path, stall) != 0) {
        return;
    }
    for (;;) {
        struct timespec second = {1, 0};
        nanosleep(&second, NULL);
    }
}

static mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

// The real function behind NAME, taken from dlsym the POSIX way, without an object-to-function pointer cast.
#define FORWARD(name, ...)                                                                                             \
    static int (*real)(__VA_ARGS__);                                                                                   \
    if (!real) {                                                                                                       \
        *(void**)(&real) = dlsym(RTLD_NEXT, name);                                                                     \
    }

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIfAsked(path);
    FORWARD("open", const char*, int, ...)
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIfAsked(path);
    FORWARD("open64", const char*, int, ...)
    return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIfAsked(path);
    FORWARD("openat", int, const char*, int, ...)
    return real(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIfAsked(path);
    FORWARD("openat64", int, const char*, int, ...)
    return real(directory, path, flags, mode);
}
