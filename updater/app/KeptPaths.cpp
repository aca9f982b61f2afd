#include "KeptPaths.h"

#include <QFile>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system follows in one path before it gives up (ELOOP).
const int kMostLinks = 40;

using Place = std::pair<unsigned long long, unsigned long long>; // device, inode

Place placeOf(const struct stat &st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// Where a path leads, links followed.
bool placeOf(const QByteArray &path, Place *place)
{
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    *place = placeOf(st);
    return true;
}

bool isFolder(const QByteArray &path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray childPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The folder holding a path without links, "." or "..", as ".." leads there.
QByteArray parentOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray linkTarget(const QByteArray &link)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return QByteArray();
    target.truncate(int(length));
    return target;
}

} // namespace

KeptPaths::KeptPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        Route route;
        route.path = path;
        if (follow(path, route))
            m_routes.push_back(route);
    }
}

bool KeptPaths::follow(const QString &path, Route &route)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return false;
    // Walked as the system walks it: "current" never holds a link, so ".." is
    // the folder above it, whatever link led there.
    QByteArray current = "/";
    if (!name.startsWith('/')) {
        char *working = ::getcwd(nullptr, 0);
        if (!working)
            return false;
        current = working;
        std::free(working);
    }
    QList<QByteArray> parts = name.split('/');
    int links = 0;
    while (!parts.isEmpty()) {
        const QByteArray part = parts.takeFirst();
        // Whatever follows a step ("name", ".", "..", even a trailing "/") needs
        // it to be a folder: after a file the system refuses the path (ENOTDIR),
        // and what the path named so far keeps nothing.
        if (!isFolder(current))
            return false;
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            current = parentOf(current);
            continue;
        }
        const QByteArray next = childPath(current, part);
        Place folder;
        struct stat st = {};
        if (::lstat(next.constData(), &st) != 0 || !placeOf(current, &folder))
            return false;
        route.passed.insert(placeOf(st));
        route.folders.insert(folder);
        if (!S_ISLNK(st.st_mode)) {
            current = next;
            continue;
        }
        const QByteArray target = linkTarget(next);
        if (target.isEmpty() || ++links > kMostLinks)
            return false;
        if (target.startsWith('/'))
            current = "/";
        parts = target.split('/') + parts;
    }
    Place end;
    if (!placeOf(current, &end))
        return false;
    m_passed.insert(route.passed.begin(), route.passed.end());
    m_ends.insert(end);
    return true;
}

bool KeptPaths::passes(const struct stat &entry) const
{
    return m_passed.count(placeOf(entry)) > 0;
}

bool KeptPaths::endsAt(const struct stat &entry) const
{
    return m_ends.count(placeOf(entry)) > 0;
}

QStringList KeptPaths::passing(const struct stat &entry) const
{
    QStringList found;
    for (const Route &route : m_routes) {
        if (route.passed.count(placeOf(entry)) > 0 && !found.contains(route.path))
            found << route.path;
    }
    return found;
}

QStringList KeptPaths::inside(const QString &folder) const
{
    QStringList found;
    Place place;
    if (m_routes.empty() || !placeOf(QFile::encodeName(folder), &place))
        return found;
    for (const Route &route : m_routes) {
        if (route.folders.count(place) > 0 && !found.contains(route.path))
            found << route.path;
    }
    return found;
}
