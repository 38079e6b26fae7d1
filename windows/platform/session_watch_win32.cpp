#include "native/session_events_win32.h"
#include "windows/platform/session_watch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

namespace {
// Reads the messages of every window of the program: Windows sends the lock to the window registered for it,
// and the coming suspend to every top-level window.
class SessionWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    SessionWatch(QWidget* window, std::function<void()> left)
        : QObject(window), m_window(static_cast<std::uintptr_t>(window->winId())), m_left(std::move(left))
    {
        registerSessionChanges(m_window);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~SessionWatch() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        unregisterSessionChanges(m_window);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "windows_generic_MSG" && meansUserLeft(message)) {
            m_left();
        }
        // Seen, not taken: the window goes on to handle the message as before.
        return false;
    }

private:
    std::uintptr_t m_window;
    std::function<void()> m_left;
};
} // namespace

void watchUserLeaving(QWidget* window, std::function<void()> left)
{
    new SessionWatch(window, std::move(left));
}
