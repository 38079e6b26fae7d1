/*
 * Opens the mailto link through Qt's desktop services; the parent goes unused.
 */
#include "windows/platform/mail_link.h"

#include <QDesktopServices>
#include <QUrl>

void openMailLink(QWidget*, const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}
