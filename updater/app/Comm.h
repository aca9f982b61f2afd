#pragma once

#include <QString>
#include <QStringList>

class COB_WideString;
class KeptPaths;

class Comm
{
public:
    // Removes a folder and everything in it; symbolic links are removed, never followed.
    static bool deleteDir(const QString &folder);
    // Removes one entry: a folder with everything in it, anything else by its
    // name (a link, never what it leads to; a FIFO, socket or device, which the
    // log names). True when it is gone.
    static bool removeEntry(const QString &path);
    // The same as deleteDir, except for the paths of keep that lead through the
    // folder (compared by where they lead, KeptPaths): each stays reachable as
    // written, with the folders and links on its way. A folder that is itself a
    // link leading to one of keep stays as it is, the link and all behind it.
    // Returns those of keep that were found inside and kept.
    static QStringList deleteDirKeeping(const QString &folder, const QStringList &keep);
    // Empties a folder except what a kept path passes: a folder on a kept
    // path's way is walked into, and stays; a link on it, or where it ends,
    // stays whole. The folder itself stays.
    static bool emptyDirKeeping(const QString &folder, const KeptPaths &kept);

    // Wide text up to its first NUL as a QString.
    static QString ws2qs(const COB_WideString &text);
};
