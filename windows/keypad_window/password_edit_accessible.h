#pragma once

#include <QAccessible>

class QObject;
class QString;

// The accessibility factory for the password field (PasswordEdit), which assistive technology sees as a
// password text holding the mask only.
QAccessibleInterface* passwordEditAccessible(const QString& className, QObject* object);
