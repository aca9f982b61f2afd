#include "Comm.h"

#include "COB_WideString.h"
#include "CUP_Log.h"
#include "KeptPaths.h"
#include "MadeFolder.h"
#include "OpenFolder.h"

#include <QDebug>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Tries at an entry that another process swaps between the look and the removal.
const int kTriesPerEntry = 3;

std::function<void(const QString &)> &entryHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// What stands at a path that is no file, folder or link, in words for the log.
QString specialKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("an entry of unknown kind");
}

QString childPath(const QString &folder, const QByteArray &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + QFile::decodeName(name)
                                             : folder + QLatin1Char('/') + QFile::decodeName(name);
}

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The entries of one folder that could not be removed themselves, said in the
// log in one line for the folder: what could not be removed inside a folder
// among them, its own walk has said.
struct Unremoved
{
    int count = 0;
    QString first;
    int error = 0;

    void note(const QString &path, int why, bool folder)
    {
        qDebug().noquote() << (folder ? "remove dir" : "remove file") << path << " faild!";
        if (count++ == 0) {
            first = path;
            error = why;
        }
    }

    void log(const QString &folder) const
    {
        if (count == 0)
            return;
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        CUP_Log::PrintLog(count == 1 ? QStringLiteral("Could not remove %1: %2").arg(first, reason)
                                     : QStringLiteral("Could not remove %1 entries of %2, %3 among them: %4")
                                           .arg(count)
                                           .arg(folder, first, reason));
    }
};

bool removeAt(const OpenFolder &folder, const QByteArray &name, const QString &path, Unremoved &unremoved);

// Removes everything in an opened folder; false when anything stays.
bool emptyAt(const OpenFolder &folder, const QString &path)
{
    Unremoved unremoved;
    QList<QByteArray> names;
    if (!folder.names(&names))
        unremoved.note(path, errno, true);
    bool all = true;
    for (const QByteArray &name : qAsConst(names)) {
        all = removeAt(folder, name, childPath(path, name), unremoved) && all;
        Comm::entryDone(path);
    }
    unremoved.log(path);
    return all && unremoved.count == 0;
}

// Removes a folder of that name in an opened folder, everything in it first,
// through the folder as it was opened: renamed or replaced by a link meanwhile,
// its name is left as it then stands.
bool removeFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path, Unremoved &unremoved,
                    bool *swapped)
{
    const OpenFolder inner = folder.child(name);
    if (!inner.isOpen()) {
        // Something else stands there now: the next try looks again.
        *swapped = inner.error() == ELOOP || inner.error() == ENOTDIR || inner.error() == ENOENT;
        if (!*swapped)
            unremoved.note(path, inner.error(), true);
        return false;
    }
    const bool emptied = emptyAt(inner, path);
    if (::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    // Kept full by what could not go inside it, which its own walk has said.
    if (!emptied && (errno == ENOTEMPTY || errno == EEXIST))
        return false;
    unremoved.note(path, errno, true);
    return false;
}

// Removes the entry of that name in an opened folder, never following a link.
// An entry that could not be removed itself is noted in unremoved.
bool removeAt(const OpenFolder &folder, const QByteArray &name, const QString &path, Unremoved &unremoved)
{
    for (int attempt = 0; attempt < kTriesPerEntry; ++attempt) {
        struct stat st = {};
        if (!folder.statAt(name, &st)) {
            if (errno == ENOENT)
                return true;
            unremoved.note(path, errno, false);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            bool swapped = false;
            if (removeFolderAt(folder, name, path, unremoved, &swapped))
                return true;
            if (swapped)
                continue;
            return false;
        }
        // The name goes, whatever its file's permissions: they may be another
        // name's too (a hard link), and the removal needs only the folder's.
        if (::unlinkat(folder.fd(), name.constData(), 0) != 0) {
            if (errno == ENOENT)
                return true;
            if (errno == EISDIR)
                continue; // a folder put there meanwhile
            unremoved.note(path, errno, false);
            return false;
        }
        // Left, it would keep its folder for good: no other step removes it.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            const QString text = QStringLiteral("Removed %1, %2").arg(path, specialKind(st.st_mode));
            qDebug().noquote() << text;
            CUP_Log::PrintLog(text);
        }
        return true;
    }
    unremoved.note(path, EBUSY, false);
    return false;
}

} // namespace

bool Comm::deleteDir(const QString &folder)
{
    const QString own = withoutTrailingSeparators(folder);
    QByteArray name;
    const OpenFolder holder = OpenFolder::holding(own, &name);
    struct stat st = {};
    const int error = !holder.isOpen() ? holder.error() : holder.statAt(name, &st) ? 0 : errno;
    if (error != 0) {
        if (error == ENOENT || error == ENOTDIR)
            return true;
        Unremoved unremoved;
        unremoved.note(own, error, true);
        unremoved.log(own);
        return false;
    }
    // A link in the folder's own place goes like a link inside it: the link alone,
    // never the tree it points to. Anything else that is no folder is not this one's.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        return true;
    return removeEntryAt(holder, name, own);
}

bool Comm::deleteMadeDir(const MadeFolder &folder)
{
    if (!folder.isOpen())
        return false;
    const bool emptied = emptyAt(folder.folder(), folder.path());
    if (!folder.standsInParent())
        return false;
    return removeEmptyFolderAt(folder.parent(), folder.name(), folder.path()) && emptied;
}

bool Comm::removeEntry(const QString &path)
{
    const QString own = withoutTrailingSeparators(path);
    QByteArray name;
    const OpenFolder holder = OpenFolder::holding(own, &name);
    if (!holder.isOpen()) {
        if (holder.error() == ENOENT || holder.error() == ENOTDIR)
            return true;
        Unremoved unremoved;
        unremoved.note(own, holder.error(), false);
        unremoved.log(own);
        return false;
    }
    return removeEntryAt(holder, name, own);
}

bool Comm::removeEntryAt(const OpenFolder &folder, const QByteArray &name, const QString &path)
{
    Unremoved unremoved;
    const bool removed = removeAt(folder, name, path, unremoved);
    unremoved.log(path);
    return removed;
}

bool Comm::removeNonFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path)
{
    if (::unlinkat(folder.fd(), name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    Unremoved unremoved;
    unremoved.note(path, errno, false);
    unremoved.log(path);
    return false;
}

bool Comm::removeEmptyFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path)
{
    if (::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    if (errno != ENOTEMPTY && errno != EEXIST) {
        Unremoved unremoved;
        unremoved.note(path, errno, true);
        unremoved.log(path);
    }
    return false;
}

bool Comm::emptyDirKeeping(const OpenFolder &folder, const QString &path, const KeptPaths &kept)
{
    Unremoved unremoved;
    QList<QByteArray> names;
    if (!folder.names(&names))
        unremoved.note(path, errno, true);
    bool all = true;
    for (const QByteArray &name : qAsConst(names)) {
        const QString entry = childPath(path, name);
        struct stat st = {};
        if (folder.statAt(name, &st) && kept.passes(st)) {
            // A folder on a kept path's way is walked into, where the path goes on.
            if (S_ISDIR(st.st_mode) && !kept.endsAt(st)) {
                const OpenFolder inner = folder.child(name);
                all = inner.isOpen() && emptyDirKeeping(inner, entry, kept) && all;
            }
        } else if (!removeAt(folder, name, entry, unremoved)) {
            all = false;
        }
        entryDone(path);
    }
    unremoved.log(path);
    return all && unremoved.count == 0;
}

QStringList Comm::deleteDirKeeping(const QString &folder, const QStringList &keep)
{
    // Not cleaned: a ".." in it leads where the system takes it.
    const QString own = withoutTrailingSeparators(folder);
    QByteArray name;
    const OpenFolder holder = OpenFolder::holding(own, &name);
    struct stat st = {};
    if (!holder.statAt(name, &st) || (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)))
        return QStringList();
    // A path kept is compared by where it leads, so that neither a link into
    // the folder, nor one inside it, nor a ".." after either lets it be removed.
    const KeptPaths kept(keep);
    const QStringList inside = kept.inside(own);
    // A link in the folder's own place that leads to a kept path stays whole:
    // removed, it would leave the path as named unreachable, and the folder
    // behind it is not this one to empty.
    if (inside.isEmpty())
        removeEntryAt(holder, name, own);
    else if (S_ISDIR(st.st_mode))
        emptyDirKeeping(holder.child(name), own, kept);
    return inside;
}

void Comm::setEntryHook(std::function<void(const QString &folder)> hook)
{
    entryHook() = std::move(hook);
}

void Comm::entryDone(const QString &folder)
{
    if (entryHook())
        entryHook()(folder);
}

QString Comm::ws2qs(const COB_WideString &text)
{
    return QString::fromWCharArray(text.c_str());
}
