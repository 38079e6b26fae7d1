#include "app/directory_access.h"

#include <QFileInfo>

// QFileInfo asks access(2), which answers for the mode bits, ACLs and a read-only mount alike.
bool mayCreateFilesIn(const QString& directory)
{
    const QFileInfo info(directory);
    return info.isDir() && info.isWritable();
}
