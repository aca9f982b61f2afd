#include "FolderRemoval.h"

#include "FileWords.h"
#include "MadeFolder.h"
#include "OpenFolder.h"

#include <QDebug>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Tries at an entry that another process swaps between the look and the removal.
const int kTriesPerEntry = 3;

// How many folders deep a walk goes below where it starts. Each level holds its
// folder open while the levels below it are removed, so the bound keeps a walk
// well within the descriptors a process has (1,024 as usual); no package comes
// near it. A folder past it stays, with everything in it and the folders that
// hold it, said once in the log.
const int kMostLevels = 256;

// The lines one walk keeps for the log until it has closed its folders; the
// lines past them are only counted. A folder of 100,000 entries that cannot go
// stays at every run: neither the log nor the debug output grows with it.
const int kMostLines = 20;

struct RemovalLog
{
    FolderRemoval::LineSink sink;
    FolderRemoval::Quoting quote;
};

RemovalLog &removalLog()
{
    static RemovalLog log;
    return log;
}

void logLine(const QString &text)
{
    if (removalLog().sink)
        removalLog().sink(text);
    else
        qDebug().noquote() << text;
}

QString quoted(const QString &path)
{
    return removalLog().quote ? removalLog().quote(path) : path;
}

std::function<void(const QString &)> &entryHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// One entry that could not be removed, outside any walk.
void logUnremoved(const QString &path, int error)
{
    logLine(QStringLiteral("Could not remove %1: %2").arg(quoted(path), FileWords::errorText(error)));
}

// Why nothing can be removed in a folder its caller could not open: the
// opening's own reason (no descriptor left, say), not that it is not open.
int notOpenError(const OpenFolder &folder)
{
    return folder.error() != 0 ? folder.error() : EBADF;
}

// One walk of a removal: where it stands, as the path it started from and a
// name for each folder it has entered below it, so that what it keeps grows
// with the depth alone and a path is built only for a line it writes; and the
// lines it has for the log. Those are written once the walk has closed every
// folder it opened (log()): one that used up the descriptors would leave none
// for the log file.
class Walk
{
public:
    // top is the path of the entry the walk starts at; inside, whether the walk
    // starts in it, a folder its caller has opened.
    Walk(const QString &top, bool inside)
        : m_top(top)
        , m_inside(inside)
    {
    }

    // The path of the folder the walk stands in.
    QString folderPath() const
    {
        QString path = m_top;
        // Entered from outside, the first folder is the top itself.
        for (int level = m_inside ? 0 : 1; level < m_names.size(); ++level)
            path = FileWords::childPath(path, m_names.at(level));
        return path;
    }
    // The path of the entry of that name in the folder the walk stands in.
    QString pathOf(const QByteArray &name) const
    {
        if (!m_inside && m_names.isEmpty())
            return m_top;
        return FileWords::childPath(folderPath(), name);
    }

    // Goes down into the folder of that name, unless that would pass the bound:
    // then the walk notes it, and the folder stays.
    bool enter(const QByteArray &name)
    {
        if (m_names.size() >= kMostLevels) {
            if (m_tooDeep.isEmpty())
                m_tooDeep = pathOf(name);
            return false;
        }
        m_names.append(name);
        return true;
    }
    void leave() { m_names.removeLast(); }

    // Whether another line may be kept; false counts the line left out.
    bool roomForLine()
    {
        if (m_lines.size() < kMostLines)
            return true;
        ++m_linesLeftOut;
        return false;
    }
    void addLine(const QString &line) { m_lines << line; }
    // The folder the walk stands in could not be read, and stays.
    void folderUnread(int error)
    {
        if (roomForLine())
            addLine(QStringLiteral("Could not remove %1: %2").arg(quoted(folderPath()), FileWords::errorText(error)));
    }

    // Calls the test hook with the folder the walk stands in, if one is set.
    void entryDone() const
    {
        if (entryHook())
            entryHook()(folderPath());
    }

    // Writes the lines to the log; called once the walk's folders are closed.
    void log() const
    {
        for (const QString &line : m_lines)
            logLine(line);
        if (m_linesLeftOut > 0) {
            logLine(QStringLiteral("The removal of %1 has %2 more lines, left out").arg(m_top).arg(m_linesLeftOut));
        }
        if (!m_tooDeep.isEmpty()) {
            logLine(QStringLiteral("Could not remove %1: it holds folders more than %2 levels deep, which stay with "
                                   "everything in them (the first: %3)")
                        .arg(m_top)
                        .arg(kMostLevels)
                        .arg(quoted(m_tooDeep)));
        }
    }

private:
    QString m_top;
    bool m_inside;
    QList<QByteArray> m_names;
    QString m_tooDeep;
    QStringList m_lines;
    int m_linesLeftOut = 0;
};

// The entries of one folder that could not be removed themselves, kept for the
// log as one line for the folder: what could not be removed inside a folder
// among them, its own walk has said.
struct Unremoved
{
    int count = 0;
    QByteArray first;
    int error = 0;

    void note(const QByteArray &name, int why)
    {
        if (count++ == 0) {
            first = name;
            error = why;
        }
    }

    // Hands the folder's line to the walk, which writes it at its end.
    void report(Walk &walk) const
    {
        if (count == 0 || !walk.roomForLine())
            return;
        const QString reason = FileWords::errorText(error);
        // Quoted cut: the names come from a package, the depth from the walk's bound.
        const QString firstPath = quoted(walk.pathOf(first));
        walk.addLine(count == 1 ? QStringLiteral("Could not remove %1: %2").arg(firstPath, reason)
                                : QStringLiteral("Could not remove %1 entries of %2, %3 among them: %4")
                                      .arg(count)
                                      .arg(quoted(walk.folderPath()), firstPath, reason));
    }
};

bool removeAt(const OpenFolder &folder, const QByteArray &name, Walk &walk, Unremoved &unremoved);

// Removes everything in an opened folder the walk has entered; false when
// anything stays. A folder whose entries cannot be read sets unread (errno)
// and is left to its caller to say: it may be empty all the same, and go.
bool emptyAt(const OpenFolder &folder, Walk &walk, int *unread)
{
    QList<QByteArray> names;
    *unread = 0;
    if (!folder.names(&names)) {
        *unread = errno;
        return false;
    }
    Unremoved unremoved;
    bool all = true;
    for (const QByteArray &name : qAsConst(names)) {
        all = removeAt(folder, name, walk, unremoved) && all;
        walk.entryDone();
    }
    unremoved.report(walk);
    return all && unremoved.count == 0;
}

// Removes a folder of that name in an opened folder, everything in it first,
// through the folder as it was opened: renamed or replaced by a link meanwhile,
// its name is left as it then stands.
bool removeFolderAt(const OpenFolder &folder, const QByteArray &name, Walk &walk, Unremoved &unremoved,
                    bool *swapped)
{
    bool emptied = false;
    {
        const OpenFolder inner = folder.child(name);
        if (!inner.isOpen()) {
            // Something else stands there now: the next try looks again.
            *swapped = inner.error() == ELOOP || inner.error() == ENOTDIR || inner.error() == ENOENT;
            if (!*swapped)
                unremoved.note(name, inner.error());
            return false;
        }
        // Past the bound the folder stays, and so do those holding it.
        if (!walk.enter(name))
            return false;
        int unread = 0;
        emptied = emptyAt(inner, walk, &unread);
        if (unread != 0) {
            // A folder that cannot be read (no descriptor left to read it) may
            // be empty all the same: said only when it stays.
            const bool gone = ::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
            if (!gone)
                walk.folderUnread(unread);
            walk.leave();
            return gone;
        }
        walk.leave();
    }
    if (::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    // Kept full by what could not go inside it, which its own walk has said.
    if (!emptied && (errno == ENOTEMPTY || errno == EEXIST))
        return false;
    unremoved.note(name, errno);
    return false;
}

// Removes the entry of that name in an opened folder, never following a link.
// An entry that could not be removed itself is noted in unremoved.
bool removeAt(const OpenFolder &folder, const QByteArray &name, Walk &walk, Unremoved &unremoved)
{
    for (int attempt = 0; attempt < kTriesPerEntry; ++attempt) {
        struct stat st = {};
        if (!folder.statAt(name, &st)) {
            if (errno == ENOENT)
                return true;
            unremoved.note(name, errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            bool swapped = false;
            if (removeFolderAt(folder, name, walk, unremoved, &swapped))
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
            unremoved.note(name, errno);
            return false;
        }
        // Left, it would keep its folder for good: no other step removes it.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && walk.roomForLine())
            walk.addLine(
                QStringLiteral("Removed %1, %2").arg(quoted(walk.pathOf(name)), FileWords::kindOf(st.st_mode)));
        return true;
    }
    unremoved.note(name, EBUSY);
    return false;
}

// Empties an opened folder the walk has entered except what keeping keeps;
// false when anything else stays.
bool emptyKeeping(const OpenFolder &folder, Walk &walk, const FolderRemoval::Keeping &keeping)
{
    Unremoved unremoved;
    QList<QByteArray> names;
    if (!folder.names(&names)) {
        walk.folderUnread(errno);
        return false;
    }
    bool all = true;
    for (const QByteArray &name : qAsConst(names)) {
        struct stat st = {};
        const FolderRemoval::Kept kept =
            folder.statAt(name, &st) ? keeping(st) : FolderRemoval::Kept::No;
        if (kept == FolderRemoval::Kept::No) {
            all = removeAt(folder, name, walk, unremoved) && all;
        } else if (kept == FolderRemoval::Kept::OnTheWay && S_ISDIR(st.st_mode)) {
            // A folder on a kept path's way is walked into, where the path goes on.
            const OpenFolder inner = folder.child(name);
            if (inner.isOpen() && walk.enter(name)) {
                all = emptyKeeping(inner, walk, keeping) && all;
                walk.leave();
            } else {
                all = false;
            }
        }
        walk.entryDone();
    }
    unremoved.report(walk);
    return all && unremoved.count == 0;
}

} // namespace

bool FolderRemoval::removeFolder(const QString &folder)
{
    const QString own = withoutTrailingSeparators(folder);
    QByteArray name;
    const OpenFolder holder = OpenFolder::holding(own, &name);
    struct stat st = {};
    const int error = !holder.isOpen() ? holder.error() : holder.statAt(name, &st) ? 0 : errno;
    if (error == ENOENT || (error == ENOTDIR && !holder.isOpen()))
        return true; // nothing there, nor a folder to hold it
    // A link in the folder's own place goes like a link inside it: the link alone,
    // never the tree it points to. Anything else that is no folder is not this
    // one, and stays.
    if (error != 0 || (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))) {
        logUnremoved(own, error != 0 ? error : ENOTDIR);
        return false;
    }
    return removeEntryAt(holder, name, own);
}

bool FolderRemoval::removeMadeFolder(const MadeFolder &folder)
{
    if (!folder.isOpen())
        return false;
    Walk walk(folder.path(), true);
    int unread = 0;
    emptyAt(folder.folder(), walk, &unread);
    // Its name goes only while the folder made stands there: a link or another
    // folder put in its place stays.
    const bool gone =
        folder.standsInParent() && removeEmptyFolderAt(folder.parent(), folder.name(), folder.path());
    if (unread != 0 && !gone)
        walk.folderUnread(unread);
    walk.log();
    return gone;
}

bool FolderRemoval::removeEntry(const QString &path)
{
    const QString own = withoutTrailingSeparators(path);
    QByteArray name;
    const OpenFolder holder = OpenFolder::holding(own, &name);
    if (!holder.isOpen()) {
        if (holder.error() == ENOENT || holder.error() == ENOTDIR)
            return true;
        logUnremoved(own, holder.error());
        return false;
    }
    return removeEntryAt(holder, name, own);
}

bool FolderRemoval::removeEntryAt(const OpenFolder &folder, const QByteArray &name, const QString &path)
{
    if (!folder.isOpen()) {
        logUnremoved(path, notOpenError(folder));
        return false;
    }
    bool removed = false;
    Walk walk(path, false);
    {
        Unremoved unremoved;
        removed = removeAt(folder, name, walk, unremoved);
        unremoved.report(walk);
    }
    walk.log();
    return removed;
}

bool FolderRemoval::removeNonFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path)
{
    if (!folder.isOpen()) {
        logUnremoved(path, notOpenError(folder));
        return false;
    }
    if (::unlinkat(folder.fd(), name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    logUnremoved(path, errno);
    return false;
}

bool FolderRemoval::removeEmptyFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path)
{
    if (!folder.isOpen()) {
        logUnremoved(path, notOpenError(folder));
        return false;
    }
    if (::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    if (errno != ENOTEMPTY && errno != EEXIST)
        logUnremoved(path, errno);
    return false;
}

bool FolderRemoval::emptyFolderKeeping(const OpenFolder &folder, const QString &path, const Keeping &keeping)
{
    if (!folder.isOpen()) {
        logUnremoved(path, notOpenError(folder));
        return false;
    }
    Walk walk(path, true);
    const bool all = emptyKeeping(folder, walk, keeping);
    walk.log();
    return all;
}

void FolderRemoval::setLog(LineSink sink, Quoting quote)
{
    removalLog() = {std::move(sink), std::move(quote)};
}

void FolderRemoval::setEntryHook(std::function<void(const QString &folder)> hook)
{
    entryHook() = std::move(hook);
}

void FolderRemoval::entryDone(const QString &folder)
{
    if (entryHook())
        entryHook()(folder);
}
