#include "PrivateFolders.h"

#include "FileWords.h"
#include "MadeFolder.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace {

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The path with every link on it resolved; empty, with errno, when it leads nowhere.
QString resolvedPath(const QString &path)
{
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

// Whether nobody but this user can be in the group: no other user has it as
// his own and it lists no other member. Debian gives each user such a group,
// and a umask of 002 leaves the user's folders writable by it.
bool groupIsTheUsersAlone(gid_t gid)
{
    const uid_t me = ::geteuid();
    const struct passwd *mine = ::getpwuid(me);
    const QByteArray myName = mine ? QByteArray(mine->pw_name) : QByteArray();
    if (const struct group *entry = ::getgrgid(gid)) {
        for (char **member = entry->gr_mem; member && *member; ++member) {
            if (myName.isEmpty() || myName != *member)
                return false;
        }
    }
    bool alone = true;
    ::setpwent();
    while (const struct passwd *user = ::getpwent()) {
        if (user->pw_gid == gid && user->pw_uid != me) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

// Empty when nobody but this user (and the system) can change what the folder
// holds; otherwise why, for the log.
QString openToOthers(const OpenFolder &folder, const QString &path)
{
    struct stat st = {};
    if (::fstat(folder.fd(), &st) != 0)
        return QStringLiteral("the folder %1 cannot be looked at: %2").arg(path, FileWords::errorText(errno));
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("the folder %1 belongs to another user (uid %2), who could put another file in its "
                              "place")
            .arg(path)
            .arg(st.st_uid);
    // In a sticky folder (/tmp) others may add entries but not replace one of
    // this user's: the next step checks that the entry taken is this user's.
    const bool othersWrite = (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !groupIsTheUsersAlone(st.st_gid));
    if (othersWrite && !(st.st_mode & S_ISVTX))
        return QStringLiteral("the folder %1 can be written by other users (mode %2), who could put another file in "
                              "its place")
            .arg(path)
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

} // namespace

OpenFolder PrivateFolders::make(const QString &path, QString *why)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The deepest folder that stands already is the user's, reached by its path
    // as the user laid it out, links included; below it everything is made here.
    QStringList missing;
    QString existing = target;
    struct stat st = {};
    while (::stat(QFile::encodeName(existing).constData(), &st) != 0) {
        if (errno != ENOENT || existing == QLatin1String("/")) {
            *why = QStringLiteral("the folder %1 cannot be reached: %2").arg(existing, FileWords::errorText(errno));
            return OpenFolder();
        }
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        missing.prepend(existing.mid(slash + 1));
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    OpenFolder folder = OpenFolder::atPath(existing);
    if (!folder.isOpen()) {
        *why = QStringLiteral("the folder %1 cannot be opened: %2").arg(existing, FileWords::errorText(folder.error()));
        return folder;
    }
    QString reached = existing;
    for (const QString &name : qAsConst(missing)) {
        reached = joined(reached, name);
        const QByteArray bytes = QFile::encodeName(name);
        MadeFolder made = MadeFolder::make(folder, bytes, reached);
        if (made.isOpen()) {
            folder = made.folder().duplicate();
            continue;
        }
        // Another run made it meanwhile: it is taken as it stands, a link never.
        OpenFolder standing = made.error() == EEXIST ? folder.child(bytes) : OpenFolder();
        if (!standing.isOpen()) {
            const int error = made.error() == EEXIST ? standing.error() : made.error();
            *why = error == ELOOP ? QStringLiteral("%1 is a link, not a folder: it is not used").arg(reached)
                                  : QStringLiteral("the folder %1 cannot be made: %2").arg(reached, FileWords::errorText(error));
            return OpenFolder();
        }
        folder = std::move(standing);
    }
    return folder;
}

OpenFolder PrivateFolders::reachFromHome(const QString &path, const QString &home, QString *resolved,
                                         QByteArray *leaf, QString *why)
{
    *resolved = resolvedPath(path);
    if (resolved->isEmpty()) {
        *why = QStringLiteral("the path %1 cannot be resolved: %2").arg(path, FileWords::errorText(errno));
        return OpenFolder();
    }
    // Above the home, the system's folders are not the user's to judge; a path
    // outside the home is judged all the way from the top.
    const QString homeResolved = home.isEmpty() ? QString() : resolvedPath(home);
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
        at = joined(at, steps.at(i));
        OpenFolder next = folder.child(QFile::encodeName(steps.at(i)));
        if (!next.isOpen()) {
            *why = next.error() == ELOOP || next.error() == ENOTDIR
                       ? QStringLiteral("the folder %1 was replaced by something else").arg(at)
                       : QStringLiteral("the folder %1 cannot be opened: %2").arg(at, FileWords::errorText(next.error()));
            return OpenFolder();
        }
        folder = std::move(next);
    }
    *leaf = QFile::encodeName(steps.last());
    return folder;
}
