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

namespace {

// Empty when nobody but this user (and the system) can change what the folder
// holds; otherwise why, for the log.
QString openToOthers(const OpenFolder &folder, const QString &path)
{
    struct stat st = {};
    if (::fstat(folder.fd(), &st) != 0)
        return QStringLiteral("the folder %1 cannot be looked at: %2").arg(path, FileWords::errorText(errno));
    switch (PrivateRule::writableByNobodyElse(st)) {
    case PrivateRule::AnotherUsers:
        return QStringLiteral("the folder %1 %2, who could put another file in its place")
            .arg(path, PrivateRule::ownerWords(st));
    case PrivateRule::OpenToOthers:
        return QStringLiteral("the folder %1 can be written by other users (%2), who could put another file in "
                              "its place")
            .arg(path, PrivateRule::modeWords(st));
    case PrivateRule::Private:
        break;
    }
    return QString();
}

} // namespace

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

OpenFolder PrivateFolders::reachFromHome(const QString &path, const QString &home, QString *resolved,
                                         QByteArray *leaf, QString *why)
{
    *resolved = PathWalk::resolved(path);
    if (resolved->isEmpty()) {
        *why = QStringLiteral("the path %1 cannot be resolved: %2").arg(path, FileWords::errorText(errno));
        return OpenFolder();
    }
    // Above the home, the system's folders are not the user's to judge; a path
    // outside the home is judged all the way from the top.
    const QString homeResolved = home.isEmpty() ? QString() : PathWalk::resolved(home);
    const bool inHome = !homeResolved.isEmpty() && homeResolved != QLatin1String("/")
                        && resolved->startsWith(homeResolved + QLatin1Char('/'));
    QString at = inHome ? homeResolved : QStringLiteral("/");
    const QStringList steps = resolved->mid(inHome ? at.size() : 0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.isEmpty()) {
        *why = QStringLiteral("the path %1 names no file").arg(path);
        return OpenFolder();
    }
    OpenFolder folder = OpenFolder::atPath(at);
    if (!folder.isOpen()) {
        *why = QStringLiteral("the folder %1 cannot be opened: %2").arg(at, FileWords::errorText(folder.error()));
        return OpenFolder();
    }
    for (int i = 0;; ++i) {
        *why = openToOthers(folder, at);
        if (!why->isEmpty())
            return OpenFolder();
        if (i + 1 == steps.size())
            break;
        at = FileWords::childPath(at, QFile::encodeName(steps.at(i)));
        OpenFolder next = folder.child(QFile::encodeName(steps.at(i)));
        if (!next.isOpen()) {
            *why = next.error() == ELOOP || next.error() == ENOTDIR
                       ? QStringLiteral("the folder %1 was replaced by something else").arg(at)
                       : QStringLiteral("the folder %1 cannot be opened: %2")
                             .arg(at, FileWords::errorText(next.error()));
            return OpenFolder();
        }
        folder = std::move(next);
    }
    *leaf = QFile::encodeName(steps.last());
    return folder;
}
