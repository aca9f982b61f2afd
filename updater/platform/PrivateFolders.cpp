/*
 * Thin wrappers over PathWalk: make walks with creation on, and reach walks with it off and
 * reports whether only a missing folder stopped it. isOwn judges the link-resolved path or, when
 * that cannot be resolved, the cleaned one.
 */
#include "PrivateFolders.h"

#include "FileWords.h"
#include "PathWalk.h"
#include "PrivateRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

OpenFolder PrivateFolders::make(const QString &path, QString *why)
{
    return PathWalk(path, true).run(why);
}

OpenFolder PrivateFolders::reach(const QString &path, QString *why, bool *missing)
{
    PathWalk walk(path, false);
    OpenFolder folder = walk.run(why);
    if (missing)
        *missing = !folder.isOpen() && walk.missing();
    return folder;
}

bool PrivateFolders::isOwn(const QString &path)
{
    const QString resolved = PathWalk::resolved(path);
    return PathWalk::isOwn(resolved.isEmpty() ? QDir::cleanPath(path) : resolved);
}
