#include "windows/platform/termination.h"

// Windows ends a program by closing its windows (WM_CLOSE, WM_QUERYENDSESSION), which Qt turns into close
// events already.
void closeOnTermination(QWidget*, std::function<void()>) {}

bool terminationRequested()
{
    return false;
}

bool claimShutDown()
{
    return true;
}
