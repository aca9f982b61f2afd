#include "InstallerStage.h"

#include "FileWords.h"
#include "FolderRemoval.h"
#include "PathWalk.h"
#include "PrivateRule.h"
#include "PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Names tried for a stage folder before giving up: each is random, so a
// clash means someone else is making names there as fast as we are.
const int kNameTries = 16;

QString stageFolderName()
{
    return QStringLiteral("Orbel PDF Reader Install-%1").arg(::geteuid());
}

// Empty when nobody but this user and the system can change what the folder
// holds; why otherwise. Only the mode bits decide (PrivateRule's "writable by
// its owner alone"). In a sticky folder (/tmp) others may add entries but
// replace none of this user's: the next step checks the entry taken is this
// user's or the system's.
QString openToOthers(const struct stat &st, const QString &path)
{
    switch (PrivateRule::writableByOwnerAlone(st)) {
    case PrivateRule::Private:
        return QString();
    case PrivateRule::AnotherUsers:
        return QStringLiteral("the folder %1 %2, who could put another file in its place")
            .arg(path, PrivateRule::ownerWords(st));
    case PrivateRule::OpenToOthers:
        break;
    }
    return QStringLiteral("the folder %1 can be written by others (%2), who could put another file in its place")
        .arg(path, PrivateRule::modeWords(st));
}

// The folder at an absolute path holding no link, reached from "/" one folder
// at a time without following a link, each folder judged on the way. Not
// open, with why, when a folder fails.
OpenFolder reachJudged(const QString &path, QString *why)
{
    const QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    OpenFolder folder = OpenFolder::atPath(at);
    for (int i = 0;; ++i) {
        struct stat st = {};
        if (!folder.isOpen() || ::fstat(folder.fd(), &st) != 0) {
            const int error = folder.isOpen() ? errno : folder.error();
            *why = error == ELOOP || error == ENOTDIR
                       ? QStringLiteral("the folder %1 was replaced by something else").arg(at)
                       : QStringLiteral("the folder %1 cannot be opened: %2").arg(at, FileWords::errorText(error));
            return OpenFolder();
        }
        *why = openToOthers(st, at);
        if (!why->isEmpty())
            return OpenFolder();
        if (i == steps.size())
            return folder;
        const QByteArray name = QFile::encodeName(steps.at(i));
        at = FileWords::childPath(at, name);
        folder = folder.child(name);
    }
}

bool isTheFile(const struct stat &st, dev_t device, ino_t inode)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_dev == device && st.st_ino == inode;
}

// Puts the file `name` of `from` (device, inode) into `to` under the same
// name: a second name of it where the system allows, else a copy of what was
// opened. *placed says what stands in `to` then. Empty, or why not; *notThere
// when the file at the name is not the one given.
QString putFile(const OpenFolder &from, const QByteArray &name, dev_t device, ino_t inode, const OpenFolder &to,
                struct stat *placed, bool *notThere)
{
    const QString shown = QFile::decodeName(name);
    if (::linkat(from.fd(), name.constData(), to.fd(), name.constData(), 0) == 0) {
        if (::fstatat(to.fd(), name.constData(), placed, AT_SYMLINK_NOFOLLOW) == 0 && isTheFile(*placed, device, inode))
            return QString();
        ::unlinkat(to.fd(), name.constData(), 0);
        *notThere = true;
        return QString();
    }
    // Not on the same file system, or no second name allowed there: a copy.
    const int in = ::openat(from.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat opened = {};
    if (in < 0 || ::fstat(in, &opened) != 0) {
        const int error = errno;
        if (in >= 0)
            ::close(in);
        *notThere = error == ENOENT || error == ELOOP || error == ENXIO;
        return QStringLiteral("%1 cannot be opened: %2").arg(shown, FileWords::errorText(error));
    }
    if (!isTheFile(opened, device, inode)) {
        ::close(in);
        *notThere = true;
        return QString();
    }
    const int out = ::openat(to.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                             PrivateRule::kFileMode);
    int error = out < 0 ? errno : 0;
    // Its mode set, not left to the umask.
    if (error == 0 && ::fchmod(out, PrivateRule::kFileMode) != 0)
        error = errno;
    if (error == 0)
        error = PrivateFile::copyAll(in, out) ? 0 : (errno != 0 ? errno : EIO);
    if (error == 0 && ::fstat(out, placed) != 0)
        error = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return QString();
    if (out >= 0)
        ::unlinkat(to.fd(), name.constData(), 0);
    return QStringLiteral("%1 cannot be copied there: %2").arg(shown, FileWords::errorText(error));
}

// The user's runtime folder, when set: only a folder of this user's closed to
// others is taken (why says otherwise).
QString runtimeFolder(QString *why)
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!folder.isEmpty() && !QDir::isAbsolutePath(folder)) {
        *why = QStringLiteral("XDG_RUNTIME_DIR (%1) is not an absolute path").arg(folder);
        return QString();
    }
    return folder;
}

} // namespace

InstallerStage InstallerStage::place(const OpenFolder &from, const QByteArray &name, dev_t device, ino_t inode,
                                     QString *why)
{
    QStringList refusals;
    QString runtimeWhy;
    QList<QPair<QString, bool>> places;
    const QString runtime = runtimeFolder(&runtimeWhy);
    if (!runtimeWhy.isEmpty())
        refusals << runtimeWhy;
    if (!runtime.isEmpty())
        places << qMakePair(runtime, true);
    places << qMakePair(QDir::tempPath(), false);
    for (const auto &place : qAsConst(places)) {
        QString placeWhy;
        QString note;
        InstallerStage stage;
        stage.m_folder = newStageFolder(place.first, place.second, &placeWhy, &note);
        if (!stage.m_folder.isOpen()) {
            refusals << placeWhy;
            continue;
        }
        struct stat placed = {};
        bool notThere = false;
        const QString putWhy = putFile(from, name, device, inode, stage.m_folder.folder(), &placed, &notThere);
        if (putWhy.isEmpty() && !notThere) {
            stage.m_name = name;
            stage.m_path = FileWords::childPath(stage.m_folder.path(), name);
            stage.m_device = placed.st_dev;
            stage.m_inode = placed.st_ino;
            *why = note;
            return stage;
        }
        const QString folder = stage.m_folder.path();
        stage.remove();
        if (notThere) {
            *why = QStringLiteral("it is not the file the package unpacked: something else was put in its place");
            return InstallerStage();
        }
        refusals << QStringLiteral("in %1, %2").arg(folder, putWhy);
    }
    *why = QStringLiteral("no folder nobody else can write can hold it: %1").arg(refusals.join(QStringLiteral("; ")));
    return InstallerStage();
}

MadeFolder InstallerStage::newStageFolder(const QString &place, bool runtime, QString *why, QString *note)
{
    // Named by the path with its links resolved: that path is the one judged.
    const QString resolved = PathWalk::resolved(place);
    if (resolved.isEmpty()) {
        *why = QStringLiteral("the folder %1 cannot be reached: %2").arg(place, FileWords::errorText(errno));
        return MadeFolder();
    }
    const OpenFolder base = reachJudged(resolved, why);
    if (!base.isOpen())
        return MadeFolder();
    struct stat st = {};
    if (runtime && (::fstat(base.fd(), &st) != 0 || PrivateRule::closedToOthers(st) != PrivateRule::Private)) {
        *why = QStringLiteral("the runtime folder %1 is not this user's alone (uid %2, mode %3)")
                   .arg(resolved)
                   .arg(st.st_uid)
                   .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return MadeFolder();
    }
    const QByteArray ownName = QFile::encodeName(stageFolderName());
    // Said once the stage is taken: an own folder found open was made private.
    const MadeFolder own = MadeFolder::own(base, ownName, FileWords::childPath(resolved, ownName), note);
    if (!own.isOpen()) {
        *why = *note;
        note->clear();
        return MadeFolder();
    }
    // A folder of its own for each hand-over: two runs, or two installers of
    // one name, never meet.
    MadeFolder stage;
    for (int i = 0; i < kNameTries; ++i) {
        stage = own.makeChild(QByteArray::number(QRandomGenerator::global()->generate64(), 36));
        if (stage.isOpen() || stage.error() != EEXIST)
            break;
    }
    if (!stage.isOpen())
        *why = QStringLiteral("the folder %1 cannot be made: %2")
                   .arg(stage.path(), FileWords::errorText(stage.error()));
    return stage;
}

QString InstallerStage::whyNotAsPlaced() const
{
    if (!isReady())
        return QStringLiteral("it was not placed");
    QString why;
    const OpenFolder folder = reachJudged(m_folder.path(), &why);
    if (!folder.isOpen())
        return why;
    struct stat st = {};
    if (::fstat(folder.fd(), &st) != 0 || st.st_dev != m_folder.device() || st.st_ino != m_folder.inode())
        return QStringLiteral("the folder %1 was replaced by another").arg(m_folder.path());
    OpenFolder::beforeStep(m_name);
    if (::fstatat(folder.fd(), m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
        || st.st_dev != m_device || st.st_ino != m_inode)
        return QStringLiteral("%1 no longer leads to the file placed there: something else was put in its place")
            .arg(m_path);
    return QString();
}

void InstallerStage::remove()
{
    if (m_folder.isOpen())
        FolderRemoval::removeMadeFolder(m_folder);
    m_folder = MadeFolder();
}
