/*
 * Forwards folder removal to FolderRemoval and converts a wide string to a QString.
 */
#include "Comm.h"

#include "COB_WideString.h"
#include "FolderRemoval.h"

bool Comm::deleteDir(const QString &folder)
{
    return FolderRemoval::removeFolder(folder);
}

QString Comm::ws2qs(const COB_WideString &text)
{
    return QString::fromWCharArray(text.c_str());
}
