#include "PathWalk.h"

#include "FileWords.h"
#include "MadeFolder.h"
#include "PrivateRule.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLatin1Char>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace {

// As many links as the system follows in one path before it gives up (ELOOP).
const int kMostLinks = 40;

QString parentPath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// A path with its links resolved as far as it stands.
QString whereItLeads(const QString &path)
{
    const QString resolved = PathWalk::resolved(path);
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// The reader's and the updater's own folders, their links resolved: the
// user's data folder's "Orbel Software" and the preferences folder. What they
// hold is theirs too; the user's folders above keep their modes.
QStringList ownFolders()
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QLatin1String("/"))
        return QStringList();
    return {whereItLeads(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                + QStringLiteral("/Orbel Software"),
            whereItLeads(home) + QStringLiteral("/Library/Preferences")};
}

// Whether the folder at a path, its links resolved, is one of those or in one.
bool isOwnFolder(const QString &path, const QStringList &own)
{
    for (const QString &root : own) {
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// A folder that stood, opened: one of the reader's or the updater's own
// (judged) is taken only when nobody else can write it: this user's is made so
// (a note says so), another user's is not used (why says so). Elsewhere the
// user's layout is taken as it stands.
bool takeStanding(const OpenFolder &folder, const QString &path, bool judged, QStringList *notes, QString *why)
{
    struct stat st = {};
    if (::fstat(folder.fd(), &st) != 0) {
        *why = QStringLiteral("the folder %1 cannot be looked at: %2").arg(path, FileWords::errorText(errno));
        return false;
    }
    if (!judged)
        return true;
    switch (PrivateRule::writableByNobodyElse(st)) {
    case PrivateRule::Private:
        return true;
    case PrivateRule::AnotherUsers:
        *why = QStringLiteral("the folder %1 %2: it is not used").arg(path, PrivateRule::ownerWords(st));
        return false;
    case PrivateRule::OpenToOthers:
        break;
    }
    if (st.st_uid != ::geteuid()) {
        *why = QStringLiteral("the folder %1 is the system's and can be written by other users (%2): it is not used")
                   .arg(path, PrivateRule::modeWords(st));
        return false;
    }
    // Others lose their right to write; what the user let them read stays.
    const mode_t narrowed = st.st_mode & 07777 & ~mode_t(S_IWGRP | S_IWOTH);
    if (::fchmod(folder.fd(), narrowed) != 0) {
        *why = QStringLiteral("the folder %1 can be written by other users (%2) and cannot be made private: %3")
                   .arg(path, PrivateRule::modeWords(st), FileWords::errorText(errno));
        return false;
    }
    *notes << QStringLiteral("the folder %1 could be written by other users (%2): it was made private (mode %3)")
                  .arg(path, PrivateRule::modeWords(st))
                  .arg(narrowed, 4, 8, QLatin1Char('0'));
    return true;
}

} // namespace

PathWalk::PathWalk(const QString &path, bool makeMissing)
    : m_makeMissing(makeMissing)
    , m_own(ownFolders())
    , m_parts(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
{
}

bool PathWalk::isOwn(const QString &resolvedPath)
{
    return isOwnFolder(resolvedPath, ownFolders());
}

QString PathWalk::resolved(const QString &path)
{
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

OpenFolder PathWalk::run(QString *why)
{
    QStringList notes;
    OpenFolder folder = walk(&notes, why);
    // A folder made private on the way is said also when a later step fails.
    if (!folder.isOpen())
        notes << *why;
    *why = notes.join(QStringLiteral("; "));
    return folder;
}

OpenFolder PathWalk::walk(QStringList *notes, QString *why)
{
    OpenFolder folder = OpenFolder::atPath(QStringLiteral("/"));
    QString at = QStringLiteral("/");
    int links = 0;
    while (!m_parts.isEmpty()) {
        if (!folder.isOpen()) {
            *why = QStringLiteral("the folder %1 cannot be opened: %2")
                       .arg(at, FileWords::errorText(folder.error()));
            return OpenFolder();
        }
        const QString part = m_parts.takeFirst();
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            folder = folder.child(QByteArrayLiteral(".."));
            at = parentPath(at);
            continue;
        }
        const QByteArray name = QFile::encodeName(part);
        const QString next = FileWords::childPath(at, name);
        struct stat st = {};
        if (!folder.statAt(name, &st)) {
            m_missing = errno == ENOENT;
            if (m_missing && m_makeMissing)
                return makeRest(std::move(folder), at, part, notes, why);
            *why = QStringLiteral("the folder %1 cannot be reached: %2").arg(next, FileWords::errorText(errno));
            return OpenFolder();
        }
        if (S_ISLNK(st.st_mode)) {
            bool absolute = false;
            if (!followLink(folder, name, next, st, ++links, &absolute, why))
                return OpenFolder();
            if (absolute) {
                // An absolute target starts again from the top.
                folder = OpenFolder::atPath(QStringLiteral("/"));
                at = QStringLiteral("/");
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            *why = QStringLiteral("%1 is no folder: it is not used").arg(next);
            return OpenFolder();
        }
        OpenFolder child = folder.child(name);
        if (!child.isOpen()) {
            *why = child.error() == ELOOP || child.error() == ENOTDIR
                       ? QStringLiteral("the folder %1 was replaced by something else").arg(next)
                       : QStringLiteral("the folder %1 cannot be opened: %2")
                             .arg(next, FileWords::errorText(child.error()));
            return OpenFolder();
        }
        if (!takeStanding(child, next, isOwnFolder(next, m_own), notes, why))
            return OpenFolder();
        folder = std::move(child);
        at = next;
    }
    return folder;
}

// Puts the target of a link that may be followed in front of the steps
// left; false, with why, for one that may not.
bool PathWalk::followLink(const OpenFolder &folder, const QByteArray &name, const QString &path,
                          const struct stat &st, int links, bool *absolute, QString *why)
{
    if (!PrivateRule::isUsersOrSystems(st.st_uid)) {
        *why = QStringLiteral("%1 is a link of another user's (uid %2): it is not followed")
                   .arg(path)
                   .arg(st.st_uid);
        return false;
    }
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder.fd(), name.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size() || links > kMostLinks) {
        *why = QStringLiteral("the link %1 cannot be followed: %2")
                   .arg(path, FileWords::errorText(links > kMostLinks ? ELOOP : errno));
        return false;
    }
    target.truncate(int(length));
    *absolute = target.startsWith('/');
    m_parts = QFile::decodeName(target).split(QLatin1Char('/'), Qt::SkipEmptyParts) + m_parts;
    return true;
}

OpenFolder PathWalk::makeRest(OpenFolder folder, QString at, const QString &first, QStringList *notes, QString *why)
{
    m_parts.prepend(first);
    for (const QString &name : qAsConst(m_parts)) {
        if (name.isEmpty() || name == QLatin1String("."))
            continue;
        const QByteArray bytes = QFile::encodeName(name);
        at = FileWords::childPath(at, bytes);
        if (name == QLatin1String("..")) {
            *why = QStringLiteral("the folder %1 cannot be made: it steps back out of a folder made").arg(at);
            return OpenFolder();
        }
        MadeFolder made = MadeFolder::make(folder, bytes, at);
        if (made.isOpen()) {
            folder = made.folder().duplicate();
            continue;
        }
        // Another run made it meanwhile: it is taken as it stands, a link never.
        OpenFolder standing = made.error() == EEXIST ? folder.child(bytes) : OpenFolder();
        if (!standing.isOpen()) {
            const int error = made.error() == EEXIST ? standing.error() : made.error();
            *why = error == ELOOP ? QStringLiteral("%1 is a link, not a folder: it is not used").arg(at)
                                  : QStringLiteral("the folder %1 cannot be made: %2")
                                        .arg(at, FileWords::errorText(error));
            return OpenFolder();
        }
        if (!takeStanding(standing, at, isOwnFolder(at, m_own), notes, why))
            return OpenFolder();
        folder = std::move(standing);
    }
    m_parts.clear();
    return folder;
}
