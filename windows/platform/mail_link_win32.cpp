/*
 * Hands the link to shellOpen with the parent's native handle (0 without one) and the program's
 * directory, in native separators.
 */
#include "native/window_system_win32.h"
#include "windows/platform/mail_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

void openMailLink(QWidget* parent, const QString& link)
{
    shellOpen(parent ? static_cast<std::uintptr_t>(parent->winId()) : 0, link.toLocal8Bit().constData(),
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toLocal8Bit().constData());
}
