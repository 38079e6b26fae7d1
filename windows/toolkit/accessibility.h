#pragma once

#include <QAccessible>

// Installs FACTORY for the toolkit's accessibility bridge once, however many windows ask for it: a factory
// installed twice would be asked twice.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);
