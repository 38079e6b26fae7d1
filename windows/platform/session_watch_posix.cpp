#include "native/bus_probe_posix.h"
#include "windows/platform/session_watch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <array>

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLoginSession = QStringLiteral("org.freedesktop.login1.Session");

// The screen savers of the session bus: the freedesktop one at both paths in use, and GNOME's. Each interface is
// named as its service.
struct ScreenSaver
{
    const char* service;
    const char* path;
};
constexpr ScreenSaver kScreenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
};

enum class Bus
{
    Session,
    System,
};

// How long closing waits for a listener's thread to end. It ends at once unless QtDBus holds it in a call to a
// bus that stopped answering after it had answered; then it is left to the end of the process.
constexpr int kThreadEndMilliseconds = 1000;

bool stopping()
{
    return QThread::currentThread()->isInterruptionRequested();
}

// Subscribes to one bus's signals and hears them, in a thread of its own: QtDBus connects to a bus, and subscribes
// to a named service's signals, with calls that wait for the bus to answer, however long that takes. Only the
// services' own signals count (QtDBus follows which connection owns each name), so that another program on the
// system bus cannot empty the field by sending one.
class BusListener : public QObject
{
    Q_OBJECT

public:
    explicit BusListener(Bus bus) : m_bus(bus) {}

signals:
    void userLeft();

public slots:
    void subscribe()
    {
        if (m_bus == Bus::Session) {
            subscribeToScreenSavers();
        } else {
            subscribeToLogin();
        }
    }

private slots:
    void sessionLocked() { emit userLeft(); }
    void preparingForSleep(bool sleeping)
    {
        if (sleeping) {
            emit userLeft();
        }
    }
    void screenSaverActive(bool active)
    {
        if (active) {
            emit userLeft();
        }
    }

private:
    // The toolkit has connected to the session bus already, at its start.
    void subscribeToScreenSavers()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        for (const ScreenSaver& saver : kScreenSavers) {
            if (stopping()) {
                return;
            }
            session.connect(saver.service, saver.path, saver.service, QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActive(bool)));
        }
    }

    void subscribeToLogin()
    {
        // Only a system bus that answers is handed to QtDBus, which would wait for it without end, and hold up
        // the session bus meanwhile.
        if (!busAnswers(systemBusAddress(), stopping)) {
            return;
        }
        QDBusConnection system = QDBusConnection::systemBus();
        if (stopping() || !system.isConnected()) {
            return;
        }
        system.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(preparingForSleep(bool)));
        findSession(system, qgetenv("XDG_SESSION_ID"));
    }

    // The session object whose Lock is ours: the session named by XDG_SESSION_ID, or, without one or when logind
    // does not know it, the session of this process.
    void findSession(QDBusConnection system, const QByteArray& sessionId)
    {
        QDBusMessage call;
        if (sessionId.isEmpty()) {
            call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, QStringLiteral("GetSessionByPID"));
            call << static_cast<quint32>(QCoreApplication::applicationPid());
        } else {
            call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, QStringLiteral("GetSession"));
            call << QString::fromLocal8Bit(sessionId);
        }
        auto* pending = new QDBusPendingCallWatcher(system.asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this, system, sessionId](QDBusPendingCallWatcher* finished) mutable {
                    finished->deleteLater();
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    if (stopping()) {
                        return;
                    }
                    if (reply.isValid()) {
                        system.connect(kLogin, reply.value().path(), kLoginSession, QStringLiteral("Lock"), this,
                                       SLOT(sessionLocked()));
                    } else if (!sessionId.isEmpty()) {
                        findSession(system, {});
                    }
                });
    }

    Bus m_bus;
};

// Owns the listeners' threads, one for each bus so that neither waits for the other, and hands what they hear
// to the window thread.
class SessionWatch : public QObject
{
public:
    SessionWatch(QWidget* window, std::function<void()> left) : QObject(window), m_left(std::move(left))
    {
        for (std::size_t i = 0; i < m_threads.size(); ++i) {
            auto* thread = new QThread;
            auto* listener = new BusListener(i == 0 ? Bus::Session : Bus::System);
            listener->moveToThread(thread);
            connect(thread, &QThread::started, listener, &BusListener::subscribe);
            connect(thread, &QThread::finished, listener, &QObject::deleteLater);
            connect(listener, &BusListener::userLeft, this, [this] { m_left(); });
            thread->start();
            m_threads[i] = thread;
        }
    }

    ~SessionWatch() override
    {
        for (QThread* thread : m_threads) {
            thread->requestInterruption();
            thread->quit();
        }
        // A QThread destroyed while it runs ends the process: one still held by QtDBus is left to run out.
        const QDeadlineTimer deadline(kThreadEndMilliseconds);
        for (QThread* thread : m_threads) {
            if (thread->wait(deadline)) {
                delete thread;
            }
        }
    }

private:
    std::array<QThread*, 2> m_threads = {};
    std::function<void()> m_left;
};
} // namespace

void watchUserLeaving(QWidget* window, std::function<void()> left)
{
    new SessionWatch(window, std::move(left));
}

#include "session_watch_posix.moc"
