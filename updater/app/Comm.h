#pragma once

#include <QString>
#include <QStringList>

class COB_WideString;

class Comm
{
public:
    // Removes a folder and everything in it; symbolic links are removed, never followed.
    static bool deleteDir(const QString &folder);
    // The same, except for the paths of keep that lie inside the folder (as written
    // or with links resolved): each stays where it is, with the folders that lead
    // to it. A folder that is itself a link leading to one of keep stays as it
    // is, the link and all behind it. Returns those of keep that were found
    // inside and kept.
    static QStringList deleteDirKeeping(const QString &folder, const QStringList &keep);

    // Wide text up to its first NUL as a QString.
    static QString ws2qs(const COB_WideString &text);
};
