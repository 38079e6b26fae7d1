#pragma once

#include <QString>

// Whether this user may create files in the directory, as the system judges it; false for anything that is not
// an existing directory. Nothing is created to find out. One implementation per system (directory_access_posix.cpp,
// directory_access_win32.cpp).
bool mayCreateFilesIn(const QString& directory);
