/*
 * Catches mailto links on Windows through a separate program that the shell starts for that
 * scheme. State holds a temporary directory and a MailStandIn, pointed at mail_stand_in.exe beside
 * the test binary and at link.txt in that directory. isReady() asks whether the shell would start
 * that program, and links() waits for the one link it writes.
 */
#include "mail_link_catcher.h"
#include "native/mail_stand_in_win32.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>

struct MailLinkCatcher::State
{
    TempDir directory;
    MailStandIn standIn{
        std::filesystem::path(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdWString()) /
            "mail_stand_in.exe",
        directory / "link.txt"};
};

MailLinkCatcher::MailLinkCatcher() : m_state(std::make_unique<State>()) {}

MailLinkCatcher::~MailLinkCatcher() = default;

bool MailLinkCatcher::isReady() const
{
    return m_state->standIn.isWhatTheShellStarts();
}

QStringList MailLinkCatcher::links(int waitMs) const
{
    // The stand-in takes one link per test.
    const std::optional<std::string> link = m_state->standIn.waitForLink(std::chrono::milliseconds(waitMs));
    return link ? QStringList{QString::fromStdString(*link)} : QStringList{};
}
