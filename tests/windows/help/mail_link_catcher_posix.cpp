/*
 * Catches mailto links in this process by registering a QObject as Qt's desktop URL handler for
 * that scheme. QDesktopServices then calls the receiver's open slot, which appends the link to a
 * list that links() returns. The handler is removed when the catcher is destroyed.
 */
#include "mail_link_catcher.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace {
class Receiver : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl& url) { links << url.toString(); }

public:
    QStringList links;
};
} // namespace

struct MailLinkCatcher::State
{
    Receiver receiver;
};

MailLinkCatcher::MailLinkCatcher() : m_state(std::make_unique<State>())
{
    QDesktopServices::setUrlHandler("mailto", &m_state->receiver, "open");
}

MailLinkCatcher::~MailLinkCatcher()
{
    QDesktopServices::unsetUrlHandler("mailto");
}

bool MailLinkCatcher::isReady() const
{
    return true;
}

QStringList MailLinkCatcher::links(int) const
{
    // Qt calls the handler before openUrl returns.
    return m_state->receiver.links;
}

#include "mail_link_catcher_posix.moc"
