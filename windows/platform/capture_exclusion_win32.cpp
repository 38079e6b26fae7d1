/*
 * Pairs the capture-exclusion filter with a setter that forwards to the native call, as one object
 * the caller owns.
 */
#include "native/window_system_win32.h"
#include "windows/platform/capture_exclusion.h"

namespace {
class NativeDisplayAffinity : public DisplayAffinitySetter
{
public:
    bool setDisplayAffinity(WId window, DisplayAffinity affinity) override
    {
        return setWindowDisplayAffinity(static_cast<std::uintptr_t>(window), static_cast<std::uint32_t>(affinity));
    }
};

// The filter with the setter it calls, as one object.
class NativeCaptureExclusion : public QObject
{
public:
    explicit NativeCaptureExclusion(std::ostream& err) : m_exclusion(m_setter, err) {}

private:
    NativeDisplayAffinity m_setter;
    // Declared after m_setter, so it is built after, and destroyed before, the setter it refers
    // to.
    CaptureExclusion m_exclusion;
};
} // namespace

std::unique_ptr<QObject> keepWindowsOutOfCaptures(std::ostream& err)
{
    return std::make_unique<NativeCaptureExclusion>(err);
}
