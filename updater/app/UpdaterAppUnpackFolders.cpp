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
//
// A clearing reaches the root in the folder holding it, and everything in the
// root relative to the root as it opened it (OpenFolder), locks included: another
// process that renames a folder being cleared and puts a link in its place, where
// the folders are open to others, has nothing removed behind the link. What lies
// in the way of a lock is removed, never repaired: no file's permissions change.

#include "UpdaterApp.h"

#include "CUP_Log.h"
#include "FileLock.h"
#include "FileWords.h"
#include "FolderRemoval.h"
#include "KeptPaths.h"
#include "MadeFolder.h"
#include "OpenFolder.h"
#include "PrivateFolders.h"
#include "Waits.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How many names, one a second from now on, a making tries before it gives up.
const int kNamesTried = 100;

struct HeldFolder
{
    std::unique_ptr<FileLock> lock;
    OpenFolder root; // the root it was made in
    QString folder;
    MadeFolder made; // the folder itself, open since it was made
};

// This run's unpack folders, held until its next clearing or its end.
std::vector<HeldFolder> &heldUnpackFolders()
{
    static std::vector<HeldFolder> held;
    return held;
}

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).fileName());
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

// What stands at the entry of that name in a folder, in words for the log.
QString whatStandsAt(const OpenFolder &folder, const QByteArray &name)
{
    struct stat st = {};
    if (!folder.statAt(name, &st))
        return QStringLiteral("gone");
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(folder.fd(), name.constData(), target.data(), size_t(target.size()));
        target.truncate(length > 0 ? int(length) : 0);
        struct stat behind = {};
        const QString to = QFile::decodeName(target);
        return ::fstatat(folder.fd(), name.constData(), &behind, 0) == 0
                   ? QStringLiteral("a link to %1").arg(to)
                   : QStringLiteral("a link to %1, which does not exist").arg(to);
    }
    return FileWords::kindOf(st.st_mode);
}

// Clears a lock's place, in the folder holding it, of what no run of the
// updater can hold there: what is no file goes (a link itself, never what it
// leads to), and so does a file that has another name too or that cannot be
// opened for writing, once its lock is tried and nobody holds it. Removed, never
// repaired: the file may be another's under another name, whose permissions are
// not this run's to change. Logged with what was done; true when the lock is
// worth another try (the place cleared, or found held meanwhile).
bool clearLockPlace(const FileLock &lock, const OpenFolder &folder)
{
    const QString path = lock.path();
    const QByteArray name = nameOf(path);
    QString what;
    switch (lock.failure()) {
    case FileLock::NotAFile:
        what = whatStandsAt(folder, name);
        break;
    case FileLock::HasOtherNames:
        what = QStringLiteral("a file that has another name too");
        break;
    case FileLock::NoAccess:
        what = QStringLiteral("a file that cannot be opened for writing");
        break;
    default:
        return false;
    }
    if (lock.failure() == FileLock::NotAFile) {
        const bool removed = FolderRemoval::removeEntryAt(folder, name, path);
        CUP_Log::Line(QStringLiteral("The lock file %1 was %2, which no run of the updater holds: %3")
                    .arg(path, what, removed ? QStringLiteral("it was removed") : QStringLiteral("it cannot be removed")));
        return removed;
    }
    switch (FileLock::removeUnheld(folder, name)) {
    case FileLock::Held:
        // Another holder's, whatever its names: the next try finds it held.
        return true;
    case FileLock::Removed:
        CUP_Log::Line(QStringLiteral("The lock file %1 was %2, which no run of the updater holds: it was removed")
                    .arg(path, what));
        return true;
    case FileLock::NotRemoved:
        CUP_Log::Line(QStringLiteral("The lock file %1 was %2, which no run of the updater holds: it cannot be removed (%3)")
                    .arg(path, what, FileWords::errorText(errno)));
        return false;
    case FileLock::Unopened:
        break;
    }
    CUP_Log::Line(QStringLiteral("The lock file %1 is %2, which cannot be opened to see whether anyone holds it: it stays (%3)")
                .arg(path, what, FileWords::errorText(errno)));
    return false;
}

// Takes a lock lying in folder, waiting up to waitMs while another run holds
// it, once its place is cleared of what no run can hold.
bool takeLock(FileLock &lock, int waitMs, const OpenFolder &folder)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (lock.lock(waitMs))
            return true;
        if (lock.heldElsewhere() || !clearLockPlace(lock, folder))
            return false;
    }
    return false;
}

// The lock of a folder in the root, taken for a clearing to remove the folder
// under it; null when the folder stays, and the log says why.
std::unique_ptr<FileLock> claimFolder(const OpenFolder &root, const QString &folder)
{
    auto lock = std::make_unique<FileLock>(root, UpdaterApp::UnpackFolderLock(folder));
    // Only the lock beside the folder counts: a run makes it there, where no
    // entry of a package reaches. A file inside the folder holds nothing, held or
    // not, whatever its name: a package may have put it there.
    if (takeLock(*lock, 0, root))
        return lock;
    if (lock->heldElsewhere())
        CUP_Log::Line(QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays").arg(folder));
    else
        CUP_Log::Line(QStringLiteral("The lock file %1 of the unpack folder %2 cannot be taken: the folder stays")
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
// behind it or is reached through it, or another run works there.
void clearLinkedRoot(const OpenFolder &holder, const QString &root, bool leadsToNamed)
{
    if (leadsToNamed)
        return;
    const QString behind = QFileInfo(root).canonicalFilePath();
    if (!behind.isEmpty()) {
        for (const QString &name : foldersIn(behind)) {
            const QString folder = behind + QLatin1Char('/') + name;
            if (FileLock::isHeld(UpdaterApp::UnpackFolderLock(folder))) {
                CUP_Log::Line(QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays, and "
                                       "so does the link %2 to it")
                            .arg(folder, root));
                return;
            }
        }
    }
    // The link alone: a folder put in its place meanwhile is not this one.
    FolderRemoval::removeNonFolderAt(holder, nameOf(root), root);
}

// One entry of a root that is a real folder: a folder goes once its lock is
// claimed, except what a named package lies in or on the way to; so does
// anything else, except named packages and links on their way.
void clearRootEntry(const OpenFolder &folder, const QString &root, const QByteArray &name, const KeptPaths &kept)
{
    const QString path = root + QLatin1Char('/') + QFile::decodeName(name);
    struct stat st = {};
    if (!folder.statAt(name, &st))
        return;
    const bool realFolder = S_ISDIR(st.st_mode);
    if (kept.passes(st) && (!realFolder || kept.endsAt(st)))
        return;
    const QString locked = folderOfLock(QFile::decodeName(name));
    if (!locked.isEmpty()) {
        // A lock goes with its folder; one without a folder is another run's
        // about to make it, or a leftover that goes now.
        struct stat of = {};
        if (!folder.statAt(QFile::encodeName(locked), &of) || !S_ISDIR(of.st_mode))
            claimFolder(folder, root + QLatin1Char('/') + locked);
        return;
    }
    if (!realFolder) {
        FolderRemoval::removeEntryAt(folder, name, path);
        return;
    }
    const std::unique_ptr<FileLock> claim = claimFolder(folder, path);
    if (!claim)
        return;
    // A folder on a named package's way stays, emptied of all else.
    if (kept.passes(st))
        FolderRemoval::emptyFolderKeeping(folder.child(name), path, [&kept](const struct stat &entry) {
            return !kept.passes(entry) ? FolderRemoval::Kept::No
                   : kept.endsAt(entry) ? FolderRemoval::Kept::Whole
                                        : FolderRemoval::Kept::OnTheWay;
        });
    else
        FolderRemoval::removeEntryAt(folder, name, path);
}

// A root that is a real folder, reached in the folder holding it: everything
// in it is reached relative to the root as opened here, so that a link put in
// its place, or in the place of a folder in it, meanwhile leads nowhere. The
// root itself goes when it is left empty, unless a named path passes it.
void clearRoot(const OpenFolder &holder, const QString &root, const KeptPaths &kept, bool keepRoot)
{
    const QByteArray rootName = nameOf(root);
    const OpenFolder folder = holder.child(rootName);
    QList<QByteArray> names;
    if (!folder.names(&names)) {
        CUP_Log::Line(QStringLiteral("The unpack folder %1 cannot be read: %2; it was not emptied")
                    .arg(root, FileWords::errorText(folder.isOpen() ? errno : folder.error())));
        return;
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : qAsConst(names)) {
        clearRootEntry(folder, root, name, kept);
        FolderRemoval::entryDone(root);
    }
    if (!keepRoot)
        FolderRemoval::removeEmptyFolderAt(holder, rootName, root);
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
    return DownloadFolder() + QStringLiteral("/uncompress");
}

QString UpdaterApp::unpackTurnFile()
{
    return DownloadFolder() + QStringLiteral("/.uncompress.lock");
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
        FolderRemoval::removeEmptyFolderAt(held.root, nameOf(held.folder), held.folder);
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
    // anything stay. Both are reached through the updater's own folder, as the
    // making reaches them: by their paths, a link put in place of either, or of
    // the folder holding them, would lead the removal elsewhere.
    QString why;
    const OpenFolder download = PrivateFolders::reach(GetAppDateRootPath(), &why).child(nameOf(DownloadFolder()));
    struct stat downloadStat = {};
    if (!download.isOpen() || ::fstat(download.fd(), &downloadStat) != 0 || downloadStat.st_uid != ::geteuid())
        return;
    const QString root = UnpackRoot();
    if (!unpackFolder.isEmpty() && QFileInfo(QDir::cleanPath(unpackFolder)).path() == QDir::cleanPath(root)) {
        const OpenFolder rootFolder = download.child(nameOf(root));
        if (rootFolder.isOpen())
            FolderRemoval::removeEmptyFolderAt(rootFolder, nameOf(unpackFolder), unpackFolder);
    }
    FolderRemoval::removeEmptyFolderAt(download, nameOf(root), root);
}

void UpdaterApp::ClearUnpackFolders(const QStringList &named)
{
    // Whatever this run unpacked before has been installed or has failed by the
    // time it clears: only other runs' folders can still be in use.
    releaseUnpackFolders();
    const QString root = UnpackRoot();
    // The root is looked at in the folder holding it, where the turn lies too:
    // the updater's own, reached as the making reaches it. A link in its place,
    // or another user's folder, leads the clearing nowhere.
    struct stat downloadStat = {};
    QString why;
    if (!PrivateFolders::reach(GetAppDateRootPath(), &why).statAt(nameOf(DownloadFolder()), &downloadStat))
        return;
    if (!why.isEmpty())
        CUP_Log::Line(why);
    const MadeFolder download = OwnDownloadFolder(&why);
    if (!why.isEmpty())
        CUP_Log::Line(why);
    const QByteArray rootName = nameOf(root);
    const OpenFolder &holder = download.folder();
    struct stat rootStat = {};
    if (!holder.statAt(rootName, &rootStat))
        return;
    FileLock turn(holder, unpackTurnFile());
    if (!takeLock(turn, Waits::ms(Waits::UnpackTurn), holder)) {
        if (turn.heldElsewhere()) {
            CUP_Log::Line(QStringLiteral("The unpack folder %1 was not emptied: another run of the updater is emptying "
                                   "it; the next run empties it")
                        .arg(root));
            return;
        }
        // No folder goes without its own lock: the turn only spares two clearings each other.
        CUP_Log::Line(QStringLiteral("The turn %1 to empty the unpack folder cannot be taken: the folder is emptied "
                               "without it")
                    .arg(turn.path()));
    }
    // A package someone named is theirs wherever it lies, even among the
    // updater's own leftovers: it stays in place for the run that names it,
    // with what its name passes, the root included ("uncompress/../x.ozip").
    const KeptPaths kept(named);
    const bool rootIsLink = S_ISLNK(rootStat.st_mode);
    const bool rootPassed = kept.passes(rootStat);
    QStringList reached = kept.inside(root);
    if (rootIsLink) {
        for (const QString &package : kept.passing(rootStat)) {
            if (!reached.contains(package))
                reached << package;
        }
        clearLinkedRoot(holder, root, !reached.isEmpty());
    } else if (S_ISDIR(rootStat.st_mode)) {
        clearRoot(holder, root, kept, rootPassed);
    } else if (!rootPassed) {
        FolderRemoval::removeEntryAt(holder, rootName, root);
    }
    for (const QString &package : qAsConst(reached))
        CUP_Log::Line(keptPackageText(package, root, rootIsLink));
}

MadeFolder UpdaterApp::OwnDownloadFolder(QString *why)
{
    // The data folder is the user's, above the updater's own: reached by its
    // path where it stands, made private where the updater makes it.
    const OpenFolder dataFolder = PrivateFolders::make(GetAppDateRootPath(), why);
    if (!dataFolder.isOpen())
        return MadeFolder();
    return MadeFolder::own(dataFolder, nameOf(DownloadFolder()), DownloadFolder(), why);
}

MadeFolder UpdaterApp::HeldUnpackFolder(const QString &folder)
{
    for (const HeldFolder &held : heldUnpackFolders()) {
        if (held.folder == folder)
            return held.made.duplicate();
    }
    return MadeFolder();
}

QString UpdaterApp::NewUnpackFolder()
{
    const QString root = UnpackRoot();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Why the last name tried was not made, for the line that gives up.
    QString reason;
    for (int step = 0; step < kNamesTried; ++step) {
        const QString name = QString::number(now + step);
        const QByteArray nameBytes = QFile::encodeName(name);
        const QString folder = root + QLatin1Char('/') + name;
        // The root is reached through the updater's own folders as they stand
        // now, each private to this user; a link where one of them should
        // stand, or another user's folder, is not used.
        QString why;
        const MadeFolder download = OwnDownloadFolder(&why);
        if (!why.isEmpty())
            CUP_Log::Line(why);
        if (!download.isOpen()) {
            reason = why;
            break;
        }
        why.clear();
        const MadeFolder rootFolder = MadeFolder::own(download.folder(), nameOf(root), root, &why);
        if (!why.isEmpty())
            CUP_Log::Line(why);
        if (!rootFolder.isOpen()) {
            reason = why;
            break;
        }
        // After the clearing, a folder of this second can only be one that leads
        // to a kept package or one another run works in: the next free second
        // is taken instead, never that one.
        struct stat st = {};
        if (rootFolder.folder().statAt(nameBytes, &st) || errno != ENOENT)
            continue;
        // The lock first: a clearing that meets the folder finds it held.
        auto lock = std::make_unique<FileLock>(rootFolder.folder(), UnpackFolderLock(folder));
        if (!takeLock(*lock, 0, rootFolder.folder())) {
            // Held: another run's folder about to be made, or a clearing's.
            // Gone: a clearing removed the emptied root meanwhile.
            if (lock->heldElsewhere() || !rootFolder.standsInParent())
                continue;
            reason = QStringLiteral("its lock %1 cannot be taken").arg(lock->path());
            if (lock->error() != 0)
                reason += QStringLiteral(": ") + FileWords::errorText(lock->error());
            // Nothing can be made in the root, or the system is short of what a
            // lock takes: another name fares no better.
            if (lock->failure() == FileLock::CannotMake || lock->failure() == FileLock::Unavailable)
                break;
            continue;
        }
        // mkdir refuses what stands there already, whoever put it there; the
        // folder is opened at once, and everything below it is reached
        // through it from here on.
        MadeFolder made = MadeFolder::make(rootFolder.folder(), nameBytes, folder);
        if (made.isOpen()) {
            heldUnpackFolders().push_back({std::move(lock), rootFolder.folder().duplicate(), folder, std::move(made)});
            return folder;
        }
        // EEXIST: the name was taken, or the folder made was replaced by
        // another before it was opened.
        reason = made.error() == EEXIST
                     ? QStringLiteral("the folder %1 was taken by another before it could be opened").arg(folder)
                     : QStringLiteral("the folder %1 cannot be made: %2").arg(folder, FileWords::errorText(made.error()));
        if (made.error() != EEXIST && rootFolder.standsInParent())
            break;
    }
    // Never a folder this run did not make and hold: another run's would be
    // unpacked into and cleared under it.
    CUP_Log::Line(reason.isEmpty() ? QStringLiteral("No unpack folder could be made in %1").arg(root)
                                   : QStringLiteral("No unpack folder could be made in %1: %2").arg(root, reason));
    return QString();
}
