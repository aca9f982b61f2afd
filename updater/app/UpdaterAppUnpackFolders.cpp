// UpdaterApp's unpack folders, updater/uncompress/<second>/: their making, the
// locks that tell other runs which of them are in use, and the clearing of those
// no run uses any more.
//
// A folder's lock lies beside it in the root (".<second>.lock"), where no entry
// of a package unpacked into the folder can reach it. A run takes the lock before
// it makes the folder and holds it for as long as it may work there; a clearing
// removes a folder only while it holds the folder's lock itself. So a making
// needs nobody's turn and never waits, and no folder is taken from a live run,
// whichever comes first. The turn (updater/.uncompress.lock) only keeps two
// clearings apart, and is waited for briefly: a clearing that does not get it is
// left for the next one.

#include "UpdaterApp.h"

#include "CUP_Log.h"
#include "Comm.h"
#include "FileLock.h"
#include "KeptPaths.h"
#include "Waits.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// How many names, one a second from now on, a making tries before it gives up.
const int kNamesTried = 100;

struct HeldFolder
{
    std::unique_ptr<FileLock> lock;
    QString folder;
};

// This run's unpack folders, held until its next clearing or its end.
std::vector<HeldFolder> &heldUnpackFolders()
{
    static std::vector<HeldFolder> held;
    return held;
}

void logLine(const QString &text)
{
    qDebug().noquote() << text;
    CUP_Log::PrintLog(text);
}

// The folder a lock file in the root stands for (".<name>.lock"); empty for any
// other name.
QString folderOfLock(const QString &name)
{
    const QString suffix = QStringLiteral(".lock");
    if (name.size() <= suffix.size() + 1 || !name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix))
        return QString();
    return name.mid(1, name.size() - suffix.size() - 1);
}

// What stands at a path, in words for the log.
QString whatStandsAt(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("gone");
    if (S_ISLNK(st.st_mode)) {
        const QFileInfo link(path);
        return link.exists() ? QStringLiteral("a link to %1").arg(link.symLinkTarget())
                             : QStringLiteral("a link to %1, which does not exist").arg(link.symLinkTarget());
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return S_ISREG(st.st_mode) ? QStringLiteral("a file") : QStringLiteral("a device");
}

// Clears a lock's place of what no run of the updater can hold there: what is
// no file goes (a link itself, never what it leads to), and a file that cannot
// be opened gets back its owner's reading and writing. Logged with what was
// done; false when nothing could be.
bool clearLockPlace(const FileLock &lock)
{
    const QString path = lock.path();
    if (lock.failure() == FileLock::NotAFile) {
        const QString what = whatStandsAt(path);
        const bool removed = Comm::removeEntry(path);
        logLine(QStringLiteral("The lock file %1 was %2, which no run of the updater holds: %3")
                    .arg(path, what, removed ? QStringLiteral("it was removed") : QStringLiteral("it cannot be removed")));
        return removed;
    }
    if (lock.failure() == FileLock::NoAccess) {
        // Never through a link: that would change whatever it leads to.
        const bool restored =
            ::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), 0644, AT_SYMLINK_NOFOLLOW) == 0;
        const QString done = restored ? QStringLiteral("its owner may read and write it again")
                                      : QStringLiteral("its permissions cannot be changed (%1)")
                                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
        logLine(QStringLiteral("The lock file %1 could not be opened: %2").arg(path, done));
        return restored;
    }
    return false;
}

// Takes a lock, waiting up to waitMs while another run holds it, once its place
// is cleared of what no run can hold.
bool takeLock(FileLock &lock, int waitMs)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (lock.lock(waitMs))
            return true;
        if (lock.heldElsewhere() || !clearLockPlace(lock))
            return false;
    }
    return false;
}

// Whether a run of an earlier version of the updater works in a folder: it
// held its lock inside the folder. Only a live holder counts: a file a package
// put there, or one nobody can read, holds nothing.
bool heldByEarlierVersion(const QString &folder)
{
    // isHeld counts plain files only, never through a link.
    const QString inside = folder + QStringLiteral("/.unpack.lock");
    return QFileInfo(inside).isReadable() && FileLock::isHeld(inside);
}

// The lock of a folder, taken for a clearing to remove the folder under it;
// null when the folder stays, and the log says why.
std::unique_ptr<FileLock> claimFolder(const QString &folder)
{
    auto lock = std::make_unique<FileLock>(UpdaterApp::UnpackFolderLock(folder));
    const bool taken = takeLock(*lock, 0);
    if (taken && !heldByEarlierVersion(folder))
        return lock;
    if (taken || lock->heldElsewhere())
        logLine(QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays").arg(folder));
    else
        logLine(QStringLiteral("The lock file %1 of the unpack folder %2 cannot be taken: the folder stays")
                    .arg(lock->path(), folder));
    return nullptr;
}

// The folders a root holds or holds the locks of, by name.
QStringList foldersIn(const QString &root)
{
    QStringList folders;
    const QStringList names = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString locked = folderOfLock(name);
        const QFileInfo info(root + QLatin1Char('/') + name);
        const QString folder = !locked.isEmpty() ? locked : info.isDir() && !info.isSymLink() ? name : QString();
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// A root that is a link to another folder: what lies behind it is not this
// run's to empty, nor to write in. The link goes unless a named package lies
// behind it or another run works there.
void clearLinkedRoot(const QString &root, bool leadsToNamed)
{
    if (leadsToNamed)
        return;
    const QString behind = QFileInfo(root).canonicalFilePath();
    if (!behind.isEmpty()) {
        for (const QString &name : foldersIn(behind)) {
            const QString folder = behind + QLatin1Char('/') + name;
            if (FileLock::isHeld(UpdaterApp::UnpackFolderLock(folder))) {
                logLine(QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays, and "
                                       "so does the link %2 to it")
                            .arg(folder, root));
                return;
            }
        }
    }
    Comm::removeEntry(root);
}

// A root that is a real folder: every folder goes once its lock is claimed,
// except what a named package lies in or on the way to; so does everything else,
// except named packages and links on their way.
void clearRoot(const QString &root, const KeptPaths &kept)
{
    const QStringList names = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = root + QLatin1Char('/') + name;
        const QFileInfo info(path);
        const bool realFolder = info.isDir() && !info.isSymLink();
        if (kept.passes(path) && (!realFolder || kept.endsAt(path)))
            continue;
        const QString locked = folderOfLock(name);
        if (!locked.isEmpty()) {
            const QFileInfo folder(root + QLatin1Char('/') + locked);
            // A lock goes with its folder; one without a folder is another run's
            // about to make it, or a leftover that goes now.
            if (!folder.isDir() || folder.isSymLink())
                claimFolder(folder.filePath());
            continue;
        }
        if (!realFolder) {
            Comm::removeEntry(path);
            continue;
        }
        const std::unique_ptr<FileLock> claim = claimFolder(path);
        if (!claim)
            continue;
        // A folder on a named package's way stays, emptied of all else.
        if (kept.passes(path))
            Comm::emptyDirKeeping(path, kept);
        else
            Comm::deleteDir(path);
    }
    QDir().rmdir(root);
}

// What the log says of a named package the clearing kept: where it lies, and
// what the next run that does not name it does.
QString keptPackageText(const QString &package, const QString &root, bool rootIsLink)
{
    const QString real = QFileInfo(package).canonicalFilePath();
    if (rootIsLink) {
        return QStringLiteral("The package %1 is reached through the unpack folder %2, a link to %3, and lies in %4: "
                              "the link was kept because the command line names the package, but a run that does "
                              "not name it removes the link; move the package to another folder")
            .arg(package, root, QFileInfo(root).symLinkTarget(), real);
    }
    QString text = QStringLiteral("The package %1 lies in the unpack folder %2, which the updater empties at every "
                                  "run: it was kept because the command line names it, but a run that does not name "
                                  "it removes it; move it to another folder")
                       .arg(package, root);
    if (!real.isEmpty() && real != QDir::cleanPath(QFileInfo(package).absoluteFilePath()))
        text += QStringLiteral(" (it lies in %1)").arg(real);
    return text;
}

} // namespace

QString UpdaterApp::UnpackRoot()
{
    return GetAppDateRootPath() + QStringLiteral("updater/uncompress");
}

QString UpdaterApp::unpackTurnFile()
{
    return GetAppDateRootPath() + QStringLiteral("updater/.uncompress.lock");
}

QString UpdaterApp::UnpackFolderLock(const QString &folder)
{
    QString own = folder;
    while (own.size() > 1 && own.endsWith(QLatin1Char('/')))
        own.chop(1);
    const int slash = own.lastIndexOf(QLatin1Char('/'));
    return own.left(slash + 1) + QLatin1Char('.') + own.mid(slash + 1) + QStringLiteral(".lock");
}

void UpdaterApp::releaseUnpackFolders()
{
    for (HeldFolder &held : heldUnpackFolders()) {
        // An empty folder goes while still held, so that no other run picks it meanwhile.
        QDir().rmdir(held.folder);
        held.lock->unlock();
    }
    heldUnpackFolders().clear();
}

void UpdaterApp::removeUnusedUnpackFolder(const QString &unpackFolder)
{
    // Only the install road unpacks into the run's folder, and a package that
    // failed before its installers ran takes its own folder with it; the roads
    // that download unpack each package into a folder of their own (DlgDownload),
    // and the others unpack nothing. Whatever the road, a folder left empty goes:
    // a run that installed nothing leaves no trace of it. Folders that hold
    // anything stay.
    QDir().rmdir(unpackFolder);
    QDir().rmdir(QFileInfo(unpackFolder).path());
}

void UpdaterApp::ClearUnpackFolders(const QStringList &named)
{
    // Whatever this run unpacked before has been installed or has failed by the
    // time it clears: only other runs' folders can still be in use.
    releaseUnpackFolders();
    const QString root = UnpackRoot();
    const QFileInfo rootInfo(root);
    if (!rootInfo.exists() && !rootInfo.isSymLink())
        return;
    FileLock turn(unpackTurnFile());
    if (!takeLock(turn, Waits::ms(Waits::UnpackTurn))) {
        if (turn.heldElsewhere()) {
            logLine(QStringLiteral("The unpack folder %1 was not emptied: another run of the updater is emptying "
                                   "it; the next run empties it")
                        .arg(root));
            return;
        }
        // No folder goes without its own lock: the turn only spares two clearings each other.
        logLine(QStringLiteral("The turn %1 to empty the unpack folder cannot be taken: the folder is emptied "
                               "without it")
                    .arg(turn.path()));
    }
    // A package someone named is theirs wherever it lies, even among the
    // updater's own leftovers: it stays in place for the run that names it.
    const KeptPaths kept(named);
    const QStringList inside = kept.inside(root);
    const bool rootIsLink = rootInfo.isSymLink();
    if (rootIsLink)
        clearLinkedRoot(root, !inside.isEmpty());
    else if (rootInfo.isDir())
        clearRoot(root, kept);
    else if (!kept.passes(root))
        Comm::removeEntry(root);
    for (const QString &package : inside)
        logLine(keptPackageText(package, root, rootIsLink));
}

QString UpdaterApp::NewUnpackFolder()
{
    const QString root = UnpackRoot();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QString folder;
    for (int step = 0; step < kNamesTried; ++step) {
        const QString name = QString::number(now + step);
        folder = root + QLatin1Char('/') + name;
        // After the clearing, a folder of this second can only be one that leads
        // to a kept package or one another run works in: the next free second
        // is taken instead, never that one.
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
            continue;
        if (!QDir().mkpath(root))
            break;
        // The lock first: a clearing that meets the folder finds it held.
        auto lock = std::make_unique<FileLock>(UnpackFolderLock(folder));
        if (!takeLock(*lock, 0)) {
            // Held: another run's folder about to be made, or a clearing's.
            // Nothing there: a clearing removed the emptied root meanwhile.
            if (lock->heldElsewhere() || !QFileInfo(root).isDir())
                continue;
            if (lock->failure() == FileLock::CannotMake)
                break; // nothing can be made in the root
            continue;
        }
        // mkdir refuses what stands there already, whoever put it there.
        if (QDir(root).mkdir(name)) {
            heldUnpackFolders().push_back({std::move(lock), folder});
            return folder;
        }
        if (!QFileInfo::exists(folder) && QFileInfo(root).isDir())
            break;
    }
    // Never a folder this run did not make and hold: another run's would be
    // unpacked into and cleared under it.
    logLine(QStringLiteral("No unpack folder could be made in %1").arg(root));
    return QString();
}
