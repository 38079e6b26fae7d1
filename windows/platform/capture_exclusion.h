#pragma once

#include <QObject>
#include <QtGui/qwindowdefs.h>
#include <cstdint>
#include <memory>
#include <ostream>

class QWindow;

// Windows' display affinities that keep a window out of screen captures.
enum class DisplayAffinity : std::uint32_t
{
    // Shown black in captures; what Windows offers before Windows 10 version 2004.
    Monitor = 0x01,
    // Left out of captures altogether: Windows 10 version 2004 and later.
    ExcludeFromCapture = 0x11,
};

// Sets the display affinity of a top-level native window, as the system's call does.
class DisplayAffinitySetter
{
public:
    virtual ~DisplayAffinitySetter() = default;
    // False when the system refused.
    virtual bool setDisplayAffinity(WId window, DisplayAffinity affinity) = 0;
};

// An event filter on the whole application that keeps every top-level window out of screen captures from the
// moment its native window exists (before it is first shown), and again whenever the toolkit re-creates it:
// no window has to ask for it, and windows made later (a viewer, the Contact box, a menu) are covered too.
// ExcludeFromCapture, or Monitor where the system refuses that; where it refuses both, ERR is told once.
class CaptureExclusion : public QObject
{
public:
    // Covers the windows that exist already, and those to come while it lives.
    CaptureExclusion(DisplayAffinitySetter& setter, std::ostream& err);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exclude(QWindow* window);

    DisplayAffinitySetter& m_setter;
    std::ostream& m_err;
    bool m_refusalReported = false;
};

// Keeps the application's windows out of screen captures for as long as the result lives, where the system
// can (Windows); where it cannot (X11 has no such thing), does nothing and returns null.
std::unique_ptr<QObject> keepWindowsOutOfCaptures(std::ostream& err);
