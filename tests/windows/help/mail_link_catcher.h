#pragma once

#include <QStringList>
#include <memory>

// Takes the mail program's place for as long as it lives: catches the links the program hands to the desktop,
// so that no mail program or browser comes up during a test. On Linux through Qt's URL handlers, on Windows
// through a stand-in registered as the mailto handler (mail_stand_in_win32.h), which the shell starts.
class MailLinkCatcher
{
public:
    MailLinkCatcher();
    ~MailLinkCatcher();
    MailLinkCatcher(const MailLinkCatcher&) = delete;
    MailLinkCatcher& operator=(const MailLinkCatcher&) = delete;

    // Whether a link would reach the catcher rather than a real mail program.
    bool isReady() const;
    // The links caught so far. Where the hand-over runs in another process (Windows), waits up to `waitMs` for
    // one to arrive.
    QStringList links(int waitMs = 0) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
