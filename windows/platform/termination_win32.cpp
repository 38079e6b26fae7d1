#include "native/session_end_win32.h"
#include "windows/platform/termination.h"

#include <QObject>
#include <QWidget>
#include <atomic>

namespace {
std::atomic<bool> g_sessionEnding{false};

// Owns the watch for as long as the window lives: its thread and window end with the keypad's.
class SessionEndListener final : public QObject
{
public:
    explicit SessionEndListener(QObject* parent)
        : QObject(parent), m_watch([] { g_sessionEnding.store(true); },
                                   [](bool ends) {
                                       if (!ends) {
                                           g_sessionEnding.store(false);
                                       }
                                   })
    {}

private:
    SessionEndWatch m_watch;
};
} // namespace

// Windows ends a program by closing its windows (WM_CLOSE, WM_ENDSESSION), which Qt turns into closing the
// keypad already, and asks first whether the session may end (WM_QUERYENDSESSION), where Qt saves the settings.
// The window thread hears that question only once it is free: the watch hears it meanwhile, so that a document
// being built stops and the thread answers in time. Should the session's end be called off, the next document
// is built whole again.
void closeOnTermination(QWidget* window, std::function<void()>)
{
    new SessionEndListener(window);
}

bool terminationRequested()
{
    return g_sessionEnding.load();
}

bool claimShutDown()
{
    return true;
}
