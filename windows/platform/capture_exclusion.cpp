#include "windows/platform/capture_exclusion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

CaptureExclusion::CaptureExclusion(DisplayAffinitySetter& setter, std::ostream& err) : m_setter(setter), m_err(err)
{
    QCoreApplication::instance()->installEventFilter(this);
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle()) {
            exclude(window);
        }
    }
}

bool CaptureExclusion::eventFilter(QObject* watched, QEvent* event)
{
    // Sent by every window right after its native window was made, the first time and each time again.
    if (event->type() == QEvent::PlatformSurface && watched->isWindowType() &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        auto* window = static_cast<QWindow*>(watched);
        // A native child window goes with its top-level one; the system refuses an affinity of its own.
        if (window->isTopLevel()) {
            exclude(window);
        }
    }
    return false;
}

void CaptureExclusion::exclude(QWindow* window)
{
    const WId id = window->winId();
    if (m_setter.setDisplayAffinity(id, DisplayAffinity::ExcludeFromCapture) ||
        m_setter.setDisplayAffinity(id, DisplayAffinity::Monitor)) {
        return;
    }
    if (!m_refusalReported) {
        m_refusalReported = true;
        m_err << "glyphward: the system does not keep the keypad out of screen captures: they can show the keys "
                 "clicked\n";
    }
}
