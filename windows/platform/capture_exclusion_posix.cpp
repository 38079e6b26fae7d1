#include "windows/platform/capture_exclusion.h"

// Any X11 client can read the screen; no window can keep itself out.
std::unique_ptr<QObject> keepWindowsOutOfCaptures(std::ostream&)
{
    return nullptr;
}
