#include "windows/platform/accessibility_guard.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

namespace {

// Where Qt's bridge serves every accessible object, on the connection it names "a11y".
const QString kBridgePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kConnectionName = QStringLiteral("a11y");

// Takes the bridge's messages first: a Properties call whose arguments the bridge would read past the end of
// is answered here with an error; everything else goes on to the bridge as it came.
class BridgeGuard : public QDBusVirtualObject
{
public:
    explicit BridgeGuard(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), m_bridge(bridge) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && !wellFormed(message)) {
            connection.send(message.createErrorReply(
                QDBusError::NotSupported,
                QStringLiteral("Only Get (interface, property) and Set (interface, property, value) are answered")));
            return true;
        }
        return m_bridge && m_bridge->handleMessage(message, connection);
    }

    QString introspect(const QString& path) const override { return m_bridge ? m_bridge->introspect(path) : QString(); }

private:
    static bool wellFormed(const QDBusMessage& message)
    {
        const QString member = message.member();
        const QString signature = message.signature();
        return (member == QLatin1String("Get") && signature == QLatin1String("ss")) ||
               (member == QLatin1String("Set") && signature == QLatin1String("ssv"));
    }

    QPointer<QDBusVirtualObject> m_bridge;
};

// Puts the guard in front of the bridge, if the bridge is up and not guarded yet.
void standInFront()
{
    QDBusConnection bus(kConnectionName);
    if (!bus.isConnected()) {
        return;
    }
    auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kBridgePath));
    if (!bridge || dynamic_cast<BridgeGuard*>(bridge)) {
        return;
    }
    auto* guard = new BridgeGuard(bridge);
    bus.unregisterObject(kBridgePath);
    if (!bus.registerVirtualObject(kBridgePath, guard, QDBusConnection::SubPath)) {
        // Better the bridge unguarded than no accessibility at all.
        bus.registerVirtualObject(kBridgePath, bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

// The bridge registers itself right after it has told its observers that it is active: the guard follows in
// the next turn of the event loop.
class ActivationWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active) {
            QTimer::singleShot(0, [] { standInFront(); });
        }
    }
};

} // namespace

void guardAccessibilityBridge()
{
    static ActivationWatch watch;
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    QAccessible::installActivationObserver(&watch);
    standInFront();
}
