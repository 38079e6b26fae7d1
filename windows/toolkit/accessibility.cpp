/*
 * A process-wide set keeps each factory from reaching QAccessible a second time.
 */
#include "windows/toolkit/accessibility.h"

#include <set>

void installAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    static std::set<QAccessible::InterfaceFactory> installed;
    if (installed.insert(factory).second) {
        QAccessible::installFactory(factory);
    }
}
