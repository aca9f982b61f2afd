#pragma once

#include <QString>

class COB_WideString;

// Small helpers the updater's parts share under the names they have always
// been called by.
class Comm
{
public:
    // Removes a folder and everything in it; symbolic links are removed, never
    // followed (FolderRemoval::removeFolder, which says the rest).
    static bool deleteDir(const QString &folder);

    // Wide text up to its first NUL as a QString.
    static QString ws2qs(const COB_WideString &text);
};
